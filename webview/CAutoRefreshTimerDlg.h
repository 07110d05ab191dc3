#pragma once

#include "controls/CRDialog.h"
#include "core/windows/AutoRefreshInfo.h"

#include <QString>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QSpinBox;

// Edits a web window's auto-refresh setting: a preset interval or a custom
// time of at least ten seconds, and the on/off switch. The caller copies its
// record into Info before exec and copies it back after Accepted.
class CAutoRefreshTimerDlg : public CRDialog
{
    Q_OBJECT

public:
    using Info = AutoRefreshInfo;

    enum ControlId : int {
        IDC_URL_LABEL = 1159,
        IDC_URL = 1239,
        IDC_ICON = 1240,
        IDC_EVERY_LABEL = 1241,
        IDC_ONE_MINUTE = 1242,
        IDC_THIRTY_SECONDS = 1243,
        IDC_FIFTEEN_SECONDS = 1244,
        IDC_OTHER_TIME = 1245,
        IDC_HOURS_LABEL = 1246,
        IDC_MINUTES_LABEL = 1247,
        IDC_HOURS = 1248,
        IDC_SECONDS_LABEL = 1249,
        IDC_MINUTES = 920,
        IDC_SECONDS = 921,
        IDC_HOURS_SPIN = 1250,
        IDC_MINUTES_SPIN = 1251,
        IDC_SECONDS_SPIN = 1252,
        IDC_ACTIVE = 1256,
    };
    static constexpr int MaxHours = 999;
    static constexpr int MaxMinutes = 59;
    static constexpr int MaxSeconds = 59;
    static constexpr int MinCustomSeconds = AutoRefreshInfo::MinCustomSeconds;

    // Shows an information message; the program installs its own message box.
    using MessageHook = std::function<void(const QString &text)>;
    static void SetMessageHook(MessageHook hook);

    explicit CAutoRefreshTimerDlg(QWidget *parent = nullptr);

    Info m_info;

    // Fills the controls from m_info; exec does it too.
    bool OnInitDialog() override;
    int exec() override;
    void accept() override;

    // The radio choice: 15, 30, 60 or Custom.
    void ChooseInterval(int interval);
    void ToggleActive();
    bool IsActiveChecked() const;

private:
    void ApplyInterval(int interval);
    void EnableControls();
    void OnNumberEdited(int id, int maximum);
    // The first custom field out of range (seconds, minutes, hours), 0 when all are fine.
    int FirstInvalidField() const;
    void Refuse(int field, const QString &text);
    int FieldValue(int id) const;
    QLineEdit *Edit(int id) const;
    void ShowActiveText();

    QButtonGroup *m_radios = nullptr;
    QCheckBox *m_active = nullptr;
    bool m_filling = false;
};
