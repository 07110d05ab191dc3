#pragma once

#include "core/records/ObjectEx.h"

#include <QString>

namespace WinMsgCom::TalProperties {

// A remote place and how to log in to it. The base of the URL and file records,
// so every stored address carries these attributes.
class TalLogin : public ObjectWrapperEx::ObjectEx
{
public:
    // Scheme codes; the host text keeps its scheme for FTP and HTTP logins.
    enum Type { Ftp = 0, Ftps = 1, FtpAuthSsl = 2, Sftp = 3, Http = 4, Https = 5, File = 6, None = 7 };

    explicit TalLogin(bool autoDelete = false);
    TalLogin(const TalLogin &other);
    TalLogin &operator=(const TalLogin &other);

    virtual void Reset();
    virtual QString Dump() const { return {}; }
    // Reads the login attributes of an item line; resets the whole record first.
    virtual bool Read(const QString &line);
    // Appends the login attributes; a kept password is stored protected.
    virtual bool Write(QString &out) const;

    void CopyValues(const TalLogin &other);

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    quint16 GetPort() const { return m_port; }
    void SetPort(quint16 port) { m_port = port; }
    bool IsRemember() const { return m_remember; }
    void SetRemember(bool remember) { m_remember = remember; }
    bool IsAnonymous() const { return m_anonymous; }
    void SetAnonymous(bool anonymous) { m_anonymous = anonymous; }
    void *GetData() const { return m_data; }
    void SetData(void *data) { m_data = data; }
    QString GetHost() const { return m_host; }
    void SetHost(const QString &host) { m_host = host; }
    void SetFtpHost(const QString &host);
    void SetHttpHost(const QString &host);
    QString GetUsername() const { return m_username; }
    void SetUsername(const QString &username) { m_username = username; }
    QString GetPassword() const { return m_password; }
    void SetPassword(const QString &password)
    {
        m_password = password;
        m_sealedPassword.clear();
    }

    // Same host and user name, compared exactly.
    bool IsSameAccount(const TalLogin &other) const;

    static QString SchemeText(int type);
    static quint16 DefaultPort(int type);

protected:
    void ResetLogin();

private:
    void ReadPassword(const QString &stored);
    QString StoredPassword() const;

    void *m_data = nullptr;
    int m_type = None;
    quint16 m_port = 0;
    QString m_host;
    QString m_username;
    QString m_password;
    // A stored password that this user's key does not open (its key file is
    // damaged or was replaced): written back as it was read, so it is kept.
    QString m_sealedPassword;
    bool m_remember = true;
    bool m_anonymous = true;
};

// One entry of the FTP site list, stored as a "tal_login" item line.
class FtpLogin : public TalLogin
{
public:
    explicit FtpLogin(bool autoDelete = false);
    FtpLogin(const FtpLogin &other);
    FtpLogin &operator=(const FtpLogin &other);

    void Reset() override;
    QString Dump() const override;
    bool Read(const QString &line) override;
    // Replaces out with the whole item line.
    bool Write(QString &out) const override;

    bool IsAutoReconnect() const { return m_autoReconnect; }
    void SetAutoReconnect(bool on) { m_autoReconnect = on; }
    bool IsOpenNewWindow() const { return m_openNewWindow; }
    void SetOpenNewWindow(bool on) { m_openNewWindow = on; }
    bool IsPassive() const { return m_passive; }
    void SetPassive(bool on) { m_passive = on; }

private:
    bool m_autoReconnect = true;
    bool m_openNewWindow = true;
    bool m_passive = true;
};

// One HTTP download job; the address and local path are never stored.
class HttpLogin : public TalLogin
{
public:
    explicit HttpLogin(bool autoDelete = false);
    HttpLogin(const HttpLogin &other);
    HttpLogin &operator=(const HttpLogin &other);

    void Reset() override;

    QString GetUrl() const { return m_url; }
    void SetUrl(const QString &url) { m_url = url; }
    QString GetLocalPath() const { return m_localPath; }
    void SetLocalPath(const QString &path) { m_localPath = path; }

private:
    QString m_url;
    QString m_localPath;
};

// Puts "ftp://" in front of a host that has none of the FTP schemes.
QString NormaliseFtpHost(const QString &host);
QString NormaliseHttpHost(const QString &host);

// The host with its port after the name ("ftp://host:2121/pub") when the
// port is not the one its scheme implies, as a person types it back.
QString HostWithPort(const TalLogin &login);
// "host [user]", or "host [?]" for an anonymous login; the host with its port.
QString FormatLoginCaption(const TalLogin &login);
// The host part of a caption made by FormatLoginCaption, in place.
void StripLoginCaption(QString &caption);

} // namespace WinMsgCom::TalProperties
