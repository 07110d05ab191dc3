/*
 * Builds the program's menu bar from the lines of a database section and keeps its Favorites menu
 * and icon style current while it runs. BuildMenus clears the bar and starts the parser, which
 * hands the section to ParseItems; ParseLine sorts the lines by tag, while m_cursor and
 * m_closingTags track the menu being filled. The stored favourites are read later by
 * FillFavorites, through the same ParseLine, when their menu is shown or asked for. Menus are
 * found again by id or serial through m_menuIds, and items by command id through m_items. SetStyle
 * swaps the pictures in the finished menus without rebuilding them.
 */
#include "gui/CTalMenuBar2.h"

#include "controls/DialogHelpers.h"
#include "core/messages/BarMessages.h"
#include "core/messages/CommandIds.h"
#include "core/messages/RecordPost.h"
#include "core/program/CRegistry.h"
#include "core/records/CFileProperties.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"
#include "core/text/TextIds.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/TargetWindows.h"
#include "gui/CIconManager.h"
#include "platform/Messenger.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QKeySequence>
#include <QStyle>
#include <QSystemTrayIcon>

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;
using XmlObj::GetAttribute;

namespace {

// A top-level menu that holds more items than this moves the favourites into a submenu.
constexpr int MaxTopLevelItems = 20;
constexpr int ShortFavoriteLabel = 40;
constexpr int ShortFolderTitle = 80;

// Shared by the bars of the process. The static is built on first use, so a source can be set
// before a bar exists.
CTalMenuBar2::ImageSource &imageSource()
{
    static CTalMenuBar2::ImageSource source;
    return source;
}

QString &shellFavoritesFolder()
{
    static QString folder;
    return folder;
}

// The pictures every favourites folder, favourite read and favourite added
// shows: one each per process, made from the first entry that needs it.
struct FavoritePictures
{
    QPixmap folder;
    QPixmap item;
    QPixmap added;
};

FavoritePictures &favoritePictures()
{
    static FavoritePictures pictures;
    return pictures;
}

// RestyleItems asks this for the Favorites menu: a command in one of these three inclusive ranges
// may get a picture in the new style, while another keeps the large picture it has.
bool isRestyledFavoriteCommand(int id)
{
    return (id >= int(Command::FirstFavoritesCommand) && id <= int(Command::OrganizeFavorites))
        || (id >= int(Command::FirstClaimed) && id <= int(Command::LastClaimed))
        || (id >= int(Command::History) && id <= int(Command::LastHistoryCommand));
}

bool isSmallStyle(int style)
{
    return style == GUIStyle::ClassicSmall || style == GUIStyle::ModernSmall;
}

// The text holds a key code as a decimal number: " 70 " gives 70. Text that is empty or not a
// number gives 0, which OpenByAccessKey treats as no key.
int accessKeyOf(const QString &text)
{
    bool ok = false;
    const int key = text.trimmed().toInt(&ok, 10);
    return ok ? key : 0;
}

QPixmap firstPicture(const QList<QPixmap> &images)
{
    return images.isEmpty() ? QPixmap() : images.first();
}

} // namespace

CTalMenuBar2::CTalMenuBar2(QWidget *parent) : CTalMenuBar(parent)
{
}

CTalMenuBar2::~CTalMenuBar2()
{
    // Clear has to run here, while this class's members still exist; once this destructor ends,
    // the base can reach only its own version.
    CTalMenuBar2::Clear();
}

void CTalMenuBar2::SetImageSource(ImageSource source)
{
    imageSource() = std::move(source);
    // The cached pictures came from the previous source. Emptied, they are fetched from the new
    // one by the next favourite that needs them.
    favoritePictures() = FavoritePictures();
}

void CTalMenuBar2::SetShellFavoritesFolder(const QString &folder)
{
    shellFavoritesFolder() = folder;
}

int CTalMenuBar2::IconOf(const GUIitem &item, const QString &line)
{
    // Icon 0 is a picture of its own; an item without the attribute has none.
    return GetAttribute(line, QStringLiteral("icon")).isEmpty() ? -1 : item.GetIcon();
}

int CTalMenuBar2::FolderIconOf(const QString &line)
{
    const QString icon = GetAttribute(line, QStringLiteral("icon"));
    return icon.isEmpty() ? -1 : icon.toInt();
}

