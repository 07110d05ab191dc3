#pragma once

#include "core/net/AddressRecord.h"
#include "core/records/CTalProperties.h"
#include "core/records/DateTag.h"
#include "core/records/ListEx.h"
#include "core/records/ObjTag.h"
#include "core/records/TalLogin.h"

#include <QString>

namespace WinMsgCom {

class CFileProperties;

// The one record of a web address that history, sessions, favourites, the
// recent lists and the address bar store and pass around.
class TalUrl : public XmlObj::ObjTag, public XmlObj::DateTag, public TalProperties::TalLogin
{
public:
    static constexpr int LocalDomain = 2;
    static constexpr int WebDomain = 0;

    explicit TalUrl(bool autoDelete = false);
    TalUrl(const TalUrl &other);
    TalUrl &operator=(const TalUrl &other);

    bool Read(const QString &line) override;
    void Reset() override;
    QString Dump() const override { return {}; }
    virtual void Clone(const TalProperties::CTalProperties &properties);
    virtual void CopyFromFileProperties(const CFileProperties &file);
    virtual void Copy(const TalUrl &other);
    // Replaces out with the whole item line under the given element name.
    virtual bool Write(QString &out, const QString &element) const;
    virtual void Merge(const TalUrl &other, bool increment);

    const QString &GetHref() const { return m_href; }
    void SetHref(const QString &href) { m_href = href; }
    // How the address is opened, as decided where it was asked for; it is
    // never stored, and it lapses when the address changes.
    AddressKind GetAddressKind() const { return m_kindOf == m_href ? m_kind : AddressKind::Unclassified; }
    void SetAddressKind(AddressKind kind)
    {
        m_kind = kind;
        m_kindOf = m_href;
    }
    const QString &GetDomain() const { return m_domain; }
    void SetDomain(const QString &domain) { m_domain = domain; }
    const QString &GetIcon() const { return m_icon; }
    void SetIcon(const QString &icon) { m_icon = icon; }
    int GetDomainType() const { return m_domainType; }
    void SetDomainType(int type) { m_domainType = type; }
    int GetHits() const { return m_hits; }
    // 0 is kept as 1; the history's group rows store -1.
    void SetHits(int hits) { m_hits = hits == 0 ? 1 : hits; }

    bool IsSameHref(const TalUrl &other) const;
    // -1 gives the whole address; otherwise at most maxLen characters.
    QString GetHrefShort(int maxLen) const;
    // The display form: no leading "http://", and no "/" after the bare
    // site. A final "/" of a longer path stays: without it the address is
    // another one ("host/feeds/" is not "host/feeds").
    void TrimHref();
    // The display form of an address, as a view into it.
    static QStringView TrimmedHref(QStringView href);
    QString FormatText(int style) const;

private:
    int m_domainType = LocalDomain;
    QString m_href;
    QString m_domain;
    int m_hits = 1;
    QString m_icon;
    AddressKind m_kind = AddressKind::Unclassified;
    QString m_kindOf;
};

} // namespace WinMsgCom

// Lists of addresses find, update and remove by address, ignoring case.
template<>
struct STLContainerEx::ListExEqual<WinMsgCom::TalUrl>
{
    bool operator()(const WinMsgCom::TalUrl &a, const WinMsgCom::TalUrl &b) const { return a.IsSameHref(b); }
};

namespace WinMsgCom {

using TalUrlList = STLContainerEx::ListEx<TalUrl>;

// Whether an address is worth keeping in the lists.
bool IsRecordableUrl(QStringView url);
// Four dot-separated decimal octets, each 0 to 255.
bool IsIpAddress(const QString &text);
// The part of a host that names the site: news.example.com gives example.com.
QString GetSiteDomain(const QString &url, bool dropWww);

// What the shortcut export asks the user; without one the export is quiet.
class UrlExportPrompts
{
public:
    enum Overwrite { OverwriteAll = 0, OverwriteThis = 1, Skip = 2, Cancel = 3 };
    virtual ~UrlExportPrompts() = default;
    virtual void MissingFolder(const QString &folder) = 0;
    virtual int AskOverwrite(const QString &path) = 0;
    virtual void Exported(const QString &folder) = 0;
};

// Writes one Internet shortcut file per record into the folder.
bool ExportUrlShortcuts(TalUrlList &list, const QString &folder, bool quiet, UrlExportPrompts *prompts = nullptr);

} // namespace WinMsgCom
