#pragma once

#include "core/messages/HtmlViewMessages.h"
#include "webview/CIconViewThread.h"

#include <QRect>

#include <memory>

class CWebDlgView;

// The web dialog's page context. Beyond the shared messages it takes the
// dialog's options, reload and stop, and keeps the last rect it was moved to.
class CWebViewDlgThread : public CIconViewThread
{
public:
    static constexpr int CaptionOption = 22;
    static constexpr int ScrollOption = 23;

    // opensBlank false: the view holds no page until the first Navigate.
    CWebViewDlgThread(quint32 key, int showMode, bool dialogStyle, bool opensBlank = true);

    CWebDlgView *View() const;
    bool IsCaptionShown() const { return m_captionShown; }
    QRect LastRect() const { return m_rect; }

    void threadMessageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    std::unique_ptr<CIconView> MakeView(QWidget *owner, Platform::Hwnd ownerHwnd) override;
    void OpenFirstPage() override;
    // wParam 1 lets the dialog open any address, not only web ones.
    bool AcceptsAnyAddress(Platform::WParam wParam) const override { return wParam == 1; }
    void MoveView(const QRect &area) override;
    void OnShown(bool shown) override;
    void FinishRefresh() override;

private:
    void OnOption(Platform::WParam option, Platform::LParam value);

    bool m_dialogStyle = false;
    bool m_opensBlank = true;
    bool m_captionShown = true;
    QRect m_rect;
};
