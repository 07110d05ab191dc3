#pragma once

#include "core/records/TalUrl.h"

#include <QList>

#include <list>

// The recently closed web windows, newest first. Each entry's id is the
// command that opens it again; the ids stay inside the frame's command run
// 5800-5900: the list keeps at most 90 entries (the oldest goes first) and
// the next id wraps to the start of the run, passing ids still listed.
class ClosedWindowList
{
public:
    static constexpr int FirstId = 5800;
    static constexpr int LastId = 5900;
    static constexpr int MaxEntries = 90;

    // What an add changed: the ids that left the list and the new entry's id.
    struct Change
    {
        QList<int> removed;
        int added = 0;
    };

    // Lists the address at the front under a new id. An entry with the same
    // address (compared without regard to case) leaves the list first.
    Change Add(const WinMsgCom::TalUrl &url);
    // Null for an id the list does not hold.
    const WinMsgCom::TalUrl *Find(int id) const;
    const std::list<WinMsgCom::TalUrl> &Entries() const { return m_entries; }
    void Clear();

    // The text of an entry's menu item: its label, else its address, cut to 80 characters.
    static QString MenuText(const WinMsgCom::TalUrl &url);

private:
    bool IsListed(int id) const;
    int TakeNextId();

    std::list<WinMsgCom::TalUrl> m_entries;
    int m_nextId = FirstId;
};
