/*
 * Edits the list of named user-agent texts and the choice of the one to send. Rows of the tree and
 * agents of the options record are matched by index alone, so a change to one list is made at the
 * same place in the other. List edits enter the record at once, while the choice is also kept in
 * m_selectedText, which OnApply writes back before it commits. ApplyUserAgent is the separate step
 * that passes the effective text on to the rest of the program.
 */
#include "options/CUserAgentIDOptionsPage.h"

#include "controls/C2EditInput.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/options/COptionsModel.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "options/CTalOptionsDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Empty until SetUserAgentApplier is called; ApplyUserAgent then leaves out that step.
std::function<void()> userAgentApplier;
// While set, it answers in place of the input dialog in AskAgent.
CUserAgentIDOptionsPage::AgentPrompt agentPrompt;

} // namespace

// Replaces the applier set before and calls nothing itself, so the new one first runs at the next
// ApplyUserAgent.
void CUserAgentIDOptionsPage::SetUserAgentApplier(std::function<void()> applier)
{
    userAgentApplier = std::move(applier);
}

// The applier takes no argument, so the text is stored in CRegistry before the applier is called.
void CUserAgentIDOptionsPage::ApplyUserAgent()
{
    CRegistry::SetUserAgent(GetUserAgentOptions().EffectiveUserAgent());
    if (userAgentApplier)
        userAgentApplier();
}

void CUserAgentIDOptionsPage::SetAgentPrompt(AgentPrompt prompt)
{
    agentPrompt = std::move(prompt);
}

CUserAgentIDOptionsPage::CUserAgentIDOptionsPage(QWidget *parent)
    : COptionsPage(GetLangString(Text::BrowserId), parent)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(280, 220);
    auto *group = tpl.add(858, new QGroupBox(GetLangString(Text::BrowserId)), QRect(7, 4, 266, 190));
    ShowOptionsIcon(tpl.add(859, new QLabel, QRect(14, 16, 20, 20)), 8);
    tpl.add(860, new QLabel(GetLangString(Text::IdentifyAs)), QRect(40, 14, 226, 10));
    m_selected = tpl.add(IDC_SELECTED, new QLineEdit, QRect(40, 26, 226, 12));
    m_selected->setReadOnly(true);
    m_list = tpl.add(IDC_AGENTS, new QTreeWidget, QRect(40, 42, 170, 132));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({GetLangString(Text::Description), GetLangString(Text::BrowserId)});
    // The order fixes the indexes into m_listButtons used below: 0 to 3 are New, Edit, Delete and
    // Set Default, 4 is up and 5 is down. A text id of 0 leaves the caption empty for the two
    // buttons that get an arrow icon.
    const std::array<std::pair<int, int>, 6> buttons{
        {{IDC_NEW, Text::New},
         {IDC_EDIT, Text::Edit},
         {IDC_DELETE, Text::Delete},
         {IDC_SET_DEFAULT, Text::SetDefault},
         {IDC_UP, 0},
         {IDC_DOWN, 0}}};
    int top = 42;
    for (const auto &[id, text] : buttons) {
        auto *button = tpl.add(id, new QPushButton(text ? GetLangString(text) : QString()), QRect(214, top, 54, 14));
        m_listButtons.append(button);
        // Buttons 14 high at steps of 18 leave gaps of 4: the tops are 42, 60, 78, 96, 114 and
        // 132.
        top += 18;
    }
    m_listButtons[4]->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_listButtons[5]->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_doNotSend = tpl.add(IDC_DO_NOT_SEND, new QCheckBox(GetLangString(Text::SendNoBrowserId)), QRect(40, 178, 226, 10));
    auto *restore = tpl.add(IDC_RESTORE, new QPushButton(GetLangString(Text::RestoreDefault)), QRect(193, 200, 80, 14));
    DialogHelpers::SetWindowFont(this, nullptr);
    group->lower();
    Fill();

    connect(m_listButtons[0], &QPushButton::clicked, this, &CUserAgentIDOptionsPage::NewAgent);
    connect(m_listButtons[1], &QPushButton::clicked, this, &CUserAgentIDOptionsPage::EditAgent);
    connect(m_listButtons[2], &QPushButton::clicked, this, &CUserAgentIDOptionsPage::DeleteAgent);
    connect(m_listButtons[3], &QPushButton::clicked, this, &CUserAgentIDOptionsPage::SetDefaultAgent);
    connect(m_listButtons[4], &QPushButton::clicked, this, [this] { MoveAgent(-1); });
    connect(m_listButtons[5], &QPushButton::clicked, this, [this] { MoveAgent(1); });
    // The box is worded negatively, so its state is inverted for the record's flag.
    connect(m_doNotSend, &QCheckBox::clicked, this, [this](bool off) {
        GetUserAgentOptions().SetSendId(!off);
        EnableList();
        SetModified();
    });
    // RestoreDefaults changes only the record, so the page is rebuilt from it.
    connect(restore, &QPushButton::clicked, this, [this] {
        GetUserAgentOptions().RestoreDefaults();
        Fill();
        SetModified();
    });
}

// The selected text is shown before SelectAgent is called, so it stays in the field when the
// selected index has no row and SelectAgent returns early. EnableList comes last because it reads
// the check box.
void CUserAgentIDOptionsPage::Fill()
{
    const Options &options = GetUserAgentOptions();
    m_list->clear();
    // An item made with the tree as its parent appends itself and belongs to the tree.
    for (const Agent &agent : options.GetAgents())
        new QTreeWidgetItem(m_list, {agent.first, agent.second});
    m_list->resizeColumnToContents(0);
    m_selectedText = options.GetSelectedUserAgent();
    m_selected->setText(m_selectedText);
    SelectAgent(options.GetSelectedIndex());
    m_doNotSend->setChecked(!options.IsSendId());
    EnableList();
}

