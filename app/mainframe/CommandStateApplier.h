#pragma once

#include "app/mainframe/CommandStates.h"

#include <QPointer>

class CToolbarPanel;

namespace WinMsgCom {
class CMsg;
}

// Puts computed command states where they show: the menu states go to the
// menu bar and the toolbar through the mailbox (2100, 2101, 2102 and 2042),
// the toolbar's own button states to the bar container.
class CommandStateApplier
{
public:
    CommandStateApplier(WinMsgCom::CMsg &mail, CToolbarPanel *bars) : m_mail(mail), m_bars(bars) {}

    void Apply(const QList<CommandState> &states);

private:
    WinMsgCom::CMsg &m_mail;
    QPointer<CToolbarPanel> m_bars;
};
