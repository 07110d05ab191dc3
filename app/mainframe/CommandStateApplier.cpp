/*
 * Forwards a list of states in its given order, choosing the receiver by kind, and keeps no record
 * of what was sent.
 */
#include "app/mainframe/CommandStateApplier.h"

#include "core/messages/CMsg.h"
#include "gui/CToolbarPanel.h"

void CommandStateApplier::Apply(const QList<CommandState> &states)
{
    for (const CommandState &state : states) {
        switch (state.kind) {
        case CommandState::Enable:
            m_mail.EnableCommand(state.id, state.on);
            break;
        case CommandState::Check:
            m_mail.CheckCommand(state.id, state.on);
            break;
        case CommandState::Radio:
            // Here id is the chosen command within first to last, and the on flag is not read.
            m_mail.CheckRadioCommand(state.first, state.last, state.id);
            break;
        case CommandState::ButtonCheck:
            // The QPointer turns null once the panel is destroyed, so button states are then
            // dropped.
            if (m_bars)
                m_bars->CheckButton(state.id, state.on);
            break;
        case CommandState::ButtonEnable:
            if (m_bars)
                m_bars->EnableCommandButton(state.id, state.on);
            break;
        }
    }
}