// An installed image source replaces the icon manager entirely: if it returns an empty list, the
// manager is not asked. A negative icon number, as IconOf and FolderIconOf return for a missing
// attribute, gives no picture.
QList<QPixmap> CTalMenuBar2::Images(int icon, const GUIStyle &style) const
{
    if (icon < 0)
        return {};
    if (imageSource())
        return imageSource()(icon, style);
    const CImageList *images = IconManager().GetImages(icon, style);
    if (!images || images->GetImageCount() == 0)
        return {};
    QList<QPixmap> pictures;
    // At most two pictures are taken, the normal one and then the hot one; further images in the
    // list are ignored.
    for (int i = 0; i < qMin(2, images->GetImageCount()); ++i)
        pictures.append(images->GetPixmap(i));
    return pictures;
}

// Can be run again on a bar that is already built. The favourite ids restart at the first one, so
// a rebuild numbers the favourites afresh in the order they are read.
bool CTalMenuBar2::BuildMenus()
{
    if (handle())
        WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMenuBar, handle());
    Clear();
    m_nextFavoriteId = Command::FirstFavoriteItem;
    m_items.clear();
    m_cursor = CTalMenu::MenuPtr();
    m_closingTags.clear();
    m_menuIds.clear();
    if (!Load())
        return false;
    // Measured after Load because an option line in the section may have changed m_style.
    m_iconSize = GetGuiIconSize(m_style).ToSize();
    m_smallIconSize = QSize(16, 16);
    return true;
}

// Drops this class's pointers into the menus before the base class clears them. m_items and
// m_closingTags are left alone here; BuildMenus empties those.
void CTalMenuBar2::Clear()
{
    m_folderIconId.Reset();
    m_itemIconId.Reset();
    m_shellFavoritesMenu = nullptr;
    m_unfilledFavorites = nullptr;
    m_favoritesTopPopup = nullptr;
    m_waitingIcons.clear();
    m_topPopup = nullptr;
    m_cursor = CTalMenu::MenuPtr();
    m_menuIds.clear();
    CTalMenuBar::Clear();
}

bool CTalMenuBar2::PumpPending()
{
    // SetStyle is halfway through the menus and their picture lists, so the base must not handle
    // pending work until it has finished.
    if (m_restyling)
        return false;
    return CTalMenuBar::PumpPending();
}

bool CTalMenuBar2::Load()
{
    return Parse(GetDatabase(CDatabaseManager::Gui), GetBeginTag(), GetEndTag());
}

bool CTalMenuBar2::SaveStyle()
{
    XmlObj::Lines *document = GetDatabase(CDatabaseManager::Gui);
    if (!document || !Save(nullptr, document, GetBeginTag(), GetEndTag(), QStringLiteral("<option")))
        return false;
    return SaveDatabase(CDatabaseManager::Gui, false);
}

// Supplies the one line that SaveStyle puts in place of the stored option line; the menus and
// items themselves are not written back.
bool CTalMenuBar2::WriteItems(XmlObj::Lines *output, XmlObj::Lines *document)
{
    Q_UNUSED(document);
    if (!output)
        return false;
    QString line = QStringLiteral("<option ");
    m_style.Write(line);
    // Removes the blanks left after the last attribute, so the line closes directly with "/>".
    // With no attributes written at all it becomes "<option/>".
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    line += QLatin1String("/>");
    output->Insert(line, -1);
    return true;
}

// Receives both the menu section and, through ParseFavoritesSection, the stored favourites. Lines
// are trimmed first because ParseLine compares from their first character.
bool CTalMenuBar2::ParseItems(XmlObj::Lines &section)
{
    for (const QString &raw : section.GetList()) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("</menu>")))
            break;
        ParseLine(line);
    }
    return true;
}

