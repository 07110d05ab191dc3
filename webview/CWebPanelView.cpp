/*
 * Runs the page view of a web panel: creation, home address, scroll mode and the title for the
 * panel's tab. SetHome just stores the address, so loading has to be started from elsewhere. While
 * the view is shown, progress reports update m_progress and the title, and ticks let m_progress
 * watch the load.
 */
#include "webview/CWebPanelView.h"

#include "core/messages/MessageIds.h"
#include "webview/CWebPopupMenu.h"

CWebPanelView::CWebPanelView(QWidget *parent) : CIconView(parent) {}

CWebPanelView::~CWebPanelView() = default;

bool CWebPanelView::CreatePanelView(QWidget *panel, Platform::Hwnd panelHwnd, quint32 key, const QRect &rect)
{
    // The name, geometry and menu are set once the base view exists; a failure here leaves them
    // untouched.
    if (!CreateView(panel, key, panelHwnd))
        return false;
    setObjectName(QString::number(key));
    setGeometry(rect);
    SetContextMenuProvider(&CWebPopupMenu::Instance());
    return true;
}

void CWebPanelView::SetHome(const QString &url, bool refreshTargets)
{
    m_refreshTargets = refreshTargets;
    // This setting lasts through hiding and showing, because KeepsSilenceWhenShown returns true.
    SetSilent(false);
    m_home = url;
}

void CWebPanelView::OnNavigateComplete2(const QString &)
{
    if (!IsShown())
        return;
    FitBrowserToClient();
    // Applied after each navigation completed while shown; unlike a web dialog, a panel has no
    // fixed scroll mode.
    SetScrollMode(2);
}

// The panel's tab shows the share loaded until the page's title comes.
void CWebPanelView::OnProgressChange(int progress, int progressMax)
{
    const int percent = LoadProgress::Percent(progress, progressMax);
    if (!IsShown() || percent == 0 || ShowsLoadFailure())
        return;
    m_progress.SetPercent(percent);
    // Below 100 percent the tab gets the loading text, and at 100 the location name replaces it.
    ReportTitle(percent < 100 ? LoadProgress::LoadingText(percent, false) : GetLocationName());
}

Platform::LResult CWebPanelView::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (msg != Message::Tick)
        return CIconView::messageProc(msg, wParam, lParam);
    // The base runs first, so Watch sees the state after this tick's work.
    const Platform::LResult busy = CIconView::messageProc(msg, wParam, lParam);
    if (IsShown())
        m_progress.Watch(*this);
    return busy;
}

std::unique_ptr<CWebPanelView> CWebPanelView::Make(QWidget *panel, Platform::Hwnd panelHwnd, quint32 key,
                                                   const QRect &rect)
{
    auto view = std::make_unique<CWebPanelView>();
    if (!view->CreatePanelView(panel, panelHwnd, key, rect))
        return nullptr;
    return view;
}
