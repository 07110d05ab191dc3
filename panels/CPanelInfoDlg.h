#pragma once

#include <QDialog>
#include <QString>

class PanelInfo;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Edits one entry of the side panels' panel list (template 189): a web
// page's title and address, whether its tab follows the page's title, and
// whether it is hidden. For an entry of a built-in kind only hide changes.
class CPanelInfoDlg : public QDialog
{
    Q_OBJECT

public:
    enum {
        IDD = 189,
        IDC_TITLE = 664,
        IDC_USE_TITLE = 758,
        IDC_ADDRESS = 740,
        IDC_BROWSE = 601,
        IDC_HIDE = 1142,
        IDC_GROUP = 763,
        IDC_TITLE_LABEL = 768,
        IDC_ADDRESS_LABEL = 1159,
    };

    explicit CPanelInfoDlg(QWidget *parent = nullptr);

    // Runs modally for the entry (null for a new web page): IDOK when confirmed.
    int Run(const QString &caption, const PanelInfo *entry);
    // Shows the entry's values (null: a new web page) without running.
    void Prepare(const QString &caption, const PanelInfo *entry);

    QString Title() const { return m_title; }
    bool UsePageTitle() const { return m_usePageTitle; }
    QString Address() const { return m_address; }
    bool Hide() const { return m_hide; }

    // The address kinds a web page may show: plain web addresses (and
    // addresses without a scheme), secure ones, ftp and local files.
    static bool IsPanelAddress(const QString &address);

public slots:
    void accept() override;

private:
    void UpdateEnabled();
    void Browse();

    QLineEdit *m_titleEdit;
    QCheckBox *m_useTitleBox;
    QLineEdit *m_addressEdit;
    QPushButton *m_browse;
    QCheckBox *m_hideBox;
    QString m_title;
    bool m_usePageTitle = true;
    QString m_address;
    bool m_hide = false;
    bool m_webView = true;
};