// The order of the tests matters. An "<obj" line whose id starts with "append" must reach
// AppendSource before the general "<obj" test would read it as a favourite. Lines with an unknown
// tag are ignored.
void CTalMenuBar2::ParseLine(const QString &line)
{
    if (line.startsWith(QLatin1String("<popup_menu"))) {
        CreatePopup(line);
    } else if (line.startsWith(QLatin1String("<sub_menu"))) {
        m_closingTags.append(QStringLiteral("</sub_menu>"));
        AddSubMenu(line);
    } else if (line.startsWith(QLatin1String("<gui_item"))) {
        AddItem(line);
    } else if (line.startsWith(QLatin1String("</sub_menu>"))) {
        EndSubMenu(QStringLiteral("</sub_menu>"));
    } else if (line.startsWith(QLatin1String("</popup_menu>"))) {
        m_topPopup = nullptr;
    } else if (line.startsWith(QLatin1String("<append"))
               || (line.startsWith(QLatin1String("<obj"))
                   && GetAttribute(line, QStringLiteral("id")).startsWith(QLatin1String("append")))) {
        AppendSource(line);
    } else if (line.startsWith(QLatin1String("<obj"))) {
        ReadFavoriteLine(line);
    } else if (line.startsWith(QLatin1String("</obj"))) {
        EndSubMenu(QStringLiteral("</obj"));
    } else if (line.startsWith(QLatin1String("<option")) && m_applyOptionLine) {
        // Skipped once SetStyle has changed the style, so that a later rebuild keeps the chosen
        // style and not the one stored in the section.
        m_style.Read(line);
    }
}

// Puts the menu being left on the stack and makes the new one the target. EndSubMenu reverses
// this: the top of the stack becomes the target again and is popped.
void CTalMenuBar2::EnterMenu(CTalMenu *menu)
{
    m_cursor.Push(m_cursor.GetMenu());
    m_cursor.SetMenu(menu);
}

void CTalMenuBar2::EndSubMenu(const QString &closingTag)
{
    // A closing line counts only if it matches the innermost open tag. This lets a "</obj" line
    // pass without effect while a "</sub_menu>" is the one expected, and keeps the cursor from
    // being popped too far.
    if (m_closingTags.isEmpty() || !m_closingTags.last().startsWith(closingTag))
        return;
    m_cursor.SetMenu(m_cursor.GetCurrent());
    m_cursor.Pop();
    m_closingTags.removeLast();
}

// Id 0 stands for no id and is not recorded, so a lookup of 0 finds nothing.
void CTalMenuBar2::RegisterMenu(int id, CTalMenu *menu)
{
    if (id != 0)
        m_menuIds.append({id, menu});
}

// The first entry with the id whose menu still exists wins; the QPointer of a deleted menu is null
// and is passed over.
CTalMenu *CTalMenuBar2::RegisteredMenu(int id) const
{
    for (const MenuPtrID &entry : m_menuIds) {
        if (entry.id == id && entry.menu)
            return entry.menu;
    }
    return nullptr;
}

// A favourites folder has no menu, and the favourites' own menu no
// favourites, until the favourites are filled in.
CTalMenu *CTalMenuBar2::MenuById(int id)
{
    CTalMenu *menu = RegisteredMenu(id);
    if (menu && menu != m_unfilledFavorites)
        return menu;
    if (!m_unfilledFavorites)
        return nullptr;
    // Filling sets m_unfilledFavorites to null and registers the folders, so the second lookup can
    // find either the favourites' menu or a folder. An id that is simply unknown also causes this
    // reading, but just the first time.
    FillFavorites();
    return RegisteredMenu(id);
}

// Returns the bar's own menu with the Favorites id, after making sure the stored favourites have
// been read; null if the bar has no such menu.
CTalMenu *CTalMenuBar2::FavoritesMenu()
{
    FillFavorites();
    const MenuObj *record = MenuAt(IndexOfId(Command::FavoritesMenu));
    return record ? record->menu : nullptr;
}

QString CTalMenuBar2::ItemText(const GUIitem &item, const QString &line) const
{
    // The stored text names keys the two codes cannot hold together (ctrl+left).
    QKeySequence keys = QKeySequence::fromString(GetAttribute(line, QStringLiteral("hotkey")), QKeySequence::PortableText);
    // An absent or unreadable stored text falls back to the key code held by the item.
    if (keys.isEmpty() || keys[0].key() == Qt::Key_unknown)
        keys = item.GetHotKey().ToKeySequence();
    if (keys.isEmpty())
        return item.GetLabel();
    // The text after the tab is shown as the item's shortcut.
    return item.GetLabel() + QLatin1Char('\t') + keys.toString(QKeySequence::NativeText);
}

