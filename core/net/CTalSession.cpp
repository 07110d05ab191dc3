/*
 * Decides what an address is and which view opens it. ValidateUrl judges the text alone;
 * GetViewType reduces its answer to a view and looks at the disk to tell a folder from a file.
 * Classify puts the malformed check in front and gives the AddressKind that travels with a
 * request. Refusal and ClassifyAndReport turn the kinds that cannot be opened into words for the
 * user. Nothing is stored between calls, but the answer for a path can change with the disk.
 */
#include "core/net/CTalSession.h"

#include "core/messages/PostErrorMsg.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A colon this far in is not the end of a scheme.
constexpr int kLongestScheme = 11;

// "scheme://" at the start: the address says how it is to be read.
bool namesScheme(const QString &url)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(url).hasMatch();
}

bool needsHost(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp");
}

bool isLocalPath(const QString &url)
{
    return url.startsWith(QLatin1Char('/')) || url == QLatin1String("~") || url.startsWith(QLatin1String("~/"));
}

// "localhost:8080" or "example.com:80/page": a host with a port, no scheme.
bool isHostWithPort(const QString &url, qsizetype colon)
{
    // In "example.com:80/page" i runs from 12 to 14 and meets the "/". "foo:bar" has no digit
    // after its colon and "a:80x" goes on after the digits, so neither is a port.
    qsizetype i = colon + 1;
    const qsizetype start = i;
    while (i < url.size() && url.at(i).isDigit())
        ++i;
    return i > start && (i == url.size() || url.at(i) == QLatin1Char('/'));
}

// Gives 0 for an unknown scheme, on which ValidateUrl goes on to its port test. The values of Kind
// start at 10, so 0 cannot be mistaken for one.
int kindOfScheme(const QString &scheme, const QString &rest)
{
    struct Entry
    {
        QLatin1String name;
        int kind;
    };
    static const Entry schemes[] = {
        {QLatin1String("http"), CTalSession::WebAddress}, {QLatin1String("https"), CTalSession::Https},
        {QLatin1String("ftp"), CTalSession::Ftp},         {QLatin1String("gopher"), CTalSession::Unusable},
        {QLatin1String("mailto"), CTalSession::Mailto},   {QLatin1String("news"), CTalSession::News},
        {QLatin1String("res"), CTalSession::Resource},    {QLatin1String("javascript"), CTalSession::Javascript},
        {QLatin1String("about"), CTalSession::About},
    };
    if (scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
        QString path = rest;
        path.remove(QLatin1String("//"));
        return path.isEmpty() ? CTalSession::Unusable : CTalSession::LocalPath;
    }
    for (const Entry &entry : schemes) {
        if (scheme.compare(entry.name, Qt::CaseInsensitive) == 0)
            return entry.kind;
    }
    return 0;
}

} // namespace

int CTalSession::ValidateUrl(const QString &url)
{
    if (url.startsWith(QLatin1String("::")))
        return Unusable;
    if (isLocalPath(url))
        return LocalPath;
    // "example.com:80" has its colon at 11, the limit, and is a WebAddress at once.
    // "localhost:8080" has it at 9, is no known scheme and gets through by its port. "foo:bar"
    // passes neither test and ends as Unusable.
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    if (colon <= 0 || colon >= kLongestScheme)
        return WebAddress;
    if (const int kind = kindOfScheme(url.left(colon), url.mid(colon + 1)))
        return kind;
    if (isHostWithPort(url, colon))
        return WebAddress;
    return Unusable;
}

QString CTalSession::ToLocalPath(const QString &url)
{
    QString path = url;
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        path.remove(0, 5);
        while (path.startsWith(QLatin1String("//")))
            path.remove(0, 1);
    }
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    return path;
}

int CTalSession::GetViewType(const QString &url)
{
    switch (ValidateUrl(url)) {
    case LocalPath:
        // These two kinds also serve as view types, which lets Classify tell a folder from a file.
        return QFileInfo(ToLocalPath(url)).isDir() ? LocalFolder : LocalPath;
    case Resource:
    case Unusable:
        return FileView;
    default:
        return WebView;
    }
}

AddressKind CTalSession::Classify(const QString &url)
{
    if (IsMalformed(url))
        return AddressKind::Malformed;
    switch (GetViewType(url)) {
    case WebView:
        // GetViewType counts FTP addresses as WebView, so they are separated here.
        return IsFtpUrl(url) ? AddressKind::Ftp : AddressKind::Web;
    case LocalPath:
        return AddressKind::LocalPath;
    case LocalFolder:
        return AddressKind::LocalFolder;
    default:
        return AddressKind::Refused;
    }
}

bool CTalSession::IsOpenable(AddressKind kind)
{
    switch (kind) {
    case AddressKind::Web:
    case AddressKind::LocalPath:
    case AddressKind::LocalFolder:
    case AddressKind::Ftp:
        return true;
    // Unclassified lands here as well, so a kind must be settled before it is asked about.
    default:
        return false;
    }
}

QString CTalSession::Refusal(const QString &url, AddressKind kind)
{
    if (kind == AddressKind::Unclassified)
        kind = Classify(url);
    if (kind == AddressKind::Malformed)
        return GetLangString(Text::AddressCannotBeOpened) + QLatin1String(":\n\n") + url + QLatin1String("\n\n")
               + GetLangString(Text::MalformedAddress);
    if (IsOpenable(kind))
        return {};
    return GetLangString(Text::AddressCannotBeOpened) + QLatin1String(":\n\n") + url;
}

AddressKind CTalSession::ClassifyAndReport(const QString &url)
{
    const AddressKind kind = Classify(url);
    if (!IsOpenable(kind))
        PostErrorMsg(Refusal(url, kind));
    return kind;
}

bool CTalSession::IsMalformed(const QString &url)
{
    const QString address = url.trimmed();
    // Port 0 reaches no server: taken for "no port", it would reach the
    // scheme's own port instead of the one written.
    if (!namesScheme(address)) {
        const qsizetype colon = address.indexOf(QLatin1Char(':'));
        // ToUrl completes the address with a scheme first, so that the number is read as a port.
        return colon > 0 && isHostWithPort(address, colon) && ToUrl(address).port() == 0;
    }
    const QUrl parsed(address, QUrl::TolerantMode);
    // QUrl::port() gives -1 when no port is written, so 0 matches only a written zero.
    if (!parsed.isValid() || parsed.port() == 0)
        return true;
    return needsHost(parsed.scheme()) && parsed.host().isEmpty();
}

QUrl CTalSession::ToUrl(const QString &url)
{
    const QString address = url.trimmed();
    if (namesScheme(address))
        return QUrl(address, QUrl::TolerantMode);
    return QUrl::fromUserInput(address);
}

bool CTalSession::IsFtpUrl(const QString &url)
{
    return url.startsWith(QLatin1String("ftp:")) || url.startsWith(QLatin1String("ftp."));
}
