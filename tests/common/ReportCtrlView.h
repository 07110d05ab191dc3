#pragma once

#include "controls/CReportCtrl.h"

#include <QtTest>

// Defines `columns` columns "col N", each shown in its own place.
inline void DefineColumns(CReportCtrl &ctrl, int columns)
{
    for (int i = 0; i < columns; ++i) {
        ctrl.DefineSubItem(QStringLiteral("col %1").arg(i), i, 100);
        ctrl.ActivateColumn(i, i);
    }
}

// Shows the control with the focus, its item area holding exactly ten rows.
inline void ShowTenRows(CReportCtrl &ctrl)
{
    ctrl.resize(400, 300);
    ctrl.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ctrl));
    ctrl.resize(400, ctrl.height() + 10 * ctrl.GetRowHeight() - ctrl.viewport()->height());
    QTRY_COMPARE(ctrl.viewport()->height(), 10 * ctrl.GetRowHeight());
    ctrl.Refresh();
    ctrl.activateWindow();
    ctrl.setFocus();
    QTRY_VERIFY(ctrl.HasFocus());
}
