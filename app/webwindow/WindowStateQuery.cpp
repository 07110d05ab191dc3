/*
 * Sends a web frame a state query with a time limit and reads the answer from the status object
 * passed along; a result other than 1 gives -1.
 */
#include "app/webwindow/WindowStateQuery.h"

#include "app/webwindow/CTalFrame.h"
#include "core/messages/CTalMsg.h"
#include "core/messages/MessageIds.h"
#include "core/messages/WebWindowMessages.h"

int QueryWindowState(quintptr id)
{
    static WinMsgCom::CTalMsg mail;
    CTalFrame::WinStatus status(false, false, 0);
    if (mail.AskView(id, Message::WebFrame::WindowState, 0, status, WinMsgCom::ModeSendTimeout,
                     WinMsgCom::DefaultTimeoutMs)
        != 1)
        return -1;
    return status.GetState();
}
