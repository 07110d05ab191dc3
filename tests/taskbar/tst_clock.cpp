#include "controls/CBmpButton.h"
#include "controls/DialogTemplate.h"
#include "core/messages/CommandIds.h"
#include "core/messages/PanelMessages.h"
#include "core/options/CClockOption.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "taskbar/clock/CCalendarPopupDlg.h"
#include "taskbar/clock/CClockConfigDlg.h"
#include "taskbar/clock/CClockThread.h"
#include "taskbar/clock/CTaskBarClock.h"
#include "tests/common/EventCount.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/PaintWatch.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QProcess>
#include <QQuickWidget>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;
namespace Id = Command::ClockFormat;

class ClockTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void paneShowsTheThreadsText();
    void paneShowsItsWholeText_data();
    void paneShowsItsWholeText();
    void paneDrawsEveryPixelOfItsText();
    void paneThatGoesStopsItsThread();
    void secondsLayNothingOut();
    void secondsFlushThePaneAlone();
    void unseenPaneDrawsAndMeasuresNothing_data();
    void unseenPaneDrawsAndMeasuresNothing();
    void rightClickReachesTheBar();
    void disabledClockHasNoWidth();
    void clickTogglesTheCalendar();
    void calendarOpensAtItsAnchor();
    void previewFollowsTheEdits();
    void widthStaysInRange_data();
    void widthStaysInRange();
    void formatMenuCommands();
    void cancelRestoresTheRecord();

private:
    static CClockOption &Options() { return GetClockOptions(); }
    std::unique_ptr<CTaskBarClock> MakePane();
    // The pane on a bar of the test's own, on screen, showing the seconds.
    static void ShowSeconds(QWidget &bar, CTaskBarClock &pane);

    QWidget m_bar;
    std::unique_ptr<MessageRecorder> m_taskPanel;
};

void ClockTest::init()
{
    TaliroTestCase::init();
    Options().ResetAll();
    m_taskPanel = std::make_unique<MessageRecorder>();
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetTaskPanel, m_taskPanel->handle());
}

void ClockTest::cleanup()
{
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetTaskPanel, m_taskPanel->handle());
    m_taskPanel.reset();
    m_bar.hide();
    if (CCalendarPopupDlg *popup = CTaskBarClock::CalendarPopup(false))
        popup->ClosePopup();
}

std::unique_ptr<CTaskBarClock> ClockTest::MakePane()
{
    auto pane = std::make_unique<CTaskBarClock>();
    if (!pane->Create(&m_bar))
        return nullptr;
    // On screen, as a person sees it: a pane nobody sees shows nothing.
    m_bar.resize(300, 30);
    m_bar.show();
    if (!QTest::qWaitForWindowExposed(&m_bar))
        return nullptr;
    return pane;
}

void ClockTest::ShowSeconds(QWidget &bar, CTaskBarClock &pane)
{
    Options().SetFormat(u"%S"_s);
    QVERIFY(pane.Create(&bar));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QTRY_VERIFY(!pane.LastText().isEmpty());
}

void ClockTest::paneShowsTheThreadsText()
{
    Options().SetFormat(u"tick .UT"_s);
    Options().SetTextColor(255);
    const auto pane = MakePane();
    QVERIFY(pane);
    QTRY_VERIFY(pane->LastText().startsWith(u"tick UT: "_s));
    QCOMPARE(pane->Button()->text(), pane->LastText());
    QCOMPARE(pane->Button()->GetNormalTextColor(), QColor(Qt::red));
    QCOMPARE(pane->width(), 170);

    // A new format reaches the running thread.
    Options().SetFormat(u"tock"_s);
    pane->ApplyOptions();
    QTRY_COMPARE(pane->LastText(), u"tock"_s);
}

void ClockTest::paneShowsItsWholeText_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("wider");
    QTest::newRow("the default text") << CClockOption::DefaultFormat() << false;
    QTest::newRow("a short text keeps the set width") << u"tick"_s << false;
    QTest::newRow("a long text") << u"a clock text far wider than the pane's set width"_s << true;
}

