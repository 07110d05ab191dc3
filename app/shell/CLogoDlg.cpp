/*
 * Shows the start-up picture with a status line and takes it away again by timeout, on request or
 * when a modal question appears. Show creates the window if needed, starts the one-second timer
 * and watches the events of the whole application; OnTimer and eventFilter both end in Close(0),
 * which undoes this. The controls survive a close, and m_created tells whether the splash counts
 * as open.
 */
#include "app/shell/CLogoDlg.h"

#include "app/shell/PumpPendingMessages.h"
#include "app/shell/ShellPictures.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/storage/CDatabaseManager.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWindow>

namespace {
// One count for all splash objects: starting the timer of one resets the count for the others too.
int tickCount = 0;
}

CLogoDlg::CLogoDlg(QWidget *parent, int timeoutSeconds)
    : CRDialog(parent)
    , m_timeout(timeoutSeconds)
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_timer.setInterval(TimerPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &CLogoDlg::OnTimer);
}

bool CLogoDlg::Create()
{
    if (m_created)
        return true;
    // The controls are built once. Close only hides the window, so a later Create finds them here
    // and just lays them out again.
    if (!m_picture) {
        DialogTemplate tpl(this);
        tpl.resizeDialog(348, 124);
        m_picture = tpl.add(IDC_PICTURE, new QLabel, QRect(0, 0, 348, 114));
        m_status = tpl.add(IDC_STATUS, new CXPStyleButtonST, QRect(0, 114, 348, 10));
        DialogHelpers::SetWindowFont(this, nullptr);
        DialogHelpers::SetWindowFont(m_picture, nullptr);
        DialogHelpers::SetWindowFont(m_status, nullptr);
        // A disabled button with fixed colours: it only shows text.
        m_status->SetColor(CButtonST::BTNST_COLOR_BK_IN, QColor(0xFF, 0xFF, 0xFF), false);
        m_status->SetColor(CButtonST::BTNST_COLOR_BK_OUT, QColor(0xFF, 0xFF, 0xFF), false);
        m_status->SetColor(CButtonST::BTNST_COLOR_FG_IN, QColor(0, 0, 0), false);
        m_status->SetColor(CButtonST::BTNST_COLOR_FG_OUT, QColor(0, 0, 0), false);
        m_status->setEnabled(false);
        m_status->setFocusPolicy(Qt::NoFocus);
        ShowSizeGrip(false);
        OnInitDialog();
    }
    Layout();
    m_created = true;
    PumpPendingMessages();
    return true;
}

void CLogoDlg::Layout()
{
    const int statusHeight = m_status->height();
    m_picture->setGeometry(0, 0, width(), height() - statusHeight);
    m_picture->setPixmap(ShellPictures::Splash(m_picture->size()));
    m_status->setGeometry(0, height() - statusHeight, width(), statusHeight);
}

bool CLogoDlg::Show(int timeoutSeconds)
{
    // The argument counts only for a splash that is not open. One that is open keeps its timeout,
    // but its count starts again below.
    if (!m_created) {
        m_timeout = timeoutSeconds;
        Create();
    }
    show();
    raise();
    StartTimer();
    // Installed on the application, so the filter sees the windows of the whole program. Qt holds
    // a filter object only once per target, so repeated calls of Show need just the one removal in
    // Close.
    qApp->installEventFilter(this);
    return true;
}

void CLogoDlg::ShowSplash(int timeoutSeconds, int statusTextId)
{
    Show(timeoutSeconds);
    SetStatus(statusTextId);
}

bool CLogoDlg::SetStatus(int textId)
{
    // Before the first Create there is no status line: the text is dropped, but pending messages
    // are still served.
    if (m_status)
        m_status->setText(GetLangString(textId));
    return PumpPendingMessages();
}

// A flag changed through the widget hides the window and shows it again (it
// flickers and draws anew); its native window takes the hint as it is.
void CLogoDlg::SetTopmost(bool topmost)
{
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
    if (flags == windowFlags())
        return;
    overrideWindowFlags(flags);
    if (QWindow *native = windowHandle())
        native->setFlags(flags);
    if (topmost && isVisible())
        raise();
}

bool CLogoDlg::Close(int seconds)
{
    if (!m_created)
        return true;
    m_timer.stop();
    // A restart leaves the window and the event filter in place. Only zero goes on to remove the
    // filter and hide the splash.
    if (seconds != 0) {
        m_timeout = seconds;
        StartTimer();
        return true;
    }
    qApp->removeEventFilter(this);
    hide();
    m_created = false;
    return true;
}

// A modal window of its own (a message with the splash as its parent) is
// meant to show over it; any other one is a question for the person.
bool CLogoDlg::IsQuestion(const QObject *watched) const
{
    const auto *widget = qobject_cast<const QWidget *>(watched);
    if (!widget || !widget->isWindow() || widget == this || widget->windowModality() == Qt::NonModal)
        return false;
    for (const QWidget *owner = widget->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner == this)
            return false;
    }
    return true;
}

bool CLogoDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the question gets its Show event, so the splash is hidden first. The
    // event is passed on, and the splash stays away until Show is called again.
    if (event->type() == QEvent::Show && m_created && IsQuestion(watched))
        Close(0);
    return CRDialog::eventFilter(watched, event);
}

bool CLogoDlg::IsShown() const
{
    return m_created && isVisible();
}

QString CLogoDlg::StatusText() const
{
    return m_status ? m_status->text() : QString();
}

void CLogoDlg::StartTimer()
{
    // A new timeout counts from its own start.
    tickCount = 0;
    m_timer.start();
}

void CLogoDlg::OnTimer()
{
    if (!m_created)
        return;
    // Compared before counting, so the splash closes on tick m_timeout + 2. With a timeout of 3,
    // four ticks raise the count to 4 and the fifth finds 4 > 3.
    if (tickCount > m_timeout) {
        Close(0);
        tickCount = 0;
        return;
    }
    ++tickCount;
}

int CLogoDlg::Ticks()
{
    return tickCount;
}
