/*
 * Builds popup menus from actions that carry a command number, an optional serial and an optional
 * picture key, then places and runs them. A root menu and the submenus it creates hold one Shared
 * object, with a map from key to picture indices and the two picture lists those indices point
 * into. Inserted items pass through Place, which wires their choice to the root's commandChosen
 * signal, and then through ApplyPictures, which records the picture and rebuilds the action's
 * icon. Create throws away items and pictures, so it belongs before filling. Searches by command,
 * text or serial lie under the later editing calls.
 */
#include "gui/CTalMenu.h"

#include "controls/DialogHelpers.h"
#include "core/windows/MenuTracking.h"
#include "gui/CTalMenuStyle.h"

#include <QActionGroup>
#include <QCursor>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <optional>

namespace {

// Dynamic property names on the actions; the command number itself sits in QAction::data, so these
// hold only what goes beyond it.
const char kSerial[] = "talSerial";
const char kIconKey[] = "talIconKey";
const char kMarked[] = "talMarked";

// Pictures wider or taller than this go into the large list.
constexpr int SmallSide = 16;

QSize orSize(const QSize &size, const QSize &fallback)
{
    return size.isValid() && !size.isEmpty() ? size : fallback;
}

// A submenu's key in the icon map: its address, unique while it lives.
qint64 keyOf(const QMenu *submenu)
{
    return qint64(reinterpret_cast<quintptr>(submenu));
}

} // namespace

// Keeps the current menu equal to the top of the stack.
void CTalMenu::MenuPtr::Push(CTalMenu *menu)
{
    m_stack.push_back(menu);
    m_current = menu;
}

// The bottom entry is never popped: with fewer than two menus there is no outer one to return to,
// and the call fails without changing anything.
bool CTalMenu::MenuPtr::Pop()
{
    if (m_stack.size() < 2)
        return false;
    m_stack.pop_back();
    if (!m_stack.back())
        return false;
    m_current = m_stack.back();
    return true;
}

void CTalMenu::MenuPtr::Reset()
{
    m_current = nullptr;
    m_menu = nullptr;
}

CTalMenu::CTalMenu(bool largeIcons, QWidget *parent)
    : CTalMenu(std::make_shared<Shared>(), largeIcons, parent)
{
}

// Submenus come through here with their parent's Shared, while the public constructor starts a new
// one. The style is set per menu because a widget's own style is not passed on to its children.
CTalMenu::CTalMenu(std::shared_ptr<Shared> shared, bool largeIcons, QWidget *parent)
    : QMenu(parent), m_shared(std::move(shared)), m_largeIcons(largeIcons)
{
    setStyle(CTalMenuStyle::Instance());
    // Menus measure and draw in the program's dialog font, not the desktop's
    // menu font: every property is taken, none left to the menu class's font.
    QFont font = DialogHelpers::DefaultFont();
    font.setResolveMask(QFont::AllPropertiesResolved);
    setFont(font);
}

CTalMenu::~CTalMenu()
{
    // A menu deleted while open gets no hide event any more.
    EndTracking();
}

bool CTalMenu::Create(const QSize &largeIconSize, const QSize &smallIconSize, const QSize &itemSize)
{
    // The old items go before Shared is replaced: submenus created here hold the old object, and
    // RootMenu treats a menu with a different Shared as the root of another tree.
    DestroyItems();
    m_shared = std::make_shared<Shared>();
    m_largeSize = largeIconSize;
    m_smallSize = smallIconSize;
    m_itemSize = orSize(itemSize, m_largeIcons ? largeIconSize : smallIconSize);
    return true;
}

void CTalMenu::SetIconMargins(int padX, int padY, int offset)
{
    m_iconPadX = padX;
    m_iconPadY = padY;
    m_iconOffset = offset;
    update();
}

// Climbs the parent widgets only while they share the same picture store, so a menu that merely
// has another CTalMenu as its parent stays its own root.
CTalMenu *CTalMenu::RootMenu()
{
    CTalMenu *root = this;
    while (auto *parentMenu = qobject_cast<CTalMenu *>(root->parentWidget())) {
        if (parentMenu->m_shared != root->m_shared)
            break;
        root = parentMenu;
    }
    return root;
}

