#include "content/CSearchPanel.h"

#include "core/TargetWindows.h"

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

Platform::LResult CSearchPanel::messageProc(quint32, Platform::WParam, Platform::LParam)
{
    return 0;
}
