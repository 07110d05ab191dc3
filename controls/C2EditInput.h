#pragma once

#include "controls/CSingleEditDlg.h"

// Asks for two lines of text (template 210), driven by a record that adds a
// second prompt, text and enabled flag to the one-line record.
class C2EditInput : public CSingleEditDlg
{
    Q_OBJECT

public:
    enum { IDD = 210, IDC_PROMPT2 = 918, IDC_EDIT2 = 919 };

    class Option2 : public CSingleEditDlg::Option1
    {
    public:
        explicit Option2(bool autoDelete = false);
        Option2(const Option2 &other);
        Option2 &operator=(const Option2 &other);

        void Reset() override;
        // Every field, the one-line part included (Copy takes that part only).
        virtual void CopyAll(const Option2 &other);

        QString secondPrompt;
        QString secondText;
        bool secondEnabled = true;
    };

    explicit C2EditInput(int templateId = IDD, QWidget *parent = nullptr);

    void SetOption(const Option2 &option);
    const Option2 &GetOption() const { return m_option2; }

protected:
    void OnInitDialog() override;
    void ReadFields() override;

private:
    Option2 m_option2;
};
