#pragma once

#include "controls/CRDialog.h"

#include <QByteArray>

class QCheckBox;
class QLineEdit;

// Asks for the password that locks the browser. Only the password's hash
// leaves the dialog. With "remember" on, the previous lock's password stands
// preset (masked) and is kept when the field is left untouched.
class CLockAppDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDC_PASSWORD = 726, IDC_ICON = 747, IDC_LABEL = 748, IDC_REMEMBER = 683 };

    explicit CLockAppDlg(QWidget *parent = nullptr);

    bool IsRemember() const { return m_remember; }
    void SetRemember(bool remember) { m_remember = remember; }
    // The hash of the last lock, preset while remember is on.
    void SetHash(const QByteArray &hash) { m_keptHash = hash; }
    // After OK: the hash of the chosen password.
    QByteArray GetHash() const { return m_hash; }

    int exec() override;
    void accept() override;

    QLineEdit *PasswordEdit() const { return m_edit; }

private:
    static QString Placeholder();

    QLineEdit *m_edit;
    QCheckBox *m_check;
    bool m_remember = false;
    bool m_presetShown = false;
    QByteArray m_keptHash;
    QByteArray m_hash;
};
