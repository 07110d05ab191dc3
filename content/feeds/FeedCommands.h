#pragma once

#include "core/records/TalUrl.h"
#include "core/stores/feeds/CRSSObject.h"
#include "webview/CAutoRefreshTimerDlg.h"

#include <QIcon>
#include <QList>
#include <QString>

class CTalMenu;
class QWidget;

// What the feeds panel and the feed manager share: the pictures, the name
// dialog, handing feed items to the favourites and to a session, and the
// feed text window.
namespace FeedCommands {

// The feeds panel's pictures: 0 the panel, 1 new feed, 2 delete feed,
// 4 manage feeds, 5 a feed; a null icon for any other index.
QIcon PanelImage(int index);

// Appends the feed commands with their texts and pictures: refresh, new,
// delete, rename, add to favourites, save as session, properties and show
// description in three groups; the panel's menu (withOpen) starts with open,
// open in a new window and open all.
void FillMenu(CTalMenu &menu, bool withOpen);

// The interval as a list shows it: "01:00:00", "00:00:30", a custom time
// as hours, minutes and seconds, and a word for the feed's own default.
QString IntervalText(const CAutoRefreshTimerDlg::Info &refresh);

// A feed's link opens only as a web or FTP address with a host; anything
// else a feed names (javascript:, file:, data:) stays shut.
bool IsOpenableLink(const QString &link);
// The items whose links may be opened, in their order.
QList<CRSSObject::CItem> OpenableItems(const QList<CRSSObject::CItem> &items);

// An item as a page: its title as label (over 100 characters cut to 99 and
// "...") and its link.
WinMsgCom::TalUrl ItemPage(const CRSSObject::CItem &item);
// Hands the items to the favourites panel through the main frame, one item
// as a page and several as a list; false when there is none or no main frame.
bool AddToFavourites(const QList<CRSSObject::CItem> &items);
// Hands the items to the main frame to be saved as a session where the user
// chooses; false when there is none or no main frame.
bool SaveAsSession(const QList<CRSSObject::CItem> &items, const QString &name = QString());
// The session name of a feed: its own name, else its title, made a valid
// file name ("a/b" gives "a-b").
QString SessionName(const CRSSObject::CChannel &channel);

// Asks for the feed's own name, filled with it or else the title; with
// "use default" checked the own name goes. True when the user chose OK.
bool Rename(QWidget *parent, CRSSObject::CChannel &channel);

// Adds the text as the newest entry of the feed text window, which is made
// on first use and shown when hidden.
void ShowText(const QString &text);

} // namespace FeedCommands
