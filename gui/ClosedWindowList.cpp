/*
 * Keeps the history of closed web windows and gives each entry the command id that reopens it. Add
 * reorders the list and reports in its Change the ids that left and the one that came, so a caller
 * can keep a menu in step. Find later turns a chosen id back into its address.
 */
#include "gui/ClosedWindowList.h"

#include <algorithm>

namespace {

constexpr int MaxMenuText = 80;
const QString Ellipsis = QStringLiteral("...");

} // namespace

ClosedWindowList::Change ClosedWindowList::Add(const WinMsgCom::TalUrl &url)
{
    Change change;
    const auto same = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&url](const WinMsgCom::TalUrl &entry) { return entry.IsSameHref(url); });
    // Done before the size check, so listing a known address again in a full list pushes out no
    // other entry.
    if (same != m_entries.end()) {
        change.removed.append(same->GetId());
        m_entries.erase(same);
    }
    while (int(m_entries.size()) >= MaxEntries) {
        change.removed.append(m_entries.back().GetId());
        m_entries.pop_back();
    }
    WinMsgCom::TalUrl entry(url);
    entry.SetId(TakeNextId());
    change.added = entry.GetId();
    m_entries.push_front(entry);
    return change;
}

// The pointer goes into the list itself and holds until that entry is erased.
const WinMsgCom::TalUrl *ClosedWindowList::Find(int id) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [id](const WinMsgCom::TalUrl &entry) { return entry.GetId() == id; });
    return found == m_entries.end() ? nullptr : &*found;
}

void ClosedWindowList::Clear()
{
    m_entries.clear();
    m_nextId = FirstId;
}

bool ClosedWindowList::IsListed(int id) const
{
    return Find(id) != nullptr;
}

// The run holds more ids than the list keeps entries, so a free one is always found.
int ClosedWindowList::TakeNextId()
{
    while (IsListed(m_nextId))
        m_nextId = m_nextId >= LastId ? FirstId : m_nextId + 1;
    const int id = m_nextId;
    m_nextId = m_nextId >= LastId ? FirstId : m_nextId + 1;
    return id;
}

QString ClosedWindowList::MenuText(const WinMsgCom::TalUrl &url)
{
    const QString text = url.GetLabel().isEmpty() ? url.GetHref() : url.GetLabel();
    if (text.size() <= MaxMenuText)
        return text;
    // A longer text becomes its first 77 characters and the three dots, 80 in all.
    return text.left(MaxMenuText - Ellipsis.size()) + Ellipsis;
}
