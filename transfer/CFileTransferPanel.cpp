#include "transfer/CFileTransferPanel.h"

#include "core/TargetWindows.h"

#include <QMainWindow>

CFileTransferPanel::CFileTransferPanel(QWidget *parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("CFileTransferPanel"));
}

CFileTransferPanel::~CFileTransferPanel()
{
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetFileTransferPanel, handle());
}

bool CFileTransferPanel::Create(QMainWindow *frame)
{
    if (!frame)
        return false;
    frame->addDockWidget(Qt::BottomDockWidgetArea, this);
    if (!createHandle())
        return false;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetFileTransferPanel, handle());
    return true;
}

// Nothing to write until the panel has contents.
void CFileTransferPanel::SaveSettings()
{
}

// The panel never hides itself until it has contents.
void CFileTransferPanel::CheckAutoHide(bool)
{
}

Platform::LResult CFileTransferPanel::messageProc(quint32, Platform::WParam, Platform::LParam)
{
    return 0;
}

bool StartFtpUploadFromCommandLine(const QString &)
{
    qInfo("An FTP upload from the command line is not available yet.");
    return false;
}

bool StartFtpDownloadFromCommandLine(const QString &)
{
    qInfo("An FTP download from the command line is not available yet.");
    return false;
}
