/*
 * Manages the list of user-agent texts and the one in use. The selection is held twice, as an
 * index and as a text: EffectiveUserAgent sends the text, while WriteItems stores just the index.
 * ParseItems therefore looks the text up again once the agents are in the list. Reset leaves the
 * list empty, whereas RestoreDefaults fills it from the built-in table and selects the first
 * entry.
 */
#include "core/options/UserAgentOptions.h"

#include "core/program/CRegistry.h"
#include "core/storage/XmlLine.h"

#include <array>

namespace {

// What the program sends when identification is off.
const QString NoIdentification = QStringLiteral("****");

// One row of the built-in table; RestoreDefaults turns description and text into the first and
// second parts of an Agent.
struct DefaultAgent
{
    const char *description;
    const char *text;
};

// The first entry leaves the identification to the web engine; the others
// are the common browsers of today, without anything that tells one user
// from another.
constexpr std::array<DefaultAgent, 8> DefaultAgents{{
    {"Taliro Pro (the web engine's own)", "default"},
    {"Chrome on Windows",
     "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36"},
    {"Chrome on Linux", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36"},
    {"Firefox on Windows", "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:133.0) Gecko/20100101 Firefox/133.0"},
    {"Firefox on Linux", "Mozilla/5.0 (X11; Linux x86_64; rv:133.0) Gecko/20100101 Firefox/133.0"},
    {"Edge on Windows",
     "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36 "
     "Edg/131.0.0.0"},
    {"Safari on macOS",
     "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.1 Safari/605.1.15"},
    {"Safari on iPhone",
     "Mozilla/5.0 (iPhone; CPU iPhone OS 18_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.1 "
     "Mobile/15E148 Safari/604.1"},
}};

} // namespace

UserAgentOptions::UserAgentOptions() : COptionsRecord(QStringLiteral("browser_id"))
{
    Reset();
}

void UserAgentOptions::Reset()
{
    m_agents.clear();
    // No agent is selected by index, yet m_selectedText still gets a usable setting, so
    // EffectiveUserAgent does not depend on the list being filled.
    m_selected = -1;
    m_selectedText = CRegistry::DefaultUserAgentSetting;
    m_sendId = true;
    m_maskingDisabled = true;
}

QString UserAgentOptions::GetAgentText(int index, int which) const
{
    if (index < 0 || index >= m_agents.size())
        return {};
    return which <= 0 ? m_agents.at(index).first : m_agents.at(index).second;
}

// Texts are compared exactly and descriptions are not compared, so two agents may share a
// description but a text added here stays unique.
bool UserAgentOptions::AddAgent(const QString &description, const QString &text)
{
    for (const Agent &agent : std::as_const(m_agents)) {
        if (agent.second == text)
            return false;
    }
    m_agents.append({description, text});
    return true;
}

void UserAgentOptions::SelectAgentByValue(const QString &text)
{
    for (int i = 0; i < m_agents.size(); ++i) {
        if (m_agents.at(i).second == text) {
            // Index and text change together; without a match both keep their earlier values.
            m_selected = i;
            m_selectedText = text;
            return;
        }
    }
}

void UserAgentOptions::RestoreDefaults()
{
    // Empties the list first, so custom agents are dropped and the table's first entry lands at
    // index 0, which the selection below relies on.
    Reset();
    for (const DefaultAgent &agent : DefaultAgents)
        AddAgent(QString::fromLatin1(agent.description), QString::fromLatin1(agent.text));
    // Differs from Reset, which leaves masking disabled, so it has to come after that call.
    m_maskingDisabled = false;
    m_selected = 0;
    m_selectedText = m_agents.first().second;
}

QString UserAgentOptions::EffectiveUserAgent() const
{
    return m_sendId ? m_selectedText : NoIdentification;
}

void UserAgentOptions::ReadProperty(const QString &id, const QString &line)
{
    if (id == QLatin1String("agent")) {
        // Appended without the duplicate check of AddAgent: agent_sel refers to a position, and
        // dropping a line would shift the agents after it.
        m_agents.append({ReadText(line, QStringLiteral("description")), ReadText(line, QStringLiteral("val"))});
    } else if (id == QLatin1String("agent_sel")) {
        m_selected = ReadNumber(line, QStringLiteral("val"));
    } else if (id == QLatin1String("send_id")) {
        m_maskingDisabled = ReadFlag(line, QStringLiteral("disable_masking"));
        m_sendId = ReadFlag(line, QStringLiteral("enable"));
    }
}

bool UserAgentOptions::ParseItems(XmlObj::Lines &section)
{
    // agent_sel is a number, which "-1" is not to the common reader.
    for (const QString &line : section.GetList()) {
        if (line.startsWith(GetItemPrefix()) && XmlObj::GetAttribute(line, QStringLiteral("id")) == QLatin1String("agent_sel"))
            m_selected = XmlObj::GetAttribute(line, QStringLiteral("val")).toInt();
    }
    COptionsRecord::ParseItems(section);
    // Runs after the base parse because the agents must be in the list. With 8 agents an index
    // from 0 to 7 fetches its text; -1 or 8 leaves m_selectedText as it was.
    if (m_selected >= 0 && m_selected < m_agents.size())
        m_selectedText = m_agents.at(m_selected).second;
    return true;
}

bool UserAgentOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    // The list order is part of the stored data, since agent_sel below counts positions in it. A
    // selected text that is in no agent is not written.
    for (const Agent &agent : std::as_const(m_agents)) {
        AppendProperty(output, BeginProperty(QStringLiteral("agent")) + XmlObj::Attribute(QStringLiteral("description"), agent.first)
                                   + XmlObj::Attribute(QStringLiteral("val"), agent.second));
    }
    AppendProperty(output, BeginProperty(QStringLiteral("agent_sel")) + XmlObj::Attribute(QStringLiteral("val"), qint64(m_selected)));
    AppendProperty(output, BeginProperty(QStringLiteral("send_id")) + XmlObj::Attribute(QStringLiteral("enable"), m_sendId)
                               + XmlObj::Attribute(QStringLiteral("disable_masking"), m_maskingDisabled));
    return true;
}
