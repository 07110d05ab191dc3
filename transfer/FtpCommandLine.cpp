/*
 * Turns a "<ftp" element into a download or an upload and hands it to the transfer panel. Both
 * entry points work in the same order: check the element and its paths, settle the login, then
 * make the transfer. The login may ask the user for a password, so an element with missing paths
 * is refused before that.
 */
#include "transfer/FtpCommandLine.h"

#include "core/storage/XmlLine.h"
#include "transfer/CFileTransferPanel.h"
#include "transfer/CFtpDownload.h"
#include "transfer/CFtpUpload.h"
#include "transfer/TransferMaker.h"

#include <QFileInfo>
#include <QUrl>

#include <memory>

using WinMsgCom::TalProperties::FtpLogin;

namespace {

QString attribute(const QString &element, const char *name)
{
    return XmlObj::GetAttribute(element, QLatin1String(name));
}

// The login of the element; false when it names no server or the user
// called off the password question.
bool loginOf(const QString &element, FtpLogin &login)
{
    QString host = attribute(element, "host").trimmed();
    if (!host.contains(QLatin1String("://")))
        host.prepend(QStringLiteral("ftp://"));
    QUrl url(host);
    const int port = XmlObj::ToInt(attribute(element, "port"));
    if (port < 0 || port > 65535)
        return false;
    // With 0 a port written in the host itself stays in force.
    if (port > 0)
        url.setPort(port);
    return TransferMaker::FtpLoginFor(url, attribute(element, "username"), QString(), login);
}

bool overwrites(const QString &element)
{
    // Only the exact text "true" counts; a missing attribute means no overwriting.
    return attribute(element, "isoverride") == QLatin1String("true");
}

bool isFtpElement(const QString &element)
{
    return element.startsWith(QLatin1String("<ftp"));
}

} // namespace

bool StartFtpDownloadFromCommandLine(const QString &element)
{
    if (!isFtpElement(element))
        return false;
    // The remote path is a '/' path: its folder and the file's name.
    const QString remote = attribute(element, "remote");
    // Split at the last slash: "/pub/a.zip" gives "/pub" and "a.zip". "/a.zip" gives an empty
    // folder, which becomes "/" below, and a path ending in a slash gives no name and is refused.
    FtpItem item{.location = remote.section(u'/', 0, -2), .name = remote.section(u'/', -1), .localName = {}};
    const QString local = attribute(element, "local");
    if (item.name.isEmpty() || local.isEmpty())
        return false;
    if (item.location.isEmpty())
        item.location = QStringLiteral("/");
    FtpLogin login;
    if (!loginOf(element, login))
        return false;
    auto download = std::make_unique<CFtpDownload>();
    download->Init(login, local, {item}, !overwrites(element));
    // Ownership leaves with release, so the transfer must not be touched here afterwards.
    return HandTransferToPanel(download.release());
}

bool StartFtpUploadFromCommandLine(const QString &element)
{
    if (!isFtpElement(element))
        return false;
    const QString local = attribute(element, "local");
    // Checked before the login, so a missing file brings up no password question.
    if (local.isEmpty() || !QFileInfo::exists(local))
        return false;
    QString remote = attribute(element, "remote");
    if (remote.isEmpty())
        remote = QStringLiteral("/");
    FtpLogin login;
    if (!loginOf(element, login))
        return false;
    auto upload = std::make_unique<CFtpUpload>();
    upload->Init(login, remote, {CFtpUpload::ItemForPath(local)}, !overwrites(element));
    return HandTransferToPanel(upload.release());
}