// Starts a top-level menu. The label comes from the language strings under the popup's id, or from
// the line if there is none; string 1 under the same id holds the access key.
bool CTalMenuBar2::CreatePopup(const QString &line)
{
    auto *record = new MenuObj;
    record->id = XmlObj::ToInt(GetAttribute(line, QStringLiteral("id")));
    record->label = GetLangString(record->id, 0);
    if (record->label.isEmpty())
        record->label = GetAttribute(line, QStringLiteral("label"));
    record->accessKey = accessKeyOf(GetLangString(record->id, 1));
    record->menu = new CTalMenu(false, this);
    if (!record->menu->Create(GetGuiIconSize(m_style).ToSize(), m_smallIconSize, m_iconSize)) {
        // The record has not been handed to AppendMenu yet, so it must be released here.
        delete record;
        return false;
    }
    record->menu->SetLargeIcons(!isSmallStyle(m_style.GetStyle()));
    record->menu->SetIconMargins(3, 3, 1);
    record->menu->setTitle(record->label);
    AppendMenu(record);
    m_cursor = CTalMenu::MenuPtr();
    // The popup is pushed as well as set, so at the top level GetCurrent gives the popup itself;
    // AppendSource counts its items that way.
    m_cursor.Push(record->menu);
    m_cursor.SetMenu(record->menu);
    RegisterMenu(record->id, record->menu);
    m_topPopup = record->menu;
    return true;
}

bool CTalMenuBar2::AddSubMenu(const QString &line)
{
    CTalMenu *current = m_cursor.GetMenu();
    if (!current)
        return false;
    GUIitem item;
    item.Read(line);
    CTalMenu *submenu = current->InsertPopup(item.GetLabel(), -1, Images(IconOf(item, line), m_style));
    if (!submenu)
        return false;
    QAction *action = submenu->menuAction();
    // The submenu's own id marks its item, so restyling finds its picture.
    action->setData(item.GetId());
    action->setVisible(item.IsVisible());
    EnterMenu(submenu);
    RegisterMenu(item.GetId(), submenu);
    // Kept in m_items with its icon number, which RestyleItems needs to fetch the picture in
    // another style.
    m_items.append(item);
    return true;
}

bool CTalMenuBar2::AddItem(const QString &line)
{
    CTalMenu *current = m_cursor.GetMenu();
    if (!current)
        return false;
    GUIitem item;
    item.Read(line);
    if (item.IsSeparator()) {
        current->AddSeparator();
        return true;
    }
    QAction *action = current->InsertItem(-1, ItemText(item, line), item.GetId(), Images(IconOf(item, line), m_style));
    action->setStatusTip(item.GetTip());
    // Commands with no counterpart on this system stay in the database, hidden.
    action->setVisible(item.IsVisible());
    if (item.GetId() == ToTrayCommand && !QSystemTrayIcon::isSystemTrayAvailable())
        action->setVisible(false);  // hidden, the window could not be brought back
    // The window flag can change elsewhere, so the mark is read again each time the menu is about
    // to show. The action is the connection's context, which ends the connection when the item is
    // deleted.
    if (item.GetId() == AlwaysOnTopCommand) {
        current->CheckItem(AlwaysOnTopCommand, false);
        connect(current, &QMenu::aboutToShow, action, [this, current] {
            current->CheckItem(AlwaysOnTopCommand, window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        });
    }
    m_items.append(item);
    return true;
}

// Handles the two places where favourites are inserted. The user's own are only noted here and
// read later by FillFavorites; the desktop's folder is filled at once into a submenu of its own.
bool CTalMenuBar2::AppendSource(const QString &line)
{
    const QString id = GetAttribute(line, QStringLiteral("id"));
    const bool own = id == QLatin1String("append.tal.favorites");
    const bool shell = id == QLatin1String("append.ie.favorites");
    if (!own && !shell)
        return false;
    CTalMenu *top = m_cursor.GetCurrent();
    // Remembers how many items precede the favourites; AddFavorite inserts new top-level folders
    // at this position.
    m_favoritesStart = top ? top->ItemCount() : 0;
    if (own) {
        m_unfilledFavorites = m_cursor.GetMenu();
        // Saved now because m_topPopup is reset when the popup's closing line is read, long before
        // the favourites are filled in.
        m_favoritesTopPopup = m_topPopup;
        if (m_unfilledFavorites)
            connect(m_unfilledFavorites, &QMenu::aboutToShow, this, &CTalMenuBar2::FillFavorites);
        return m_unfilledFavorites != nullptr;
    }
    CTalMenu *current = m_cursor.GetMenu();
    if (!m_shellFavoritesMenu && current) {
        const QPixmap folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon).pixmap(16, 16);
        m_shellFavoritesMenu = current->InsertPopup(GetAttribute(line, QStringLiteral("label")), -1, {folder});
    }
    if (!m_shellFavoritesMenu)
        return false;
    const QString folder = shellFavoritesFolder().isEmpty()
        ? Platform::specialFolder(Platform::SpecialFolder::Favorites)
        : shellFavoritesFolder();
    return m_shellFavorites.Fill(folder, Command::FirstListEntry, Command::LastListEntry, CFavouritesMenu::WithSubfolders,
                                 m_shellFavoritesMenu);
}

