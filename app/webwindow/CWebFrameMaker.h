#pragma once

#include "app/webwindow/CWebManager.h"

#include <QPointer>

#include <memory>

class CTalDesktop;
class CWebFrame;

// Makes the registry's web windows as CWebFrames in the web desktop.
class CWebFrameMaker : public CWebManager::FrameMaker
{
public:
    explicit CWebFrameMaker(CTalDesktop *desktop);

    // Gives the registry a maker for this desktop, kept for the life of the process.
    static void Install(CTalDesktop *desktop);

    bool CreateFrame(const WinMsgCom::TalUrl &url, CWebManager::WebFrame &made) override;
    bool CreateFtpFrame(const CWebManager::FtpLogin &login, CWebManager::WebFrame &made) override;
    bool CreateNewWindowFrame(bool requestFlag, CWebManager::WebFrame &made) override;
    // The FTP login dialog the user chose last (compact or full), over the
    // main window, offering "Open in new window".
    int ShowFtpLoginDialog(const CWebManager::FtpLogin *fill, CWebManager::FtpLogin &chosen) override;
    bool NavigateFrame(const CWebManager::WebFrame &frame, const OpenAddressRequest &request) override;

private:
    // Fills `made` from a created frame, which its desktop owns from then on;
    // false without one.
    static bool Made(std::unique_ptr<CWebFrame> frame, CWebManager::WebFrame &made);

    QPointer<CTalDesktop> m_desktop;
};
