#pragma once

#include "core/options/SessionsOptions.h"
#include "options/COptionsPage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The Sessions options page: where session files are kept, or none at all.
class CSessionsPage : public COptionsPage
{
    Q_OBJECT

public:
    using Options = SessionsOptions;

    enum { IDD = 226, IDC_FOLDER = 685, IDC_BROWSE = 600, IDC_USE_DEFAULT = 1197, IDC_DISABLE = 1199 };

    explicit CSessionsPage(QWidget *parent = nullptr);

    bool OnApply() override;

private:
    void EnableControls();
    void Browse();

    QLineEdit *m_folder = nullptr;
    QPushButton *m_browse = nullptr;
    QCheckBox *m_useDefault = nullptr;
    QCheckBox *m_disable = nullptr;
};