// Reads the stored favourites into their menu, as the menu section's parse
// would have at their place, once.
void CTalMenuBar2::FillFavorites()
{
    CTalMenu *menu = m_unfilledFavorites;
    if (!menu)
        return;
    // Set to null before the parsing, so that a nested call returns at once and the favourites are
    // not read twice.
    m_unfilledFavorites = nullptr;
    disconnect(menu, &QMenu::aboutToShow, this, &CTalMenuBar2::FillFavorites);
    const CTalMenu::MenuPtr cursor = m_cursor;
    CTalMenu *const topPopup = m_topPopup;
    // The parser state is set aside and put back afterwards, since the menu section may still be
    // in progress. With an empty tag list, a closing line among the favourites cannot end a
    // submenu that belongs to the menu section.
    const QStringList closingTags = std::exchange(m_closingTags, {});
    m_cursor = CTalMenu::MenuPtr();
    m_cursor.Push(menu);
    m_cursor.SetMenu(menu);
    m_topPopup = m_favoritesTopPopup;
    ParseFavoritesSection();
    m_cursor = cursor;
    m_topPopup = topPopup;
    m_closingTags = closingTags;
    // Site icons that SetFavoriteIcon held back are applied now, because their items can be found
    // by serial only once they have been inserted.
    for (auto icon = m_waitingIcons.cbegin(); icon != m_waitingIcons.cend(); ++icon)
        menu->SetItemIconByData(icon.key(), QPixmap::fromImage(icon.value()));
    m_waitingIcons.clear();
}

bool CTalMenuBar2::ParseFavoritesSection()
{
    return XmlObj::XmlInterface::IXmlParser::Parse(GetDatabase(CDatabaseManager::Favorites),
                                                   QStringLiteral("<database id=\"102\""),
                                                   QStringLiteral("</database>"));
}

// Adds the command that stands for the favourites for which no command id is left. It goes into
// the bar's own menu if known, otherwise into the menu last used.
void CTalMenuBar2::AppendMoreItem(CTalMenu *fallback)
{
    CTalMenu *target = m_topPopup ? m_topPopup : fallback;
    if (target)
        target->InsertItem(-1, GetLangString(Text::More) + QLatin1String("..."), Command::MoreFavorites);
}

