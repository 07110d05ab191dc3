#pragma once

#include "platform/MessageReceiver.h"

#include <QDockWidget>

class QMainWindow;

// The file transfer panel. For now an empty dock on the frame
// that takes the frame's calls and the messages addressed to its target;
// its contents come later.
class CFileTransferPanel : public QDockWidget, public Platform::MessageReceiver
{
    Q_OBJECT
public:
    explicit CFileTransferPanel(QWidget *parent = nullptr);
    ~CFileTransferPanel() override;

    // Docks the panel on the frame and publishes it as its target.
    bool Create(QMainWindow *frame);
    // Writes the panel's settings.
    void SaveSettings();
    // Re-checks whether the panel hides itself; false asks for no animation.
    void CheckAutoHide(bool animate);

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
};

// FTP transfers described by the "-ftp" element of the command line; the
// transfer thread that runs them comes later, so both answer false for now.
bool StartFtpUploadFromCommandLine(const QString &element);
bool StartFtpDownloadFromCommandLine(const QString &element);