QAction *CTalMenu::Place(int position, QAction *action)
{
    // Each choice reaches the root once, however the menu was opened.
    if (!action->menu()) {
        // The command is read from the action when it is triggered, so a number changed after
        // insertion is the one reported. Submenu entries are left out, as opening one is no
        // choice.
        connect(action, &QAction::triggered, this, [this, action] {
            emit RootMenu()->commandChosen(Command(action));
        });
    }
    const QList<QAction *> items = actions();
    // A position outside the list, such as -1 or the item count, appends; otherwise the new action
    // goes in front of the item now there.
    if (position < 0 || position >= items.size())
        addAction(action);
    else
        insertAction(items.at(position), action);
    return action;
}

QAction *CTalMenu::InsertItem(int position, const QString &text, int command, const QList<QPixmap> &images,
                              CMenuObj::IconID *iconId)
{
    CMenuObj::CTalMenuItem item(m_itemSize);
    item.SetText(text);
    item.SetId(command);
    // The item goes in without a picture first, because the record form takes a single pixmap
    // while the list here may also hold a hot one. Command 0 comes back as a separator and gets no
    // picture.
    QAction *action = InsertItemRecord(position, item, {}, nullptr);
    if (!action->isSeparator())
        ApplyPictures(action, command, images, iconId);
    return action;
}

QAction *CTalMenu::InsertItemRecord(int position, const CMenuObj::CTalMenuItem &item, const QPixmap &picture,
                                    CMenuObj::IconID *iconId)
{
    // Command 0 gives a separator, whatever the record says.
    if (item.GetId() == 0) {
        auto *separator = new QAction(this);
        separator->setSeparator(true);
        separator->setData(0);
        return Place(position, separator);
    }
    auto *action = new QAction(CMenuObj::CTalMenuItem::ShownText(item.GetText()), this);
    action->setData(item.GetId());
    action->setProperty(kSerial, item.GetData());
    Place(position, action);
    ApplyPictures(action, item.GetId(), picture.isNull() ? QList<QPixmap>{} : QList<QPixmap>{picture}, iconId);
    // Marked by position, not by command: the same number may occur earlier in the tree, and a
    // search would then mark that item instead.
    if (item.IsMarked())
        MarkItemChecked(int(actions().indexOf(action)), true);
    return action;
}

// Passes on sizes and margins as they are now; a later SetIconMargins on the parent does not reach
// submenus already made.
CTalMenu *CTalMenu::NewSubmenu(const QString &title)
{
    auto *submenu = new CTalMenu(m_shared, m_largeIcons, this);
    submenu->m_largeSize = m_largeSize;
    submenu->m_smallSize = m_smallSize;
    submenu->m_itemSize = m_itemSize;
    submenu->SetIconMargins(m_iconPadX, m_iconPadY, m_iconOffset);
    submenu->setTitle(title);
    return submenu;
}

CTalMenu *CTalMenu::InsertSubmenu(int position, const QString &title, const QList<QPixmap> &images,
                                  CMenuObj::IconID *iconId)
{
    CTalMenu *submenu = NewSubmenu(title);
    QAction *action = submenu->menuAction();
    // A submenu entry has command 0, which FindCommandMenu refuses, so it cannot be mistaken for a
    // real command. Its picture is keyed by the submenu's address instead.
    action->setData(0);
    Place(position, action);
    ApplyPictures(action, keyOf(submenu), images, iconId);
    AlignAccelerators();
    return submenu;
}

CTalMenu *CTalMenu::InsertPopup(const QString &text, int position, const QList<QPixmap> &images,
                                CMenuObj::IconID *iconId)
{
    return InsertSubmenu(position, CMenuObj::CTalMenuItem::UnescapeTabs(text), images, iconId);
}