bool CTalMenuBar2::ReadFavoriteLine(const QString &line)
{
    // The ids run from 7000 to 8999. The item that gets 8999 moves the counter to 9000, and
    // further lines are refused from then on.
    if (m_nextFavoriteId > int(Command::LastFavoriteItem))
        return false;
    CTalMenu *current = m_cursor.GetMenu();
    if (!current)
        return false;
    // With 21 items in the top menu, the next entry opens the "More" submenu. No closing tag is
    // recorded for it, so the cursor returns to it after each folder and the remaining top-level
    // favourites all land there.
    if (current == m_topPopup && current->ItemCount() > MaxTopLevelItems) {
        current = current->InsertPopup(GetLangString(Text::More), -1);
        EnterMenu(current);
    }
    const QString id = GetAttribute(line, QStringLiteral("id"));
    const bool minimize = CRegistry::IsMinimizeResource();
    FavoritePictures &pictures = favoritePictures();
    if (id == QLatin1String("folder")) {
        m_closingTags.append(QStringLiteral("</obj"));
        CMenuObj::CTalMenuItem entry(QSize(16, 16));
        entry.SetRawText(CTalMenu::AsWritten(GetAttribute(line, QStringLiteral("label"))));
        entry.SetFlags(CTalMenu::ByPosition);
        entry.SetData(XmlObj::ToInt64(GetAttribute(line, QStringLiteral("serial"))));
        if (pictures.folder.isNull())
            pictures.folder = firstPicture(Images(FolderIconOf(line), m_style));
        CTalMenu *folder =
            current->InsertPopupItem(-1, entry, pictures.folder, minimize ? &m_folderIconId : nullptr);
        if (!folder)
            return false;
        EnterMenu(folder);
        // Registered under its serial, so AddFavorite can find the folder through MenuById.
        RegisterMenu(int(entry.GetData()), folder);
        return true;
    }
    // An object that is neither a folder nor a favourite is shown as a separator.
    if (id != QLatin1String("favorites.item")) {
        current->AddSeparator();
        return true;
    }
    GUIitem item;
    item.Read(line);
    // Replaces whatever id the line held; the running number is what GetCommandUrl looks for in
    // m_items.
    item.SetId(m_nextFavoriteId);
    if (pictures.item.isNull())
        pictures.item = firstPicture(Images(IconOf(item, line), m_style));
    // Without a picture the item keeps its whole label, and its serial, so
    // the favourites panel can still rename or remove it.
    CMenuObj::CTalMenuItem entry(QSize(16, 16));
    entry.SetRawText(
        CTalMenu::AsWritten(pictures.item.isNull() ? item.GetLabel() : item.GetShortLabel(ShortFavoriteLabel)));
    entry.SetFlags(CTalMenu::ByPosition);
    entry.SetId(item.GetId());
    entry.SetData(XmlObj::ToInt64(GetAttribute(line, QStringLiteral("serial"))));
    current->InsertItemRecord(-1, entry, pictures.item, minimize && !pictures.item.isNull() ? &m_itemIconId : nullptr);
    m_items.append(item);
    // Reached with the last id just once, since the counter does not go down, so a single
    // "More..." command is added.
    if (++m_nextFavoriteId > int(Command::LastFavoriteItem))
        AppendMoreItem(current);
    return true;
}

// Restyles the existing menus if the language, style or colour differs from the current one.
// Otherwise they stay untouched, and the result is true either way.
bool CTalMenuBar2::SetStyle(const QString &language, int style, int color)
{
    m_restyling = true;
    if (language != m_style.GetLanguage() || style != m_style.GetStyle() || color != m_style.GetColor()) {
        m_style.SetLanguage(language);
        m_style.SetForceSmall(false);
        m_style.SetStyle(style);
        m_style.SetColor(color);
        m_applyOptionLine = false;
        for (MenuObj *record : std::as_const(m_menus)) {
            if (record->id == Command::FavoritesMenu)
                RestyleFavoritesPopup(record, m_style);
            else
                RestylePopup(record, m_style);
        }
        m_iconSize = GetGuiIconSize(m_style).ToSize();
        m_smallIconSize = QSize(16, 16);
    }
    m_restyling = false;
    return true;
}

void CTalMenuBar2::RestylePopup(MenuObj *record, const GUIStyle &style)
{
    RestyleItems(record, style, false);
}

void CTalMenuBar2::RestyleFavoritesPopup(MenuObj *record, const GUIStyle &style)
{
    RestyleItems(record, style, true);
}

