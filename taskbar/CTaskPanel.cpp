#include "taskbar/CTaskPanel.h"

#include "core/TalUrl.h"
#include "core/TargetWindows.h"

#include <QLabel>
#include <QMainWindow>
#include <QTime>

#include <atomic>

namespace {
std::atomic<quint32> activeWebHandle = 0;
constexpr quint32 FillWindowList = 2125;
} // namespace

CTaskPanel::CTaskPanel(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("TaskPanel"));
    setMovable(false);
}

CTaskPanel::~CTaskPanel()
{
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetTaskPanel, handle());
}

bool CTaskPanel::Create(QMainWindow *frame)
{
    if (!frame)
        return false;
    m_clock = new QLabel(QTime::currentTime().toString(QStringLiteral("HH:mm")), this);
    addWidget(m_clock);
    frame->addToolBar(Qt::BottomToolBarArea, this);
    if (!createHandle())
        return false;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetTaskPanel, handle());
    return true;
}

bool CTaskPanel::GetBandVisible(int band) const
{
    return band == ClockBand ? m_clockVisible : m_taskBarVisible;
}

void CTaskPanel::SetBandVisible(int band, bool show)
{
    if (band == ClockBand) {
        m_clockVisible = show;
        if (m_clock)
            m_clock->setVisible(show);
        return;
    }
    if (band == TaskBarBand)
        m_taskBarVisible = show;
}

quint32 CTaskPanel::GetActiveWebHandle()
{
    return activeWebHandle.load();
}

quint32 CTaskPanel::SetActiveWebHandle(quint32 id)
{
    return activeWebHandle.exchange(id);
}

Platform::LResult CTaskPanel::messageProc(quint32 msg, Platform::WParam, Platform::LParam lParam)
{
    if (msg != FillWindowList)
        return 0;
    // No web window is listed yet, so the list stays as it came.
    return lParam ? 1 : 0;
}
