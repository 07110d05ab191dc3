#pragma once

#include <QString>

// Proxy addresses as the options keep them, and the texts the program's
// transfers hand to their client.

// One proxy: a dotted IPv4 address and a port.
class IPInfo
{
public:
    // The protocols of ToProxyText.
    enum Kind { Ftp = 0, Http = 1, Https = 2, Socks = 3 };

    virtual ~IPInfo() = default;
    virtual void Copy(const IPInfo &other);
    virtual void Reset();

    // A dotted IPv4 address and a port of 1 to 65535.
    bool IsValid() const;
    // "http=http://10.0.0.1:80" and the like; a port of 0 takes the kind's
    // default (21, 80, 443, 1080), an unknown kind keeps the port as stored.
    QString ToProxyText(int kind) const;
    // The proxy's address for the HTTP client ("http://10.0.0.1:8080"),
    // empty unless valid.
    QString ToProxyUrl() const;

    QString address;
    int port = 0;
};

// A proxy with its enabled flag, its kind (0 the system's settings, 3 this
// proxy) and the hosts reached without it.
class ProxyInfo : public IPInfo
{
public:
    enum Type { Preconfigured = 0, Named = 3 };

    ProxyInfo() = default;
    ProxyInfo(const ProxyInfo &other) : IPInfo() { CopyAll(other); }
    ProxyInfo &operator=(const ProxyInfo &other)
    {
        CopyAll(other);
        return *this;
    }

    // Address, port, enabled flag and kind; the bypass list is kept.
    void Reset() override;
    // All five fields (Copy takes only the address and port).
    virtual void CopyAll(const ProxyInfo &other);

    bool enabled = false;
    int type = Preconfigured;
    QString bypass;
};

// One proxy each for HTTP, HTTPS and FTP, whether each is on, and whether one
// server serves them all.
class ProxyInfoGroup
{
public:
    ProxyInfoGroup() { ProxyInfoGroup::Reset(); }
    ProxyInfoGroup(const ProxyInfoGroup &other) { ProxyInfoGroup::Copy(other); }
    ProxyInfoGroup &operator=(const ProxyInfoGroup &other)
    {
        Copy(other);
        return *this;
    }
    virtual ~ProxyInfoGroup() = default;

    virtual void Copy(const ProxyInfoGroup &other);
    // Every protocol off, same-for-all on, no addresses, ports 80, 443 and 21.
    virtual void Reset();

    bool AnyProtocol() const { return httpEnabled || httpsEnabled || ftpEnabled; }
    bool AnyFlag() const { return AnyProtocol() || sameForAll; }

    // The proxy URL an HTTP(S) download goes through: with one server for
    // all the first entry, else the protocol's entry when it is enabled; in
    // both cases only a valid one. Empty for the system's settings.
    QString ProxyUrlFor(const QString &url) const;

    IPInfo http;
    IPInfo https;
    IPInfo ftp;
    bool httpEnabled = false;
    bool httpsEnabled = false;
    bool ftpEnabled = false;
    bool sameForAll = true;
};
