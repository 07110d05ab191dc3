#include "controls/CToolbarListCtrl.h"

CToolbarListCtrl::CToolbarListCtrl(QWidget *parent, int style)
    : CReportCtrl(parent, style)
{
}

int CToolbarListCtrl::Notify(ReportNotify &n)
{
    if (n.code != RCN_ITEMCLICK)
        return CReportCtrl::Notify(n);
    if (n.item >= 0 && n.subItem >= 0 && (n.flags & RCHT_ONCHECK)) {
        const int check = Model().GetItemCheck(n.item, n.subItem);
        if (check >= 0) {
            Model().SetItemCheck(n.item, n.subItem, check == 0 ? 1 : 0);
            viewport()->update();
        }
    }
    // The owner hears of the click too; the list's own handling goes on whatever it answers.
    CReportCtrl::Notify(n);
    return 0;
}
