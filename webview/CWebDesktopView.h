#pragma once

#include "webview/CIconView.h"
#include "webview/IDesktopPage.h"

class QMdiArea;

// The web desktop's page: a view inside the desktop's viewport, kept below
// the MDI windows. The desktop's page context drives it through IDesktopPage.
class CWebDesktopView : public CIconView, public IDesktopPage
{
    Q_OBJECT

public:
    explicit CWebDesktopView(QWidget *parent = nullptr);
    ~CWebDesktopView() override;

    // Installs the factory the desktop's page context makes its page with.
    static void InstallAsDesktopPage();
    // Makes the view inside the desktop (its viewport when it has one) at
    // rect; null when it cannot be made.
    static std::unique_ptr<CWebDesktopView> CreateDesktopView(QWidget *desktop, const QRect &rect);
    // The window id a page's new window gets when it opens in the desktop.
    static quint32 DesktopWindowId();

    void ShowPage(bool show) override;
    void Navigate(const QString &url) override;
    void SetPageRect(const QRect &rect) override;
    void BringToTop() override;
    void Activate() override;

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
    bool OnMenuHandBack(int command) override;

protected:
    void OnNavigateComplete2(const QString &url) override;
    void OnPagePressed() override;
    // The desktop's page is the one its properties chose.
    bool OpensLinksInNewWindows() const override { return true; }
    int NewWindowPolls() const override;
    int NewWindowPollMs() const override;

private:
    Platform::LResult TakeNewWindow();
};
