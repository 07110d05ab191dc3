#include "gui/CTalMenu.h"

#include <QActionGroup>
#include <QFont>
#include <QIcon>

namespace {

const char kSerial[] = "talSerial";
const char kImage[] = "talImage";
const char kHotImage[] = "talHotImage";
const char kLarge[] = "talLarge";
const char kMarked[] = "talMarked";

// Pictures wider or taller than this go into the large list.
constexpr int SmallSide = 16;

} // namespace

bool CTalMenu::s_tracking = false;

void CTalMenu::MenuPtr::Push(CTalMenu *menu)
{
    m_stack.append(menu);
    m_parent = menu;
}

void CTalMenu::MenuPtr::Pop()
{
    if (m_stack.size() > 1)
        m_stack.removeLast();
    m_parent = Top();
}

void CTalMenu::MenuPtr::Reset()
{
    m_current = nullptr;
    m_parent = nullptr;
    m_stack.clear();
}

CTalMenu::CTalMenu(bool largeIcons, QWidget *parent)
    : CTalMenu(std::make_shared<ImageLists>(), largeIcons, parent)
{
}

CTalMenu::CTalMenu(std::shared_ptr<ImageLists> images, bool largeIcons, QWidget *parent)
    : QMenu(parent), m_images(std::move(images)), m_largeIcons(largeIcons)
{
}

CTalMenu::~CTalMenu() = default;

bool CTalMenu::Create(const QSize &largeIconSize, const QSize &smallIconSize, const QSize &itemSize)
{
    m_largeSize = largeIconSize;
    m_smallSize = smallIconSize;
    m_itemSize = itemSize;
    m_created = true;
    return true;
}

void CTalMenu::SetIconMargins(int left, int right, int gap)
{
    // The style lays out the icon cells; the margins frame the items.
    setContentsMargins(qMax(0, left), qMax(0, gap), qMax(0, right), qMax(0, gap));
}

CTalMenu *CTalMenu::RootMenu()
{
    CTalMenu *root = this;
    while (auto *parentMenu = qobject_cast<CTalMenu *>(root->parentWidget()))
        root = parentMenu;
    return root;
}

QAction *CTalMenu::Place(int position, QAction *action)
{
    // Each choice reaches the root once, however the menu was opened.
    if (!action->menu()) {
        connect(action, &QAction::triggered, this, [this, action] {
            emit RootMenu()->commandChosen(Command(action));
        });
    }
    const QList<QAction *> items = actions();
    if (position < 0 || position >= items.size())
        addAction(action);
    else
        insertAction(items.at(position), action);
    return action;
}

QAction *CTalMenu::InsertItem(int position, const QString &text, int command, const QList<QPixmap> &images,
                              CMenuObj::IconID *iconId)
{
    auto *action = new QAction(text, this);
    action->setData(command);
    ApplyPictures(action, images, iconId);
    return Place(position, action);
}

CTalMenu *CTalMenu::NewSubmenu(const QString &text)
{
    auto *submenu = new CTalMenu(m_images, m_largeIcons, this);
    submenu->Create(m_largeSize, m_smallSize, m_itemSize);
    submenu->setTitle(text);
    return submenu;
}

CTalMenu *CTalMenu::InsertPopup(const QString &text, int position, const QList<QPixmap> &images,
                                CMenuObj::IconID *iconId)
{
    CTalMenu *submenu = NewSubmenu(text);
    QAction *action = submenu->menuAction();
    action->setData(0);
    ApplyPictures(action, images, iconId);
    Place(position, action);
    return submenu;
}

QAction *CTalMenu::InsertMenuItem(int position, const CMenuObj::CTalMenuItem &item, const QPixmap &picture,
                                  CMenuObj::IconID *iconId)
{
    auto *action = new QAction(item.text, this);
    action->setData(item.id);
    action->setProperty(kSerial, item.data);
    ApplyPictures(action, picture.isNull() ? QList<QPixmap>{} : QList<QPixmap>{picture}, iconId);
    return Place(position, action);
}

