/*
 * Sets up a web view with its own page on the shared profile and offers right clicks to the
 * surrounding view.
 */
#include "webview/CBrowserWnd.h"

#include "webview/CTalView.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebProfile.h"

#include <QContextMenuEvent>

CBrowserWnd::CBrowserWnd(CTalView *view, QWidget *parent) : QWebEngineView(parent), m_view(view)
{
    m_page = new CTalWebPage(Profile()->profile(), this);
    setPage(m_page);
}

CBrowserWnd::~CBrowserWnd() = default;

CWebProfile *CBrowserWnd::Profile()
{
    return CWebProfile::Instance();
}

void CBrowserWnd::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepted whether or not the view handles it; the base class is not called, so the engine's
    // own menu stays away.
    if (m_view && m_view->OnContextMenu(event->globalPos())) {
        event->accept();
        return;
    }
    event->accept();
}
