#pragma once

#include <QDialog>

class QRadioButton;

// Asks how a new search engine comes: picked from the published providers
// (choice 0) or typed as a custom query (choice 1).
class CNewQueryOptionDlg : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 245, IDC_FROM_LIST = 1317, IDC_ICON = 1318, IDC_CUSTOM = 1319, IDC_PROMPT = 1320 };
    enum Choice { FromList = 0, Custom = 1 };

    explicit CNewQueryOptionDlg(QWidget *parent = nullptr);

    int Choice() const { return m_choice; }

private:
    int m_choice = FromList;
};