CTalMenu *CTalMenu::InsertMenuItemPopup(int position, const CMenuObj::CTalMenuItem &item, const QPixmap &picture,
                                        CMenuObj::IconID *iconId)
{
    CTalMenu *submenu = InsertPopup(item.text, position,
                                    picture.isNull() ? QList<QPixmap>{} : QList<QPixmap>{picture}, iconId);
    submenu->menuAction()->setProperty(kSerial, item.data);
    return submenu;
}

QAction *CTalMenu::InsertBeforeCommand(int command, const QString &text, int newCommand)
{
    int position = -1;
    CTalMenu *holder = FindCommandMenu(command, &position);
    if (!holder)
        return nullptr;
    return holder->InsertItem(position, text, newCommand);
}

QAction *CTalMenu::AddSeparator()
{
    QAction *action = addSeparator();
    action->setData(0);
    return action;
}

void CTalMenu::ApplyPictures(QAction *action, const QList<QPixmap> &images, CMenuObj::IconID *iconId)
{
    if (iconId && iconId->IsSet()) {
        SetItemImages(action, iconId->image, iconId->hotImage, iconId->large, iconId->size);
        return;
    }
    if (images.isEmpty() || images.first().isNull())
        return;
    const QPixmap &normal = images.first();
    const QPixmap &hot = images.size() > 1 && !images.at(1).isNull() ? images.at(1) : normal;
    const bool large = normal.width() > SmallSide || normal.height() > SmallSide;
    QList<QPixmap> &list = large ? m_images->large : m_images->small;
    const int image = int(list.size());
    list.append(normal);
    list.append(hot);
    SetItemImages(action, image, image + 1, large, normal.size());
    if (!iconId)
        return;
    iconId->item = Command(action);
    iconId->image = image;
    iconId->hotImage = image + 1;
    iconId->large = large;
    iconId->size = normal.size();
}

void CTalMenu::SetItemImages(QAction *action, int image, int hotImage, bool large, const QSize &size)
{
    Q_UNUSED(size);
    action->setProperty(kImage, image);
    action->setProperty(kHotImage, hotImage);
    action->setProperty(kLarge, large);
    RefreshIcon(action);
}

void CTalMenu::RefreshIcon(QAction *action) const
{
    const QList<QPixmap> &list = IsLargeImage(action) ? m_images->large : m_images->small;
    const int image = ImageIndex(action);
    if (image < 0 || image >= list.size()) {
        action->setIcon(QIcon());
        return;
    }
    QIcon icon(list.at(image));
    const int hot = HotImageIndex(action);
    if (hot >= 0 && hot < list.size())
        icon.addPixmap(list.at(hot), QIcon::Active);
    action->setIcon(icon);
}

void CTalMenu::RefreshAllIcons()
{
    for (QAction *action : AllItems()) {
        if (ImageIndex(action) >= 0)
            RefreshIcon(action);
    }
}

void CTalMenu::ReplaceLargeImages(const QList<QPixmap> &images)
{
    m_images->large = images;
    RefreshAllIcons();
}

void CTalMenu::ReplaceSmallImages(const QList<QPixmap> &images)
{
    m_images->small = images;
    RefreshAllIcons();
}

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

CTalMenu *CTalMenu::FindCommandMenu(int command, int *position)
{
    if (command == 0)
        return nullptr;
    const QList<QAction *> items = actions();
    for (int i = 0; i < items.size(); ++i) {
        if (!items.at(i)->isSeparator() && Command(items.at(i)) == command) {
            if (position)
                *position = i;
            return this;
        }
    }
    for (QAction *action : items) {
        auto *submenu = qobject_cast<CTalMenu *>(action->menu());
        if (!submenu)
            continue;
        if (CTalMenu *holder = submenu->FindCommandMenu(command, position))
            return holder;
    }
    return nullptr;
}

QAction *CTalMenu::FindCommand(int command) const
{
    int position = -1;
    CTalMenu *holder = const_cast<CTalMenu *>(this)->FindCommandMenu(command, &position);
    return holder ? holder->actions().at(position) : nullptr;
}