// Builds new picture lists for one menu and points its items at them. The picture for a command is
// found through its entry in m_items; an item without one carries its old pair over.
void CTalMenuBar2::RestyleItems(MenuObj *record, const GUIStyle &style, bool favorites)
{
    if (!record || !record->menu)
        return;
    CTalMenu *menu = record->menu;
    // Copies, since the carried-over pictures are looked up by their old index while the items are
    // already being given new ones.
    const QList<QPixmap> oldLarge = menu->LargeImages();
    const QList<QPixmap> oldSmall = menu->SmallImages();
    QList<QPixmap> large;
    QList<QPixmap> small;
    for (QAction *action : menu->AllItems()) {
        const int image = CTalMenu::ImageIndex(action);
        const int hot = CTalMenu::HotImageIndex(action);
        if (image < 0 || hot < 0)
            continue;
        const int command = CTalMenu::Command(action);
        QList<QPixmap> pictures;
        if (!favorites || isRestyledFavoriteCommand(command)) {
            for (const GUIitem &item : std::as_const(m_items)) {
                if (item.GetId() == command && command != 0) {
                    pictures = Images(item.GetIcon(), style);
                    break;
                }
            }
        }
        bool isLarge = favorites ? true : false;
        if (pictures.isEmpty()) {
            // Pictures that are not restyled keep theirs in the new lists.
            const bool wasLarge = CTalMenu::IsLargeImage(action);
            // The small list of the Favorites menu is not replaced below, so an item with a small
            // picture must keep its present index.
            if (favorites && !wasLarge)
                continue;
            const QList<QPixmap> &old = wasLarge ? oldLarge : oldSmall;
            if (image >= old.size() || hot >= old.size())
                continue;
            pictures = {old.at(image), old.at(hot)};
            isLarge = wasLarge;
        } else if (!favorites) {
            // Outside the Favorites menu the size decides: 16 by 16 goes into the small list, 21
            // by 21 into the large one.
            isLarge = pictures.first().width() > 16 || pictures.first().height() > 16;
        }
        QList<QPixmap> &target = isLarge ? large : small;
        // Pairs sit side by side, normal then hot: the first item of a list gets 0 and 1, the
        // third 4 and 5. A single picture fills both places.
        const int index = int(target.size());
        target.append(pictures.first());
        target.append(pictures.size() > 1 ? pictures.at(1) : pictures.first());
        menu->SetItemImages(action, index, index + 1, isLarge, pictures.first().size());
    }
    menu->ReplaceLargeImages(large);
    if (!favorites)
        menu->ReplaceSmallImages(small);
    menu->SetLargeIcons(!isSmallStyle(style.GetStyle()));
}

QString CTalMenuBar2::GetCommandUrl(int command, WinMsgCom::CFileProperties *record)
{
    if (command >= int(Command::FirstListEntry) && command <= int(Command::LastListEntry))
        return m_shellFavorites.GetCommandUrl(command, record);
    if (command < int(Command::FirstFavoriteItem) || command > int(Command::LastFavoriteItem))
        return {};
    // Until the favourites are read, none of them is in m_items and the id would find nothing.
    FillFavorites();
    for (const GUIitem &item : std::as_const(m_items)) {
        if (item.GetId() == command)
            return item.GetHref();
    }
    return {};
}

bool CTalMenuBar2::OpenByAccessKey(int virtualKey)
{
    for (int i = 0; i < m_menus.size(); ++i) {
        // The position in the bar is posted as a message, so the menu is not opened inside this
        // call. The test for 0 matters because menus without an access key store 0 as well.
        if (virtualKey != 0 && m_menus.at(i)->accessKey == virtualKey)
            return Platform::Messenger::postMessage(handle(), Message::MenuBar::OpenPopup, 0, LParam(i));
    }
    return false;
}

bool CTalMenuBar2::ShowMenuAway(CTalMenu *menu, const QPoint &left, int rightX)
{
    // m_outsideMenu names the menu just while it is being tracked, and is reset before returning.
    m_outsideMenu = menu;
    // In the right half of the desktop the menu opens towards the left.
    if (DialogHelpers::IsCursorInRightHalf())
        menu->TrackPopupMenu(CTalMenu::AlignRight | CTalMenu::RightButton, QPoint(rightX, left.y()), this);
    else
        menu->TrackPopupMenu(CTalMenu::RightButton, left, this);
    m_outsideMenu = nullptr;
    return true;
}

bool CTalMenuBar2::ShowFavoritesMenu(int leftX, int y, int rightX)
{
    CTalMenu *menu = FavoritesMenu();
    if (!menu)
        return false;
    return ShowMenuAway(menu, QPoint(leftX, y), rightX);
}

bool CTalMenuBar2::TrackPopupById(int id, const QPoint &position, int rightX)
{
    CTalMenu *menu = MenuById(id);
    if (!menu)
        return false;
    return ShowMenuAway(menu, position, rightX < 0 ? position.x() : rightX);
}

