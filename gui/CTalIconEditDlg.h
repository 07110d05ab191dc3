#pragma once

#include "controls/CRDialog.h"

class QLineEdit;

// Edits the three texts of an icon: its label and the addresses of its
// small and large pictures. OK closes only when all three are given.
class CTalIconEditDlg : public CRDialog
{
    Q_OBJECT

public:
    enum ControlIds : int {
        LabelEdit = 1190,
        SmallEdit = 1192,
        LargeEdit = 1195,
        SmallBrowse = 1193,
        LargeBrowse = 1196,
    };
    static constexpr int MaxLabel = 50;

    explicit CTalIconEditDlg(QWidget *parent = nullptr);

    int exec() override;
    void accept() override;

    QString label;
    QString smallAddress;
    QString largeAddress;

private:
    void Browse(QLineEdit *edit);
    bool Refuse(int textId, QLineEdit *edit);

    QLineEdit *m_label = nullptr;
    QLineEdit *m_small = nullptr;
    QLineEdit *m_large = nullptr;
};
