/*
 * Shows a small calendar window beside an anchor rectangle and keeps the time running in its
 * title. The widgets are made by Build on the first ShowPopup, so Calendar() is null until then.
 * Closing only hides the window and stops the timer, and m_open, not the window's visibility,
 * decides whether the next ShowPopup opens or closes it.
 */
#include "taskbar/clock/CCalendarPopupDlg.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/text/TalUtil.h"
#include "taskbar/clock/ClockIcon.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTextCharFormat>

namespace {

constexpr int FadeMs = 500;

void Colour(QCalendarWidget *calendar)
{
    // White days on black, the other months' days grey, a white title with
    // navy text.
    QPalette palette = calendar->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::AlternateBase, Qt::black);
    palette.setColor(QPalette::Text, Qt::white);
    // QCalendarWidget draws the days of the neighbouring months with the Disabled group's text
    // colour.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(150, 150, 150));
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    // The month's title bar, and the chosen day, are drawn in the highlight.
    palette.setColor(QPalette::Highlight, Qt::white);
    palette.setColor(QPalette::HighlightedText, QColor(0, 0, 128));
    calendar->setPalette(palette);
    // Every day in the palette's white, the weekend too; the day names and
    // week numbers navy on white.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        calendar->setWeekdayTextFormat(Qt::DayOfWeek(day), QTextCharFormat());
    QTextCharFormat header;
    header.setForeground(QColor(0, 0, 128));
    header.setBackground(Qt::white);
    calendar->setHeaderTextFormat(header);
}

// Where the popup's corner goes, moved onto the screen when it would leave it.
QPoint PopupPosition(const QRect &anchor, const QSize &frame)
{
    // Right edges line up and the popup sits on top of the anchor: an anchor at (1800, 1040), 120
    // wide, with a 300 by 250 frame gives (1620, 790). If no screen holds the anchor's centre,
    // this is used as it is.
    QPoint position(anchor.x() + anchor.width() - frame.width(), anchor.y() - frame.height());
    const QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        return position;
    const QRect area = screen->availableGeometry();
    // QRect::right() is one less than left plus width, hence the + 1. The qMax keeps the upper
    // bound from falling below the lower one, which qBound needs, so a frame larger than the
    // screen starts at its left or top edge.
    position.setX(qBound(area.left(), position.x(), qMax(area.left(), area.right() + 1 - frame.width())));
    position.setY(qBound(area.top(), position.y(), qMax(area.top(), area.bottom() + 1 - frame.height())));
    return position;
}

} // namespace

CCalendarPopupDlg::CCalendarPopupDlg(QWidget *parent) : CRDialog(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    m_titleTimer.setInterval(1000);
    connect(&m_titleTimer, &QTimer::timeout, this, &CCalendarPopupDlg::UpdateTitle);
}

CCalendarPopupDlg::~CCalendarPopupDlg() = default;

void CCalendarPopupDlg::Build()
{
    if (m_built)
        return;
    // The calendar is stretched over the window before it is anchored, and the saved placement is
    // switched on after that, so a size change it brings finds the anchors in place.
    m_built = true;
    DialogTemplate tpl(this);
    tpl.resizeDialog(136, 94);
    m_calendar = tpl.add(IDC_CALENDAR, new QCalendarWidget, QRect(0, 0, 136, 94));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(false);
    DialogHelpers::SetWindowFont(this, nullptr);
    Colour(m_calendar);
    const QSize least = m_calendar->minimumSizeHint();
    resize(size().expandedTo(least));
    m_calendar->setGeometry(rect());
    setWindowIcon(ClockIcon());
    OnInitDialog();
    AddAnchor(IDC_CALENDAR, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    ShowSizeGrip(false);
    EnableSaveRestore(QStringLiteral("Window\\CalendarDlg"), QStringLiteral("winpos"));
}

bool CCalendarPopupDlg::ShowPopup(const QRect &anchor)
{
    if (m_open)
        return !ClosePopup();
    Build();
    m_calendar->setSelectedDate(QDate::currentDate());
    // Set at once, as the timer's first tick comes a second later.
    UpdateTitle();
    m_titleTimer.start();
    m_open = true;
    // Shown before it is moved, because frameGeometry() includes the window frame only once the
    // window is on screen.
    show();
    // Its bottom-right corner on the anchor's top-right corner, the restored size kept.
    move(PopupPosition(anchor, frameGeometry().size()));
    auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(FadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    raise();
    activateWindow();
    return m_open;
}

bool CCalendarPopupDlg::ClosePopup()
{
    if (!m_open)
        return true;
    m_titleTimer.stop();
    hide();
    m_open = false;
    return true;
}

// Goes through ClosePopup instead of the base class, so the timer and m_open stay in step with the
// hidden window.
void CCalendarPopupDlg::reject()
{
    ClosePopup();
}

// The clock part is in the given time's own zone, while the beats are worked out from seconds
// since the epoch, which do not depend on a zone.
QString CCalendarPopupDlg::TitleText(const QDateTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" - ")
        + TalUtil::FormatBeatTime(TalUtil::GetBeats(time.toSecsSinceEpoch()));
}

void CCalendarPopupDlg::UpdateTitle()
{
    setWindowTitle(TitleText(QDateTime::currentDateTime()));
}
