#pragma once

#include <QThread>

#include <functional>

// The worker thread of one FTP run: it runs the transfer's procedure once
// and ends. The transfer that made it waits for it before it goes.
class CFileTransferThread : public QThread
{
    Q_OBJECT

public:
    explicit CFileTransferThread(std::function<void()> procedure, QObject *parent = nullptr);

protected:
    void run() override;

private:
    std::function<void()> m_procedure;
};
