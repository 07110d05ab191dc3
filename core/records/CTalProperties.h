#pragma once

#include "core/records/ObjectEx.h"

#include <QString>

namespace WinMsgCom::TalProperties {

// The texts that describe a web document or one of its elements, filled by
// the web view and handed to the transfer panel and the URL record.
class CTalProperties : public ObjectWrapperEx::ObjectEx
{
public:
    explicit CTalProperties(bool autoDelete = false) : ObjectEx(autoDelete) {}
    CTalProperties(const CTalProperties &other) : ObjectEx(false) { CTalProperties::Copy(other); }
    CTalProperties &operator=(const CTalProperties &other)
    {
        Copy(other);
        return *this;
    }

    virtual void Copy(const CTalProperties &other);
    virtual QString Dump() const;
    virtual QString ToString() const { return Dump(); }
    virtual void Reset();

#define TAL_PROPERTY(Name, field)                                                                                  \
    QString Get##Name() const { return field; }                                                                    \
    void Set##Name(const QString &value) { field = value; }
    TAL_PROPERTY(Tag, m_tag)
    TAL_PROPERTY(Title, m_title)
    TAL_PROPERTY(Url, m_url)
    TAL_PROPERTY(Filename, m_filename)
    TAL_PROPERTY(Source, m_source)
    TAL_PROPERTY(MimeType, m_mimeType)
    TAL_PROPERTY(NameProp, m_nameProp)
    TAL_PROPERTY(Urn, m_urn)
    TAL_PROPERTY(Pathname, m_pathname)
    TAL_PROPERTY(Protocol, m_protocol)
    TAL_PROPERTY(Doctype, m_doctype)
    TAL_PROPERTY(Connection, m_connection)
    TAL_PROPERTY(Domain, m_domain)
    TAL_PROPERTY(Size, m_size)
    TAL_PROPERTY(DateCreated, m_dateCreated)
    TAL_PROPERTY(LastModified, m_lastModified)
    TAL_PROPERTY(Certificate, m_certificate)
#undef TAL_PROPERTY

    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }
    // The person already agreed, in the save dialog, to replace the file at the source path.
    bool IsReplaceConfirmed() const { return m_replaceConfirmed; }
    void SetReplaceConfirmed(bool confirmed) { m_replaceConfirmed = confirmed; }

private:
    QString m_tag, m_title, m_url, m_filename, m_source, m_mimeType, m_nameProp, m_urn, m_pathname, m_protocol,
        m_doctype, m_connection, m_domain, m_size, m_dateCreated, m_lastModified, m_certificate;
    bool m_flag = false;
    bool m_replaceConfirmed = false;
};

} // namespace WinMsgCom::TalProperties
