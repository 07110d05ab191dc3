#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;

// The about box (template 150): a picture, the program caption and version,
// and a thank-you line. While it is open IsShown is true, so that the About
// command brings it forward instead of opening a second one.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 150, IDC_TEXT = 705, IDC_PICTURE = 706, IDC_THANKS = 709 };

    explicit CAboutDlg(QWidget *parent = nullptr);
    ~CAboutDlg() override;

    // Runs modally: IDOK.
    int DoModal();
    // The box on screen, if any.
    static CAboutDlg *Shown();
    static bool IsShown() { return Shown() != nullptr; }
    // "Version 0.1 (Build Qt 6.4.2)": this program's version and the Qt it runs on.
    static QString VersionLine();

    QString Text() const;

public slots:
    void done(int result) override;

private:
    void OnInitDialog();
    QPixmap Picture(const QSize &size) const;

    QLabel *m_picture;
    QPlainTextEdit *m_text;
    QLabel *m_thanks;
};
