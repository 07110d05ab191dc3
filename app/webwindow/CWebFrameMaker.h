#pragma once

#include "app/webwindow/CWebManager.h"

#include <QPointer>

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
    bool CreateFtpFrame(CWebManager::FtpLogin *login, CWebManager::WebFrame &made) override;
    bool CreateNewWindowFrame(bool requestFlag, CWebManager::WebFrame &made) override;
    // The FTP login dialog the user chose last (compact or full), over the
    // main window, offering "Open in new window".
    int ShowFtpLoginDialog(const CWebManager::FtpLogin *fill, CWebManager::FtpLogin &chosen) override;
    bool NavigateFrame(const CWebManager::WebFrame &frame, const OpenAddressRequest &request) override;

private:
    // Fills `made` from a created frame; a frame that failed is deleted.
    static bool Made(CWebFrame *frame, bool created, CWebManager::WebFrame &made);

    QPointer<CTalDesktop> m_desktop;
};
