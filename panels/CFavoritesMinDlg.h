#pragma once

#include <QDialog>
#include <QRect>

class QLineEdit;

// The short form of the add-to-favourites dialog (template 172): title and
// address only, and " >>" for the expanded form.
class CFavoritesMinDlg : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 172, IDC_TITLE = 664, IDC_ADDRESS = 710, IDC_MORE = 723 };
    enum Result { ResultSwitch = 0, ResultOk = 1, ResultCancel = 2 };

    explicit CFavoritesMinDlg(QWidget *parent = nullptr);
    ~CFavoritesMinDlg() override;

    // Runs modally at the target's top-left corner when it has a size, else
    // where the form was last shown; ResultOk, ResultSwitch or ResultCancel.
    int DoModal(const QString &title, const QString &address, const QRect &target = {});
    QString GetTitle() const { return m_titleText; }
    QString GetAddress() const { return m_addressText; }

    // Where the form was last shown in this run (empty before the first showing).
    static QRect LastRect();
    static void ForgetLastRect();

public slots:
    void accept() override;
    void reject() override;

private:
    void Finish(int result);

    QLineEdit *m_title;
    QLineEdit *m_address;
    QString m_titleText;
    QString m_addressText;
};
