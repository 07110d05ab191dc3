#pragma once

#include "webview/CIconView.h"
#include "webview/LoadProgress.h"

#include <memory>

// The view of a web panel. It keeps its home address (the panel opens it
// when activated) and reports the page's title for the panel's tab.
class CWebPanelView : public CIconView
{
    Q_OBJECT

public:
    explicit CWebPanelView(QWidget *parent = nullptr);
    ~CWebPanelView() override;

    bool CreatePanelView(QWidget *panel, Platform::Hwnd panelHwnd, quint32 key, const QRect &rect);
    // A view made and created in the panel; null when it cannot be.
    static std::unique_ptr<CWebPanelView> Make(QWidget *panel, Platform::Hwnd panelHwnd, quint32 key, const QRect &rect);
    // Stores the home address; the panel's activation opens it.
    void SetHome(const QString &url, bool refreshTargets);
    QString Home() const { return m_home; }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    void OnNavigateComplete2(const QString &url) override;
    void OnProgressChange(int progress, int progressMax) override;
    // Hiding and showing the panel leave its script-dialog setting alone.
    bool KeepsSilenceWhenShown() const override { return true; }
    // Links aimed at the main window leave the panel, which keeps its page.
    bool SendsMainLinksToBrowser() const override { return true; }
    // The panel's tab shows the site's icon.
    bool RequestsSiteIcon() const override { return true; }

private:
    QString m_home;
    LoadProgress m_progress;
    bool m_refreshTargets = true;
};
