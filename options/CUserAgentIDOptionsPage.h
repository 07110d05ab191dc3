#pragma once

#include "core/COptionsRecord.h"
#include "options/COptionsPage.h"

#include <QList>
#include <QPair>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The Browser ID options page: named user-agent texts, the chosen one, and
// whether any identification is sent.
class CUserAgentIDOptionsPage : public COptionsPage
{
    Q_OBJECT

public:
    // A description (shown) and the user-agent text.
    using Agent = QPair<QString, QString>;

    class Options : public COptionsRecord
    {
    public:
        Options();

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

    enum {
        IDD = 200,
        IDC_SELECTED = 664,
        IDC_AGENTS = 856,
        IDC_NEW = 857,
        IDC_EDIT = 1115,
        IDC_DELETE = 1122,
        IDC_SET_DEFAULT = 1130,
        IDC_UP = 1107,
        IDC_DOWN = 1135,
        IDC_DO_NOT_SEND = 899,
        IDC_RESTORE = 915,
    };

    explicit CUserAgentIDOptionsPage(QWidget *parent = nullptr);

    static Options &GetOptions();
    bool OnApply() override;
    // Hands the program's user agent to the web engine and the HTTP client
    // (the web view sets it at start-up).
    static void SetUserAgentApplier(std::function<void()> applier);
    // The program's user agent from the record (start-up and apply).
    static void ApplyUserAgent();

    // The description and text the input dialogs ask for (tests answer
    // without a user); nothing when cancelled.
    using AgentPrompt = std::function<std::optional<Agent>(const QString &caption, const Agent &current)>;
    static void SetAgentPrompt(AgentPrompt prompt);

    void NewAgent();
    void EditAgent();
    void DeleteAgent();
    void SetDefaultAgent();
    void MoveAgent(int step);
    QTreeWidget *AgentList() const { return m_list; }
    QString SelectedText() const { return m_selectedText; }

private:
    void Fill();
    void SelectAgent(int index);
    void EnableList();
    std::optional<Agent> AskAgent(int captionId, const Agent &current);

    QLineEdit *m_selected = nullptr;
    QTreeWidget *m_list = nullptr;
    QList<QPushButton *> m_listButtons;
    QCheckBox *m_doNotSend = nullptr;
    QString m_selectedText;
};

bool LoadUserAgentOptions();
bool SaveUserAgentOptions();
