/*
 * Keeps the settings for the program's own transfers and answers two questions for them: which
 * proxy a URL goes through and which folder a file lands in. The values come from three property
 * lines, one each for the start mode, the folder and the proxies, and go back to the same three.
 * Loading and saving through the free functions work on the one program-wide record, while copies
 * carry values that can be changed apart from it.
 */
#include "core/options/DownloadsOptions.h"

#include "core/options/COptionsModel.h"

#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/storage/XmlLine.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString kStart = QStringLiteral("start_download");
const QString kPath = QStringLiteral("default_path");
const QString kProxy = QStringLiteral("proxy_server");
// Indexed by StartMode in both directions, so the order must follow the enum: "in_dialog" is at 1,
// which is InDialog.
const QStringList kModes = {QStringLiteral("in_ftq"), QStringLiteral("in_dialog"), QStringLiteral("in_silent")};

} // namespace

DownloadsOptions::DownloadsOptions(bool autoDelete)
    : COptionsRecord(QStringLiteral("downloads"), CDatabaseManager::Gui, autoDelete)
{
    // The qualified name says which version runs: during construction a derived class's override
    // is not reached yet.
    DownloadsOptions::Reset();
}

DownloadsOptions::DownloadsOptions(const DownloadsOptions &other) : COptionsRecord(other)
{
    DownloadsOptions::Copy(other);
}

DownloadsOptions &DownloadsOptions::operator=(const DownloadsOptions &other)
{
    // Takes over the values alone. The base assignment is not called, so this record keeps its
    // section, its last error and the readers connected to its notifier. Copy is virtual, so a
    // derived class's override runs here, unlike in the copy constructor.
    Copy(other);
    return *this;
}

void DownloadsOptions::Copy(const DownloadsOptions &other)
{
    m_startMode = other.m_startMode;
    m_promptComplete = other.m_promptComplete;
    m_defaultPath = other.m_defaultPath;
    m_useProxy = other.m_useProxy;
    m_proxies.Copy(other.m_proxies);
}

void DownloadsOptions::Reset()
{
    m_startMode = InTransferQueue;
    m_promptComplete = true;
    m_defaultPath = DefaultDownloadFolder();
    m_useProxy = false;
    m_proxies.Reset();
}

void DownloadsOptions::SetStartDownload(int mode)
{
    // A number outside the enum falls back to the transfer queue, which keeps m_startMode a valid
    // index for kModes when the record is written.
    m_startMode = mode == InDialog || mode == Silent ? mode : InTransferQueue;
}

QString DownloadsOptions::HttpProxyFor(const QString &url) const
{
    return m_useProxy ? m_proxies.ProxyUrlFor(url) : QString();
}

QString DownloadsOptions::DownloadFolder() const
{
    // The stored path can be empty, through SetDefaultPath or a path line without its attribute,
    // so the fallback is worked out at each call and m_defaultPath itself stays as it is.
    return m_defaultPath.isEmpty() ? DefaultDownloadFolder() : m_defaultPath;
}

QString DownloadsOptions::MakeDownloadFolder() const
{
    const QString folder = DownloadFolder();
    if (folder.isEmpty())
        return {};
    // Resolves doubled slashes and ".." parts before anything is made: "/home/u//a/../b" becomes
    // "/home/u/b". The caller gets this form, not the stored text.
    const QString clean = QDir::cleanPath(folder);
    // mkpath makes missing parent folders too and also succeeds when the folder is already there.
    // The second test makes sure that the result is a folder before its path is handed out.
    if (!QDir().mkpath(clean) || !QFileInfo(clean).isDir())
        return {};
    return clean;
}

QString DownloadsOptions::DefaultDownloadFolder()
{
    return CTalFile::GetSpecialFolder(Platform::SpecialFolder::Downloads);
}

