/*
 * Sorts an address by its prefix first, then by what it points to, into the action for the browser
 * view.
 */
#include "webview/CCustomControlSite.h"

#include "core/net/CDocType.h"
#include "core/net/CTalSession.h"
#include "core/program/CRegistry.h"

#include <QFileInfo>

namespace {

// "ftp:" or "ftp." and at least one more character.
constexpr int kShortestFtpAddress = 8;

bool isLocal(const QString &url)
{
    // A colon as second character marks a drive path such as C:\a.
    return url.startsWith(QLatin1String("file:")) || (url.size() > 1 && url.at(1) == u':');
}

} // namespace

CCustomControlSite::Action CCustomControlSite::TranslateUrl(const QString &url)
{
    if (url.startsWith(QLatin1String("res:")))
        return Action::Blank;
    if (url.startsWith(QLatin1String("ftp:")) || url.startsWith(QLatin1String("ftp."))) {
        if (url.size() <= kShortestFtpAddress)
            return Action::Cancel;
        return url.endsWith(u'/') ? Action::FtpSite : Action::FtpFile;
    }
    if (!isLocal(url))
        return XmlObj::CDocType::Instance().IsDocType(url) ? Action::Feed : Action::Follow;
    if (url.compare(CRegistry::GetBlankPageUrl(), Qt::CaseInsensitive) == 0)
        return Action::Follow;
    return QFileInfo(CTalSession::ToLocalPath(url)).isDir() ? Action::Folder : Action::Follow;
}
