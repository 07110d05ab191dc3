/*
 * Copies, clears and prints a record of seventeen texts and two flags. Assignment and the copy
 * constructor go through Copy, and Reset assigns a default-made record, so Copy alone decides what
 * is carried over and what is cleared. A new field has to be added to Copy, and to the table in
 * Dump if it is to be printed.
 */
#include "core/records/CTalProperties.h"

namespace WinMsgCom::TalProperties {

void CTalProperties::Copy(const CTalProperties &other)
{
    m_tag = other.m_tag;
    m_title = other.m_title;
    m_url = other.m_url;
    m_filename = other.m_filename;
    m_source = other.m_source;
    m_mimeType = other.m_mimeType;
    m_nameProp = other.m_nameProp;
    m_urn = other.m_urn;
    m_pathname = other.m_pathname;
    m_protocol = other.m_protocol;
    m_doctype = other.m_doctype;
    m_connection = other.m_connection;
    m_domain = other.m_domain;
    m_size = other.m_size;
    m_dateCreated = other.m_dateCreated;
    m_lastModified = other.m_lastModified;
    m_certificate = other.m_certificate;
    m_flag = other.m_flag;
    m_replaceConfirmed = other.m_replaceConfirmed;
}

// Runs through operator= and so through the virtual Copy. Copy leaves the autoDelete mark of the
// base alone, so a cleared record keeps its ownership.
void CTalProperties::Reset()
{
    *this = CTalProperties();
}

QString CTalProperties::Dump() const
{
    // The table points at the members instead of holding copies; a title of "A" comes out as the
    // line "title = A". The two bool fields are not printed.
    const std::pair<QLatin1String, const QString *> lines[] = {
        {QLatin1String("title"), &m_title},
        {QLatin1String("url"), &m_url},
        {QLatin1String("domain"), &m_domain},
        {QLatin1String("mimeType"), &m_mimeType},
        {QLatin1String("nameProp"), &m_nameProp},
        {QLatin1String("protocol"), &m_protocol},
        {QLatin1String("tag"), &m_tag},
        {QLatin1String("filename"), &m_filename},
        {QLatin1String("source"), &m_source},
        {QLatin1String("urn"), &m_urn},
        {QLatin1String("pathname"), &m_pathname},
        {QLatin1String("doctype"), &m_doctype},
        {QLatin1String("connection"), &m_connection},
        {QLatin1String("size"), &m_size},
        {QLatin1String("dateCreated"), &m_dateCreated},
        {QLatin1String("lastModified"), &m_lastModified},
        {QLatin1String("certificate"), &m_certificate},
    };
    QString text;
    for (const auto &[name, value] : lines)
        text += name + QLatin1String(" = ") + *value + QLatin1Char('\n');
    return text;
}

} // namespace WinMsgCom::TalProperties
