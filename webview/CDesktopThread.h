#pragma once

#include "controls/ITalInterface.h"
#include "core/messages/CTalMsg.h"
#include "core/messages/HtmlViewMessages.h"
#include "platform/ThreadMessageHandler.h"
#include "webview/IDesktopPage.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// The desktop's page context: takes the thread messages that set, hide and
// move the desktop's web page. It runs on the GUI thread with an id of its
// own; the page itself comes from a factory that the web view installs.
class CDesktopThread : public Platform::ThreadMessageHandler, public WinMsgCom::CTalMsg, public ITalInterface
{
public:
    // Makes the page as a child of the desktop filling rect; null when it cannot.
    using PageFactory = std::function<std::unique_ptr<IDesktopPage>(QWidget *desktop, const QRect &rect)>;
    static void SetPageFactory(PageFactory factory);

    CDesktopThread();
    ~CDesktopThread() override;

    // Takes the desktop's handle, which the main frame must confirm, and
    // starts taking messages. The page is made (by the installed factory)
    // with the first web page to show. False (and nothing started) when the
    // handle is refused.
    bool Start(const CWebHandle &handle, QWidget *desktop);
    void Stop();
    bool IsRunning() const { return threadId() != 0; }

    void ShowPage(bool hidden);
    bool IsPageHidden() const { return m_pageHidden; }
    // The last web address set; the desktop keeps it even without a page.
    QString PageUrl() const { return m_url; }
    IDesktopPage *Page() const { return m_page.get(); }

    void threadMessageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
    int Invoke(int sender, int code, void *data) override;

private:
    void OnSetWebpage(const QString &url);
    void OnPageRect(const QRect &rect);
    bool MakePage();

    QPointer<QWidget> m_desktop;
    std::unique_ptr<IDesktopPage> m_page;
    QString m_url;
    QRect m_pageRect;
    bool m_pageHidden = true;
};
