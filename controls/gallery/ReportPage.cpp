/*
 * Fills two report views with made-up rows and puts them in a tab window. Each view is set up in
 * the same order: sub-items are defined, columns activated, rows written to the model, and Refresh
 * called once after the last row. The window is returned hidden and without a parent, so the
 * caller takes it over, while addTab has made it the owner of both views.
 */
#include "controls/gallery/ReportPage.h"

#include "controls/CReportView.h"

#include <QTabWidget>

namespace {

QWidget *reportList()
{
    auto *view = new CReportView(nullptr, RCS_SHOWSELALWAYS | RCS_FOCUSCELL | RCS_TIPS);
    CReportCtrl *ctrl = view->GetReportCtrl();
    ctrl->DefineSubItem(QStringLiteral("Name"), 0, 200);
    ctrl->DefineSubItem(QStringLiteral("Size"), 1, 80);
    ctrl->DefineSubItem(QStringLiteral("Address"), 2, 300);
    for (int c = 0; c < 3; ++c)
        ctrl->ActivateColumn(c, c);
    for (int i = 0; i < 1000; ++i) {
        const int item = ctrl->Model().AddItem(QStringLiteral("Item %1").arg(i), -1, i % 3 == 0 ? i % 2 : -1);
        // 7919 shares no factor with 1000, so the sizes take each value from 0 to 999 once, in
        // scrambled order: items 1, 2 and 3 get 919, 838 and 757.
        ctrl->Model().SetItemText(item, 1, QString::number((i * 7919) % 1000));
        ctrl->Model().SetItemText(item, 2, QStringLiteral("http://example.com/%1").arg(i));
    }
    ctrl->Refresh();
    return view;
}

QWidget *reportTree()
{
    auto *view = new CReportView(nullptr, RCS_TREE | RCS_SHOWSELALWAYS);
    CReportCtrl *ctrl = view->GetReportCtrl();
    ctrl->DefineSubItem(QStringLiteral("Folder"), 0, 250);
    ctrl->DefineSubItem(QStringLiteral("Items"), 1, 80);
    ctrl->ActivateColumn(0, 0);
    ctrl->ActivateColumn(1, 1);
    ReportModel &model = ctrl->Model();
    for (int i = 0; i < 5; ++i) {
        ReportTreeNode *top = model.InsertTreeItem(QStringLiteral("Folder %1").arg(i), -1, -1, -1, TVI_ROOT, TVI_LAST);
        for (int j = 0; j < 4; ++j) {
            ReportTreeNode *child = model.InsertTreeItem(QStringLiteral("Sub %1.%2").arg(i).arg(j), -1, -1, -1, top, TVI_LAST);
            model.SetItemText(child->item, 1, QString::number(j * 3));
            model.InsertTreeItem(QStringLiteral("Leaf"), -1, -1, -1, child, TVI_LAST);
        }
    }
    ctrl->Refresh();
    return view;
}

} // namespace

QWidget *makeReportPage()
{
    auto *window = new QTabWidget;
    window->setWindowTitle(QStringLiteral("Report control"));
    window->addTab(reportList(), QStringLiteral("List"));
    window->addTab(reportTree(), QStringLiteral("Tree"));
    window->resize(640, 400);
    return window;
}
