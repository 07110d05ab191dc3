/*
 * Fits a CWebPanelView into the common page context: it makes the view, gives it its home address
 * and refreshes it when the panel is shown.
 */
#include "webview/CWebPanelThread.h"

#include "webview/CWebPanelView.h"

CWebPanelThread::CWebPanelThread(quint32 key, const QString &href, int showMode, bool refreshTargets)
    : CIconViewThread(key, showMode), m_href(href), m_refreshTargets(refreshTargets)
{
}

CWebPanelView *CWebPanelThread::View() const
{
    // Only MakeView sets the view, always to a CWebPanelView.
    return static_cast<CWebPanelView *>(IconView());
}

std::unique_ptr<CIconView> CWebPanelThread::MakeView(QWidget *owner, Platform::Hwnd ownerHwnd)
{
    return CWebPanelView::Make(owner, ownerHwnd, Key(), owner->rect());
}

void CWebPanelThread::OpenFirstPage()
{
    // Stores the address without navigating.
    View()->SetHome(m_href, m_refreshTargets);
}

void CWebPanelThread::OnShown(bool shown)
{
    if (!shown)
        return;
    // Raised before the refresh, so the view is above its siblings by then.
    View()->raise();
    OnRefreshView();
}

void CWebPanelThread::FinishRefresh()
{
    View()->update();
}
