#pragma once

#include "controls/CDownloadMessageDlg.h"
#include "controls/CErrorMsgDlg.h"
#include "controls/CMessageBox.h"
#include "core/messages/Carrying.h"
#include "core/messages/MainFrameMessages.h"

// The records of the boxes and message dialogs that other threads hand the
// main frame to show. Their records are the dialogs' own, so they are
// declared here, beside them, rather than with the frame's other messages.
namespace Message::MainFrame {

// wParam the dialog the entry joins.
inline constexpr CarryingBy<ErrorKind, When<ErrorKind::Error, CErrorMsgDlg::MsgObj>,
                            When<ErrorKind::Download, CDownloadMessageDlg::MsgObj2>>
    ErrorMessage{2130};
// wParam the box's style; lParam the box, lent by the sender while the send lasts.
inline constexpr Asking<CMessageBox::Msg> MessageBoxRecord{2131};

} // namespace Message::MainFrame
