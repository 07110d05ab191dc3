#pragma once

#include "core/net/ProxyInfo.h"
#include "core/options/COptionsRecord.h"

#include <QString>

// The settings of the program's own transfers: how a download starts,
// whether a finished one is announced, the default download folder and the
// proxies. One program-wide record in the gui database's
// <options_downloads> section; the Downloads options page edits it.
class DownloadsOptions : public COptionsRecord
{
public:
    enum StartMode : int { InTransferQueue = 0, InDialog = 1, Silent = 2 };

    explicit DownloadsOptions(bool autoDelete = false);
    DownloadsOptions(const DownloadsOptions &other);
    DownloadsOptions &operator=(const DownloadsOptions &other);

    virtual void Copy(const DownloadsOptions &other);
    // The start mode 0, announcing on, the user's download folder, no proxy.
    void Reset() override;

    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

    int GetStartDownload() const { return m_startMode; }
    void SetStartDownload(int mode);
    bool IsPromptComplete() const { return m_promptComplete; }
    void SetPromptComplete(bool on) { m_promptComplete = on; }
    const QString &GetDefaultPath() const { return m_defaultPath; }
    void SetDefaultPath(const QString &path) { m_defaultPath = path; }
    bool IsUseProxy() const { return m_useProxy; }
    void SetUseProxy(bool on) { m_useProxy = on; }
    const ProxyInfoGroup &GetProxyInfo() const { return m_proxies; }
    void SetProxyInfo(const ProxyInfoGroup &group) { m_proxies.Copy(group); }

    // The proxy an HTTP(S) download of the URL goes through; empty for the
    // system's settings (also while the proxy is off).
    QString HttpProxyFor(const QString &url) const;

    // The folder downloads go to when the user names none: the stored one,
    // else the user's download folder.
    QString DownloadFolder() const;
    // That folder, made when missing (a fresh home has none yet); empty when
    // it cannot be made.
    QString MakeDownloadFolder() const;

    // The user's download folder.
    static QString DefaultDownloadFolder();

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    int m_startMode = InTransferQueue;
    bool m_promptComplete = true;
    QString m_defaultPath;
    bool m_useProxy = false;
    ProxyInfoGroup m_proxies;
};

DownloadsOptions &GetDownloadsOptions();
// Resets the program-wide record and reads it from the gui database.
bool LoadDownloadsOptions();
// Commits the record (COptionsModel::Commit): into its database's lines,
// nothing during start-up; the database's own save writes the file.
bool SaveDownloadsOptions();
