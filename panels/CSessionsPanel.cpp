#include "panels/CSessionsPanel.h"

#include "controls/DialogTemplate.h"
#include "core/CDatabaseManager.h"
#include "core/CTalFile.h"
#include "core/CommandIds.h"
#include "core/MessageIds.h"
#include "core/RecordPost.h"
#include "core/TargetWindows.h"
#include "core/TextIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "panels/CSessions.h"
#include "panels/PanelButtonIcon.h"

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char kIconName[] = "iconName";
constexpr int FadeMs = 100;
Platform::Hwnd g_panel = 0;
bool g_shown = false;

} // namespace

CSessionsPanel::CSessionsPanel(QWidget *parent, bool autoDelete) : QWidget(parent), ITalPanel(autoDelete)
{
    setObjectName(QStringLiteral("CSessionsPanel"));
    m_label = GetLangString(Text::SessionsPage);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(1);
    row->addWidget(AddButton(IDC_SAVE, QStringLiteral("document-save"), Text::SaveOpenWindowsAsSession));
    row->addWidget(AddButton(IDC_NEWFOLDER, QStringLiteral("folder-open"), Text::NewFolderMenu));
    row->addWidget(AddButton(IDC_REFRESH, QStringLiteral("view-refresh"), Text::Refresh));
    row->addWidget(AddButton(IDC_OPENFOLDER, QStringLiteral("document-open"), Text::OpenSessionsFolder));
    row->addWidget(AddButton(IDC_PROPERTIES, QStringLiteral("document-properties"), Text::Properties));
    row->addStretch();
    column->addLayout(row);
    m_tree = new CSessions(this);
    DialogTemplate::setId(m_tree, IDC_TREE);
    column->addWidget(m_tree);
    g_panel = createHandle();
}

CSessionsPanel::~CSessionsPanel()
{
    if (g_panel == handle()) {
        g_panel = 0;
        g_shown = false;
    }
}

Platform::Hwnd CSessionsPanel::GetSessionsPanelHwnd()
{
    return g_panel;
}

bool CSessionsPanel::IsShown()
{
    return g_shown;
}

QToolButton *CSessionsPanel::AddButton(int id, const QString &icon, int tip)
{
    auto *button = new QToolButton(this);
    DialogTemplate::setId(button, id);
    button->setAutoRaise(true);
    button->setProperty(kIconName, icon);
    button->setIcon(PanelButtonIcon(icon, m_colour));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(GetLangString(tip));
    button->setAccessibleName(GetLangString(tip));
    connect(button, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
    return button;
}

QToolButton *CSessionsPanel::Button(int id) const
{
    return qobject_cast<QToolButton *>(DialogTemplate::item(this, id));
}

bool CSessionsPanel::Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId)
{
    m_owner = owner;
    m_panelId = panelId;
    setParent(parent);
    if (rect.isValid())
        setGeometry(rect);
    return true;
}

// The shown flag tells the toolbar's sessions-or-favourites button which one is up.
bool CSessionsPanel::Show(int showCommand)
{
    const bool wasVisible = isVisible();
    g_shown = showCommand == ShowPanel;
    setVisible(g_shown);
    if (g_shown) {
        raise();
        if (!wasVisible && m_animate)
            FadeIn();
    }
    return wasVisible;
}

// A child fades through an opacity effect, dropped once it is opaque.
void CSessionsPanel::FadeIn()
{
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(FadeMs);
    fade->setEndValue(1.0);
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void CSessionsPanel::Move(const QRect &rect)
{
    setGeometry(rect);
    update();
}

QIcon CSessionsPanel::GetIcon()
{
    return QIcon(QStringLiteral(":/gui/pictures/16/document-open-recent.png"));
}

void CSessionsPanel::SetGUIStyle(const GUIStyle &style)
{
    m_colour = style.GetColor();
    for (QToolButton *button : findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        button->setIcon(PanelButtonIcon(button->property(kIconName).toString(), m_colour));
}

void CSessionsPanel::Activate()
{
    m_tree->Activate();
    m_active = true;
    m_tree->show();
}

void CSessionsPanel::Deactivate()
{
    m_tree->Deactivate();
    m_active = false;
}

void CSessionsPanel::Refresh()
{
    m_tree->Refresh();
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
    Platform::Messenger::postMessage(WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame),
                                     Message::MainFrame::RunCommand, Command::SaveSession, 0);
}

Platform::LResult CSessionsPanel::messageProc(quint32 msg, Platform::WParam, Platform::LParam lParam)
{
    switch (msg) {
    case Message::AddItem: {
        const WinMsgCom::TakenRecord<ObjectWrapperEx::CStringEx> path(lParam);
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
