#pragma once

#include "controls/ITalInterface.h"
#include "core/messages/CTalMsg.h"
#include "core/messages/HtmlViewMessages.h"
#include "platform/ThreadMessageHandler.h"

#include <QPointer>

#include <memory>

class CIconView;
class QRect;
class QString;
class QWidget;

// The page context of a quiet view (a web dialog's or a web panel's): it
// makes the view in its owner window, tells the main frame about it and takes
// the thread messages that show, move and navigate it. It runs on the GUI
// thread with an id of its own. Subclasses say how the view is made, what it
// opens first and how it answers being shown or refreshed.
class CIconViewThread : public Platform::ThreadMessageHandler, public WinMsgCom::CTalMsg, public ITalInterface
{
public:
    ~CIconViewThread() override;

    // Checks the owner's handle with the main frame, makes the view in the
    // owner and opens the first page. False (nothing started) on failure.
    bool InitInstance(QWidget *owner, Platform::Hwnd ownerHwnd);
    void ExitInstance();

    void threadMessageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
    int Invoke(int sender, int code, void *data) override;

protected:
    CIconViewThread(quint32 key, int showMode);

    quint32 Key() const { return m_key; }
    CIconView *IconView() const { return m_view; }

    // A view made as a child of owner, or nullptr (nothing left behind).
    virtual std::unique_ptr<CIconView> MakeView(QWidget *owner, Platform::Hwnd ownerHwnd) = 0;
    // Runs once the view is registered and shown or hidden.
    virtual void OpenFirstPage() = 0;
    // Whether a navigation with this wParam may open more than web addresses.
    virtual bool AcceptsAnyAddress(Platform::WParam wParam) const = 0;
    virtual void MoveView(const QRect &area);
    // Runs after a show code has shown or hidden the view.
    virtual void OnShown(bool shown) = 0;
    // The last step of a refresh, when the view exists.
    virtual void FinishRefresh() = 0;

    void OnRefreshView();

private:
    void OnNavigate(bool anyUrl, const QString &url);

    quint32 m_key = 0;
    int m_showMode = 0;
    QPointer<CIconView> m_view;
};
