#pragma once

#include "controls/CErrorMsgDlg.h"

// The download-message dialog: the error list with entries that carry two
// flags (the first picks the heading: update notice or plain notice).
class CDownloadMessageDlg : public CErrorMsgDlg
{
    Q_OBJECT

public:
    class MsgObj2 : public CErrorMsgDlg::MsgObj
    {
    public:
        explicit MsgObj2(bool autoDelete = false) : MsgObj(autoDelete) {}

        bool flag1 = false;
        bool flag2 = false;
    };

    using CErrorMsgDlg::CErrorMsgDlg;
};
