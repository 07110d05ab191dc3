#include "taskbar/clock/CTaskBarClock.h"

#include "controls/CBmpButton.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/messages/ClockMessages.h"
#include "core/messages/RecordPost.h"
#include "core/options/CClockOption.h"
#include "platform/Messenger.h"
#include "taskbar/clock/CCalendarPopupDlg.h"
#include "taskbar/clock/CClockConfigDlg.h"
#include "taskbar/clock/CClockThread.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QGuiApplication>

namespace {

// How long a pane that goes waits for its thread, which ends as soon as it
// sees the stop; waiting keeps a thread from outliving the program.
constexpr int StopWaitMs = 2000;

QPointer<CCalendarPopupDlg> calendarPopup;

} // namespace

CTaskBarClock::CTaskBarClock() = default;

CTaskBarClock::~CTaskBarClock()
{
    StopClock();
    destroyHandle();
    // The face goes before the container that holds its window.
    delete m_face;
}

std::unique_ptr<ITaskBarClock> CTaskBarClock::Make()
{
    return std::make_unique<CTaskBarClock>();
}

bool CTaskBarClock::Create(QWidget *parent)
{
    if (!parent || m_button)
        return false;
    setParent(parent);
    DialogTemplate::setId(this, ControlId);
    DialogHelpers::SetWindowFont(this, nullptr);
    // The button fills the pane by hand, not by a layout: a layout would lay
    // the task panel and the main window out again at each second's text,
    // while the pane's size only follows its width and font.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_button = new CBmpButton(HoldsFace() ? MakeFace() : this);
    DialogTemplate::setId(m_button, IDC_CLOCK);
    m_button->SetFlat(true);
    m_button->SetDrawBorder(false);
    m_button->setFocusPolicy(Qt::NoFocus);
    PlaceFace();
    if (m_face)
        m_face->show();
    connect(m_button, &QPushButton::clicked, this, &CTaskBarClock::OnClicked);
    if (!createHandle())
        return false;
    ApplyOptions();
    StartClock();
    show();
    return true;
}

// The set width, or more while the text needs it: a text wider than its pane
// would lose its first and last characters. A disabled clock stays at 0.
int CTaskBarClock::ClockWidth() const
{
    const int set = GetClockOptions().GetWidth(true);
    if (set <= 0 || !m_button || m_lastText.isEmpty())
        return set;
    const int needed = QFontMetrics(m_button->font()).horizontalAdvance(m_lastText) + 2 * TextMargin;
    return qMax(set, qMin(needed, int(CClockOption::MaxWidth)));
}

void CTaskBarClock::ApplyOptions()
{
    const CClockOption &options = GetClockOptions();
    m_font.CopyFrom(&options.GetFont());
    if (m_button) {
        m_button->setFont(m_font.GetFont());
        m_button->SetTextColors(CClockOption::ToColor(options.GetTextColor()));
        m_button->SetBkColors(CClockOption::ToColor(options.GetBkColor()));
    }
    UpdateLayout();
    if (CClockThread *thread = Thread())
        WinMsgCom::PostTextToThread(thread->threadId(), Message::Clock::Format, 0, options.GetFormat());
}

void CTaskBarClock::UpdateLayout()
{
    if (!m_button)
        return;
    setFixedWidth(ClockWidth());
    updateGeometry();
}

QSize CTaskBarClock::sizeHint() const
{
    return m_button ? m_button->sizeHint() : QWidget::sizeHint();
}

QSize CTaskBarClock::minimumSizeHint() const
{
    return m_button ? m_button->minimumSizeHint() : QWidget::minimumSizeHint();
}

void CTaskBarClock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceFace();
}

// Platforms without native windows (offscreen, minimal) cannot hold one
// window inside another; there the button sits in the pane itself.
bool CTaskBarClock::HoldsFace()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The button's window of its own, held in the pane: in a window that holds
// web views every flush composes the whole window, while the face's flush
// of each second puts only its own pixels on the screen.
QWidget *CTaskBarClock::MakeFace()
{
    m_face = new QWidget(nullptr, Qt::FramelessWindowHint);
    m_face->setFont(font());
    m_face->winId();
    m_container = QWidget::createWindowContainer(m_face->windowHandle(), this);
    m_container->setFocusPolicy(Qt::NoFocus);
    m_face->installEventFilter(this);
    return m_face;
}

// What the button leaves to those around it goes on from the pane, as it
// would from a button in the pane: a right click opens the bars' menu.
bool CTaskBarClock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_face || event->type() != QEvent::ContextMenu)
        return QWidget::eventFilter(watched, event);
    const auto *menu = static_cast<QContextMenuEvent *>(event);
    QContextMenuEvent forwarded(menu->reason(), mapFromGlobal(menu->globalPos()), menu->globalPos(), menu->modifiers());
    QCoreApplication::sendEvent(this, &forwarded);
    return true;
}

void CTaskBarClock::PlaceFace()
{
    if (!m_button)
        return;
    if (m_face) {
        m_container->setGeometry(rect());
        m_face->resize(size());
    }
    m_button->setGeometry(m_button->parentWidget()->rect());
}

CClockThread *CTaskBarClock::Thread() const
{
    return static_cast<CClockThread *>(m_thread.data());
}

void CTaskBarClock::StartClock()
{
    auto *thread = new CClockThread;
    thread->SetClockInfo({handle(), GetClockOptions().GetFormat()});
    thread->startThread(QThread::LowPriority);
    m_thread = thread;
    Platform::Messenger::postThreadMessage(thread->threadId(), Message::Clock::Run, 0, 0);
}

void CTaskBarClock::StopClock()
{
    CClockThread *thread = Thread();
    if (!thread)
        return;
    m_thread.clear();
    thread->Stop();
    // The clock thread never waits for this one, so this wait is short.
    thread->wait(QDeadlineTimer(StopWaitMs));
}

Platform::LResult CTaskBarClock::messageProc(quint32 msg, Platform::WParam, Platform::LParam lParam)
{
    if (msg != Message::Clock::Text)
        return 0;
    const WinMsgCom::TakenRecord text(Message::Clock::Text, lParam);
    if (!text || !m_button)
        return 0;
    // The same text again changes nothing on the screen: nothing is drawn or measured.
    if (text->GetString() == m_lastText)
        return 0;
    m_lastText = text->GetString();
    ShowText();
    return 0;
}

// A pane nobody sees keeps its text for when it shows: its button is neither
// drawn nor its text measured each second.
void CTaskBarClock::ShowText()
{
    if (!IsSeen())
        return;
    m_button->setText(m_lastText);
    if (width() != ClockWidth())
        UpdateLayout();
}

// A minimised window stays visible; its restore shows the pane again.
bool CTaskBarClock::IsSeen() const
{
    return isVisible() && !window()->isMinimized();
}

void CTaskBarClock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ShowText();
}

CCalendarPopupDlg *CTaskBarClock::CalendarPopup(bool make)
{
    if (!calendarPopup && make) {
        calendarPopup = new CCalendarPopupDlg;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, calendarPopup.data(), &QObject::deleteLater);
    }
    return calendarPopup;
}

void CTaskBarClock::OnClicked()
{
    if (!GetClockOptions().IsCalendarEnabled())
        return;
    CalendarPopup(true)->ShowPopup(QRect(mapToGlobal(QPoint(0, 0)), size()));
}
