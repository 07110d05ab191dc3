/*
 * Puts a row of buttons over the sessions tree and turns button presses and window messages into
 * calls on that tree. Commands come in through OnCommand, and messages through messageProc, which
 * touches the tree only while the panel is active. Saving the open windows goes the other way, as
 * a command posted to the main frame.
 */
#include "panels/CSessionsPanel.h"

#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "gui/LivePanel.h"
#include "panels/CSessions.h"

#include <QDir>
#include <QIcon>

CSessionsPanel::CSessionsPanel(QWidget *parent, bool autoDelete) : CTreePanelBase(parent, autoDelete)
{
    setObjectName(QStringLiteral("CSessionsPanel"));
    m_label = GetLangString(Text::SessionsPage);
    AddButton(IDC_SAVE, QStringLiteral("document-save"), Text::SaveOpenWindowsAsSession);
    AddButton(IDC_NEWFOLDER, QStringLiteral("folder-open"), Text::NewFolderMenu);
    AddButton(IDC_REFRESH, QStringLiteral("view-refresh"), Text::Refresh);
    AddButton(IDC_OPENFOLDER, QStringLiteral("document-open"), Text::OpenSessionsFolder);
    AddButton(IDC_PROPERTIES, QStringLiteral("document-properties"), Text::Properties);
    m_tree = new CSessions(this);
    SetTree(m_tree, IDC_TREE, m_tree);
    createHandle();
}

CSessionsPanel::~CSessionsPanel() = default;

Platform::Hwnd CSessionsPanel::GetSessionsPanelHwnd()
{
    const CSessionsPanel *panel = LivePanel<CSessionsPanel>();
    return panel ? panel->handle() : 0;
}

// The shown flag tells the toolbar's sessions-or-favourites button which one is up.
bool CSessionsPanel::Show(int showCommand)
{
    m_shown = showCommand == ShowPanel;
    const bool wasVisible = CTreePanelBase::Show(showCommand);
    // The fade runs only on the change from hidden to shown; showing a panel that is already up
    // returns true and does not fade.
    if (m_shown && !wasVisible && m_animate)
        FadeIn();
    return wasVisible;
}

QIcon CSessionsPanel::GetIcon()
{
    return QIcon(QStringLiteral(":/gui/pictures/16/document-open-recent.png"));
}

bool CSessionsPanel::OnCommand(int command)
{
    switch (command) {
    case IDC_SAVE:
        SaveOpenWindows();
        return true;
    case IDC_NEWFOLDER:
        m_tree->NewFolderCommand();
        return true;
    case IDC_REFRESH:
        Refresh();
        return true;
    case IDC_OPENFOLDER:
        CTalFile::OpenFolder(CSessions::SessionsFolder());
        return true;
    case IDC_PROPERTIES:
        m_tree->PropertiesCommand();
        return true;
    // An inactive panel is activated before NotifyActivate runs; an active one is not activated a
    // second time.
    case Message::Panels::SelectTab:
        if (!m_active)
            Activate();
        NotifyActivate();
        return true;
    default:
        return false;
    }
}

// The main frame collects the open windows and asks where to save them.
void CSessionsPanel::SaveOpenWindows()
{
    // Posted, so this returns before a session file is written; the saved file can arrive later as
    // an AddItem message.
    Platform::Messenger::postMessage(WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame),
                                     Message::MainFrame::RunCommand, Command::SaveSession, 0);
}

Platform::LResult CSessionsPanel::messageProc(quint32 msg, Platform::WParam, Platform::LParam lParam)
{
    switch (msg) {
    // A reload follows only when the quiet add took nothing, the tree has no such path and the
    // file lies below the sessions folder. The added slash keeps "/data/sessions2/a.tal" from
    // passing as a file of "/data/sessions".
    case Message::SessionsPanel::AddItem: {
        // The record is taken over before m_active is looked at, so an inactive panel also
        // consumes it.
        const WinMsgCom::TakenRecord path(Message::SessionsPanel::AddItem, lParam);
        if (!path || !m_active)
            return 1;
        // A file saved into another folder of the tree than the chosen one shows after a reload.
        if (!m_tree->AddSessionFile(path->GetString(), true) && !m_tree->FindByPath(path->GetString())
            && QDir::cleanPath(path->GetString()).startsWith(QDir::cleanPath(CSessions::SessionsFolder()) + u'/'))
            Refresh();
        return 1;
    }
    case Message::SessionsPanel::Reload:
        if (m_active)
            Refresh();
        return 1;
    default:
        return 0;
    }
}
