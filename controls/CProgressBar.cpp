/*
 * Places a progress bar inside a status bar pane, next to a message that is written as the pane's
 * own text. Create attaches the bar, remembers the old pane text and calls Resize, which writes
 * the message and works out the bar's rectangle; SetText and SetSize go through Resize again.
 * Clear hides the bar and resets the pane, and the destructor calls it too.
 */
#include "controls/CProgressBar.h"

#include "controls/StatusPaneBar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMainWindow>

namespace WinMsgCom {

CProgressBar::CProgressBar(QWidget *parent)
    : CTextProgressCtrl(parent)
{
}

CProgressBar::~CProgressBar()
{
    Clear();
}

// SetPos, OffsetPos, SetStep and StepIt all come through here, so each of them brings back a bar
// that Clear has hidden.
void CProgressBar::MakeVisible()
{
    setVisible(true);
}

QColor CProgressBar::SetBarColour(const QColor &colour)
{
    return SetBarColor(colour);
}

QColor CProgressBar::SetBkColour(const QColor &colour)
{
    return SetBkColor(colour);
}

bool CProgressBar::SetRange(int lower, int upper, int step)
{
    SetRange32(lower, upper);
    SetStepSize(step);
    return true;
}

int CProgressBar::SetPos(int pos)
{
    MakeVisible();
    return SetPosition(pos);
}

int CProgressBar::OffsetPos(int delta)
{
    MakeVisible();
    return DeltaPos(delta);
}

void CProgressBar::SetStep(int step)
{
    MakeVisible();
    SetStepSize(step);
}

int CProgressBar::StepIt()
{
    MakeVisible();
    return CTextProgressCtrl::StepIt();
}

// A bar given by SetStatusBar wins. Without one, or once it has been destroyed and the QPointer is
// null, the active window is searched, or failing that the first main window found. The result can
// be null, and callers must check it.
StatusPaneBar *CProgressBar::GetStatusBar() const
{
    if (!m_inStatusBar)
        return nullptr;
    if (m_statusBar)
        return m_statusBar;
    QWidget *main = QApplication::activeWindow();
    if (!main) {
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget *top : tops) {
            if (qobject_cast<QMainWindow *>(top)) {
                main = top;
                break;
            }
        }
    }
    return main ? main->findChild<StatusPaneBar *>() : nullptr;
}

bool CProgressBar::Create(const QString &message, int size, int maximum, bool, int pane)
{
    StatusPaneBar *bar = GetStatusBar();
    if (!bar)
        return false;
    setParent(bar);
    setGeometry(bar->GetItemRect(pane));
    SetRange32(0, maximum);
    // This also shows the bar, which setParent has hidden; Resize writes the message only while
    // the bar is not hidden.
    SetStep(1);
    m_message = message;
    m_size = size;
    m_pane = pane;
    // Must be read before Resize puts the message in the pane.
    m_previousText = bar->PaneText(pane);
    Resize();
    return true;
}

void CProgressBar::SetText(const QString &message)
{
    m_message = message;
    Resize();
}

void CProgressBar::SetSize(int percent)
{
    m_size = percent;
    Resize();
}

bool CProgressBar::Resize()
{
    StatusPaneBar *bar = GetStatusBar();
    if (!bar)
        return false;
    if (!isHidden())
        bar->SetPaneText(m_pane, m_message);
    const QFontMetrics metrics(bar->font());
    const QRect item = bar->GetItemRect(m_pane);
    int left = item.left();
    int top = item.top();
    int right = item.left() + item.width();
    int bottom = item.top() + item.height();
    if (!m_message.isEmpty())
        left += metrics.horizontalAdvance(m_message) + 4 * metrics.horizontalAdvance(u' ');
    // The percentage applies to what the message leaves free. With a pane from 100 to 300, a
    // message 40 wide and blanks of 4, left becomes 156; at size 50 the right edge moves back by
    // 50 * 144 / 100 = 72, to 228.
    right -= (100 - m_size) * (right - left) / 100;
    // A message wider than the pane pushes left past the right edge; the bar then gets no width
    // instead of a negative one.
    if (right < left)
        right = left;
    const int d = (bottom - top) / 10;
    top += d;
    bottom -= d;
    const QRect next(left, top, right - left, bottom - top);
    if (next != m_lastRect) {
        setGeometry(next);
        raise();
        m_lastRect = next;
    }
    return true;
}

void CProgressBar::Clear()
{
    hide();
    StatusPaneBar *bar = GetStatusBar();
    if (!bar)
        return;
    // Pane 0 gets the application's display name, the other panes the text saved by Create.
    const QString text = m_pane != 0 ? m_previousText : QGuiApplication::applicationDisplayName();
    bar->SetPaneText(m_pane, text);
}

} // namespace WinMsgCom
