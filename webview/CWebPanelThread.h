#pragma once

#include "webview/CIconViewThread.h"

#include <QString>

#include <memory>

class CWebPanelView;

// The web panel's page context: its view fills the panel, opens the panel's
// home page and takes only web addresses.
class CWebPanelThread : public CIconViewThread
{
public:
    CWebPanelThread(quint32 key, const QString &href, int showMode, bool refreshTargets);

    CWebPanelView *View() const;

protected:
    std::unique_ptr<CIconView> MakeView(QWidget *owner, Platform::Hwnd ownerHwnd) override;
    void OpenFirstPage() override;
    bool AcceptsAnyAddress(Platform::WParam) const override { return false; }
    void OnShown(bool shown) override;
    void FinishRefresh() override;

private:
    QString m_href;
    bool m_refreshTargets = true;
};
