#pragma once

#include "core/messages/CommandIds.h"
#include "core/records/TalUrl.h"

#include <QList>
#include <QStringList>

#include <memory>

class CTalMenu;
class QRect;
class QWidget;

// The drop-down of the toolbar's History button: the pages of this session,
// newest first, under the commands from FirstRecentUrl on, with a last item
// that shows the whole session in the history panel. It is built at every
// opening, and a command opens the address its item showed.
class CHistoryMenu
{
public:
    static constexpr int MaxItems = Command::LastRecentUrl - Command::FirstRecentUrl + 1;
    static constexpr int LabelLength = 80;

    CHistoryMenu();
    ~CHistoryMenu();
    static CHistoryMenu &Shared();

    // Fills the menu from the list; a column holds rowLimit items before a
    // "More" popup takes the rest. False for an empty list.
    bool Build(const QList<WinMsgCom::TalUrl> &pages, int rowLimit);
    // Builds from the session list and shows the menu under the button;
    // answers the command chosen, 0 when none (or when it is already open).
    int Show(const QRect &buttonRect, QWidget *owner);
    // The address shown by a command's item; empty when it shows none.
    QString Href(int command) const;
    CTalMenu *Menu() const { return m_menu.get(); }

private:
    std::unique_ptr<CTalMenu> m_menu;
    QStringList m_hrefs;
    bool m_busy = false;
};
