#include "taskbar/CTaskPanel.h"

#include "core/ActiveWebWindow.h"
#include "core/ListEx.h"
#include "core/MessageIds.h"
#include "core/SiteIcon.h"
#include "core/StatusMsg.h"
#include "core/TalUrl.h"
#include "core/TargetWindows.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/WebWindowMessages.h"
#include "platform/Messenger.h"
#include "taskbar/CPlainClock.h"
#include "taskbar/CWindowListDlg.h"

#include <QMainWindow>

#include <algorithm>

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;

namespace {
constexpr WParam AllButOne = 1;
// The window status reports: a site icon, the clock options changed,
// a button pressed; the other kinds carry a status record.
constexpr WParam SiteIconStatus = 1;
constexpr WParam ClockOptionsStatus = 3;
constexpr WParam ButtonPressedStatus = 4;

TaskBarClockMaker clockMaker = nullptr;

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
    m_clock = clockMaker ? clockMaker() : CPlainClock::Make();
    if (m_clock && m_clock->Create(this)) {
        m_clock->Widget()->setFixedWidth(m_clock->ClockWidth());
        addWidget(m_clock->Widget());
    }
    frame->addToolBar(Qt::BottomToolBarArea, this);
    if (!createHandle())
        return false;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetTaskPanel, handle());
    return true;
}

void CTaskPanel::SetClockMaker(TaskBarClockMaker maker)
{
    clockMaker = maker;
}

bool CTaskPanel::GetBandVisible(int band) const
{
    return band == ClockBand ? m_clockVisible : m_taskBarVisible;
}

void CTaskPanel::SetBandVisible(int band, bool show)
{
    if (band == ClockBand) {
        m_clockVisible = show;
        if (m_clock && m_clock->Widget())
            m_clock->Widget()->setVisible(show);
        return;
    }
    if (band == TaskBarBand)
        m_taskBarVisible = show;
}

LResult CTaskPanel::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case Message::AddItem:
        return OnAddWindow(lParam);
    case Message::RemoveItem:
        return OnRemoveWindow(quint32(lParam));
    case Message::RemoveItems:
        return OnRemoveWindows(wParam, lParam);
    case Message::TaskPanel::FillWindowList:
        return OnFillWindowList(lParam);
    case Message::TaskPanel::WindowStatus:
        return OnWindowStatus(wParam, lParam);
    case Message::TaskPanel::MinimizeAll:
        PostToWindows(Message::WebFrame::Minimize);
        return 1;
    case Message::TaskPanel::RestoreAll:
        PostToWindows(Message::WebFrame::Restore);
        return 1;
    case Message::TaskPanel::CloseAll:
        return ToMainFrame(Message::MainFrame::CloseAll, 0, 0, true) ? 1 : 0;
    case Message::TaskPanel::Cascade:
        return ToMainFrame(Message::MainFrame::Cascade, WParam(lParam), 0, false) ? 1 : 0;
    case Message::TaskPanel::TileVertically:
        return ToMainFrame(Message::MainFrame::TileVertical, 0, 0, false) ? 1 : 0;
    case Message::TaskPanel::TileHorizontally:
        return ToMainFrame(Message::MainFrame::TileHorizontal, 0, 0, false) ? 1 : 0;
    case Message::TaskPanel::WindowList:
        OpenWindowList();
        return 1;
    case Message::WindowList::WindowCount:
        return LResult(m_windows.size());
    default:
        return 0;
    }
}

void CTaskPanel::OpenWindowList()
{
    QList<CWindowListDlg::Window> windows;
    for (const quint32 id : m_windows)
        windows.append({id, 0});
    CWindowListDlg::Open(windows, {}, false, window());
}

LResult CTaskPanel::OnAddWindow(LParam lParam)
{
    auto *record = reinterpret_cast<MessageCode::StatusMsg *>(lParam);
    if (!record)
        return 0;
    const auto id = quint32(record->GetId());
    // A window shown again after it was parked keeps its place.
    if (id && std::find(m_windows.begin(), m_windows.end(), id) == m_windows.end())
        m_windows.push_back(id);
    record->Release();
    return 1;
}

LResult CTaskPanel::OnRemoveWindow(quint32 id)
{
    if (!id)
        return 0;
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), id), m_windows.end());
    ForgetActiveWhenEmpty();
    return 1;
}

LResult CTaskPanel::OnRemoveWindows(WParam wParam, LParam lParam)
{
    if (wParam == AllButOne) {
        const auto kept = quint32(lParam);
        std::erase_if(m_windows, [kept](quint32 id) { return id != kept; });
        return 1;
    }
    auto *ids = reinterpret_cast<STLContainerEx::ListEx<unsigned long> *>(lParam);
    if (!ids) {
        m_windows.clear();
        return 1;
    }
    for (const unsigned long id : ids->GetList())
        m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), quint32(id)), m_windows.end());
    ids->Release();
    ForgetActiveWhenEmpty();
    return 1;
}

LResult CTaskPanel::OnFillWindowList(LParam lParam)
{
    auto *list = reinterpret_cast<STLContainerEx::ListEx<WinMsgCom::TalUrl> *>(lParam);
    if (!list)
        return 0;
    // A copy: a window may close while its frame answers.
    const std::vector<quint32> windows = m_windows;
    for (const quint32 id : windows) {
        WinMsgCom::TalUrl url;
        if (m_link.SendToView(id, Message::QueryPage, 0, reinterpret_cast<LParam>(&url), WinMsgCom::ModeSend,
                              WinMsgCom::DefaultTimeoutMs)
            == 1)
            list->Insert(url, -1);
    }
    return 1;
}

LResult CTaskPanel::OnWindowStatus(WParam kind, LParam lParam)
{
    // The tabs that would show the reports come later; a posted record is
    // the panel's once delivered and is released here.
    switch (kind) {
    case SiteIconStatus:
        if (auto *icon = reinterpret_cast<IconObjectEx::SiteIcon *>(lParam))
            icon->Release();
        return 1;
    case ClockOptionsStatus:
    case ButtonPressedStatus:
        return 1;
    default:
        if (auto *status = reinterpret_cast<MessageCode::StatusMsg *>(lParam))
            status->Release();
        return 1;
    }
}

void CTaskPanel::ForgetActiveWhenEmpty()
{
    if (m_windows.empty())
        SetActiveWebWindowId(0);
}

void CTaskPanel::PostToWindows(quint32 msg)
{
    // A copy: a window may close while the commands go out.
    const std::vector<quint32> windows = m_windows;
    for (const quint32 id : windows)
        m_link.SendToView(id, msg, 0, 0, WinMsgCom::ModePost, 0);
}

bool CTaskPanel::ToMainFrame(quint32 msg, WParam wParam, LParam lParam, bool sent)
{
    const Platform::Hwnd frame = GetMainFrameHwnd();
    if (!frame)
        return false;
    if (sent)
        return Platform::Messenger::sendMessage(frame, msg, wParam, lParam) != 0;
    return Platform::Messenger::postMessage(frame, msg, wParam, lParam);
}