CTalMenu *CTalMenu::InsertPopupItem(int position, const CMenuObj::CTalMenuItem &item, const QPixmap &picture,
                                    CMenuObj::IconID *iconId)
{
    CTalMenu *submenu = InsertSubmenu(position, item.GetText(),
                                      picture.isNull() ? QList<QPixmap>{} : QList<QPixmap>{picture}, iconId);
    submenu->menuAction()->setProperty(kSerial, item.GetData());
    return submenu;
}

// The command may sit in a submenu; the new item then goes into that submenu, since the position
// found counts within the holder and not within this menu.
QAction *CTalMenu::InsertBeforeCommand(int command, const QString &text, int newCommand)
{
    int position = -1;
    CTalMenu *holder = FindCommandMenu(command, &position);
    if (!holder)
        return nullptr;
    return holder->InsertItem(position, text, newCommand);
}

QAction *CTalMenu::AddSeparator(bool atEnd)
{
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    separator->setData(0);
    const QList<QAction *> items = actions();
    if (atEnd || items.isEmpty())
        addAction(separator);
    else
        insertAction(items.first(), separator);
    return separator;
}

// Sets the key property only when there is a picture to show. Items without it are passed over by
// RefreshAllIcons, so an icon given to them directly would survive a refresh.
void CTalMenu::ApplyPictures(QAction *action, qint64 key, const QList<QPixmap> &images, CMenuObj::IconID *iconId)
{
    const bool given = iconId && iconId->IsSet();
    if (!given && (images.isEmpty() || images.first().isNull()))
        return;
    action->setProperty(kIconKey, key);
    AddItemIcon(key, images, images.isEmpty() ? QSize() : images.first().size(), iconId);
    RefreshIcon(action);
}

// Tells whether another key points at one of this entry's pictures. Indices are compared only
// within the same list, as index 3 of the small list and index 3 of the large one are different
// pictures.
bool CTalMenu::SharesImages(const CMenuObj::IconID &entry) const
{
    for (const CMenuObj::IconID &other : std::as_const(m_shared->iconMap)) {
        if (other.key != entry.key && other.large == entry.large
            && (other.image == entry.image || other.hotImage == entry.image || other.image == entry.hotImage
                || other.hotImage == entry.hotImage)) {
            return true;
        }
    }
    return false;
}

// Records the pictures for a key: a set iconId is stored as it is, a known key has its pictures
// replaced, and a new key has them appended. An iconId that is not set receives the resulting
// entry, so the caller can pass it on to another item.
void CTalMenu::AddItemIcon(qint64 key, const QList<QPixmap> &images, const QSize &iconSize, CMenuObj::IconID *iconId)
{
    // Reuses pictures already in the lists, so several keys can point at one index; the images
    // argument is ignored here. This sharing is what SharesImages looks for before a picture is
    // overwritten.
    if (iconId && iconId->IsSet()) {
        iconId->key = key;
        m_shared->iconMap.insert(key, *iconId);
        return;
    }
    if (images.isEmpty() || images.first().isNull())
        return;
    const QPixmap &normal = images.first();
    const QPixmap hot = images.size() > 1 && !images.at(1).isNull() ? images.at(1) : QPixmap();
    const QSize size = orSize(iconSize, m_itemSize);
    auto existing = m_shared->iconMap.find(key);
    if (existing != m_shared->iconMap.end()) {
        CMenuObj::IconID &entry = *existing;
        entry.size = size;
        // A known key stays in the list it first went into, whatever the new size, because its
        // indices count within that list.
        QList<QPixmap> &list = entry.large ? m_shared->large : m_shared->small;
        // Pictures another key shows too stay; this key gets its own.
        if (SharesImages(entry) || entry.image < 0 || entry.image >= list.size()) {
            entry.image = int(list.size());
            list.append(normal);
            entry.hotImage = entry.image;
        } else {
            list[entry.image] = normal;
        }
        // Equal indices mean the entry had no hot picture of its own, so a new one needs its own
        // slot; writing it in place would replace the normal picture too.
        if (!hot.isNull() && entry.hotImage == entry.image) {
            entry.hotImage = int(list.size());
            list.append(hot);
        } else if (entry.hotImage >= 0 && entry.hotImage < list.size()) {
            list[entry.hotImage] = hot.isNull() ? normal : hot;
        }
        if (iconId)
            *iconId = entry;
        // Actions hold icons built from the earlier pixmaps, so changing the list alone would not
        // show; items with the same key elsewhere in the tree need it as well.
        RefreshAllIcons();
        return;
    }
    CMenuObj::IconID entry;
    entry.key = key;
    entry.size = size;
    // 16 by 16 is still small, 17 by 16 is large. With three pictures in the chosen list, a normal
    // and hot pair takes indices 3 and 4; without a hot one, both indices are 3.
    entry.large = size.width() > SmallSide || size.height() > SmallSide;
    QList<QPixmap> &list = entry.large ? m_shared->large : m_shared->small;
    entry.image = int(list.size());
    list.append(normal);
    entry.hotImage = entry.image;
    if (!hot.isNull()) {
        entry.hotImage = int(list.size());
        list.append(hot);
    }
    m_shared->iconMap.insert(key, entry);
    if (iconId)
        *iconId = entry;
}

