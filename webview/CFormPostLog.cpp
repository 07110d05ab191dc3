#include "webview/CFormPostLog.h"

#include <QMutex>
#include <QSet>

namespace {

QMutex postLogMutex;

// A few answers are enough: only the pages shown now ask.
constexpr qsizetype kMaxPostedAddresses = 256;

QSet<QUrl> &postedAddresses()
{
    static QSet<QUrl> addresses;
    return addresses;
}

QUrl postLogKey(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

} // namespace

void CFormPostLog::Note(const QUrl &url, const QByteArray &method)
{
    const QMutexLocker locker(&postLogMutex);
    QSet<QUrl> &addresses = postedAddresses();
    if (method.compare("POST", Qt::CaseInsensitive) != 0) {
        addresses.remove(postLogKey(url));
        return;
    }
    if (addresses.size() >= kMaxPostedAddresses)
        addresses.clear();
    addresses.insert(postLogKey(url));
}

bool CFormPostLog::WasPosted(const QUrl &url)
{
    const QMutexLocker locker(&postLogMutex);
    return postedAddresses().contains(postLogKey(url));
}
