#pragma once

class CWebView;
class QPoint;
class QWebEngineContextMenuRequest;

// The page context menu a web view shows on a right click. The view asks
// it; when it answers false (or none is set) no menu is shown.
class IPageContextMenu
{
public:
    virtual ~IPageContextMenu() = default;

    virtual bool ShowPageMenu(CWebView *view, const QWebEngineContextMenuRequest &request,
                              const QPoint &globalPos) = 0;
};