// Reaches the whole tree from the root, whichever menu it is called on. Submenu entries are
// matched by address, as their command is 0, and other items by command.
void CTalMenu::SetItemIcon(qint64 key, const QList<QPixmap> &images, const QSize &iconSize)
{
    const QSize pictureSize = images.isEmpty() ? QSize() : images.first().size();
    AddItemIcon(key, images, orSize(iconSize, pictureSize), nullptr);
    for (QAction *action : RootMenu()->AllItems()) {
        const bool isKey = action->menu() ? keyOf(action->menu()) == key : Command(action) == key;
        if (isKey && !action->isSeparator()) {
            action->setProperty(kIconKey, key);
            RefreshIcon(action);
        }
    }
}

CMenuObj::IconID CTalMenu::GetIconID(qint64 key) const
{
    return m_shared->iconMap.value(key);
}

// Points an item at pictures already in the lists instead of adding any. The indices are not
// checked here; RefreshIcon shows no icon for a normal index outside the list.
void CTalMenu::SetItemImages(QAction *action, int image, int hotImage, bool large, const QSize &size)
{
    const QVariant stored = action->property(kIconKey);
    const qint64 key = stored.isValid() ? stored.toLongLong() : qint64(Command(action));
    CMenuObj::IconID entry;
    entry.key = key;
    entry.image = image;
    entry.hotImage = hotImage;
    entry.large = large;
    entry.size = size;
    m_shared->iconMap.insert(key, entry);
    action->setProperty(kIconKey, key);
    RefreshIcon(action);
}

// Finds the entry through the menu that is the action's parent, which is why inserted actions are
// created with a menu as parent. The result points into the shared map, so use it before the map
// changes.
const CMenuObj::IconID *CTalMenu::EntryOf(const QAction *action)
{
    const QVariant key = action ? action->property(kIconKey) : QVariant();
    const auto *menu = action ? qobject_cast<const CTalMenu *>(action->parent()) : nullptr;
    if (!key.isValid() || !menu)
        return nullptr;
    auto found = menu->m_shared->iconMap.constFind(key.toLongLong());
    return found == menu->m_shared->iconMap.constEnd() ? nullptr : &*found;
}

void CTalMenu::RefreshIcon(QAction *action) const
{
    const CMenuObj::IconID *entry = EntryOf(action);
    const QList<QPixmap> &list = entry && entry->large ? m_shared->large : m_shared->small;
    // Indices can outlive their pictures, since the Replace calls may install a shorter list; such
    // an item loses its icon instead of reading past the end.
    if (!entry || entry->image < 0 || entry->image >= list.size()) {
        action->setIcon(QIcon());
        return;
    }
    QIcon icon(list.at(entry->image));
    if (entry->hotImage >= 0 && entry->hotImage < list.size())
        icon.addPixmap(list.at(entry->hotImage), QIcon::Active);
    action->setIcon(icon);
}

void CTalMenu::RefreshAllIcons()
{
    for (QAction *action : RootMenu()->AllItems()) {
        if (action->property(kIconKey).isValid())
            RefreshIcon(action);
    }
}

