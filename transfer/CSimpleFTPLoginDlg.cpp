/*
 * Names the object and passes true to the CFtpLoginDlg constructor.
 */
#include "transfer/CSimpleFTPLoginDlg.h"

CSimpleFTPLoginDlg::CSimpleFTPLoginDlg(QWidget *parent) : CFtpLoginDlg(parent, true)
{
    setObjectName(QStringLiteral("CSimpleFTPLoginDlg"));
}
