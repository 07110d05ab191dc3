#pragma once

#include <QDialog>
#include <QIcon>

class QLineEdit;

// Asks for the program access key before a guarded action.
class CProgramAccessKeyDlg : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 214, IDC_ICON = 1088, IDC_KEY = 1080, IDC_LABEL = 1079 };

    CProgramAccessKeyDlg(const QString &text, const QIcon &icon, QWidget *parent = nullptr);

    // The typed key after OK.
    QString GetKey() const;
    QLineEdit *KeyEdit() const { return m_edit; }

    int exec() override;

private:
    QLineEdit *m_edit = nullptr;
};
