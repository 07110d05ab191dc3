#include "webview/CWebView.h"

CWebView::CWebView(QWidget *parent) : CWebObj(parent) {}

CWebView::~CWebView() = default;

bool CWebView::OnCommand(int)
{
    return false;
}

Platform::LResult CWebView::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (msg == PrepareCloseMessage)
        return 1;
    return CWebObj::messageProc(msg, wParam, lParam);
}
