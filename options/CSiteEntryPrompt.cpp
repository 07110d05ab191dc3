/*
 * Asks the user for one site entry and hands the answer to SiteEntryList::Add, which decides
 * whether the list takes it. An empty text can first be filled with the address that the active
 * web window returns to a query message. The result is true only for an entry that was added; a
 * cancelled dialog leaves list and index alone.
 */
#include "options/CSiteEntryPrompt.h"

#include "controls/CSingleEditDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CTalMsg.h"
#include "core/messages/MessageIds.h"
#include "core/net/SiteEntryList.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "options/CTalOptionsDlg.h"

namespace {

constexpr int QueryTimeoutMs = 2000;

} // namespace

QString CSiteEntryPrompt::ActivePageAddress()
{
    const quint32 window = IWebWindows::active();
    if (window == 0)
        return {};
    WinMsgCom::CTalMsg mail;
    WinMsgCom::TalUrl url;
    // Any result but 1, a timeout included, counts as no address, so the dialog then opens with an
    // empty text.
    if (mail.AskView(window, Message::QueryPage, 0, url, WinMsgCom::ModeSendTimeout, QueryTimeoutMs) != 1)
        return {};
    return url.GetHref();
}

bool CSiteEntryPrompt::Add(QStringList &list, const Texts &texts, QString &text, bool useActivePage, int *index,
                           QWidget *parent)
{
    if (useActivePage && text.isEmpty())
        text = ActivePageAddress();
    CSingleEditDlg::Option1 option;
    option.caption = GetLangString(texts.caption);
    option.prompt = GetLangString(texts.prompt);
    option.text = text;
    option.icon = CTalOptionsDlg::GetIcon(texts.icon);
    CSingleEditDlg dialog(CSingleEditDlg::IDD, parent);
    dialog.SetOption(option);
    if (dialog.DoModal() != IDOK)
        return false;
    text = dialog.GetOption().text;
    switch (SiteEntryList::Add(list, text, index)) {
    case SiteEntryList::AddResult::Added:
        return true;
    case SiteEntryList::AddResult::Invalid:
        ShowMessageBox(GetLangString(Text::NoSiteEntry), MB_ICONINFORMATION, parent);
        return false;
    // No notice here: the caller can use index to show the entry that is listed already.
    case SiteEntryList::AddResult::Duplicate:
        return false;
    }
    return false;
}