// The map is kept, so the new list must use the same order: an item at index 2 shows the third new
// picture, or none if the list is shorter. ReplaceSmallImages follows the same rule.
void CTalMenu::ReplaceLargeImages(const QList<QPixmap> &images)
{
    m_shared->large = images;
    RefreshAllIcons();
}

void CTalMenu::ReplaceSmallImages(const QList<QPixmap> &images)
{
    m_shared->small = images;
    RefreshAllIcons();
}

// Drops spaces at the end of the label in front of the tab, so they do not widen the label column
// that Qt lays out before the shortcuts.
void CTalMenu::AlignAccelerators()
{
    for (QAction *action : actions()) {
        const QString text = action->text();
        if (action->isSeparator() || !text.contains(QLatin1Char('\t')))
            continue;
        const QString label = CMenuObj::CTalMenuItem::LabelOf(text);
        qsizetype end = label.size();
        while (end > 0 && label.at(end - 1) == QLatin1Char(' '))
            --end;
        const QString aligned = label.left(end) + QLatin1Char('\t') + CMenuObj::CTalMenuItem::AcceleratorOf(text);
        if (aligned != text)
            action->setText(aligned);
    }
}

// Lists each submenu's entry directly before its contents, separators included. Submenus that are
// not CTalMenu are listed but not entered.
QList<QAction *> CTalMenu::AllItems() const
{
    QList<QAction *> all;
    for (QAction *action : actions()) {
        all.append(action);
        if (auto *submenu = qobject_cast<CTalMenu *>(action->menu()))
            all.append(submenu->AllItems());
    }
    return all;
}

// Returns the menu that directly holds the command, with the position counted in that menu. For
// items 10, a submenu of 20 and 30, then 40: command 30 gives the submenu and position 1, command
// 40 gives this menu and position 2. Command 0 returns null and leaves the position untouched;
// other misses set it to -1.
CTalMenu *CTalMenu::FindCommandMenu(int command, int *position)
{
    if (command == 0)
        return nullptr;
    // Positions in order: a submenu is searched before the positions after it.
    const QList<QAction *> items = actions();
    for (int i = 0; i < items.size(); ++i) {
        QAction *action = items.at(i);
        if (auto *submenu = qobject_cast<CTalMenu *>(action->menu())) {
            if (CTalMenu *holder = submenu->FindCommandMenu(command, position))
                return holder;
        }
        if (!action->isSeparator() && Command(action) == command) {
            if (position)
                *position = i;
            return this;
        }
    }
    if (position)
        *position = -1;
    return nullptr;
}

QAction *CTalMenu::FindCommand(int command) const
{
    int position = -1;
    CTalMenu *holder = const_cast<CTalMenu *>(this)->FindCommandMenu(command, &position);
    return holder ? holder->actions().at(position) : nullptr;
}

