#pragma once

#include <QDialog>
#include <QRect>
#include <QStringList>

class CAutoComboBoxCtrl;
class QCheckBox;

// The open-location dialog (template 156): an address field that completes
// from the recent addresses, a browse button for local files and an "Open in
// new window" box. After OK, GetUrl is the address and GetOpenKind says how
// to open it: 1 a file chosen with the browse button, 10 in a new window,
// 11 in the current one.
class COpenURLDlg : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 156, IDC_BROWSE = 600, IDC_ADDRESS = 608, IDC_NEW_WINDOW = 610, IDC_PROMPT = 613, IDC_ICON = 641 };
    enum OpenKind { NoKind = 0, LocalFile = 1, NewWindow = 10, CurrentWindow = 11 };

    explicit COpenURLDlg(QWidget *parent = nullptr);

    // The recent addresses belong to the caller; with forceNewWindow the
    // box cannot be cleared.
    void SetData(const QString &url, const QStringList *recent, bool forceNewWindow);
    // Runs modally: IDOK or IDCANCEL.
    int DoModal();
    QString GetUrl() const { return m_url; }
    int GetOpenKind() const { return m_openKind; }

    // The process-wide state of the "Open in new window" box (1 at start).
    static int NewWindowFlag();
    static void SetNewWindowFlag(int flag);
    // The place the dialog had when it last closed; empty at start.
    static QRect LastRect();

    CAutoComboBoxCtrl *AddressField() const { return m_address; }

public slots:
    void accept() override;
    void reject() override;
    void OnBrowse();
    void OnNewWindowBox();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OnInitDialog();
    void RememberRect();
    void ShowAddressHelp();

    QString m_url;
    CAutoComboBoxCtrl *m_address;
    QCheckBox *m_newWindow;
    int m_openKind = NoKind;
    const QStringList *m_recent = nullptr;
    bool m_forceNewWindow = false;
};

// What an address names, after trimming and lower-casing: 0 nothing usable
// (one character, or two leading colons), 10 http(s), 11 ftp, 12 gopher,
// 13 mailto, 14 news, 15 a local path (a drive letter, or on this system an
// absolute path "/..." or "~/..."), 16 a "file:" URL, 17 "res:", else 10.
int GetUrlKind(const QString &url);
