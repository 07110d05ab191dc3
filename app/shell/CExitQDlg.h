#pragma once

#include "controls/CRDialog.h"

class QComboBox;
class QLabel;

// The question asked when the user closes the main frame: hide to the
// notification area (0), hide and close all web windows (1), exit (2) or
// restart (3). The choice is program-wide and kept across runs by the
// desktop properties. Without a notification area the two hiding choices
// are not offered and a hiding choice reads as exit. While file transfers
// run it says how many and that ending the program cancels them, and Cancel
// is its default button.
class CExitQDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 241, IDC_CHOICE = 1304, IDC_HEADING = 1305, IDC_ICON = 1306, IDC_QUESTION = 1307,
           IDC_DESCRIPTION = 1308, IDC_TRANSFERS = 1309 };
    enum Choice { HideToTray = 0, HideAndCloseWindows = 1, Exit = 2, Restart = 3 };

    explicit CExitQDlg(QWidget *parent = nullptr,
                       bool trayAvailable = IsTrayAvailable(), int runningTransfers = 0);

    // The choice in effect (the program-wide one, as this dialog offers it).
    int Choice() const;
    bool OffersHiding() const { return m_trayAvailable; }
    // The choices the combo box lists, in order.
    QList<int> OfferedChoices() const;

    static int ProgramChoice();
    static void SetProgramChoice(int choice);
    // The value of the stored "exit_op": 1 to 3 are taken, anything else gives 0.
    static void SetStoredChoice(int stored);
    // The language text of a choice's item and of its description.
    static int ItemTextId(int choice);
    static int DescriptionTextId(int choice);
    static bool IsTrayAvailable();
    // What ending the program does to the transfers that run; empty for none.
    static QString RunningTransfersText(int count);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OnSelectionChanged(int index);

    bool m_trayAvailable;
    QComboBox *m_combo = nullptr;
    QLabel *m_description = nullptr;
};
