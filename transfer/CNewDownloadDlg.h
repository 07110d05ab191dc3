#pragma once

#include "core/records/ObjectEx.h"

#include <QDialog>
#include <QRect>
#include <QString>

class QCheckBox;
class QLineEdit;

// The New Download dialog of the file transfer panel: an address, an
// optional login and the place to save. One instance lives for the process,
// so the record keeps the last answers, except the password, which the
// panel takes once (TakePassword) and which is then gone.
class CNewDownloadDlg : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 246, IDC_BROWSE = 600, IDC_PASSWORD_LABEL = 730, IDC_PASSWORD = 726, IDC_URL = 924,
           IDC_URL_LABEL = 1322, IDC_PATH_LABEL = 1323, IDC_PATH = 1324, IDC_LOGIN = 1326, IDC_USER_LABEL = 1327,
           IDC_USER = 1328 };

    // The answers: the address kind (18 http, 19 https, 20 ftp), the
    // address, the login and the save path.
    class DownLoadObj : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit DownLoadObj(bool autoDelete = false);
        DownLoadObj(const DownLoadObj &other);
        DownLoadObj &operator=(const DownLoadObj &other);

        virtual void Copy(const DownLoadObj &other);
        virtual void Reset();

        int GetKind() const { return m_kind; }
        void SetKind(int kind) { m_kind = kind; }
        QString GetUrl() const { return m_url; }
        void SetUrl(const QString &url) { m_url = url; }
        bool IsLogin() const { return m_login; }
        void SetLogin(bool login) { m_login = login; }
        QString GetUserName() const { return m_userName; }
        void SetUserName(const QString &name) { m_userName = name; }
        QString GetPassword() const { return m_password; }
        void SetPassword(const QString &password) { m_password = password; }
        QString GetSavePath() const { return m_savePath; }
        void SetSavePath(const QString &path) { m_savePath = path; }

    private:
        int m_kind = 18;
        QString m_url;
        bool m_login = false;
        QString m_userName;
        QString m_password;
        QString m_savePath;
    };

    explicit CNewDownloadDlg(QWidget *parent = nullptr);

    // Runs modally: IDOK or IDCANCEL.
    int DoModal();
    const DownLoadObj &GetRecord() const { return m_record; }
    // The password typed for this download; the dialog keeps no copy after.
    QString TakePassword();

public slots:
    void accept() override;
    void done(int result) override;
    void OnBrowse();
    void OnLoginBox();

private:
    void OnInitDialog();
    // False, with the box shown, when the save path's folder cannot be made.
    bool PrepareFolder(const QString &path);

    DownLoadObj m_record;
    QLineEdit *m_url;
    QCheckBox *m_login;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLineEdit *m_path;
    // Where the window was when it closed last, without its frame; null
    // before its first showing, which centres it over its owner.
    QRect m_lastPlace;
};
