/*
 * Carries out the commands that act on feeds and their items: menu entries, pictures, link checks,
 * renaming and the text window. Items leave as pages: ItemPage turns one into a page, NewPageList
 * gathers several, and AddToFavourites or SaveAsSession passes the result to the main frame as a
 * record. Both give up before making a record when there are no items or no main frame.
 * OpenableItems filters a list by the test that IsOpenableLink applies to one link.
 */
#include "content/feeds/FeedCommands.h"

#include "content/feeds/CRSSInfoDlg.h"
#include "controls/CErrorMsgDlg.h"
#include "controls/CMessageBox.h"
#include "controls/CNameInputDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/RecordPost.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "panels/CSessionObj.h"

#include <QPointer>
#include <QUrl>

namespace {

// The pictures of the panel's image list by index; an empty name leaves a gap.
constexpr const char *kPanelPictures[] = {
    "application-rss+xml", "window-new", "window-close", "", "emblem-system", "application-rss+xml",
};

QPixmap picture(const char *name)
{
    return QPixmap(QStringLiteral(":/gui/pictures/16/") + QLatin1String(name) + QStringLiteral(".png"));
}

// The list is made on the heap because it goes out with a message; the callers here pass it
// straight on and keep no pointer to it.
WinMsgCom::TalUrlList *NewPageList(const QList<CRSSObject::CItem> &items)
{
    auto *list = new WinMsgCom::TalUrlList(true);
    for (const CRSSObject::CItem &item : items)
        list->GetList().push_back(FeedCommands::ItemPage(item));
    return list;
}

} // namespace

namespace FeedCommands {

QIcon PanelImage(int index)
{
    // Index 3 falls in the gap and 6 lies past the end, so both give a null icon. The range is
    // tested first, since the last test reads the table.
    if (index < 0 || index >= int(std::size(kPanelPictures)) || !*kPanelPictures[index])
        return QIcon();
    return QIcon(QStringLiteral(":/gui/pictures/16/%1.png").arg(QLatin1String(kPanelPictures[index])));
}

void FillMenu(CTalMenu &menu, bool withOpen)
{
    namespace Menu = Command::FeedsMenu;
    const QString more = QStringLiteral("...");
    // Counting on from the present number of entries appends the commands, so a menu that already
    // has some keeps them in front.
    int position = menu.ItemCount();
    if (withOpen) {
        menu.InsertItem(position++, GetLangString(Text::Open), Menu::Open);
        menu.InsertItem(position++, GetLangString(Text::OpenInNewWindow), Menu::OpenInNewWindow);
        menu.InsertItem(position++, GetLangString(Text::OpenAll), Menu::OpenAll);
    }
    menu.InsertItem(position++, GetLangString(Text::Refresh), Menu::Refresh, {picture("view-refresh")});
    // An entry with no text and command 0 parts two groups.
    menu.InsertItem(position++, {}, 0);
    menu.InsertItem(position++, GetLangString(Text::AddFeed) + more, Menu::NewFeed, {PanelImage(1).pixmap(16, 16)});
    menu.InsertItem(position++, GetLangString(Text::DeleteFeed), Menu::DeleteFeed, {PanelImage(2).pixmap(16, 16)});
    menu.InsertItem(position++, GetLangString(Text::Rename) + more, Menu::Rename);
    menu.InsertItem(position++, {}, 0);
    menu.InsertItem(position++, GetLangString(Text::AddToFavorites) + more, Menu::AddToFavorites,
                    {picture("starred")});
    menu.InsertItem(position++, GetLangString(Text::SaveItemsAsSession) + more, Menu::SaveAsSession);
    menu.InsertItem(position++, {}, 0);
    menu.InsertItem(position++, GetLangString(Text::FeedProperties) + more, Menu::FeedProperties,
                    {PanelImage(5).pixmap(16, 16)});
    menu.InsertItem(position++, GetLangString(Text::Properties), Menu::ShowDescription,
                    {picture("document-properties")});
}

QString IntervalText(const CAutoRefreshTimerDlg::Info &refresh)
{
    // An interval of 0 stands for the feed's default and gets a word instead of a time.
    if (refresh.GetInterval() == 0)
        return GetLangString(Text::AutoRefresh);
    const int total = refresh.IntervalSeconds();
    // Two digits are a minimum, not a limit: 3725 seconds give 01:02:05, and 360000 give
    // 100:00:00.
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600, 2, 10, QLatin1Char('0'))
        .arg(total % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

bool IsOpenableLink(const QString &link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    // A javascript: or data: link has no host and ends here; a file: link that names a server has
    // one and is stopped by the scheme test below.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp");
}

QList<CRSSObject::CItem> OpenableItems(const QList<CRSSObject::CItem> &items)
{
    QList<CRSSObject::CItem> openable;
    for (const CRSSObject::CItem &item : items) {
        if (IsOpenableLink(item.GetLink()))
            openable.append(item);
    }
    return openable;
}

WinMsgCom::TalUrl ItemPage(const CRSSObject::CItem &item)
{
    WinMsgCom::TalUrl page;
    page.SetLabel(item.GetTitle());
    page.SetHref(item.GetLink());
    return page;
}

bool AddToFavourites(const QList<CRSSObject::CItem> &items)
{
    const Platform::Hwnd frame = WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame);
    // Checked before anything is allocated, so no record is made without a frame to send it to.
    if (items.isEmpty() || !frame)
        return false;
    // The frame is told by the message kind whether a single page or a list arrives, so kind and
    // record type must change together.
    if (items.size() == 1) {
        auto *page = new WinMsgCom::TalUrl(true);
        page->Copy(ItemPage(items.front()));
        return WinMsgCom::SendRecord(frame, Message::MainFrame::FavoritesPanel.With<Message::MainFrame::FavouritesKind::OnePage>(), page) != 0;
    }
    return WinMsgCom::SendRecord(frame, Message::MainFrame::FavoritesPanel.With<Message::MainFrame::FavouritesKind::PageList>(), NewPageList(items)) != 0;
}

bool SaveAsSession(const QList<CRSSObject::CItem> &items, const QString &name)
{
    const Platform::Hwnd frame = WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame);
    if (items.isEmpty() || !frame)
        return false;
    // Without a name the bare page list goes out under the Windows kind; with one, a session
    // object carrying the name goes out under the Named kind.
    if (name.isEmpty())
        return WinMsgCom::PostRecord(frame, Message::MainFrame::Sessions.With<Message::MainFrame::SessionKind::Windows>(),
                                     NewPageList(items));
    auto *session = new CSessionObj(true);
    session->SetName(name);
    for (const CRSSObject::CItem &item : items)
        session->GetPages().GetList().push_back(ItemPage(item));
    return WinMsgCom::PostRecord(frame, Message::MainFrame::Sessions.With<Message::MainFrame::SessionKind::Named>(), session);
}