// Goes by the check box, not the record, so the box must be set first. The restore button is not
// in m_listButtons and stays usable.
void CUserAgentIDOptionsPage::EnableList()
{
    const bool on = !m_doNotSend->isChecked();
    m_list->setEnabled(on);
    for (QPushButton *button : std::as_const(m_listButtons))
        button->setEnabled(on);
}

// An index without a row, such as -1 for no current item or 0 in an empty list, leaves the choice
// as it was. Otherwise the field, the current row and the record all take the agent, the record by
// its text and not by its position.
void CUserAgentIDOptionsPage::SelectAgent(int index)
{
    if (index < 0 || index >= m_list->topLevelItemCount())
        return;
    m_selectedText = GetUserAgentOptions().GetAgentText(index, 1);
    m_selected->setText(m_selectedText);
    m_list->setCurrentItem(m_list->topLevelItem(index));
    GetUserAgentOptions().SelectAgentByValue(m_selectedText);
}

// Asks for a description and an id text, starting from the current pair. An empty result means
// cancelled, and the callers then change nothing.
std::optional<CUserAgentIDOptionsPage::Agent> CUserAgentIDOptionsPage::AskAgent(int captionId, const Agent &current)
{
    if (agentPrompt)
        return agentPrompt(GetLangString(captionId), current);
    C2EditInput dialog(C2EditInput::IDD, this);
    C2EditInput::Option2 option;
    option.caption = GetLangString(captionId);
    option.prompt = GetLangString(Text::Description);
    option.text = current.first;
    option.secondPrompt = GetLangString(Text::BrowserId);
    option.secondText = current.second;
    option.icon = CTalOptionsDlg::GetIcon(8);
    dialog.SetOption(option);
    if (dialog.DoModal() != 1)
        return std::nullopt;
    return Agent{dialog.GetOption().text, dialog.GetOption().secondText};
}

void CUserAgentIDOptionsPage::NewAgent()
{
    const std::optional<Agent> agent = AskAgent(Text::NewBrowserId, {});
    // AddAgent can refuse the pair; no row is added then, so rows and agents stay matched.
    if (!agent || !GetUserAgentOptions().AddAgent(agent->first, agent->second))
        return;
    new QTreeWidgetItem(m_list, {agent->first, agent->second});
    SetModified();
}

void CUserAgentIDOptionsPage::EditAgent()
{
    const int index = m_list->indexOfTopLevelItem(m_list->currentItem());
    QList<Agent> &agents = GetUserAgentOptions().GetAgents();
    // With no current item the index is -1, and nothing is edited.
    if (index < 0 || index >= agents.size())
        return;
    const std::optional<Agent> agent = AskAgent(Text::EditBrowserId, agents.at(index));
    if (!agent)
        return;
    // The chosen agent's new text is what the program sends from now on.
    const bool chosen = agents.at(index).second == m_selectedText;
    // The comparison with the chosen text has to come before this line, which overwrites the old
    // text. The record's own selection follows in OnApply.
    agents[index] = *agent;
    m_list->topLevelItem(index)->setText(0, agent->first);
    m_list->topLevelItem(index)->setText(1, agent->second);
    if (chosen) {
        m_selectedText = agent->second;
        m_selected->setText(m_selectedText);
    }
    SetModified();
}

void CUserAgentIDOptionsPage::DeleteAgent()
{
    const int index = m_list->indexOfTopLevelItem(m_list->currentItem());
    QList<Agent> &agents = GetUserAgentOptions().GetAgents();
    if (index < 0 || index >= agents.size())
        return;
    // takeTopLevelItem gives the row to the caller, who must delete it.
    delete m_list->takeTopLevelItem(index);
    agents.removeAt(index);
    // After a deletion the choice goes to the first agent left.
    SelectAgent(0);
    SetModified();
}

void CUserAgentIDOptionsPage::SetDefaultAgent()
{
    SelectAgent(m_list->indexOfTopLevelItem(m_list->currentItem()));
    SetModified();
}

// Swaps the current agent with its neighbour, -1 for up and 1 for down. At row 0 a step of -1
// gives target -1, which is turned away, as is a step past the last agent.
void CUserAgentIDOptionsPage::MoveAgent(int step)
{
    const int index = m_list->indexOfTopLevelItem(m_list->currentItem());
    const int target = index + step;
    QList<Agent> &agents = GetUserAgentOptions().GetAgents();
    if (m_list->topLevelItemCount() < 2 || index < 0 || target < 0 || target >= agents.size())
        return;
    agents.move(index, target);
    // Taking the row out and inserting it at the target matches QList::move: A, B, C with 0 moved
    // to 1 becomes B, A, C in both lists.
    QTreeWidgetItem *row = m_list->takeTopLevelItem(index);
    m_list->insertTopLevelItem(target, row);
    // Taking the row out made another one current; restoring it lets repeated clicks move the same
    // agent.
    m_list->setCurrentItem(row);
    SetModified();
}

// Stores the choice both as the selected agent and as a text of its own. There is no call to
// ApplyUserAgent here, because the program's copy of the user agent follows changes of the record
// once LoadOptions has run.
bool CUserAgentIDOptionsPage::OnApply()
{
    Options &options = GetUserAgentOptions();
    options.SelectAgentByValue(m_selectedText);
    options.SetSelectedUserAgent(m_selectedText);
    options.SetMaskingDisabled(false);
    options.SetSendId(!m_doNotSend->isChecked());
    GetOptionsModel().Commit(GetUserAgentOptions());
    return true;
}