// No character of the clock's text is cut off: the pane is at least as wide
// as its text, and never narrower than the width set for it.
void ClockTest::paneShowsItsWholeText()
{
    QFETCH(QString, format);
    QFETCH(bool, wider);
    Options().SetFormat(format);
    const auto pane = MakePane();
    QVERIFY(pane);
    QTRY_VERIFY(!pane->LastText().isEmpty());
    const int textWidth = QFontMetrics(pane->Button()->font()).horizontalAdvance(pane->LastText());
    QTRY_VERIFY2(pane->width() >= textWidth, qPrintable(pane->LastText()));
    QVERIFY(pane->width() >= 170);
    if (wider)
        QVERIFY(pane->width() > 170);
}

// Drawn, the text keeps every pixel: not a column of its first digit ("6" at
// six o'clock) or of its last is cut off.
void ClockTest::paneDrawsEveryPixelOfItsText()
{
    const QString text = u"6:05:12 PM - Wed 16 Dec 2026"_s;
    Options().SetFormat(text);
    const auto pane = MakePane();
    QVERIFY(pane);
    QTRY_COMPARE(pane->LastText(), text);
    CBmpButton *button = pane->Button();
    // As high as the task bar's row and as wide as its pane.
    button->resize(pane->width(), 22);
    const QImage drawn = button->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The same text in the same font and colours, unclipped.
    QImage whole(drawn.size(), QImage::Format_RGB32);
    whole.setDevicePixelRatio(drawn.devicePixelRatio());
    whole.fill(CClockOption::ToColor(Options().GetBkColor()));
    {
        QPainter painter(&whole);
        painter.setFont(button->font());
        painter.setPen(CClockOption::ToColor(Options().GetTextColor()));
        painter.drawText(QRect(QPoint(), button->size()), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
    }
    const auto inkColumns = [](const QImage &image) {
        const QRgb background = image.pixel(0, 0);
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixel(x, y) == background)
                    continue;
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
        return QPair<int, int>(first, last);
    };
    QVERIFY(inkColumns(whole).first >= 0);
    QCOMPARE(inkColumns(drawn), inkColumns(whole));
}

void ClockTest::paneThatGoesStopsItsThread()
{
    auto pane = MakePane();
    QVERIFY(pane);
    QTRY_VERIFY(!pane->LastText().isEmpty());
    const QPointer<QObject> thread = pane->Thread();
    QVERIFY(thread);
    pane.reset();
    // The thread has ended and deletes itself; what it still posted is dropped.
    QTRY_VERIFY(!thread);
}

// Each second's text is drawn in the pane as it stands: the bar that holds
// it, and the main window above, are not laid out again for it.
void ClockTest::secondsLayNothingOut()
{
    QWidget bar;
    CTaskBarClock pane;
    ShowSeconds(bar, pane);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(pane.Button()->geometry(), pane.rect());
    QCoreApplication::processEvents();

    EventCount layouts(QEvent::LayoutRequest);
    layouts.Watch(&bar);
    const QString first = pane.LastText();
    QTRY_VERIFY_WITH_TIMEOUT(pane.LastText() != first, 3000);
    QCoreApplication::processEvents();
    QCOMPARE(pane.Button()->text(), pane.LastText());
    QCOMPARE(layouts.count, 0);

    // A pane made wider still tells its bar, and its button fills it.
    Options().SetWidth(230);
    pane.ApplyOptions();
    QCoreApplication::processEvents();
    QVERIFY(layouts.count > 0);
    QCOMPARE(pane.width(), 230);
    QCOMPARE(pane.Button()->geometry(), pane.rect());
}

namespace {

// The flushes the widgets report ("Flushing <region> of <widget> ..."), kept
// while one is alive.
class FlushLog
{
public:
    FlushLog()
    {
        s_lines.clear();
        QLoggingCategory::setFilterRules(u"qt.widgets.painting.debug=true"_s);
        m_previous = qInstallMessageHandler(&FlushLog::Take);
    }
    ~FlushLog()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }

