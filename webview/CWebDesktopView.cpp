#include "webview/CWebDesktopView.h"

#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/program/CRegistry.h"
#include "core/windows/CControlReg.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"
#include "webview/CDesktopProperties.h"
#include "webview/CDesktopThread.h"
#include "webview/CWebPopupMenu.h"
#include "webview/CTalWebPage.h"

#include <QAbstractScrollArea>

namespace {

// Polls for a new window's page: the desktop looks often and briefly.
constexpr int DesktopPollMs = CControlReg::DesktopPollMs;

} // namespace

CWebDesktopView::CWebDesktopView(QWidget *parent) : CIconView(parent) {}

CWebDesktopView::~CWebDesktopView()
{
    CControlReg::Instance().Remove(int(DesktopWindowId()));
}

void CWebDesktopView::InstallAsDesktopPage()
{
    CDesktopThread::SetPageFactory([](QWidget *desktop, const QRect &rect) -> std::unique_ptr<IDesktopPage> {
        return CreateDesktopView(desktop, rect);
    });
}

std::unique_ptr<CWebDesktopView> CWebDesktopView::CreateDesktopView(QWidget *desktop, const QRect &rect)
{
    if (!desktop)
        return nullptr;
    auto *area = qobject_cast<QAbstractScrollArea *>(desktop);
    QWidget *host = area ? area->viewport() : desktop;
    auto view = std::make_unique<CWebDesktopView>();
    if (!view->CreateView(host, CRegistry::NewUniqueId(), 0))
        return nullptr;
    view->setObjectName(QStringLiteral("WebDesktopView"));
    view->SetContextMenuProvider(&CWebPopupMenu::Instance());
    view->SetPageRect(rect);
    view->lower();
    return view;
}

bool CWebDesktopView::OnMenuHandBack(int command)
{
    // The desktop's Properties are the web desktop's own, not the page's.
    if (command != Command::PageMenu::Properties)
        return false;
    if (const Platform::Hwnd mainFrame = GetMainFrameHwnd())
        Platform::Messenger::postMessage(mainFrame, Message::MainFrame::DesktopProperties,
                                         Message::WParamOf(Message::MainFrame::DesktopChoice::Dialog), 0);
    return true;
}

quint32 CWebDesktopView::DesktopWindowId()
{
    // One id per run: every page that opens a window in the desktop uses it.
    static const quint32 id = CRegistry::NewUniqueId();
    return id;
}

void CWebDesktopView::ShowPage(bool show)
{
    ShowView(show);
    if (show)
        lower();
}

void CWebDesktopView::Navigate(const QString &url)
{
    OpenPage(url);
    SetSilent(false);
}

void CWebDesktopView::SetPageRect(const QRect &rect)
{
    setGeometry(rect);
}

void CWebDesktopView::BringToTop()
{
    // On top of the wallpaper, never over the desktop's windows.
    lower();
}

void CWebDesktopView::Activate()
{
    if (IsShown())
        setFocus(Qt::OtherFocusReason);
}

Platform::LResult CWebDesktopView::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (msg == Message::NewWindow)
        return TakeNewWindow();
    return CIconView::messageProc(msg, wParam, lParam);
}

void CWebDesktopView::OnNavigateComplete2(const QString &)
{
    FitBrowserToClient();
    SetScrollMode(2);
}

// A click on the desktop leaves no window tab chosen in the task panel.
void CWebDesktopView::OnPagePressed()
{
    Send(WinMsgCom::TargetTaskPanel, Message::TaskPanel::MinimizeAll, 0, 0, WinMsgCom::ModePost, 0);
}

int CWebDesktopView::NewWindowPolls() const
{
    return CControlReg::DesktopPolls;
}

int CWebDesktopView::NewWindowPollMs() const
{
    return DesktopPollMs;
}

Platform::LResult CWebDesktopView::TakeNewWindow()
{
    // A page asked for a window in the desktop: the desktop's page takes it.
    if (!Page())
        return 0;
    OpenPage(QString::fromLatin1(BlankPage));
    CControlReg &registry = CControlReg::Instance();
    const int id = int(DesktopWindowId());
    registry.Remove(id);
    CControlReg::IRegPtr *entry = CControlReg::NewEntry();
    entry->SetObject(Page());
    if (!registry.Register(id, entry))
        return 0;
    registry.SetActive(id, true);
    return id;
}
