#pragma once

#include "webview/CIconView.h"
#include "webview/LoadProgress.h"

#include <memory>

// The view of a web dialog. In dialog style it shows a page that is part of
// the program's own interface; otherwise a floating web page.
class CWebDlgView : public CIconView
{
    Q_OBJECT

public:
    // 2042 option of the thread that fixes the scroll mode ("no" or free).
    static constexpr int FixedScrollOption = 23;

    explicit CWebDlgView(QWidget *parent = nullptr);
    ~CWebDlgView() override;

    // Makes the view inside the dialog at rect.
    bool CreateDlgView(QWidget *dialog, Platform::Hwnd dialogHwnd, quint32 key, const QRect &rect, bool dialogStyle);
    // A view made and created in the dialog; null when it cannot be.
    static std::unique_ptr<CWebDlgView> Make(QWidget *dialog, Platform::Hwnd dialogHwnd, quint32 key, const QRect &rect,
                                             bool dialogStyle);
    bool IsDialogStyle() const { return m_dialogStyle; }
    bool IsScrollFixed() const { return m_scrollFixed; }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    void OnNavigateComplete2(const QString &url) override;
    void OnProgressChange(int progress, int progressMax) override;
    // A page of the program's own interface opens what it likes.
    bool OpensAnyNewWindow() const override { return m_dialogStyle; }
    // A floating web page sends links aimed at the main window there.
    bool SendsMainLinksToBrowser() const override { return !m_dialogStyle; }
    bool RequestsSiteIcon() const override { return !m_dialogStyle; }
    // A dialog's page may speak unless web-page dialogs are blocked.
    bool SilentWhenShown() const override;

private:
    void ApplyScrollMode();

    bool m_dialogStyle = false;
    bool m_scrollFixed = false;
    LoadProgress m_progress;
};
