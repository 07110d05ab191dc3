#pragma once

#include "controls/ITalInterface.h"
#include "core/CTalMsg.h"
#include "platform/ThreadMessageHandler.h"

#include <QPointer>
#include <QRect>

class CWebDlgView;
class QWidget;

// The web dialog's page context: it makes the dialog's view and takes the
// thread messages that show, move and navigate it. It runs on the GUI thread
// with an id of its own.
class CWebViewDlgThread : public Platform::ThreadMessageHandler, public WinMsgCom::CTalMsg, public ITalInterface
{
public:
    enum : quint32 {
        // wParam 1: any address; lParam an auto-delete CStringEx.
        NavigateMessage = 2029,
        HideMessage = 2046,
        // lParam an auto-delete CRectEx in the dialog's client coordinates.
        MoveMessage = 2096,
        TickMessage = 2072,
        RefreshViewMessage = 2047,
        // lParam a show code: 0 hides, anything else shows.
        ShowCodeMessage = 2085,
        OptionMessage = 2042,
        ViewIsMainMessage = 2037,
        ReloadMessage = 3005,
        StopMessage = 3009,
    };
    static constexpr int CaptionOption = 22;
    static constexpr int ScrollOption = 23;

    CWebViewDlgThread(quint32 key, int showMode, bool dialogStyle);
    ~CWebViewDlgThread() override;

    // Checks the dialog's handle with the main frame, makes the view in the
    // dialog and opens the blank page. False (nothing started) on failure.
    bool InitInstance(QWidget *dialog, Platform::Hwnd dialogHwnd);
    void ExitInstance();

    CWebDlgView *View() const { return m_view; }
    bool IsCaptionShown() const { return m_captionShown; }
    QRect LastRect() const { return m_rect; }

    void threadMessageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
    int Invoke(int sender, int code, void *data) override;

private:
    void OnNavigate(bool anyUrl, const QString &url);
    void OnRefreshView();

    quint32 m_key = 0;
    int m_showMode = 0;
    bool m_dialogStyle = false;
    bool m_captionShown = true;
    QRect m_rect;
    QPointer<CWebDlgView> m_view;
};
