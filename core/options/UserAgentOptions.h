#pragma once

#include "core/options/COptionsRecord.h"

#include <QList>
#include <QPair>

// The browser identification: named user-agent texts, the chosen one, and
// whether any identification is sent. Stored as "<options_browser_id>" in
// the gui database.
class UserAgentOptions : public COptionsRecord
{
public:
    // A description (shown) and the user-agent text.
    using Agent = QPair<QString, QString>;

    UserAgentOptions();

    void Reset() override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

    int GetSelectedIndex() const { return m_selected; }
    void SetSelectedIndex(int index) { m_selected = index; }
    QString GetSelectedUserAgent() const { return m_selectedText; }
    void SetSelectedUserAgent(const QString &text) { m_selectedText = text; }
    bool IsSendId() const { return m_sendId; }
    void SetSendId(bool on) { m_sendId = on; }
    bool IsMaskingDisabled() const { return m_maskingDisabled; }
    void SetMaskingDisabled(bool on) { m_maskingDisabled = on; }
    QList<Agent> &GetAgents() { return m_agents; }
    const QList<Agent> &GetAgents() const { return m_agents; }
    // The description (which <= 0) or the text (which > 0); empty past the end.
    QString GetAgentText(int index, int which) const;
    // False, adding nothing, when an agent with the same text exists.
    bool AddAgent(const QString &description, const QString &text);
    // Chooses the first agent with this text; nothing when there is none.
    void SelectAgentByValue(const QString &text);
    void RestoreDefaults();
    // What the program sends: the chosen text, or "****" when no
    // identification is sent.
    QString EffectiveUserAgent() const;

protected:
    void ReadProperty(const QString &id, const QString &line) override;
    bool ParseItems(XmlObj::Lines &section) override;

private:
    QList<Agent> m_agents;
    int m_selected = -1;
    QString m_selectedText;
    bool m_sendId = true;
    bool m_maskingDisabled = true;
};

// The program's record, held by the options model.
UserAgentOptions &GetUserAgentOptions();
