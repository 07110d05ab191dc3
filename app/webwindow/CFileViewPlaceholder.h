#pragma once

#include "core/TalLogin.h"
#include "platform/MessageReceiver.h"

#include <QWidget>

class QLabel;

// Stands in a web window for the file view of FTP sites and local folders
// until that view exists: it takes the view's place and messages and shows
// which folder or site the window holds.
class CFileViewPlaceholder : public QWidget, public Platform::MessageReceiver
{
    Q_OBJECT

public:
    explicit CFileViewPlaceholder(QWidget *parent = nullptr);
    ~CFileViewPlaceholder() override;

    bool Create(QWidget *parent);
    void OpenFolder(const QString &path);
    void OpenLogin(const WinMsgCom::TalProperties::FtpLogin &login);
    QString GetLocation() const { return m_location; }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

private:
    void Show(const QString &location);

    QLabel *m_label = nullptr;
    QString m_location;
};