void DownloadsOptions::ReadProperty(const QString &id, const QString &line)
{
    if (id == kStart) {
        const int mode = kModes.indexOf(ReadText(line, QStringLiteral("option")));
        // Unlike ReadKeyword, which would keep the current mode, an unknown or missing keyword
        // selects the transfer queue. indexOf gives -1 for it, and that must not reach
        // m_startMode.
        m_startMode = mode < 0 ? InTransferQueue : mode;
        m_promptComplete = ReadFlag(line, QStringLiteral("prompt_complete"));
    } else if (id == kPath) {
        m_defaultPath = ReadText(line, QStringLiteral("path"));
    } else if (id == kProxy) {
        // The whole proxy group comes from this one line. An attribute that is absent still
        // overwrites its field: a flag becomes false, an address empty and a port 0.
        m_useProxy = ReadFlag(line, QStringLiteral("is_use_proxy"));
        m_proxies.sameForAll = ReadFlag(line, QStringLiteral("is_same_proxy"));
        m_proxies.httpEnabled = ReadFlag(line, QStringLiteral("is_http_proxy"));
        m_proxies.httpsEnabled = ReadFlag(line, QStringLiteral("is_https_proxy"));
        m_proxies.ftpEnabled = ReadFlag(line, QStringLiteral("is_ftp_proxy"));
        m_proxies.http.address = ReadText(line, QStringLiteral("http_ip"));
        m_proxies.https.address = ReadText(line, QStringLiteral("https_ip"));
        m_proxies.ftp.address = ReadText(line, QStringLiteral("ftp_ip"));
        m_proxies.http.port = ReadNumber(line, QStringLiteral("http_port"));
        m_proxies.https.port = ReadNumber(line, QStringLiteral("https_port"));
        m_proxies.ftp.port = ReadNumber(line, QStringLiteral("ftp_port"));
    }
}

bool DownloadsOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    using XmlObj::Attribute;
    // The index needs no check here, because Reset, SetStartDownload and ReadProperty all keep
    // m_startMode between 0 and 2 and Copy takes it from a record under the same rule.
    QString start = BeginProperty(kStart) + Attribute(QStringLiteral("option"), kModes.at(m_startMode))
                    + Attribute(QStringLiteral("prompt_complete"), m_promptComplete);
    XmlObj::CloseItem(start);
    QString path = BeginProperty(kPath) + Attribute(QStringLiteral("path"), m_defaultPath);
    XmlObj::CloseItem(path);
    QString proxy = BeginProperty(kProxy) + Attribute(QStringLiteral("is_use_proxy"), m_useProxy)
                    + Attribute(QStringLiteral("is_same_proxy"), m_proxies.sameForAll)
                    + Attribute(QStringLiteral("is_http_proxy"), m_proxies.httpEnabled)
                    + Attribute(QStringLiteral("http_ip"), m_proxies.http.address)
                    + Attribute(QStringLiteral("http_port"), qint64(m_proxies.http.port))
                    + Attribute(QStringLiteral("is_https_proxy"), m_proxies.httpsEnabled)
                    + Attribute(QStringLiteral("https_ip"), m_proxies.https.address)
                    + Attribute(QStringLiteral("https_port"), qint64(m_proxies.https.port))
                    + Attribute(QStringLiteral("is_ftp_proxy"), m_proxies.ftpEnabled)
                    + Attribute(QStringLiteral("ftp_ip"), m_proxies.ftp.address)
                    + Attribute(QStringLiteral("ftp_port"), qint64(m_proxies.ftp.port));
    XmlObj::CloseItem(proxy);
    // The three lines are complete and closed before the first one goes into the output.
    output->Insert(start, -1);
    output->Insert(path, -1);
    output->Insert(proxy, -1);
    return true;
}

// False can also mean a damaged section whose readable lines are already in use; LastError of the
// record tells the cases apart.
bool LoadDownloadsOptions()
{
    return GetDownloadsOptions().Load();
}

bool SaveDownloadsOptions()
{
    return GetOptionsModel().Commit(GetDownloadsOptions());
}
