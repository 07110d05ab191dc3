/*
 * Turns the registry's requests for web windows into CWebFrame windows in one desktop. Each create
 * call passes its factory's result through Made, which gives up ownership and describes the window
 * to the registry. The desktop sits in a QPointer, so after its destruction creation returns
 * false.
 */
#include "app/webwindow/CWebFrameMaker.h"

#include "app/webwindow/CWebFrame.h"
#include "transfer/CFtpLoginDlgManager.h"
#include "webview/CTalDesktop.h"

CWebFrameMaker::CWebFrameMaker(CTalDesktop *desktop) : m_desktop(desktop)
{
}

void CWebFrameMaker::Install(CTalDesktop *desktop)
{
    // Built on the first call only, so the desktop is set separately below; a later Install
    // repoints this same maker.
    static CWebFrameMaker maker(nullptr);
    maker.m_desktop = desktop;
    CWebManager::Instance().SetFrameMaker(&maker);
}

bool CWebFrameMaker::Made(std::unique_ptr<CWebFrame> frame, CWebManager::WebFrame &made)
{
    if (!frame)
        return false;
    // The desktop owns the window from here; it goes as the window closes.
    CWebFrame *window = frame.release();
    made = CWebManager::WebFrame(quint32(window->GetWindowId()), window->handle(), window);
    return true;
}

bool CWebFrameMaker::CreateFrame(const WinMsgCom::TalUrl &url, CWebManager::WebFrame &made)
{
    if (!m_desktop)
        return false;
    return Made(CWebFrame::MakeForUrl(m_desktop, &url), made);
}

bool CWebFrameMaker::CreateFtpFrame(const CWebManager::FtpLogin &login, CWebManager::WebFrame &made)
{
    return m_desktop && Made(CWebFrame::MakeForFtpLogin(m_desktop, &login), made);
}

bool CWebFrameMaker::CreateNewWindowFrame(bool requestFlag, CWebManager::WebFrame &made)
{
    if (!m_desktop)
        return false;
    return Made(CWebFrame::MakeForNewWindow(m_desktop, requestFlag), made);
}

int CWebFrameMaker::ShowFtpLoginDialog(const CWebManager::FtpLogin *fill, CWebManager::FtpLogin &chosen)
{
    QWidget *parent = m_desktop ? m_desktop->window() : nullptr;
    CFtpLoginDlgManager manager(parent);
    const int result = manager.ShowLoginDialog(fill, parent, true);
    // With any other result `chosen` keeps what the caller put there.
    if (result == CFtpLoginDlgManager::Connected)
        chosen = manager.GetLogin();
    return result;
}

bool CWebFrameMaker::NavigateFrame(const CWebManager::WebFrame &frame, const OpenAddressRequest &request)
{
    // The cast yields null for a null window or one that isn't a CWebFrame, and the answer is then
    // false.
    auto *window = qobject_cast<CWebFrame *>(frame.GetWindow());
    return window && window->Navigate(request.text, request.kind);
}
