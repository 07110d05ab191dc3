#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

// Asks whether Taliro Pro should become the default browser, with a check
// box for asking again at each start.
class CDefaultBrowserDlg : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 236, IDC_ICON = 1274, IDC_MESSAGE = 664, IDC_SEPARATOR = 1262, IDC_ALWAYS_CHECK = 1275 };

    explicit CDefaultBrowserDlg(QWidget *parent = nullptr);

    // Shows the text with the check box set to alwaysCheck; IDYES (1) or IDNO (2).
    int Ask(const QString &text, bool alwaysCheck);
    bool IsAlwaysCheck() const { return m_alwaysCheck; }

    // Registers the file types and protocols for the program and makes it
    // the user's default browser, in the registry and on the desktop.
    static bool MakeDefault(const QString &programPath);
    // The start-up check: asks when Taliro Pro is not the default browser and
    // applies a yes. The answer, or 0 when it was not asked.
    int CheckAtStartup(const QString &programPath, const QString &text, bool &alwaysCheck);

private:
    QLabel *m_message;
    QCheckBox *m_check;
    bool m_alwaysCheck = true;
};
