#pragma once

#include "controls/ITalInterface.h"
#include "core/options/HistoryOptions.h"
#include "options/COptionsPage.h"

class CTalSliderCtrl;
class CXPStyleButtonST;
class QCheckBox;
class QLineEdit;
class QSpinBox;

// The History page of the options sheet: how many days of history are kept,
// clean-up when the program ends and whether history is kept at all, with
// the commands that empty the history and the typed addresses. The page
// works on its own copies and writes the record on OK. Its record lives in
// core, where the bars and the history store read it too.
class CHistoryOptionsPage : public COptionsPage, public ITalInterface
{
    Q_OBJECT

public:
    using Options = HistoryOptions;

    enum {
        IDD = 194,
        IDC_ICON = 829,
        IDC_INFO = 830,
        IDC_DAYS_LABEL = 831,
        IDC_SLIDER = 827,
        IDC_DAYS = 664,
        IDC_SPIN = 828,
        IDC_DAYS_UNIT = 832,
        IDC_EMPTY_ADDRESS = 1105,
        IDC_EMPTY_HISTORY = 1104,
        IDC_AUTO_CLEANUP = 1332,
        IDC_DISABLE_TRACKING = 833,
    };

    explicit CHistoryOptionsPage(QWidget *parent = nullptr);

    bool OnApply() override;
    // The days slider tells its position (code 0) when its button is released.
    int Invoke(int sender, int code, void *data) override;

    // Empties the history under a small activity box owned by parent.
    static void OnEmptyHistory(QWidget *parent = nullptr);
    // The work of it without a box: the history store, the site icons and
    // the web engine's cache, cookies and visited links.
    static void EmptyHistoryData();

private:
    void ShowDays(int days);
    void UpdateEnabling();
    void DaysEdited();
    void AskEmptyHistory();
    void EmptyAddresses();

    CTalSliderCtrl *m_slider = nullptr;
    QLineEdit *m_days = nullptr;
    QSpinBox *m_spin = nullptr;
    QCheckBox *m_autoCleanup = nullptr;
    QCheckBox *m_disableTracking = nullptr;
    CXPStyleButtonST *m_emptyHistory = nullptr;
    CXPStyleButtonST *m_emptyAddress = nullptr;
};
