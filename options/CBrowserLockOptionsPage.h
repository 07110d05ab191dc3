#pragma once

#include "core/options/BrowserLockOptions.h"
#include "options/COptionsPage.h"

#include <QList>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The Password Protect options page. Its record holds the access password
// (only as a salted slow hash) and which actions ask for it.
class CBrowserLockOptionsPage : public COptionsPage
{
    Q_OBJECT

public:
    using Options = BrowserLockOptions;
    using PasswordID = BrowserLockOptions::PasswordID;

    enum {
        IDD = 204,
        IDC_PASSWORD_LABEL = 849,
        IDC_CONFIRM_LABEL = 850,
        IDC_PASSWORD = 664,
        IDC_CONFIRM = 846,
        IDC_ITEMS = 898,
        IDC_SELECT_ALL = 1116,
        IDC_CLEAR_ALL = 1106,
        IDC_DISABLE = 845,
    };

    explicit CBrowserLockOptionsPage(QWidget *parent = nullptr);

    // Gives the program's record the password dialog and the notice of a
    // wrong password (start-up).
    static void InstallPasswordDialogs();

    bool OnApply() override;

private:
    void EnableControls();
    void CheckAll(bool on);

    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirm = nullptr;
    QListWidget *m_items = nullptr;
    QPushButton *m_selectAll = nullptr;
    QPushButton *m_clearAll = nullptr;
    QCheckBox *m_disable = nullptr;
    // Whether either password field was typed in: untouched fields keep the
    // password, whatever they hold.
    bool m_passwordEdited = false;
};
