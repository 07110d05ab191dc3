/*
 * Maps a record to its tagged section in a database's lines and hands each property line to the
 * derived class. A record named "x" lives between "<options_x>" and "</options_x>".
 */
#include "options/COptionsRecord.h"

#include "core/CDatabaseManager.h"

COptionsRecord::COptionsRecord(const QString &name, int database) : m_name(name), m_database(database)
{
}

bool COptionsRecord::Load()
{
    // Resetting comes first, so the record holds its defaults even when the database is missing
    // and false is returned.
    Reset();
    XmlObj::Lines *document = GetDatabase(m_database);
    return document && Parse(document, GetBeginTag(), GetEndTag());
}

bool COptionsRecord::LoadFrom(XmlObj::Lines &document)
{
    Reset();
    return Parse(&document, GetBeginTag(), GetEndTag());
}

bool COptionsRecord::Save()
{
    XmlObj::Lines *document = GetDatabase(m_database);
    return document && IXmlParser::Save(nullptr, document, GetBeginTag(), GetEndTag(), GetItemPrefix());
}

bool COptionsRecord::ParseItems(XmlObj::Lines &section)
{
    for (const QString &line : section.GetList()) {
        // Lines without the property prefix are skipped and do not fail the parse.
        if (line.startsWith(GetItemPrefix()))
            ReadProperty(XmlObj::GetAttribute(line, QStringLiteral("id")), line);
    }
    return true;
}

QString COptionsRecord::GetBeginTag() const
{
    return QStringLiteral("<options_") + m_name + QStringLiteral(">");
}

QString COptionsRecord::GetEndTag() const
{
    return QStringLiteral("</options_") + m_name + QStringLiteral(">");
}

QString COptionsRecord::BeginProperty(const QString &id)
{
    return QStringLiteral("<property ") + XmlObj::Attribute(QStringLiteral("id"), id);
}

void COptionsRecord::AppendProperty(XmlObj::Lines *output, QString line)
{
    // The line is a by-value copy, so closing it leaves the caller's string unchanged.
    XmlObj::CloseItem(line);
    output->Insert(line, -1);
}
