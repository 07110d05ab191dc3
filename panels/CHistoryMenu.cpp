/*
 * Turns the session's page list into a popup menu and runs it modally. Building fills the menu and
 * a parallel list of addresses together, so the command returned by showing the menu can be turned
 * back into an address afterwards. That list stays valid until the next build.
 */
#include "panels/CHistoryMenu.h"

#include "core/storage/CDatabaseManager.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/text/TalUtil.h"
#include "core/text/TextIds.h"
#include "core/windows/WindowHelpers.h"
#include "gui/CTalMenu.h"
#include "panels/CHistory.h"

#include <QCoreApplication>
#include <QRect>

CHistoryMenu::CHistoryMenu() = default;

// The shared menu outlives the application object: a widget must not be
// destroyed after it, so it is left to the end of the process then.
CHistoryMenu::~CHistoryMenu()
{
    if (!QCoreApplication::instance())
        (void)m_menu.release();
}

CHistoryMenu &CHistoryMenu::Shared()
{
    static CHistoryMenu menu;
    return menu;
}

bool CHistoryMenu::Build(const QList<WinMsgCom::TalUrl> &pages, int rowLimit)
{
    m_hrefs.clear();
    if (!m_menu)
        m_menu = std::make_unique<CTalMenu>(false);
    if (pages.isEmpty() || !m_menu->Create(QSize(16, 16), QSize(16, 16), QSize(16, 16)))
        return false;
    CTalMenu *column = m_menu.get();
    int rows = 0;
    for (const WinMsgCom::TalUrl &page : pages) {
        // Tested before the row limit, so the closing item lands in the current column even when
        // that column is full.
        if (m_hrefs.size() == MaxItems) {
            column->InsertItem(-1, GetLangString(Text::More) + QStringLiteral("..."), Command::HistoryPanel);
            break;
        }
        // With a limit of 20 and 45 pages, the columns hold 20, 20 and 5 pages; each full column
        // also gets the popup leading to the next.
        if (rowLimit > 0 && rows == rowLimit) {
            column = column->InsertPopup(GetLangString(Text::More), -1);
            rows = 0;
        }
        // A title is data: shown as it is, without access keys.
        column->InsertItem(-1, CTalMenu::AsWritten(TalUtil::ShortenText(CHistory::Label(page), LabelLength)),
                           Command::FirstRecentUrl + int(m_hrefs.size()));
        // Must follow the insertion: the list's size before the append is the offset of this
        // page's command.
        m_hrefs.append(page.GetHref());
        ++rows;
    }
    return true;
}

int CHistoryMenu::Show(const QRect &buttonRect, QWidget *owner)
{
    // The busy test comes first, so a second call while the menu is open cannot rebuild it and
    // clear the addresses in use.
    if (m_busy || !Build(CHistoryManager::Instance().SessionList(), GetMenuRowLimit()))
        return 0;
    m_busy = true;
    const int command = m_menu->TrackPopupMenu(0, buttonRect.bottomLeft(), owner);
    m_busy = false;
    return command;
}

QString CHistoryMenu::Href(int command) const
{
    // An index outside the list, negative included, yields an empty string.
    return m_hrefs.value(command - Command::FirstRecentUrl);
}
