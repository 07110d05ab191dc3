#pragma once

#include "webview/CTalView.h"

class IPageContextMenu;

// The browser view of a web frame: the navigation rules (filtered and ftp
// addresses, new windows, error pages, the internal start page) on top of
// the HTML view base.
class CWebObj : public CTalView
{
    Q_OBJECT

public:
    explicit CWebObj(QWidget *parent = nullptr);
    ~CWebObj() override;

    // The menu shown on a right click in the page; null shows none.
    void SetContextMenuProvider(IPageContextMenu *provider) { m_contextMenu = provider; }
    IPageContextMenu *ContextMenuProvider() const { return m_contextMenu; }

    bool OnContextMenu(const QPoint &globalPos) override;

private:
    IPageContextMenu *m_contextMenu = nullptr;
};
