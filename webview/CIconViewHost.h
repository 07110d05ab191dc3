#pragma once

#include "core/messages/CTalMsg.h"
#include "platform/MessageReceiver.h"

#include <optional>

class CIconView;
class CIconViewThread;

namespace IconObjectEx {
class SiteIcon;
}

// What a window that shows a page through a page context of its own (a web
// dialog, a web panel) does alike: its web handle registered with the main
// frame under a key of its own, commands posted to the context, the view's
// messages it answers the same way, and its view handed to the main frame's
// disposal when it closes.
class CIconViewHost : public Platform::MessageReceiver, public WinMsgCom::CTalMsg
{
public:
    // Window kind of a view handed to the main frame's disposal.
    static constexpr int DisposalKind = 13;

    quint32 GetKey() const { return m_key; }

protected:
    CIconViewHost() = default;
    ~CIconViewHost() override = default;

    // The page context and its view, null before it starts.
    virtual CIconViewThread *PageThread() const = 0;
    virtual CIconView *PageView() const = 0;

    // Makes the window's handle and registers its web handle under a new
    // key; false, with no handle left, when the main frame refuses it.
    bool RegisterWebWindow();
    // Unregisters the web handle once.
    void UnregisterWebWindow();
    // Ends the page context, unregisters and gives up the handle: the
    // window's last word before it goes.
    void EndWebWindow();

    // The page context's message thread, 0 before it starts.
    Platform::ThreadId ThreadIdOfPage() const;
    bool PostThreadCommand(quint32 msg, Platform::WParam wParam = 0, Platform::LParam lParam = 0);
    // The view's messages every host answers alike (InUse, Tick, TitleQuery,
    // UrlQuery, and the view's status reports, which go to the hooks below);
    // nothing for any other.
    std::optional<Platform::LResult> AnswerViewMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam,
                                                       bool closing);
    // Sends the view to the main frame's disposal; false when nothing took it,
    // and the host then releases the view itself.
    bool HandViewToDisposal();

    // The view's status reports. The monitor's site icon, lent for the call;
    // the page's title, not told while the host closes; the view's kind.
    virtual void OnSiteIcon(const IconObjectEx::SiteIcon *icon) = 0;
    virtual void OnTitle(const QString &title) = 0;
    virtual void OnViewType() {}

private:
    quint32 m_key = 0;
    bool m_registered = false;

    void AnswerStatus(Platform::WParam wParam, Platform::LParam lParam, bool closing);
};
