#include "app/webwindow/CWebFrameMaker.h"

#include "app/webwindow/CWebFrame.h"
#include "transfer/CFtpLoginDlgManager.h"
#include "webview/CTalDesktop.h"

CWebFrameMaker::CWebFrameMaker(CTalDesktop *desktop) : m_desktop(desktop)
{
}

void CWebFrameMaker::Install(CTalDesktop *desktop)
{
    static CWebFrameMaker maker(nullptr);
    maker.m_desktop = desktop;
    CWebManager::Instance().SetFrameMaker(&maker);
}

bool CWebFrameMaker::Made(CWebFrame *frame, bool created, CWebManager::WebFrame &made)
{
    if (!created) {
        delete frame;
        return false;
    }
    made = CWebManager::WebFrame(quint32(frame->GetWindowId()), frame->handle(), frame);
    return true;
}

bool CWebFrameMaker::CreateFrame(const WinMsgCom::TalUrl &url, CWebManager::WebFrame &made)
{
    if (!m_desktop)
        return false;
    auto *frame = new CWebFrame;
    return Made(frame, frame->CreateForUrl(m_desktop, &url, false, false), made);
}

bool CWebFrameMaker::CreateFtpFrame(CWebManager::FtpLogin *login, CWebManager::WebFrame &made)
{
    if (!login)
        return false;
    bool created = false;
    CWebFrame *frame = nullptr;
    if (m_desktop) {
        frame = new CWebFrame;
        created = frame->CreateForFtpLogin(m_desktop, login);
    }
    login->Release();
    return frame && Made(frame, created, made);
}

bool CWebFrameMaker::CreateNewWindowFrame(bool requestFlag, CWebManager::WebFrame &made)
{
    if (!m_desktop)
        return false;
    auto *frame = new CWebFrame;
    return Made(frame, frame->CreateForNewWindow(m_desktop, requestFlag), made);
}

int CWebFrameMaker::ShowFtpLoginDialog(const CWebManager::FtpLogin *fill, CWebManager::FtpLogin &chosen)
{
    QWidget *parent = m_desktop ? m_desktop->window() : nullptr;
    CFtpLoginDlgManager manager(parent);
    const int result = manager.ShowLoginDialog(fill, parent, true);
    if (result == CFtpLoginDlgManager::Connected)
        chosen = manager.GetLogin();
    return result;
}

bool CWebFrameMaker::NavigateFrame(const CWebManager::WebFrame &frame, const OpenAddressRequest &request)
{
    auto *window = qobject_cast<CWebFrame *>(frame.GetWindow());
    return window && window->Navigate(request.text, request.kind);
}