QAction *CTalMenu::FindData(qint64 data) const
{
    if (data == 0)
        return nullptr;
    for (QAction *action : AllItems()) {
        if (Serial(action) == data)
            return action;
    }
    return nullptr;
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
    QAction *action = FindCommand(command);
    if (!action)
        return false;
    action->setCheckable(true);
    action->setChecked(check);
    return true;
}

bool CTalMenu::CheckRadioItem(int first, int last, int command)
{
    int position = -1;
    CTalMenu *holder = FindCommandMenu(command, &position);
    if (!holder || command < first || command > last)
        return false;
    QActionGroup *&group = holder->m_radioGroups[first];
    if (!group) {
        group = new QActionGroup(holder);
        group->setExclusive(true);
    }
    for (QAction *action : holder->actions()) {
        const int id = Command(action);
        if (action->isSeparator() || id < first || id > last)
            continue;
        action->setCheckable(true);
        group->addAction(action);
        action->setChecked(id == command);
    }
    return true;
}

bool CTalMenu::MarkItemChecked(int command, bool marked)
{
    QAction *action = FindCommand(command);
    if (!action)
        return false;
    QFont font = action->font();
    font.setBold(marked);
    action->setFont(font);
    action->setProperty(kMarked, marked);
    return true;
}

bool CTalMenu::IsItemMarked(int command) const
{
    QAction *action = FindCommand(command);
    return action && action->property(kMarked).toBool();
}

bool CTalMenu::DeleteByCommand(int command)
{
    QAction *action = FindCommand(command);
    if (!action)
        return false;
    delete action;
    return true;
}

bool CTalMenu::DeleteByPosition(int position)
{
    const QList<QAction *> items = actions();
    if (position < 0 || position >= items.size())
        return false;
    QAction *action = items.at(position);
    if (QMenu *submenu = action->menu()) {
        delete submenu;
        return true;
    }
    delete action;
    return true;
}

bool CTalMenu::SetTextByData(qint64 data, const QString &text)
{
    QAction *action = FindData(data);
    if (!action)
        return false;
    action->setText(text);
    return true;
}

bool CTalMenu::SetIconByData(qint64 data, const QPixmap &picture)
{
    QAction *action = FindData(data);
    if (!action || picture.isNull())
        return false;
    auto *holder = qobject_cast<CTalMenu *>(action->parent());
    if (!holder)
        holder = this;
    holder->ApplyPictures(action, {picture.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)}, nullptr);
    return true;
}

bool CTalMenu::RemoveByData(qint64 data)
{
    QAction *action = FindData(data);
    if (!action)
        return false;
    if (QMenu *submenu = action->menu()) {
        delete submenu;
        return true;
    }
    delete action;
    return true;
}

int CTalMenu::TrackPopupMenu(int flags, const QPoint &point, QWidget *owner)
{
    Q_UNUSED(owner);
    QPoint at = point;
    if (flags & AlignRight)
        at.rx() -= sizeHint().width();
    const bool wasTracking = s_tracking;
    s_tracking = true;
    QAction *chosen = exec(at);
    s_tracking = wasTracking;
    return chosen ? Command(chosen) : 0;
}

int CTalMenu::TrackPopupAt(CTalMenu *menu, int placement, const QRect &screenRect, QWidget *owner)
{
    if (!menu)
        return 0;
    const QPoint at = placement == RightOfRectTop ? screenRect.topRight() : screenRect.bottomLeft();
    return menu->TrackPopupMenu(RightButton, at, owner);
}

int CTalMenu::Command(const QAction *action)
{
    return action ? action->data().toInt() : 0;
}

qint64 CTalMenu::Serial(const QAction *action)
{
    return action ? action->property(kSerial).toLongLong() : 0;
}

int CTalMenu::ImageIndex(const QAction *action)
{
    const QVariant value = action->property(kImage);
    return value.isValid() ? value.toInt() : -1;
}

int CTalMenu::HotImageIndex(const QAction *action)
{
    const QVariant value = action->property(kHotImage);
    return value.isValid() ? value.toInt() : -1;
}

bool CTalMenu::IsLargeImage(const QAction *action)
{
    return action->property(kLarge).toBool();
}
