#pragma once

#include "core/records/TalUrl.h"

#include <QList>

class CTalMenu;

// A web view's own back and forward lists, newest first: the pages the user
// left, and those stepped back from through the back list's drop-down. Used
// only on the view's thread; never saved.
class CRecentHistoryManager
{
public:
    static constexpr int MaxEntries = 88;
    // The drop-down shows this many, the rest of them in a "More" popup.
    static constexpr int MenuTopLevel = 20;
    static constexpr int MenuEntries = 31;
    // How long a title is shown in the drop-down.
    static constexpr int MenuLabelLength = 48;

    using List = QList<WinMsgCom::TalUrl>;

    virtual ~CRecentHistoryManager() = default;

    // Whether a page that loads is recorded in history: not an empty or
    // internal page, nor the page the back list holds in front.
    bool ShouldRecord(const WinMsgCom::TalUrl &page) const;
    // Offers a page that was left to the back list. True when it became the
    // new front entry: only then is it recorded in history. The same
    // address as the front entry refreshes that entry and answers false.
    bool AddUrl(const WinMsgCom::TalUrl &record);
    // The same for the forward list.
    bool AddForwardUrl(const WinMsgCom::TalUrl &record);
    // A page reached by a new navigation, not a step through the lists,
    // leaves nothing ahead of it.
    void ClearForward() { m_forward.clear(); }
    // Removes the first entry of the list with exactly that address.
    virtual void RemoveUrl(List &list, const WinMsgCom::TalUrl &record);
    int GetCount(bool back) const { return int(list(back).size()); }
    // Copies the entry at index into out and, with erase, takes it out of
    // the list. False when there is no such entry.
    bool TakeAt(int index, WinMsgCom::TalUrl &out, bool fromBack, bool erase);
    // Fills the drop-down of the list and marks the manager busy until
    // EndMenu; false (nothing shown) while busy or when the list is empty.
    // The caller tracks the menu, so a view that closes meanwhile is never
    // touched afterwards.
    bool BeginMenu(bool back, CTalMenu &menu);
    void EndMenu() { m_busy = false; }
    // Fills a menu with the list (ids from the first list entry upward).
    static bool BuildMenu(CTalMenu &menu, const List &entries);
    bool IsMenuForBack() const { return m_menuForBack; }

    const List &BackList() const { return m_back; }
    const List &ForwardList() const { return m_forward; }

private:
    bool Add(List &target, List &other, const WinMsgCom::TalUrl &record, bool refuseBlankPrefix);
    const List &list(bool back) const { return back ? m_back : m_forward; }
    List &list(bool back) { return back ? m_back : m_forward; }

    bool m_menuForBack = true;
    bool m_busy = false;
    List m_back;
    List m_forward;
};