    static const QStringList &Lines() { return s_lines; }

private:
    static void Take(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (qstrcmp(context.category, "qt.widgets.painting") == 0 && message.startsWith(u"Flushing"_s))
            s_lines << message;
    }

    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// Runs the test function again in a process of its own on a private X
// server (the offscreen platform holds no window inside another); true when
// it passed there.
bool PassesOnXServer(const QString &function)
{
    QProcess server;
    server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-screen"_s, u"0"_s, u"800x600x24"_s});
    if (!server.waitForStarted() || !server.waitForReadyRead(20000))
        return false;
    const QString display = u":"_s + QString::fromLatin1(server.readLine().trimmed());
    QProcess test;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"DISPLAY"_s, display);
    test.setProcessEnvironment(environment);
    test.setProcessChannelMode(QProcess::ForwardedChannels);
    test.start(QCoreApplication::applicationFilePath(), TestProgram::Arguments({function}));
    const bool passed = test.waitForFinished(60000) && test.exitStatus() == QProcess::NormalExit && test.exitCode() == 0;
    server.terminate();
    server.waitForFinished(5000);
    return passed;
}

} // namespace

// A second's text reaches the screen through the pane's own window. The
// window that holds the bar is not flushed for it: that window holds a
// surface of the graphics card's (as a web view is), and each of its flushes
// copies and composes it whole.
void ClockTest::secondsFlushThePaneAlone()
{
    if (QGuiApplication::platformName() != u"xcb"_s) {
        QVERIFY(PassesOnXServer(QString::fromLatin1(QTest::currentTestFunction())));
        return;
    }
    Options().SetFormat(u"%S"_s);
    QWidget frame;
    frame.setObjectName(u"frame"_s);
    auto *layout = new QVBoxLayout(&frame);
    layout->addWidget(new QQuickWidget);
    CTaskBarClock pane;
    QVERIFY(pane.Create(&frame));
    layout->addWidget(&pane);
    frame.resize(400, 300);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTRY_VERIFY(!pane.LastText().isEmpty());
    PaintWatch painted(pane.Button());
    painted.Clear();

    FlushLog log;
    const QString first = pane.LastText();
    QTRY_VERIFY_WITH_TIMEOUT(pane.LastText() != first, 3000);
    QTRY_VERIFY(painted.painted);
    QCoreApplication::processEvents();
    QCOMPARE(pane.Button()->text(), pane.LastText());
    for (const QString &line : FlushLog::Lines()) {
        // A flush of the frame's surface alone copies nothing.
        if (line.contains(u"name=\"frame\""_s))
            QVERIFY2(line.contains(u"QRegion(null)"_s), qPrintable(line));
    }
}

void ClockTest::unseenPaneDrawsAndMeasuresNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("band hidden") << u"band"_s;
    QTest::newRow("window hidden") << u"window"_s;
    QTest::newRow("window minimised") << u"minimised"_s;
}

// Seconds nobody can see are neither drawn nor measured: the pane keeps its
// width for a text grown meanwhile, and shows that text at its width once it
// is seen again.
void ClockTest::unseenPaneDrawsAndMeasuresNothing()
{
    QFETCH(QString, how);
    QWidget bar;
    CTaskBarClock pane;
    ShowSeconds(bar, pane);
    if (QTest::currentTestFailed())
        return;
    const int width = pane.width();
    const auto see = [&](bool on) {
        if (how == u"band"_s)
            pane.setVisible(on);
        else if (how == u"window"_s)
            bar.setVisible(on);
        else if (on)
            bar.showNormal();
        else
            bar.showMinimized();
    };
    see(false);
    QTRY_VERIFY(!pane.isVisible() || bar.isMinimized());
    PaintWatch painted(pane.Button());
    painted.Clear();
    const QString first = pane.LastText();
    QTRY_VERIFY_WITH_TIMEOUT(pane.LastText() != first, 3000);
    PaintWatch::Settle();
    QVERIFY(!painted.painted);
    Options().SetFormat(u"a clock text far wider than the pane's set width %S"_s);
    pane.ApplyOptions();
    QTRY_VERIFY(pane.LastText().startsWith(u"a clock"_s));
    QCOMPARE(pane.width(), width);

    see(true);
    QTRY_COMPARE(pane.Button()->text(), pane.LastText());
    QTRY_VERIFY(pane.width() > width);
    QVERIFY(pane.width() >= QFontMetrics(pane.Button()->font()).horizontalAdvance(pane.LastText()));
}

