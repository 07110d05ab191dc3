/*
 * Exercises the tab model directly through its own methods: how it shortens labels, where new
 * windows land, how grouped windows share a tab, and in which order windows were last used. The
 * tab table describes its cases as short text scripts, which Run turns into model calls; Tabs then
 * reads back the resulting texts for comparison. The default label length is a static setting of
 * the model, so the tests that compare label texts set it first.
 */
#include "taskbar/CTaskTabModel.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

namespace {

using Window = CTaskTabModel::Window;

// An empty label is replaced by one built from the id, so id 3 gets "page 3". Flat tabs can then
// be told apart even when their windows share a type.
Window MakeModelWindow(quint32 id, const QString &type, const QString &label = QString())
{
    Window window;
    window.id = id;
    window.type = type;
    window.label = label.isEmpty() ? QStringLiteral("page %1").arg(id) : label;
    window.icon = CTaskTabModel::WebViewImage;
    return window;
}

// Runs a script of steps on the model: "+id:type" adds (the last id named
// with "*" is the active window; "%" is a blank), "-id" removes, "~id:type" reports a new
// type, "=id:label" a new title, ">from:to" drags a tab.
void Run(CTaskTabModel &model, const QString &script)
{
    // The active id carries over from step to step until another step is starred; the starting 0
    // matches no window of the scripts.
    quint32 active = 0;
    // Steps are split at blanks, so a blank inside a type or title has to be written as %.
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        const QChar op = step.front();
        QStringList parts = step.mid(1).split(u':');
        // The star is looked for before the next line strips it; left in, it would make toUInt
        // fail and give 0.
        const bool isActive = parts.front().endsWith(u'*');
        const quint32 id = parts.front().remove(u'*').toUInt();
        if (isActive)
            active = id;
        // A step such as "-3" has no second part, and value(1) then yields an empty string instead
        // of reading past the list.
        const QString arg = parts.value(1).replace(u'%', u' ');
        // A ~ step reads the present title through FindWindow, so its id must have been added
        // before. For > the number before the colon is a tab position, not an id.
        if (op == u'+')
            model.AddWindow(MakeModelWindow(id, arg), active, CTaskTabModel::NextToCurrent);
        else if (op == u'-')
            model.RemoveWindow(id);
        else if (op == u'~')
            model.UpdateWindow(MakeModelWindow(id, arg, model.FindWindow(id)->label), active, CTaskTabModel::NextToCurrent);
        else if (op == u'=')
            model.UpdateLabel(id, arg);
        else if (op == u'>')
            model.MoveTab(int(id), arg.toInt());
    }
}

QStringList L(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

QStringList Tabs(const CTaskTabModel &model)
{
    QStringList tabs;
    for (int tab = 0; tab < model.TabCount(); ++tab)
        tabs << model.TabText(tab);
    return tabs;
}

} // namespace

class TaskModelTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void formatLabel_data();
    void formatLabel();
    void tabs_data();
    void tabs();
    void insertPosition_data();
    void insertPosition();
    void groupedWindowsKeepTheirTitlesSorted();
    void recentOrder();
};

void TaskModelTest::formatLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("stripScheme");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("cut");
    QTest::newRow("empty stays empty") << "" << 30 << true << "" << false;
    QTest::newRow("http and www go, final slash a blank") << "http://www.example.org/" << 30 << true
                                                          << "example.org    " << false;
    QTest::newRow("https goes without the scheme switch") << "https://example.org" << 30 << false << "example.org   "
                                                          << false;
    QTest::newRow("http stays without the scheme switch") << "http://example.org" << 30 << false
                                                          << "http://example.org   " << false;
    // 27 characters and three dots fill the allowed 30; the three trailing blanks come on top and
    // do not count toward the limit.
    QTest::newRow("40 characters cut to 27 and dots") << QString(40, u'x') << 30 << true
                                                      << QString(27, u'x') + QStringLiteral("...   ") << true;
    QTest::newRow("exactly the length is not cut") << QString(30, u'y') << 30 << true << QString(30, u'y') + QStringLiteral("   ")
                                                   << false;
    // The dots count here too: 22 + 3 is the default of 25 that formatLabel() sets.
    QTest::newRow("0 takes the default length 25") << QString(26, u'z') << 0 << true << QString(22, u'z') + QStringLiteral("...   ")
                                                   << true;
    QTest::newRow("server error page") << "dnserror.htm#http://gone.example/" << 30 << true
                                       << "The server could not be found   " << true;
}