bool CTalMenuBar2::AddFavorite(const WinMsgCom::CFileProperties *record)
{
    CTalMenu *favorites = FavoritesMenu();
    if (!favorites || !record)
        return false;
    // The record's id is the serial of the folder to add to; if no such folder is registered, the
    // entry goes to the top of the favourites.
    CTalMenu *parent = MenuById(record->GetId().toInt());
    if (!parent)
        parent = favorites;
    const bool minimize = CRegistry::IsMinimizeResource();
    if (record->IsFolder()) {
        CMenuObj::CTalMenuItem entry(QSize(16, 16));
        entry.SetRawText(CTalMenu::AsWritten(record->GetTitle(ShortFolderTitle)));
        entry.SetFlags(CTalMenu::ByPosition);
        entry.SetData(record->GetSerial());
        // A new folder goes where the favourites begin, or first inside another folder. A new file
        // is appended at the end instead.
        const int position = parent == favorites ? m_favoritesStart : 0;
        // With shared pictures on and the folder picture's id already set, no picture is fetched;
        // the id is passed in its place.
        const QPixmap picture = minimize && m_folderIconId.IsSet()
            ? QPixmap()
            : firstPicture(Images(WinMsgCom::CFileProperties::FolderIcon, m_style));
        CTalMenu *folder = parent->InsertPopupItem(position, entry, picture, minimize ? &m_folderIconId : nullptr);
        if (!folder)
            return false;
        RegisterMenu(int(entry.GetData()), folder);
        return true;
    }
    if (m_nextFavoriteId > int(Command::LastFavoriteItem))
        return false;
    GUIitem item;
    item.SetLabel(record->GetName());
    item.SetIcon(WinMsgCom::CFileProperties::FileIcon);
    item.SetHref(record->GetPath(false));
    item.SetId(m_nextFavoriteId);
    FavoritePictures &pictures = favoritePictures();
    if (pictures.added.isNull())
        pictures.added = firstPicture(Images(WinMsgCom::CFileProperties::FileIcon, m_style));
    CMenuObj::CTalMenuItem entry(QSize(16, 16));
    entry.SetRawText(
        CTalMenu::AsWritten(pictures.added.isNull() ? item.GetLabel() : item.GetShortLabel(ShortFavoriteLabel)));
    entry.SetFlags(CTalMenu::ByPosition);
    entry.SetId(item.GetId());
    entry.SetData(record->GetSerial());
    parent->InsertItemRecord(-1, entry, pictures.added, minimize && !pictures.added.isNull() ? &m_itemIconId : nullptr);
    m_items.append(item);
    if (++m_nextFavoriteId > int(Command::LastFavoriteItem))
        AppendMoreItem(parent);
    return true;
}

bool CTalMenuBar2::RenameFavorite(const WinMsgCom::CFileProperties *record)
{
    CTalMenu *favorites = FavoritesMenu();
    if (!favorites || !record)
        return false;
    return favorites->SetItemTextByData(record->GetSerial(), CTalMenu::AsWritten(record->GetTitle(-1)));
}

// Takes the entry out of the menu by serial. Its record in m_items stays and its command id is not
// given out again until the bar is rebuilt.
bool CTalMenuBar2::RemoveFavorite(const WinMsgCom::CFileProperties *record)
{
    CTalMenu *favorites = FavoritesMenu();
    if (!favorites || !record)
        return false;
    return favorites->DeleteItemByData(record->GetSerial());
}

bool CTalMenuBar2::SetFavoriteIcon(const IconObjectEx::SiteIcon *record)
{
    // Keeps the icon without reading the favourites, so that an arriving site icon does not force
    // the delayed work. A later icon for the same serial replaces the earlier one.
    if (m_unfilledFavorites && record) {
        m_waitingIcons.insert(qint64(record->GetItem()), record->GetIcon());
        return true;
    }
    CTalMenu *favorites = FavoritesMenu();
    if (!favorites || !record)
        return false;
    return favorites->SetItemIconByData(qint64(record->GetItem()), QPixmap::fromImage(record->GetIcon()));
}

// Handles the style message itself and leaves the others to the base class. The result is 0 if the
// parameter yields no record and 1 once the style was passed on.
LResult CTalMenuBar2::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    if (msg != Message::Bars::MenuStyle)
        return CTalMenuBar::messageProc(msg, wParam, lParam);
    const WinMsgCom::TakenRecord style(Message::Bars::MenuStyle, lParam);
    if (!style)
        return 0;
    style->SetLargeIcons(false);
    SetStyle(style->GetLanguage(), style->GetStyle(), style->GetColor());
    return 1;
}

// If creation or building fails, the unique_ptr deletes the unfinished bar. A bar that is returned
// must be destroyed before its parent, because Qt would otherwise delete the child too.
std::unique_ptr<CTalMenuBar2> CTalMenuBar2::Make(QWidget *parent)
{
    auto bar = std::make_unique<CTalMenuBar2>(parent);
    if (!bar->Create(parent) || !bar->Rebuild())
        return nullptr;
    return bar;
}
