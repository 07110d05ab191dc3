#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Asks what to do with a file a page hands over for download: save it, or
// download it and open it with the desktop's program for its type, and
// whether to use the default download folder without asking for a place.
class CUnknownFileDlg : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 206, IDC_URL = 664, IDC_SAVE = 900, IDC_OPEN = 901, IDC_ICON = 902, IDC_PROMPT = 903,
           IDC_DEFAULT_FOLDER = 922 };
    enum Choice { OpenExternally = 0, SaveFile = 1 };

    explicit CUnknownFileDlg(QWidget *parent = nullptr);

    void SetUrl(const QString &url) { m_url = url; }
    // Runs modally: IDOK or IDCANCEL. While it runs its URL is the shown one.
    int DoModal();
    int GetChoice() const { return m_choice; }

    // The "default download folder" box, kept for the process.
    static bool IsDefaultDirectory();
    static void SetDefaultDirectory(bool on);
    // The URL of the dialog being shown; empty when none is.
    static QString GetShownUrl();

public slots:
    void accept() override;

private:
    void OnInitDialog();

    QString m_url;
    int m_choice = SaveFile;
    QLabel *m_icon;
    QLabel *m_prompt;
    QLineEdit *m_urlEdit;
    QRadioButton *m_save;
    QRadioButton *m_open;
    QCheckBox *m_defaultFolder;
};
