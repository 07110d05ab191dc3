#pragma once

#include "controls/CActivitiesDlg.h"
#include "core/records/ListEx.h"
#include "platform/MessageReceiver.h"

#include <QStringList>

#include <functional>
#include <thread>

// Opens a list of addresses one after another in new web windows, with the
// progress in its caption. A worker thread hands the addresses to the box
// one at a time (message 2034, waiting for each reply); the box hands each,
// with what its record carries, to the web windows' owner. The run
// ends after the last address, on Cancel or Escape, or at the window limit.
class COpenAllDlg : public CActivitiesDlg, public Platform::MessageReceiver
{
    Q_OBJECT

public:
    // True when no further web window may open; it says so to the user itself.
    using LimitCheck = std::function<bool()>;

    explicit COpenAllDlg(QWidget *parent = nullptr);
    ~COpenAllDlg() override;

    // Null answers IDCANCEL at once; otherwise runs modally until the run
    // ends, and answers IDCANCEL.
    int Show(const STLContainerEx::ListEx<QString> *urls);
    void SetLimitCheck(LimitCheck check) { m_limitCheck = std::move(check); }
    bool IsCancelled() const { return m_cancelled; }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

public slots:
    void reject() override;

protected:
    void InitDialog() override;

private:
    Platform::LResult OnOpen(int index, Platform::LParam text);
    void CancelRun();
    static void ThreadProc(Platform::Hwnd dialog, QStringList urls);

    std::thread m_worker;
    QStringList m_urls;
    QString m_prefix;
    bool m_cancelled = false;
    LimitCheck m_limitCheck;
};
