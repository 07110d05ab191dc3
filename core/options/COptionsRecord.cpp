/*
 * Carries the loading, saving and line handling that options records share. A record knows its
 * section, made of opening and closing marks, item prefix, database and display name, and passes
 * itself to XmlObj's LoadSection and SaveSection; derived classes supply ReadProperty for one line
 * and WriteItems for all of them. The Read helpers take an attribute from a line, while
 * BeginProperty and AppendProperty build one.
 */
#include "core/options/COptionsRecord.h"

#include "core/options/OptionsSaveGate.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/SectionScan.h"
#include "core/storage/XmlLine.h"

COptionsRecord::Section COptionsRecord::OptionsSection(const QString &name, int database)
{
    return {QStringLiteral("<options_") + name + QStringLiteral(">"),
            QStringLiteral("</options_") + name + QStringLiteral(">"), QStringLiteral("<property "), database,
            QStringLiteral("\"options_%1\" of the %2 database").arg(name, CDatabaseManager::GetName(database))};
}

COptionsRecord::Section COptionsRecord::DatabaseSection(const QString &id, int database)
{
    // The opening mark stops after the id, so further attributes may follow it; the last value
    // sets wholeItemsOnly, which OptionsSection leaves at its default.
    return {QStringLiteral("<database id=\"") + id + QStringLiteral("\""), QStringLiteral("</database>"),
            QStringLiteral("<obj "), database,
            QStringLiteral("\"%1\" of the %2 database").arg(id, CDatabaseManager::GetName(database)), true};
}

COptionsRecord::COptionsRecord(const QString &name, int database, bool autoDelete)
    : COptionsRecord(OptionsSection(name, database), autoDelete)
{
}

COptionsRecord::COptionsRecord(Section section, bool autoDelete)
    : ObjectEx(autoDelete), m_section(std::move(section)), m_notifier(std::make_unique<COptionsNotifier>())
{
}

// A copy starts with a fresh notifier, so readers of the original hear nothing from it.
COptionsRecord::COptionsRecord(const COptionsRecord &other)
    : ObjectEx(other), IXmlParser(other), m_section(other.m_section), m_lastError(other.m_lastError),
      m_notifier(std::make_unique<COptionsNotifier>())
{
}

// m_notifier is left as it is: readers connected to this record stay connected after an
// assignment.
COptionsRecord &COptionsRecord::operator=(const COptionsRecord &other)
{
    ObjectEx::operator=(other);
    IXmlParser::operator=(other);
    m_section = other.m_section;
    m_lastError = other.m_lastError;
    return *this;
}

COptionsRecord::~COptionsRecord() = default;

bool COptionsRecord::Load()
{
    return Load(GetDatabase(m_section.database));
}

bool COptionsRecord::Load(XmlObj::Lines *document)
{
    // Reset comes first, so a setting whose line is missing ends at its default and not at its
    // earlier value.
    Reset();
    return XmlObj::LoadSection(*this, document, m_section.name, m_lastError, m_section.wholeItemsOnly);
}

bool COptionsRecord::Save()
{
    return Save(GetDatabase(m_section.database));
}

bool COptionsRecord::Save(XmlObj::Lines *document)
{
    return XmlObj::SaveSection(*this, document, m_section.name, m_lastError, m_section.wholeItemsOnly);
}

bool COptionsRecord::SaveUnlessStarting()
{
    // A held save also returns false, so the caller cannot tell it from a failed one by the
    // result.
    if (IsOptionsSaveHeld())
        return false;
    return Save();
}

bool COptionsRecord::ParseItems(XmlObj::Lines &section)
{
    for (const QString &line : section.GetList()) {
        if (line.startsWith(GetItemPrefix()))
            ReadProperty(XmlObj::GetAttribute(line, QStringLiteral("id")), line);
    }
    return true;
}

bool COptionsRecord::ReadFlag(const QString &line, const QString &name)
{
    return XmlObj::ToBool(XmlObj::GetAttribute(line, name));
}

int COptionsRecord::ReadNumber(const QString &line, const QString &name)
{
    return XmlObj::ToInt(XmlObj::GetAttribute(line, name));
}

QString COptionsRecord::ReadText(const QString &line, const QString &name)
{
    return XmlObj::GetAttribute(line, name);
}

int COptionsRecord::ReadKeyword(const QString &line, const QString &name, const QStringList &keywords, int current)
{
    // The position in the list is the value: the third keyword gives 2, and a word not listed
    // keeps current. The list's order therefore has to match the numbers the caller uses.
    const qsizetype index = keywords.indexOf(XmlObj::GetAttribute(line, name));
    return index < 0 ? current : int(index);
}

QString COptionsRecord::BeginProperty(const QString &id) const
{
    return GetItemPrefix() + XmlObj::Attribute(QStringLiteral("id"), id);
}

void COptionsRecord::AppendProperty(XmlObj::Lines *output, QString line)
{
    // The line is this function's own copy, so closing it does not touch the caller's text; output
    // must not be null.
    XmlObj::CloseItem(line);
    output->Insert(line, -1);
}

void COptionsRecord::AppendProperty(XmlObj::Lines *output, const QString &id, const QString &attributes) const
{
    AppendProperty(output, BeginProperty(id) + attributes);
}