void TaskModelTest::formatLabel()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(bool, stripScheme);
    QFETCH(QString, label);
    QFETCH(bool, cut);
    CTaskTabModel::SetDefaultLabelLength(25);
    const bool wasCut =
        CTaskTabModel::FormatLabel(text, maxLength, stripScheme, true, QStringLiteral("The server could not be found"));
    QCOMPARE(text, label);
    // FormatLabel rewrites its argument in place, so text now holds the result. For the error page
    // that is the replacement message, and the returned flag is not compared.
    if (!text.startsWith(QLatin1String("The server")))
        QCOMPARE(wasCut, cut);
}

void TaskModelTest::tabs_data()
{
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<int>("windows");

    const QString a = QStringLiteral("a.example   ");
    const QString b = QStringLiteral("b.example   ");
    QTest::newRow("flat: one tab a window, titles as labels")
        << false << "+1:a.example +2:a.example +3:b.example" << L({"page 1   ", "page 2   ", "page 3   "}) << 3;
    // The second +1 takes window 1 from the first place to the end, so the count stays at 2.
    QTest::newRow("flat: a window added again is not shown twice")
        << false << "+1:a.example +2:a.example +1:a.example" << L({"page 2   ", "page 1   "}) << 2;
    // Sites are matched without regard to case, and the tab keeps the first spelling.
    QTest::newRow("grouped: two pages of one site and one of another")
        << true << "+1:a.example +2:b.example +3:A.EXAMPLE" << QStringList{QStringLiteral("(2) ") + a + QStringLiteral("  >>"), b} << 3;
    QTest::newRow("grouped: closing one of two gives the plain site back")
        << true << "+1:a.example +2:b.example +3:a.example -3" << QStringList{a, b} << 2;
    QTest::newRow("grouped: the only window of a group takes its tab along")
        << true << "+1:a.example +2:b.example -1" << QStringList{b} << 1;
    QTest::newRow("grouped: a window whose site changes joins the new site's group")
        << true << "+1:a.example +2:b.example +3:b.example ~1:b.example" << QStringList{QStringLiteral("(3) ") + b + QStringLiteral("  >>")} << 3;
    // Window 2 leaves the group on tab 0, so the new group c goes to 0 and what is left of a moves
    // to 1.
    QTest::newRow("grouped: a new site takes the old group's place")
        << true << "+1:a.example +2:a.example +3:b.example ~2:c.example"
        << QStringList{QStringLiteral("c.example   "), a, b} << 3;
    // % becomes a type of one blank, which with the three trailing blanks makes the four expected
    // for window 2.
    QTest::newRow("grouped: a blank type until the page reports its site")
        << true << "+1:% +2:% ~1:a.example" << QStringList{a, QStringLiteral("    ")} << 2;
    QTest::newRow("grouped: titles reach grouped windows")
        << true << "+1:a.example +2:a.example =1:zz" << QStringList{QStringLiteral("(2) ") + a + QStringLiteral("  >>")} << 2;
    QTest::newRow("drag moves a tab one place per neighbour")
        << false << "+1:x +2:x +3:x >0:2" << L({"page 2   ", "page 3   ", "page 1   "}) << 3;
    QTest::newRow("drag to the front") << false << "+1:x +2:x +3:x >2:0"
                                       << L({"page 3   ", "page 1   ", "page 2   "}) << 3;
    QTest::newRow("drag onto itself changes nothing") << true << "+1:x +2:y >1:1" << L({"x   ", "y   "}) << 2;
    QTest::newRow("removing an unknown window changes nothing") << true << "+1:x -9" << L({"x   "}) << 1;
}

void TaskModelTest::tabs()
{
    QFETCH(bool, grouping);
    QFETCH(QString, script);
    QFETCH(QStringList, tabs);
    QFETCH(int, windows);
    CTaskTabModel::SetDefaultLabelLength(30);
    CTaskTabModel model(grouping);
    Run(model, script);
    QCOMPARE(Tabs(model), tabs);
    QCOMPARE(model.WindowCount(), windows);
    // The recent list must be as long as the window count, so a repeated add or a removal that
    // leaves a stale entry shows up here.
    QCOMPARE(int(model.Recent().size()), windows);
}