QString SessionName(const CRSSObject::CChannel &channel)
{
    QString name = channel.GetAltName().isEmpty() ? channel.GetTitle() : channel.GetAltName();
    // MakeValidFileName changes the string in place, so it works on this local copy and the
    // channel keeps its name.
    CTalFile::MakeValidFileName(name);
    return name;
}

bool Rename(QWidget *parent, CRSSObject::CChannel &channel)
{
    CNameInputDlg dialog(parent);
    // An empty own name means the feed goes by its title; the dialog then starts with the title
    // filled in and "use default" checked.
    const bool ownName = !channel.GetAltName().isEmpty();
    dialog.SetName(ownName ? channel.GetAltName() : channel.GetTitle());
    dialog.SetUseDefault(!ownName);
    dialog.SetCheckOption(QString(), QString(), true, true);
    if (dialog.Show(GetLangString(Text::Rename), GetLangString(Text::FeedNewName), GetLangString(Text::FeedUseTitle))
        != IDOK)
        return false;
    // Storing an empty name brings the title back, as SessionName shows. A name of blanks alone is
    // trimmed to nothing and has the same effect. After a cancel the channel is untouched.
    channel.SetAltName(dialog.IsUseDefault() ? QString() : dialog.GetName().trimmed());
    return true;
}

void ShowText(const QString &text)
{
    // One window for the program's run, made when first asked for.
    static QPointer<CErrorMsgDlg> window;
    if (!window) {
        window = new CErrorMsgDlg(CMessageBox::MainFrameWidget());
        // Closing must not delete the window, so that it and its entries are there for the next
        // text. Should it be destroyed with its parent, the QPointer turns null and the next call
        // makes a new one.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->SetHeader(CRSSInfoDlg::FeedIcon(), GetLangString(Text::FeedTextHeading), false);
    }
    if (!window->IsShown())
        window->Show();
    CErrorMsgDlg::MsgObj entry;
    entry.text = CMessageBox::WithCrLf(text);
    window->AddMessage(entry);
}

} // namespace FeedCommands
