#include "content/CSearchPanel.h"

#include "core/RecordPost.h"
#include "core/SearchPanelPage.h"
#include "core/TargetWindows.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/SearchMessages.h"

#include <QMainWindow>

CSearchPanel::CSearchPanel(QWidget *parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("CSearchPanel"));
}

CSearchPanel::~CSearchPanel()
{
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetSearchPanel, handle());
}

bool CSearchPanel::Create(QMainWindow *frame)
{
    if (!frame)
        return false;
    frame->addDockWidget(Qt::BottomDockWidgetArea, this);
    if (!createHandle())
        return false;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetSearchPanel, handle());
    return true;
}

// Nothing to write until the panel has contents.
void CSearchPanel::SaveSettings()
{
}

// The panel never hides itself until it has contents.
void CSearchPanel::CheckAutoHide(bool)
{
}

void CSearchPanel::FadeOut()
{
    hide();
}

// Until the panel shows pages of its own, an engine's page opens in a new
// web window; the panel keeps no entry for it (-1).
Platform::LResult CSearchPanel::messageProc(quint32 msg, Platform::WParam, Platform::LParam lParam)
{
    if (msg != Message::SearchPanel::AddPage)
        return 0;
    const WinMsgCom::TakenRecord<SearchPanelPage> page(lParam);
    if (page && !page->href.isEmpty())
        WinMsgCom::PostRecord(GetMainFrameHwnd(), Message::MainFrame::OpenRequest, 0, WinMsgCom::NewTextRecord(page->href));
    return -1;
}
