/*
 * Numbers panes by their place in one list and sends every access by number through Pane(), whose
 * range check turns a wrong number into null.
 */
#include "controls/StatusPaneBar.h"

StatusPaneBar::StatusPaneBar(QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

int StatusPaneBar::AddPane(int width, const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    // The first pane has stretch 1 and ignores the given width; later ones sit at the right as
    // permanent widgets, which temporary messages do not cover.
    if (m_panes.isEmpty()) {
        addWidget(label, 1);
    } else {
        label->setFixedWidth(width);
        addPermanentWidget(label);
    }
    m_panes.append(label);
    return m_panes.size() - 1;
}

QLabel *StatusPaneBar::Pane(int pane) const
{
    return (pane >= 0 && pane < m_panes.size()) ? m_panes.at(pane) : nullptr;
}

QString StatusPaneBar::PaneText(int pane) const
{
    const QLabel *label = Pane(pane);
    return label ? label->text() : QString();
}

void StatusPaneBar::SetPaneText(int pane, const QString &text)
{
    if (QLabel *label = Pane(pane))
        label->setText(text);
}

QRect StatusPaneBar::GetItemRect(int pane) const
{
    const QLabel *label = Pane(pane);
    return label ? label->geometry() : QRect();
}
