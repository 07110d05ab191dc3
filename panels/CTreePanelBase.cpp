/*
 * Builds a panel page as a row of tool buttons above one tree, and passes activation, deactivation
 * and refresh on to the tree's IPanelTree. Buttons belong before SetTree, which ends the row with
 * a stretch; one added later would land at the far right. Until SetTree supplies an IPanelTree,
 * those three calls do nothing.
 */
#include "panels/CTreePanelBase.h"

#include "controls/DialogTemplate.h"
#include "core/storage/CDatabaseManager.h"
#include "panels/PanelButtonIcon.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char kIconName[] = "iconName";
constexpr int TreeFadeMs = 100;

} // namespace

CTreePanelBase::CTreePanelBase(QWidget *parent, bool autoDelete) : QWidget(parent), ITalPanel(autoDelete)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_row = new QHBoxLayout;
    m_row->setSpacing(1);
    column->addLayout(m_row);
}

QToolButton *CTreePanelBase::AddButton(int id, const QString &icon, int tip)
{
    auto *button = new QToolButton(this);
    DialogTemplate::setId(button, id);
    button->setAutoRaise(true);
    // The icon's name stays on the button so that SetGUIStyle can draw it again in a new colour.
    button->setProperty(kIconName, icon);
    button->setIcon(PanelButtonIcon(icon, m_colour));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(GetLangString(tip));
    button->setAccessibleName(GetLangString(tip));
    connect(button, &QToolButton::clicked, this, [this, id] { OnButton(id); });
    m_row->addWidget(button);
    return button;
}

void CTreePanelBase::SetTree(QWidget *tree, int id, IPanelTree *panelTree)
{
    m_tree = tree;
    m_panelTree = panelTree;
    m_row->addStretch();
    DialogTemplate::setId(tree, id);
    // The keyboard given to the panel goes to its tree.
    setFocusProxy(tree);
    layout()->addWidget(tree);
}

QToolButton *CTreePanelBase::Button(int id) const
{
    return qobject_cast<QToolButton *>(DialogTemplate::item(this, id));
}

bool CTreePanelBase::Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId)
{
    return CreateWidgetPage(*this, parent, owner, rect, panelId);
}

void CTreePanelBase::Activate()
{
    if (!m_panelTree)
        return;
    m_panelTree->Activate();
    m_active = true;
    m_tree->show();
}

// Clears the active state but leaves the tree widget shown; hiding the page is left to Show.
void CTreePanelBase::Deactivate()
{
    if (!m_panelTree)
        return;
    m_panelTree->Deactivate();
    m_active = false;
}

void CTreePanelBase::Refresh()
{
    if (m_panelTree)
        m_panelTree->Refresh();
}

// Any command other than ShowPanel hides the page. The result is the visibility before the call,
// which is also false when a parent was hidden.
bool CTreePanelBase::Show(int showCommand)
{
    const bool wasVisible = isVisible();
    setVisible(showCommand == ShowPanel);
    if (showCommand == ShowPanel)
        raise();
    return wasVisible;
}

void CTreePanelBase::FadeIn()
{
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(TreeFadeMs);
    // With no start value set, the fade runs from the effect's current opacity, 0, up to 1.
    fade->setEndValue(1.0);
    // Removing the effect also deletes it, since the widget owns it, and the page paints directly
    // again.
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void CTreePanelBase::Move(const QRect &rect)
{
    setGeometry(rect);
    update();
}

void CTreePanelBase::SetGUIStyle(const GUIStyle &style)
{
    m_colour = style.GetColor();
    // Only direct children are searched, so tool buttons nested inside the tree keep their own
    // icons.
    for (QToolButton *button : findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        button->setIcon(PanelButtonIcon(button->property(kIconName).toString(), m_colour));
}