void TaskModelTest::insertPosition_data()
{
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<int>("insert");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("position");
    // Both modes expect the same positions: the five windows have five different types and so get
    // five tabs even when grouped.
    for (const bool grouping : {false, true}) {
        const char *kind = grouping ? "grouped" : "flat";
        QTest::addRow("%s: next to the current tab", kind) << grouping << int(CTaskTabModel::NextToCurrent) << 2 << 3;
        QTest::addRow("%s: at the back", kind) << grouping << int(CTaskTabModel::Back) << 2 << 5;
        QTest::addRow("%s: in front", kind) << grouping << int(CTaskTabModel::Front) << 2 << 0;
        QTest::addRow("%s: no current tab, always last", kind) << grouping << int(CTaskTabModel::Front) << -1 << 5;
    }
}

void TaskModelTest::insertPosition()
{
    QFETCH(bool, grouping);
    QFETCH(int, insert);
    QFETCH(int, current);
    QFETCH(int, position);
    CTaskTabModel model(grouping);
    // With nothing current, each window is appended, which puts window n on tab n - 1. The last
    // check relies on this: current tab 2 must still hold window 3.
    for (quint32 id = 1; id <= 5; ++id)
        model.AddWindow(MakeModelWindow(id, QStringLiteral("site%1").arg(id)), 0, CTaskTabModel::NextToCurrent);
    model.SetCurrent(current);
    QCOMPARE(model.AddWindow(MakeModelWindow(9, QStringLiteral("new")), 0, insert), position);
    QCOMPARE(model.FindTab(9), position);
    // The current tab stays on its window.
    if (current >= 0)
        QCOMPARE(model.GroupAt(model.Current()).windows.front().id, quint32(current + 1));
}

void TaskModelTest::groupedWindowsKeepTheirTitlesSorted()
{
    CTaskTabModel model(true);
    model.AddWindow(MakeModelWindow(1, QStringLiteral("a"), QStringLiteral("m")), 0, 0);
    model.AddWindow(MakeModelWindow(2, QStringLiteral("a"), QStringLiteral("c")), 0, 0);
    model.AddWindow(MakeModelWindow(3, QStringLiteral("A"), QStringLiteral("x")), 0, 0);
    const auto ids = [&model] {
        QList<quint32> order;
        for (const Window &window : model.GroupAt(0).windows)
            order << window.id;
        return order;
    };
    QCOMPARE(ids(), (QList<quint32>{2, 1, 3}));
    QVERIFY(model.UpdateLabel(3, QStringLiteral("b")));
    // Renaming window 3 from x to b changes the order by title from c, m, x to b, c, m.
    QCOMPARE(ids(), (QList<quint32>{3, 2, 1}));
    // Every window of the group takes the group's own spelling.
    QCOMPARE(model.FindWindow(3)->type, QStringLiteral("a"));
}

void TaskModelTest::recentOrder()
{
    CTaskTabModel model(false);
    model.AddWindow(MakeModelWindow(1, QStringLiteral("a")), 1, 0);
    model.AddWindow(MakeModelWindow(2, QStringLiteral("a")), 0, 0);
    // Window 1 came as the active one and holds tab 0, so window 3 goes to tab 1 and becomes
    // current.
    model.AddWindow(MakeModelWindow(3, QStringLiteral("a")), 3, 0);
    // An active window enters at the front, another at the back: 1, then 1 2, then 3 1 2.
    QCOMPARE(model.Recent(), (std::vector<quint32>{3, 1, 2}));
    // The active window went next to the current tab.
    QCOMPARE(model.Current(), 1);
    QVERIFY(model.Activate(2));
    QCOMPARE(model.Recent(), (std::vector<quint32>{2, 3, 1}));
    // The former front, 2, goes to the end, and the window now in front is returned.
    QCOMPARE(model.RotateRecent(), 3u);
    QCOMPARE(model.Recent(), (std::vector<quint32>{3, 1, 2}));
    QVERIFY(model.RemoveWindow(3));
    QCOMPARE(model.Recent(), (std::vector<quint32>{1, 2}));
}

TALIRO_TEST_APPLESS_MAIN(TaskModelTest)
#include "tst_taskmodel.moc"
