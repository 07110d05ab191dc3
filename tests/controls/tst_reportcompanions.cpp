#include "controls/CReportComboCtrl.h"
#include "controls/CReportCtrl.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

// The report control's combo editor, column chooser and tip window under
// real (offscreen) input.
class ReportCompanionsTest : public QObject
{
    Q_OBJECT

private slots:
    void comboEdit_data();
    void comboEdit();
};

namespace {

// A shown, focused control of three items in two columns.
void setUp(CReportCtrl &ctrl)
{
    for (int i = 0; i < 2; ++i) {
        ctrl.DefineSubItem(u"col %1"_s.arg(i), i, 100);
        ctrl.ActivateColumn(i, i);
    }
    for (int i = 0; i < 3; ++i) {
        const int item = ctrl.Model().AddItem(u"item %1"_s.arg(i));
        ctrl.Model().SetItemText(item, 1, u"red"_s);
    }
    ctrl.resize(400, 300);
    ctrl.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ctrl));
    ctrl.activateWindow();
    ctrl.setFocus();
    QTRY_VERIFY(ctrl.HasFocus());
}

} // namespace

void ReportCompanionsTest::comboEdit_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("reportedKey");
    QTest::addColumn<QString>("text");
    QTest::newRow("enter keeps the choice") << int(Qt::Key_Return) << 13 << u"blue"_s;
    QTest::newRow("tab keeps the choice") << int(Qt::Key_Tab) << 9 << u"blue"_s;
    QTest::newRow("escape keeps the old text") << int(Qt::Key_Escape) << 27 << u"red"_s;
}

void ReportCompanionsTest::comboEdit()
{
    QFETCH(int, key);
    QFETCH(int, reportedKey);
    QFETCH(QString, text);
    CReportCtrl ctrl(nullptr, RCS_FOCUSCELL);
    setUp(ctrl);
    int endKey = 0;
    QString endText;
    ctrl.SetNotifyHandler([&](ReportNotify &n) {
        if (n.code == RCN_BEGINEDIT && n.subItem == 1) {
            auto *combo = new CReportComboCtrl(n.item, n.subItem);
            combo->addItems({u"red"_s, u"green"_s, u"blue"_s});
            n.editor = combo;
        } else if (n.code == RCN_ENDEDIT) {
            endKey = n.key;
            endText = n.text;
        }
        return 0;
    });
    QVERIFY(ctrl.BeginEdit(1, 1, 1));
    QPointer<CReportComboCtrl> combo = ctrl.ComboEditor();
    QVERIFY(combo);
    QVERIFY(!ctrl.Editor());
    QCOMPARE(combo->currentText(), u"red"_s);
    QTRY_VERIFY(combo->hasFocus());

    combo->showPopup();
    QAbstractItemView *list = combo->view();
    QTRY_VERIFY(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QVERIFY(ctrl.ComboEditor());
    QCOMPARE(combo->currentText(), u"blue"_s);

    QTRY_VERIFY(combo->hasFocus());
    QTest::keyClick(combo, Qt::Key(key));
    QCOMPARE(endKey, reportedKey);
    QCOMPARE(endText, u"blue"_s);
    QCOMPARE(ctrl.Model().GetItemText(1, 1), text);
    QVERIFY(!ctrl.ComboEditor());
    QTRY_VERIFY(!combo);
    // The offscreen platform may leave the window inactive after a popup.
    QCOMPARE(ctrl.focusWidget(), &ctrl);
}

QTEST_MAIN(ReportCompanionsTest)
#include "tst_reportcompanions.moc"
