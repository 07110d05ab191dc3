/*
 * Holds the choice of sessions folder and the off switch, and moves both between memory and one
 * stored sessions line.
 */
#include "core/options/SessionsOptions.h"

#include "core/program/CRegistry.h"
#include "core/storage/XmlLine.h"

SessionsOptions::SessionsOptions() : COptionsRecord(QStringLiteral("sessions"))
{
    Reset();
}

void SessionsOptions::Reset()
{
    m_path = CRegistry::GetSessionsFolder();
    m_default = true;
    m_disabled = false;
}

QString SessionsOptions::GetSessionPath() const
{
    // With the default on, CRegistry is asked at each call, so a path given to SetSessionPath has
    // no effect until SetDefaultFolder(false).
    return m_default ? CRegistry::GetSessionsFolder() : m_path;
}

void SessionsOptions::ReadProperty(const QString &id, const QString &line)
{
    if (id != QLatin1String("sessions"))
        return;
    m_disabled = ReadFlag(line, QStringLiteral("is_disable"));
    m_default = ReadFlag(line, QStringLiteral("is_default"));
    // WriteItems stores the resolved folder even with the default on; that stored path is ignored
    // here.
    m_path = m_default ? CRegistry::GetSessionsFolder() : ReadText(line, QStringLiteral("path"));
}

bool SessionsOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    AppendProperty(output, BeginProperty(QStringLiteral("sessions")) + XmlObj::Attribute(QStringLiteral("is_disable"), m_disabled)
                               + XmlObj::Attribute(QStringLiteral("is_default"), m_default)
                               + XmlObj::Attribute(QStringLiteral("path"), GetSessionPath()));
    return true;
}
