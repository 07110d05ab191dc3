/*
 * Keeps a view's back and forward lists and fills their drop-down menus. Both add methods go
 * through Add, which refuses blank and internal pages, takes the address out of both lists and
 * puts it in front of one, so an address stands at most once across the two. BeginMenu builds a
 * menu from one list and, when it answers true, the caller must call EndMenu before another can
 * open. A chosen item's id leads back to a list index for TakeAt.
 */
#include "webview/CRecentHistoryManager.h"

#include "core/messages/CommandIds.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TalUtil.h"
#include "core/text/TextIds.h"
#include "gui/CMenuObj.h"
#include "gui/CTalMenu.h"

#include <QScopeGuard>

namespace {

const QLatin1String kBlank("about:blank");
// The program's own pages never enter the lists.
const QLatin1String kInternalMarker("{90D0004D-FFC9-4092-96AC-9ADAF8826C79}");

// The prefix test also refuses addresses such as "about:blank#top". The back list asks for it and
// the forward list does not, but plain "about:blank" is refused by both.
bool isRefused(const QString &href, bool refuseBlankPrefix)
{
    if (href == kBlank || href.contains(kInternalMarker))
        return true;
    return refuseBlankPrefix && href.startsWith(kBlank);
}

} // namespace

bool CRecentHistoryManager::ShouldRecord(const WinMsgCom::TalUrl &page) const
{
    const QString &href = page.GetHref();
    if (href.size() <= 3 || isRefused(href, true))
        return false;
    // Only the front entry is compared, so a page that stands deeper in the back list is recorded
    // again.
    return m_back.isEmpty() || m_back.first().GetHref() != href;
}

bool CRecentHistoryManager::AddUrl(const WinMsgCom::TalUrl &record)
{
    return Add(m_back, m_forward, record, true);
}

bool CRecentHistoryManager::AddForwardUrl(const WinMsgCom::TalUrl &record)
{
    return Add(m_forward, m_back, record, false);
}

bool CRecentHistoryManager::Add(List &target, List &other, const WinMsgCom::TalUrl &record, bool refuseBlankPrefix)
{
    m_busy = true;
    // RemoveUrl is virtual, so a subclass's code may run halfway through the change; until the
    // guard clears the flag on return, BeginMenu refuses to open a menu.
    const auto done = qScopeGuard([this] { m_busy = false; });
    if (isRefused(record.GetHref(), refuseBlankPrefix))
        return false;
    if (!target.isEmpty() && target.first().GetHref() == record.GetHref()) {
        target.first().Copy(record);
        return false;
    }
    RemoveUrl(other, record);
    // This has to come before the size test. With 88 entries, one of them this address, the
    // removal leaves 87 and no other page is dropped; the other way round the oldest would be lost
    // for nothing.
    RemoveUrl(target, record);
    if (target.size() >= MaxEntries)
        target.removeLast();
    target.prepend(record);
    return true;
}

void CRecentHistoryManager::RemoveUrl(List &entries, const WinMsgCom::TalUrl &record)
{
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->GetHref() == record.GetHref()) {
            entries.erase(it);
            // The erase invalidates the iterator, so the loop must end here.
            return;
        }
    }
}

bool CRecentHistoryManager::TakeAt(int index, WinMsgCom::TalUrl &out, bool fromBack, bool erase)
{
    List &entries = list(fromBack);
    if (index < 0 || index >= entries.size())
        return false;
    out.Copy(entries.at(index));
    if (erase)
        entries.removeAt(index);
    return true;
}

bool CRecentHistoryManager::BeginMenu(bool back, CTalMenu &menu)
{
    if (m_busy)
        return false;
    m_menuForBack = back;
    // Built afresh at every opening, so it always shows this view's list now.
    if (list(back).isEmpty() || !BuildMenu(menu, list(back)))
        return false;
    // Set only once the menu is built, so a false answer needs no EndMenu.
    m_busy = true;
    return true;
}

bool CRecentHistoryManager::BuildMenu(CTalMenu &menu, const List &entries)
{
    if (!menu.Create(QSize(16, 16), QSize(16, 16), QSize(16, 16)))
        return false;
    if (entries.isEmpty()) {
        QAction *none = menu.InsertItem(-1, QStringLiteral("...\t."), Command::FirstListEntry);
        none->setEnabled(false);
        return true;
    }
    CTalMenu *level = &menu;
    for (int i = 0; i < entries.size() && i < MenuEntries; ++i) {
        // With 31 entries, 0 to 19 stand in the menu itself and 20 to 30 in the popup opened at i
        // = 20; a second popup would need i = 40, which the limit never reaches.
        if (i > 0 && i % MenuTopLevel == 0)
            level = level->InsertPopup(GetLangString(Text::More), -1);
        if (!level)
            return false;
        // A title is shown shortened and as it is, without access keys.
        CMenuObj::CTalMenuItem item;
        // The id less FirstListEntry is the entry's index, which holds only while the list stays
        // unchanged.
        item.SetId(Command::FirstListEntry + i);
        level->InsertItemRecord(-1, item)->setText(
            CTalMenu::AsWritten(TalUtil::ShortenText(entries.at(i).GetLabel(), MenuLabelLength)));
    }
    return true;
}
