#pragma once

#include "controls/CRDialog.h"
#include "core/stores/feeds/CFeedSubscriptions.h"
#include "webview/CAutoRefreshTimerDlg.h"

#include <QIcon>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

// Edits one feed subscription: its address (only for a new feed) and how
// often it is fetched again, a preset or a custom time of at least 30
// seconds. The dialog works on its own copy of the record: after Accepted
// GetInfo holds the result; a cancelled run leaves the record as given.
class CRSSInfoDlg : public CRDialog
{
    Q_OBJECT

public:
    using Info = CAutoRefreshTimerDlg::Info;

    enum ControlId : int {
        IDD = 233,
        IDC_HOURS_LABEL = 1246,
        IDC_MINUTES_LABEL = 1247,
        IDC_HOURS = 1248,
        IDC_SECONDS_LABEL = 1249,
        IDC_HOURS_SPIN = 1250,
        IDC_MINUTES_SPIN = 1251,
        IDC_SECONDS_SPIN = 1252,
        IDC_ICON = 1257,
        IDC_URL_LABEL = 1258,
        IDC_URL = 1259,
        IDC_ENABLED = 1260,
        IDC_INTERVAL = 1261,
        IDC_MINUTES = 920,
        IDC_SECONDS = 921,
    };
    static constexpr int MaxHours = 999;
    static constexpr int MaxMinutes = 59;
    static constexpr int MaxSeconds = 59;
    // The shortest custom time, the shortest a stored refresh keeps.
    static constexpr int MinCustomSeconds = CFeedSubscriptions::MinimumSeconds;
    // An address must be longer than this.
    static constexpr int MinUrlLength = 3;
    // The row of the interval list that stands for a custom time.
    static constexpr int CustomRow = 6;

    explicit CRSSInfoDlg(QWidget *parent = nullptr);

    // Copies the record in; outside new mode the address cannot be changed.
    void SetInfo(const Info &info, bool newMode = true);
    // The edited record, valid after the dialog was accepted.
    const Info &GetInfo() const { return m_info; }
    bool IsNewMode() const { return m_newMode; }

    // Fills the controls from the record; exec does it too.
    bool OnInitDialog() override;
    // QDialog::Accepted after a valid OK, else QDialog::Rejected.
    int exec() override;
    void accept() override;

    // The interval a row of the list stands for, and the row that shows an interval.
    static int RowInterval(int row);
    static int IntervalRow(int interval);
    // The feed picture (32x32) of this dialog and of the feed text window.
    static QIcon FeedIcon();

private:
    void FillIntervals();
    void ChooseRow(int row);
    void ToggleEnabled();
    void EnableControls();
    void ShowCustomControls();
    void OnNumberEdited(int id, int maximum);
    // The value of a time field; empty reads as 0, anything else not a number as -1.
    int FieldValue(int id) const;
    void Refuse(int field, const QString &text);
    QLineEdit *Edit(int id) const;

    Info m_info;
    bool m_newMode = true;
    bool m_filling = false;
    QCheckBox *m_enabled = nullptr;
    QComboBox *m_intervals = nullptr;
};
