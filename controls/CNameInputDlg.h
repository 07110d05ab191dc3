#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;

// Asks for a name, for example of a new folder (template 182). It can refuse
// names holding given characters, and offer a check box that leaves the
// name to a default and greys the field out. An empty name is accepted or
// taken as cancel, as the caller says.
class CNameInputDlg : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 182, IDC_NAME = 664, IDC_PROMPT = 751, IDC_USE_DEFAULT = 1276 };

    explicit CNameInputDlg(QWidget *parent = nullptr);

    // Runs modally: IDOK or IDCANCEL.
    virtual int Show(const QString &caption, const QString &prompt, const QString &checkText);

    void SetName(const QString &name) { m_name = name; }
    QString GetName() const { return m_name; }
    void SetUseDefault(bool on) { m_useDefault = on; }
    bool IsUseDefault() const { return m_useDefault; }
    // Each character of invalidChars is refused in a name, with the message.
    void SetCheckOption(const QString &invalidChars, const QString &invalidMessage, bool allowEmpty, bool showCheckBox);

public slots:
    void accept() override;

private:
    void OnInitDialog();
    void OnUseDefault();

    bool m_useDefault = false;
    QString m_name;
    QString m_caption;
    QString m_prompt;
    QString m_checkText;
    QString m_invalidChars;
    QString m_invalidMessage;
    bool m_allowEmpty = false;
    bool m_showCheckBox = false;
    QLineEdit *m_edit;
    QCheckBox *m_check;
};
