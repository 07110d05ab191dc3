#pragma once

class CTalView;
class QPoint;
class QWebEngineContextMenuRequest;

// The page context menu a view shows on a right click. The view asks
// it; when it answers false (or none is set) no menu is shown.
class IPageContextMenu
{
public:
    virtual ~IPageContextMenu() = default;

    virtual bool ShowPageMenu(CTalView *view, const QWebEngineContextMenuRequest &request,
                              const QPoint &globalPos) = 0;
};
