#pragma once

#include "core/records/ObjectEx.h"

#include <QDialog>
#include <QIcon>
#include <QString>

class QLabel;
class QLineEdit;

// Asks for one line of text (template 211). A settings record carries the
// caption, the prompt, the initial text and the icon, and after OK the
// entered text; no text is refused here, the caller checks what it gets.
class CSingleEditDlg : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 211, IDC_ICON = 920, IDC_PROMPT = 917, IDC_EDIT = 664 };

    class Option1 : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit Option1(bool autoDelete = false);
        Option1(const Option1 &other);
        Option1 &operator=(const Option1 &other);
        ~Option1() override = default;

        virtual void Copy(const Option1 &other);
        virtual void Reset();

        QString caption;
        QString prompt;
        QString text;
        QIcon icon;
        bool editEnabled = true;
    };

    explicit CSingleEditDlg(int templateId = IDD, QWidget *parent = nullptr);

    void SetOption(const Option1 &option) { m_option.Copy(option); }
    const Option1 &GetOption() const { return m_option; }
    // Runs modally: IDOK or IDCANCEL.
    int DoModal();

public slots:
    void accept() override;

protected:
    virtual void OnInitDialog();
    virtual void ReadFields();
    QLineEdit *Edit(int id) const;
    QLabel *Label(int id) const;

private:
    Option1 m_option;
};
