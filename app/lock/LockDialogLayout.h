#pragma once

class CRDialog;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The shared face of the lock and unlock dialogs: a banner, an icon, a
// label over a masked password field, an optional check box, OK and Cancel.
class LockDialogLayout
{
public:
    LockDialogLayout(CRDialog *dialog, int titleId, int labelId, int okId, bool withCheckBox);

    QLineEdit *edit = nullptr;
    QCheckBox *check = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};
