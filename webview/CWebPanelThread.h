#pragma once

#include "controls/ITalInterface.h"
#include "core/CTalMsg.h"
#include "platform/ThreadMessageHandler.h"

#include <QPointer>
#include <QRect>
#include <QString>

class CWebPanelView;
class QWidget;

// The web panel's page context: it makes the panel's view, anchors it to the
// panel and takes the thread messages that show, move and navigate it. It
// runs on the GUI thread with an id of its own.
class CWebPanelThread : public Platform::ThreadMessageHandler, public WinMsgCom::CTalMsg, public ITalInterface
{
public:
    enum : quint32 {
        // lParam an auto-delete CStringEx; only web addresses are opened.
        NavigateMessage = 2029,
        HideMessage = 2046,
        // lParam an auto-delete CRectEx in the panel's client coordinates.
        MoveMessage = 2096,
        TickMessage = 2072,
        RefreshViewMessage = 2047,
        // lParam a show code: 0 hides, anything else shows.
        ShowCodeMessage = 2085,
    };

    CWebPanelThread(quint32 key, const QString &href, int showMode, bool refreshTargets);
    ~CWebPanelThread() override;

    // Checks the panel's handle with the main frame and makes the view
    // filling the panel. False (nothing started) on failure.
    bool InitInstance(QWidget *panel, Platform::Hwnd panelHwnd);
    void ExitInstance();

    CWebPanelView *View() const { return m_view; }

    void threadMessageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
    int Invoke(int sender, int code, void *data) override;

private:
    void OnNavigate(const QString &url);
    void OnRefreshView();

    quint32 m_key = 0;
    QString m_href;
    int m_showMode = 0;
    bool m_refreshTargets = true;
    QPointer<CWebPanelView> m_view;
};