// Looks at this level only, unlike FindCommand, and leaves the index untouched when nothing
// matches.
bool CTalMenu::FindItemById(int command, int *index) const
{
    const QList<QAction *> items = actions();
    for (int i = 0; i < items.size(); ++i) {
        if (!items.at(i)->isSeparator() && Command(items.at(i)) == command) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

// Compares the whole stored text without regard to case, so ampersands and a shortcut after the
// tab must be in the wanted text too. Submenus are not searched.
bool CTalMenu::FindItemByText(const QString &text, int *index) const
{
    const QString wanted = text.toLower();
    const QList<QAction *> items = actions();
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i)->isSeparator())
            continue;
        if (QString::localeAwareCompare(items.at(i)->text().toLower(), wanted) == 0) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

QAction *CTalMenu::FindItemByData(qint64 data) const
{
    // Serial gives 0 for actions without the property, so a search for 0 would hit the first item
    // that has none.
    if (data == 0)
        return nullptr;
    for (QAction *action : AllItems()) {
        if (Serial(action) == data)
            return action;
    }
    return nullptr;
}

// A position counts in this menu alone and a separator there fails; a command is sought through
// the submenus too. The text pointer may be null to ask only whether the item exists.
bool CTalMenu::GetItemText(int item, QString *text, quint32 flags) const
{
    if (flags & ByPosition) {
        const QList<QAction *> items = actions();
        if (item < 0 || item >= items.size() || items.at(item)->isSeparator())
            return false;
        if (text)
            *text = items.at(item)->text();
        return true;
    }
    const QAction *action = FindCommand(item);
    if (!action)
        return false;
    if (text)
        *text = action->text();
    return true;
}

bool CTalMenu::EnableItem(int command, bool enable)
{
    QAction *action = FindCommand(command);
    if (!action)
        return false;
    action->setEnabled(enable);
    return true;
}

bool CTalMenu::CheckItem(int command, bool check)
{
    int position = -1;
    CTalMenu *holder = FindCommandMenu(command, &position);
    if (!holder)
        return false;
    // The menu that draws the item keeps its mark.
    if (!holder->m_checkMap.contains(command))
        holder->m_checkMap.insert(command, false);
    QAction *action = holder->actions().at(position);
    action->setCheckable(true);
    action->setChecked(check);
    return true;
}

// Fails without changing anything when the command is outside first to last or not found. Only
// items of the menu that holds the command join in; the same range in other menus is left alone.
bool CTalMenu::CheckRadioItem(int first, int last, int command)
{
    int position = -1;
    CTalMenu *holder = FindCommandMenu(command, &position);
    if (!holder || command < first || command > last)
        return false;
    if (!holder->m_checkMap.contains(command))
        holder->m_checkMap.insert(command, true);
    // Groups are kept by the first number of their range, so repeated calls reuse one group. A
    // first number not seen before yields a null pointer here, which is filled in through the
    // reference.
    QActionGroup *&group = holder->m_radioGroups[first];
    if (!group) {
        group = new QActionGroup(holder);
        group->setExclusive(true);
    }
    for (QAction *action : holder->actions()) {
        const int id = Command(action);
        if (action->isSeparator() || action->menu() || id < first || id > last)
            continue;
        action->setCheckable(true);
        group->addAction(action);
        action->setChecked(id == command);
    }
    return true;
}

// Sets bold type and the marked property, not the checked state, which belongs to CheckItem and
// CheckRadioItem.
bool CTalMenu::MarkItemChecked(int item, bool byPosition)
{
    QAction *action = nullptr;
    if (byPosition)
        action = actions().value(item);
    else
        action = FindCommand(item);
    if (!action || action->isSeparator())
        return false;
    QFont font = action->font();
    font.setBold(true);
    action->setFont(font);
    action->setProperty(kMarked, true);
    return true;
}

bool CTalMenu::IsItemMarked(int command) const
{
    return IsMarked(FindCommand(command));
}

bool CTalMenu::SetItemTextByData(qint64 data, const QString &text)
{
    QAction *action = FindItemByData(data);
    if (!action)
        return false;
    // A submenu's entry takes its text from the submenu's title, so the title is what has to
    // change.
    if (QMenu *submenu = action->menu())
        submenu->setTitle(text);
    else
        action->setText(text);
    return true;
}

bool CTalMenu::SetItemIconByData(qint64 data, const QPixmap &picture)
{
    QAction *action = FindItemByData(data);
    if (!action || picture.isNull())
        return false;
    auto *holder = qobject_cast<CTalMenu *>(action->parent());
    if (!holder)
        holder = this;
    // Scaled to fit 16 by 16 with its proportions kept, so a 64 by 32 picture becomes 16 by 8 and
    // a new entry goes into the small list.
    const QPixmap small = picture.scaled(SmallSide, SmallSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QVariant stored = action->property(kIconKey);
    const qint64 key = stored.isValid() ? stored.toLongLong()
                                        : (action->menu() ? keyOf(action->menu()) : qint64(Command(action)));
    // The key must be on the action before RefreshIcon runs, which finds the entry through it and
    // would otherwise clear the icon.
    action->setProperty(kIconKey, key);
    holder->AddItemIcon(key, {small}, small.size(), nullptr);
    holder->RefreshIcon(action);
    return true;
}

bool CTalMenu::DeleteItemByData(qint64 data)
{
    QAction *action = FindItemByData(data);
    if (!action)
        return false;
    // The submenu owns its entry's action, so deleting the submenu also takes the entry out of
    // this menu; deleting the action as well would free it twice.
    if (QMenu *submenu = action->menu()) {
        delete submenu;
        return true;
    }
    delete action;
    return true;
}

// The position counts in this menu, while a command is also sought in submenus. A submenu entry
// has command 0, so it can be deleted here by position only.
bool CTalMenu::DeleteMenu(int item, quint32 flags)
{
    QAction *action = nullptr;
    if (flags & ByPosition)
        action = actions().value(item);
    else
        action = FindCommand(item);
    if (!action)
        return false;
    if (QMenu *submenu = action->menu()) {
        delete submenu;
        return true;
    }
    delete action;
    return true;
}

void CTalMenu::DestroyItems()
{
    for (QAction *action : actions()) {
        // The loop runs over a copy of the action list, so entries may vanish with their submenus.
        // Submenus with another parent belong elsewhere and are only taken out by clear.
        if (auto *submenu = qobject_cast<CTalMenu *>(action->menu()); submenu && submenu->parent() == this)
            delete submenu;
    }
    clear();
    qDeleteAll(m_radioGroups);
    m_radioGroups.clear();
    m_checkMap.clear();
}

// Turns a placement into a point and the menu corner that goes there. For a rectangle at 100, 200
// of 50 by 20, BelowFromRight gives 150, 221 with AlignRight, and TopLeftFor then puts an 80 wide
// menu at 70, 221. Without a rectangle the cursor is the point.
CTalMenu::PopupPlace CTalMenu::PlacePopup(int placement, const QRect *rect, const QPoint &cursor,
                                           const QRect &desktop)
{
    // The cursor's half of the desktop chooses for placements 8 and 9.
    if (placement == AboveTowardsCursor || placement == BesideTowardsCursor) {
        // The cursor is taken relative to the desktop's left edge: on a screen that starts at
        // 1920, cursor 2400 counts as 480.
        const bool rightHalf = DialogHelpers::IsCursorInRightHalf(cursor.x() - desktop.left(), desktop.width());
        if (placement == AboveTowardsCursor)
            placement = rightHalf ? AboveFromRight : AboveFromLeft;
        else
            placement = rightHalf ? RightFromTop : LeftFromTop;
    }
    static constexpr int flagsOf[] = {
        0, AlignRight, AlignBottom, AlignRight | AlignBottom, AlignRight, AlignRight | AlignBottom, 0, AlignBottom,
    };
    // Also guards the flag table, which is indexed by placement and must keep the order of the
    // eight fixed placements.
    if (placement < BelowFromLeft || placement > RightFromBottom)
        return {cursor, RightButton};
    PopupPlace place{cursor, RightButton | flagsOf[placement]};
    if (!rect)
        return place;
    // Edges as the rectangle's outer lines: right and bottom lie past its last pixel.
    const int left = rect->x();
    const int top = rect->y();
    const int right = rect->x() + rect->width();
    const int bottom = rect->y() + rect->height();
    switch (placement) {
    case BelowFromLeft:
        place.point = {left, bottom + 1};
        break;
    case BelowFromRight:
        place.point = {right, bottom + 1};
        break;
    case AboveFromLeft:
        place.point = {left, top + 1};
        break;
    case AboveFromRight:
        place.point = {right, top + 1};
        break;
    case LeftFromTop:
        place.point = {left - 1, top};
        break;
    case LeftFromBottom:
        place.point = {left - 1, bottom};
        break;
    case RightFromTop:
        place.point = {right + 1, top};
        break;
    case RightFromBottom:
        place.point = {right + 1, bottom};
        break;
    }
    return place;
}

// Qt places a menu by its top left corner, so right and bottom alignment become a shift by the
// menu's size. Other flags have no effect here.
QPoint CTalMenu::TopLeftFor(const QPoint &point, int flags, const QSize &size)
{
    return {point.x() - ((flags & AlignRight) ? size.width() : 0),
            point.y() - ((flags & AlignBottom) ? size.height() : 0)};
}

// Blocks until the menu closes and returns the chosen command, or 0 if it was dismissed. The
// choice is also emitted by the root's commandChosen, so a caller should act on just one of the
// two.
int CTalMenu::TrackPopupMenu(int flags, const QPoint &point, QWidget *owner)
{
    Q_UNUSED(owner);
    QAction *chosen = exec(TopLeftFor(point, flags, sizeHint()));
    return chosen ? Command(chosen) : 0;
}

// True means that the menu was shown, not that something was chosen; the choice arrives through
// commandChosen.
bool CTalMenu::TrackPopupAt(CTalMenu *menu, int placement, const QRect *rect, QWidget *owner, bool clientCoordinates)
{
    if (!menu)
        return false;
    std::optional<QRect> screenRect;
    if (rect) {
        screenRect = *rect;
        // Only the corner is mapped to the screen and the size stays; the work is done on a copy,
        // so the caller's rectangle is unchanged.
        if (clientCoordinates && owner)
            screenRect->moveTopLeft(owner->mapToGlobal(rect->topLeft()));
    }
    const QPoint cursor = QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->availableGeometry() : QRect();
    const PopupPlace place = PlacePopup(placement, screenRect ? &*screenRect : nullptr, cursor, desktop);
    menu->exec(TopLeftFor(place.point, place.flags, menu->sizeHint()));
    return true;
}

bool CTalMenu::IsTracking()
{
    return MenuTracking::IsTracking();
}

// The flag pairs each Begin with one End, however many show and hide events arrive or whether the
// destructor ends the tracking. Each open submenu counts for itself.
void CTalMenu::showEvent(QShowEvent *event)
{
    if (!m_tracked) {
        m_tracked = true;
        MenuTracking::Begin();
    }
    QMenu::showEvent(event);
}

void CTalMenu::hideEvent(QHideEvent *event)
{
    EndTracking();
    QMenu::hideEvent(event);
}

void CTalMenu::EndTracking()
{
    if (!m_tracked)
        return;
    m_tracked = false;
    MenuTracking::End();
}

// One list for the whole program, handed out by reference, so a change shows up for every menu
// that reads it.
QList<QPixmap> &CTalMenu::GetLargeCheckImages()
{
    static QList<QPixmap> images;
    return images;
}

QList<QPixmap> &CTalMenu::GetSmallCheckImages()
{
    static QList<QPixmap> images;
    return images;
}

// Qt takes a single ampersand as the mark of a shortcut letter; R&D is passed as R&&D to be shown
// as R&D.
QString CTalMenu::AsWritten(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

int CTalMenu::Command(const QAction *action)
{
    return action ? action->data().toInt() : 0;
}

qint64 CTalMenu::Serial(const QAction *action)
{
    return action ? action->property(kSerial).toLongLong() : 0;
}

// -1 means that the item has no picture entry, which differs from index 0, the first picture in
// its list.
int CTalMenu::ImageIndex(const QAction *action)
{
    const CMenuObj::IconID *entry = EntryOf(action);
    return entry ? entry->image : -1;
}

int CTalMenu::HotImageIndex(const QAction *action)
{
    const CMenuObj::IconID *entry = EntryOf(action);
    return entry ? entry->hotImage : -1;
}

bool CTalMenu::IsLargeImage(const QAction *action)
{
    const CMenuObj::IconID *entry = EntryOf(action);
    return entry && entry->large;
}

bool CTalMenu::IsMarked(const QAction *action)
{
    return action && action->property(kMarked).toBool();
}

bool CTalMenu::HasIcon(const QAction *action)
{
    return action && !action->icon().isNull();
}

// Knows only marks kept by this menu, so ask the menu that holds the item, not the root. It tells
// the kind of mark; whether it is on is the action's checked state.
CTalMenu::CheckKind CTalMenu::CheckKindOf(const QAction *action) const
{
    const auto found = m_checkMap.constFind(Command(action));
    if (!action || found == m_checkMap.constEnd())
        return NoMark;
    return *found ? RadioBullet : CheckMark;
}
