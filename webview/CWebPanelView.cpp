#include "webview/CWebPanelView.h"

CWebPanelView::CWebPanelView(QWidget *parent) : CIconView(parent) {}

CWebPanelView::~CWebPanelView() = default;

bool CWebPanelView::CreatePanelView(QWidget *panel, Platform::Hwnd panelHwnd, quint32 key, const QRect &rect)
{
    if (!CreateView(panel, key, panelHwnd))
        return false;
    setObjectName(QString::number(key));
    setGeometry(rect);
    return true;
}

void CWebPanelView::SetHome(const QString &url, bool refreshTargets)
{
    m_refreshTargets = refreshTargets;
    SetSilent(false);
    m_home = url;
}

void CWebPanelView::OnNavigateComplete2(const QString &)
{
    if (!IsShown())
        return;
    FitBrowserToClient();
    SetScrollMode(2);
}
