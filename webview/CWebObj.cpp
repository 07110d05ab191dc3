#include "webview/CWebObj.h"

#include "webview/CBrowserWnd.h"
#include "webview/CWebView.h"
#include "webview/IPageContextMenu.h"

#include <QWebEngineContextMenuRequest>

CWebObj::CWebObj(QWidget *parent) : CTalView(parent) {}

CWebObj::~CWebObj() = default;

bool CWebObj::OnContextMenu(const QPoint &globalPos)
{
    CBrowserWnd *browser = Browser();
    CWebView *view = qobject_cast<CWebView *>(this);
    if (!m_contextMenu || !browser || !view || !browser->lastContextMenuRequest())
        return false;
    return m_contextMenu->ShowPageMenu(view, *browser->lastContextMenuRequest(), globalPos);
}
