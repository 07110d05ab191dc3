/*
 * Extends the one-line input dialog with a second prompt and text field. The caller's record goes
 * in through SetOption, fills the controls in OnInitDialog and takes the typed texts back in
 * ReadFields, after which GetOption returns them.
 */
#include "controls/C2EditInput.h"

#include <QLabel>
#include <QLineEdit>

C2EditInput::Option2::Option2(bool autoDelete) : Option1(autoDelete)
{
    Option2::Reset();
}

C2EditInput::Option2::Option2(const Option2 &other) : Option1(false)
{
    Option2::CopyAll(other);
}

C2EditInput::Option2 &C2EditInput::Option2::operator=(const Option2 &other)
{
    CopyAll(other);
    return *this;
}

void C2EditInput::Option2::Reset()
{
    Option1::Reset();
    secondPrompt.clear();
    secondText.clear();
    secondEnabled = true;
}

void C2EditInput::Option2::CopyAll(const Option2 &other)
{
    Option1::Copy(other);
    secondPrompt = other.secondPrompt;
    secondText = other.secondText;
    secondEnabled = other.secondEnabled;
}

C2EditInput::C2EditInput(int templateId, QWidget *parent) : CSingleEditDlg(templateId, parent)
{
}

void C2EditInput::SetOption(const Option2 &option)
{
    m_option2.CopyAll(option);
    CSingleEditDlg::SetOption(option);
}

void C2EditInput::OnInitDialog()
{
    // The base dialog keeps its own one-line record. Handing it over again makes m_option2 the
    // source of both lines, even when SetOption was never called.
    CSingleEditDlg::SetOption(m_option2);
    CSingleEditDlg::OnInitDialog();
    Label(IDC_PROMPT2)->setText(m_option2.secondPrompt);
    Edit(IDC_EDIT2)->setText(m_option2.secondText);
    Edit(IDC_EDIT2)->setEnabled(m_option2.secondEnabled);
}

void C2EditInput::ReadFields()
{
    CSingleEditDlg::ReadFields();
    // The base has read the first line into its own record only; without this copy GetOption would
    // return the old first text.
    m_option2.text = CSingleEditDlg::GetOption().text;
    m_option2.secondText = Edit(IDC_EDIT2)->text();
}
