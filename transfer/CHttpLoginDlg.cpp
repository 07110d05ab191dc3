/*
 * Asks for a user name and password by filling the two-field input dialog, hiding the second
 * field, and copying the answers back only after OK.
 */
#include "transfer/CHttpLoginDlg.h"

#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QLineEdit>

CHttpLoginDlg::CHttpLoginDlg(QWidget *parent) : C2EditInput(IDD, parent)
{
}

void CHttpLoginDlg::OnInitDialog()
{
    C2EditInput::OnInitDialog();
    Edit(IDC_EDIT2)->setEchoMode(QLineEdit::Password);
}

bool CHttpLoginDlg::Ask(const QString &site, bool proxy, QString &userName, QString &password)
{
    Option2 option;
    option.caption = GetLangString(Text::LoginRequired);
    option.prompt = GetLangString(proxy ? Text::ProxyAsksLogin : Text::ServerAsksLogin) + u'\n' + site + u'\n'
                    + GetLangString(Text::UserName);
    option.text = userName;
    option.secondPrompt = GetLangString(Text::Password);
    CHttpLoginDlg dialog;
    dialog.SetOption(option);
    if (dialog.DoModal() != IDOK)
        return false;
    userName = dialog.GetOption().text.trimmed();
    password = dialog.GetOption().secondText;
    // OK with a blank name also returns false, though both strings have been overwritten by then.
    // After a cancel they keep their old values.
    return !userName.isEmpty();
}