// A right click on the clock goes on to the bar around it (the main window
// opens the bars' menu), though the button sits in a window of its own.
void ClockTest::rightClickReachesTheBar()
{
    if (QGuiApplication::platformName() != u"xcb"_s) {
        QVERIFY(PassesOnXServer(QString::fromLatin1(QTest::currentTestFunction())));
        return;
    }
    QWidget bar;
    CTaskBarClock pane;
    QVERIFY(pane.Create(&bar));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    EventCount menus(QEvent::ContextMenu);
    menus.Watch(&bar);
    const QPoint at = pane.Button()->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, pane.Button()->mapToGlobal(at));
    QCoreApplication::sendEvent(pane.Button(), &click);
    QCOMPARE(menus.count, 1);
}

void ClockTest::disabledClockHasNoWidth()
{
    Options().SetClockDisabled(true);
    Options().SetFormat(u"still running"_s);
    const auto pane = MakePane();
    QVERIFY(pane);
    QCOMPARE(pane->ClockWidth(), 0);
    QCOMPARE(pane->width(), 0);
    QTRY_COMPARE(pane->LastText(), u"still running"_s);
}

void ClockTest::clickTogglesTheCalendar()
{
    Options().SetCalendarEnabled(false);
    const auto pane = MakePane();
    QVERIFY(pane);
    pane->Button()->click();
    QVERIFY(!CTaskBarClock::CalendarPopup(false) || !CTaskBarClock::CalendarPopup(false)->IsOpen());

    Options().SetCalendarEnabled(true);
    pane->Button()->click();
    QVERIFY(CTaskBarClock::CalendarPopup(false)->IsOpen());
    pane->Button()->click();
    QVERIFY(!CTaskBarClock::CalendarPopup(false)->IsOpen());
}

void ClockTest::calendarOpensAtItsAnchor()
{
    CCalendarPopupDlg popup;
    const QRect anchor(500, 500, 170, 22);
    QVERIFY(popup.ShowPopup(anchor));
    QVERIFY(popup.isVisible());
    const QRect frame = popup.frameGeometry();
    QCOMPARE(frame.x() + frame.width(), anchor.x() + anchor.width());
    QCOMPARE(frame.y() + frame.height(), anchor.y());
    QCOMPARE(popup.Calendar()->firstDayOfWeek(), Qt::Monday);
    QCOMPARE(popup.Calendar()->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    QCOMPARE(popup.Calendar()->selectedDate(), QDate::currentDate());
    QVERIFY2(QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d - @\\d\\d\\d?$"_s).match(popup.windowTitle()).hasMatch(),
             qPrintable(popup.windowTitle()));
    QCOMPARE(CCalendarPopupDlg::TitleText(QDateTime(QDate(2026, 3, 5), QTime(23, 0, 0), Qt::UTC)),
             u"23:00:00 - @000"_s);

    QVERIFY(!popup.ShowPopup(anchor));
    QVERIFY(!popup.isVisible());
    QVERIFY(popup.ClosePopup());
    QVERIFY(popup.ShowPopup(anchor));
    QCOMPARE(popup.frameGeometry().y() + popup.frameGeometry().height(), anchor.y());
    popup.reject();
    QVERIFY(!popup.IsOpen());

    // A clock at the screen's left edge keeps the popup on the screen.
    QVERIFY(popup.ShowPopup(QRect(0, 500, 60, 22)));
    QCOMPARE(popup.frameGeometry().x(), 0);
    QCOMPARE(popup.frameGeometry().y() + popup.frameGeometry().height(), 500);
}

void ClockTest::previewFollowsTheEdits()
{
    Options().SetTextColor(255);
    CClockConfigDlg dialog;
    dialog.Prepare();
    dialog.show();
    QCOMPARE(dialog.FormatEdit()->text(), CClockOption::DefaultFormat());
    QCOMPARE(dialog.Preview()->GetNormalTextColor(), QColor(Qt::red));
    QCOMPARE(dialog.Preview()->width(), 170);

    dialog.FormatEdit()->setText(u"%%%% preview"_s);
    dialog.WidthEdit()->setValue(200);
    QTRY_COMPARE(dialog.Preview()->text(), u"%% preview"_s);
    QCOMPARE(Options().GetFormat(), u"%%%% preview"_s);
    QCOMPARE(dialog.Preview()->width(), 200);

    // With the calendar box cleared the preview opens nothing.
    auto *calendar = qobject_cast<QCheckBox *>(DialogTemplate::item(&dialog, CClockConfigDlg::IDC_CALENDAR));
    QVERIFY(calendar->isChecked());
    calendar->click();
    QVERIFY(!Options().IsCalendarEnabled());
    dialog.Preview()->click();
    QVERIFY(!dialog.Calendar());
    calendar->click();
    dialog.Preview()->click();
    QVERIFY(dialog.Calendar() && dialog.Calendar()->IsOpen());
    dialog.Preview()->click();
    QVERIFY(!dialog.Calendar()->IsOpen());
}

void ClockTest::widthStaysInRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("width");
    QTest::newRow("in range") << u"250"_s << 250;
    QTest::newRow("too wide") << u"400"_s << 370;
    QTest::newRow("negative") << u"-5"_s << 0;
}

