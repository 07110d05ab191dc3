#include "panels/CTalPanel.h"

#include "core/TargetWindows.h"

#include <QMainWindow>

CTalPanel::CTalPanel(QWidget *parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("CTalPanel"));
}

CTalPanel::~CTalPanel()
{
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetTalPanel, handle());
}

bool CTalPanel::Create(QMainWindow *frame)
{
    if (!frame)
        return false;
    frame->addDockWidget(Qt::LeftDockWidgetArea, this);
    if (!createHandle())
        return false;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetTalPanel, handle());
    return true;
}

// Nothing to write until the panel has contents.
void CTalPanel::SaveSettings()
{
}

// The panel never hides itself until it has contents.
void CTalPanel::CheckAutoHide(bool)
{
}

bool CTalPanel::ExecPanelCommand(int, int)
{
    return false;
}

bool CTalPanel::ShowPanel(int)
{
    return false;
}

Platform::LResult CTalPanel::messageProc(quint32, Platform::WParam, Platform::LParam)
{
    return 0;
}
