#pragma once

#include "core/options/UserAgentOptions.h"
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
    using Options = UserAgentOptions;
    using Agent = UserAgentOptions::Agent;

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