void ClockTest::widthStaysInRange()
{
    QFETCH(QString, typed);
    CClockConfigDlg dialog;
    dialog.Prepare();
    dialog.show();
    QSpinBox *width = dialog.WidthEdit();
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, typed);
    QTEST(width->value(), "width");
    dialog.UpdatePreview();
    QTEST(Options().GetWidth(false), "width");
}

void ClockTest::formatMenuCommands()
{
    CClockConfigDlg dialog;
    dialog.Prepare();
    QLineEdit *format = dialog.FormatEdit();
    dialog.OnFormatCommand(Id::TimeLongDate);
    QCOMPARE(format->text(), u"%#I:%M:%S %p - %a %d %b %Y"_s);
    // A part after a ready-made format replaces it; parts add up otherwise.
    dialog.OnFormatCommand(Id::WeekdayShort);
    QCOMPARE(format->text(), u"%a"_s);
    dialog.OnFormatCommand(Id::WeekdayShort);
    QCOMPARE(format->text(), u"%a%a"_s);
    dialog.OnFormatCommand(Id::DateMenu);
    dialog.OnFormatCommand(Id::Last);
    QCOMPARE(format->text(), u"%a%a"_s);
    // Up time is added even to a ready-made format.
    dialog.OnFormatCommand(Id::BeatTime);
    dialog.OnFormatCommand(Id::UpTime);
    QCOMPARE(format->text(), u".beat - %#I:%M:%S %p.UT"_s);

    QVERIFY(dialog.Tag(Id::Weekday)->label.endsWith(u"\t\t\t%A"_s));
    QVERIFY(dialog.Tag(Id::YearFourDigits)->label.endsWith(u"\t%Y"_s));
    QCOMPARE(dialog.FormatMenu()->ItemCount(), 4);
    QVERIFY(dialog.FormatMenu()->FindCommand(Id::UpTime));
}

void ClockTest::cancelRestoresTheRecord()
{
    Options().SetFormat(u"before"_s);
    Options().SetTextColor(255);
    CClockConfigDlg dialog;
    dialog.Prepare();
    dialog.show();
    dialog.FormatEdit()->setText(u"after"_s);
    auto *defaultColor = qobject_cast<QCheckBox *>(DialogTemplate::item(&dialog, CClockConfigDlg::IDC_DEFAULT_COLOR));
    QVERIFY(!defaultColor->isChecked());
    defaultColor->click();
    QCOMPARE(Options().GetTextColor(), CClockOption::White);
    QTRY_COMPARE(Options().GetFormat(), u"after"_s);

    dialog.reject();
    QCOMPARE(Options().GetFormat(), u"before"_s);
    QCOMPARE(Options().GetTextColor(), 255);
    // The task panel is told to make its clock again.
    QVERIFY(m_taskPanel->has(Message::TaskPanel::WindowStatus, 0));
    QCOMPARE(m_taskPanel->received.last().wParam, Message::WParamOf(Message::TaskPanel::Report::ClockOptionsChanged));
}

TALIRO_TEST_MAIN(ClockTest)
#include "tst_clock.moc"
