#pragma once

#include "gui/CMenuObj.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMenu>
#include <QPixmap>

#include <deque>
#include <memory>

class QActionGroup;

// The program's menu. Items carry a command id and a caller's data value
// (a favourite's serial); their pictures come from an icon map and two image
// lists (large and small) that a menu shares with its submenus; items can be
// checked, radio-checked or marked (bold, framed picture). CTalMenuStyle
// draws them. While any of these menus is open the program-wide tracking
// flag (MenuTracking) is set.
class CTalMenu : public QMenu
{
    Q_OBJECT
public:
    // Flags of TrackPopupMenu: where the point lies on the menu.
    enum TrackFlag : int {
        AlignLeft = 0x0,
        RightButton = 0x2,
        AlignRight = 0x8,
        AlignBottom = 0x20,
    };
    // Placements of TrackPopupAt around a rectangle.
    enum Placement : int {
        BelowFromLeft = 0,
        BelowFromRight = 1,
        AboveFromLeft = 2,
        AboveFromRight = 3,
        LeftFromTop = 4,
        LeftFromBottom = 5,
        RightFromTop = 6,
        RightFromBottom = 7,
        AboveTowardsCursor = 8,
        BesideTowardsCursor = 9,
    };
    // An item given by its position rather than by its command.
    static constexpr quint32 ByPosition = 0x400;

    // The cursor with which nested menus are built: a stack of menus, the
    // last one pushed (current) and the menu that takes the next items.
    class MenuPtr
    {
    public:
        // Pushes the menu and makes it current.
        void Push(CTalMenu *menu);
        // False with fewer than two entries; else drops the top and makes
        // the new top current.
        bool Pop();
        void SetMenu(CTalMenu *menu) { m_menu = menu; }
        CTalMenu *GetMenu() const { return m_menu; }
        CTalMenu *GetCurrent() const { return m_current; }
        // Current and menu become null; the stack stays.
        void Reset();

    private:
        std::deque<CTalMenu *> m_stack;
        CTalMenu *m_current = nullptr;
        CTalMenu *m_menu = nullptr;
    };

    // Where TrackPopupAt opens a menu: the point and how the menu lies on it.
    struct PopupPlace
    {
        QPoint point;
        int flags = RightButton;
    };

    explicit CTalMenu(bool largeIcons = false, QWidget *parent = nullptr);
    ~CTalMenu() override;

    // Empties the menu and gives it a fresh icon map and image lists.
    bool Create(const QSize &largeIconSize, const QSize &smallIconSize, const QSize &itemSize);
    void SetLargeIcons(bool large) { m_largeIcons = large; }
    bool IsLargeIcons() const { return m_largeIcons; }
    void SetItemSize(const QSize &size) { m_itemSize = size; }
    QSize GetItemSize() const { return m_itemSize; }
    void SetIconMargins(int padX, int padY, int offset);
    int IconPadX() const { return m_iconPadX; }
    int IconPadY() const { return m_iconPadY; }
    int IconOffset() const { return m_iconOffset; }

    // Position -1 appends. images: the normal and (optionally) the hot
    // picture. Given an icon record whose indices are set, its images are
    // used and none is added; otherwise the pictures are registered under
    // the command and the record (when given) gets a copy of the entry.
    QAction *InsertItem(int position, const QString &text, int command, const QList<QPixmap> &images = {},
                        CMenuObj::IconID *iconId = nullptr);
    // A submenu sharing this menu's icon map and image lists; null on failure.
    CTalMenu *InsertPopup(const QString &text, int position, const QList<QPixmap> &images = {},
                          CMenuObj::IconID *iconId = nullptr);
    QAction *InsertItemRecord(int position, const CMenuObj::CTalMenuItem &item, const QPixmap &picture = {},
                              CMenuObj::IconID *iconId = nullptr);
    CTalMenu *InsertPopupItem(int position, const CMenuObj::CTalMenuItem &item, const QPixmap &picture = {},
                              CMenuObj::IconID *iconId = nullptr);
    // Inserts before the item of a command, searching submenus; null when none holds it.
    QAction *InsertBeforeCommand(int command, const QString &text, int newCommand);
    // A plain separator at the end, or at the top.
    QAction *AddSeparator(bool atEnd = true);

    // Registers or replaces the pictures of a command (or of a submenu's
    // key); without an icon size the first picture's size counts.
    void SetItemIcon(qint64 key, const QList<QPixmap> &images, const QSize &iconSize = {});
    // The icon map's entry of a key; a reset record when there is none.
    CMenuObj::IconID GetIconID(qint64 key) const;
    // Lines the accelerator texts up: every text becomes its label and its
    // accelerator joined by one tab. The menu gives the accelerators their
    // own column, so labels are never padded and repeated runs change nothing.
    void AlignAccelerators();

    bool EnableItem(int command, bool enable);
    // Checks with a check mark; an item already made a radio item keeps its bullet.
    bool CheckItem(int command, bool check);
    // Checks the command with a radio bullet and clears the others of first..last.
    bool CheckRadioItem(int first, int last, int command);
    // Draws the item at a position (or of a command) in bold with a framed picture.
    bool MarkItemChecked(int item, bool byPosition = false);
    bool IsItemMarked(int command) const;

    // The menu (this or a submenu) that holds the command; position gets its index.
    CTalMenu *FindCommandMenu(int command, int *position = nullptr);
    QAction *FindCommand(int command) const;
    // This menu's own items only; index gets the position.
    bool FindItemById(int command, int *index = nullptr) const;
    // Case-insensitive, in the user's language.
    bool FindItemByText(const QString &text, int *index = nullptr) const;
    // The item whose data equals data, in this menu or below it.
    QAction *FindItemByData(qint64 data) const;
    // By position in this menu, or by command anywhere below it.
    bool GetItemText(int item, QString *text, quint32 flags) const;
    // The text is data (a favourite's title) and is shown as it is.
    bool SetItemTextByData(qint64 data, const QString &text);
    bool SetItemIconByData(qint64 data, const QPixmap &picture);
    bool DeleteItemByData(qint64 data);
    // By command (searching submenus) or, with ByPosition, by position; a
    // submenu goes with its item.
    bool DeleteMenu(int item, quint32 flags);
    // Removes every item and submenu; the menu can be created again.
    void DestroyItems();
    int ItemCount() const { return int(actions().size()); }

    // Runs the menu with the point placed as the flags say and answers the
    // chosen command, 0 when it was dismissed.
    int TrackPopupMenu(int flags, const QPoint &point, QWidget *owner = nullptr);
    // Runs the menu at a placement round the rectangle (screen coordinates,
    // or the owner's with clientCoordinates); a null rectangle opens it at
    // the cursor. The chosen command arrives as commandChosen. False when
    // there is no menu to show.
    static bool TrackPopupAt(CTalMenu *menu, int placement, const QRect *rect, QWidget *owner = nullptr,
                             bool clientCoordinates = false);
    static PopupPlace PlacePopup(int placement, const QRect *rect, const QPoint &cursor, const QRect &desktop);
    // Where a menu of that size lies for a point and its flags.
    static QPoint TopLeftFor(const QPoint &point, int flags, const QSize &size);
    // A program menu is open.
    static bool IsTracking();
    // The top of the menu chain this menu belongs to.
    CTalMenu *RootMenu();

    // The check mark (image 0) and radio bullet (image 1) every menu draws,
    // in the small (16) and large (21) size; empty until the toolbar panel
    // fills them.
    static QList<QPixmap> &GetLargeCheckImages();
    static QList<QPixmap> &GetSmallCheckImages();

    // The picture lists shared by a menu and its submenus.
    const QList<QPixmap> &LargeImages() const { return m_shared->large; }
    const QList<QPixmap> &SmallImages() const { return m_shared->small; }
    // Replaces a list by a copy and shows every item's picture from it again.
    void ReplaceLargeImages(const QList<QPixmap> &images);
    void ReplaceSmallImages(const QList<QPixmap> &images);
    // Every item of this menu and its submenus, in order.
    QList<QAction *> AllItems() const;

    // Data shown as an item's text as it is written: a menu reads "&" as the
    // mark of an item's shortcut key, so it is doubled, and none is taken.
    static QString AsWritten(QString text);

    // What each item carries.
    static int Command(const QAction *action);
    static qint64 Serial(const QAction *action);
    static int ImageIndex(const QAction *action);
    static int HotImageIndex(const QAction *action);
    static bool IsLargeImage(const QAction *action);
    static bool IsMarked(const QAction *action);
    static bool HasIcon(const QAction *action);
    // The kind CheckItem or CheckRadioItem recorded for an item: CheckMark,
    // RadioBullet, or NoMark for one never checked through them.
    enum CheckKind { NoMark, CheckMark, RadioBullet };
    CheckKind CheckKindOf(const QAction *action) const;
    // Gives an item new picture indices and shows them.
    void SetItemImages(QAction *action, int image, int hotImage, bool large, const QSize &size);

signals:
    // An item of this menu or of one below it was chosen; emitted by the root menu only.
    void commandChosen(int command);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Shared
    {
        QList<QPixmap> large;
        QList<QPixmap> small;
        QHash<qint64, CMenuObj::IconID> iconMap;
    };

    CTalMenu(std::shared_ptr<Shared> shared, bool largeIcons, QWidget *parent);
    QAction *Place(int position, QAction *action);
    void ApplyPictures(QAction *action, qint64 key, const QList<QPixmap> &images, CMenuObj::IconID *iconId);
    void AddItemIcon(qint64 key, const QList<QPixmap> &images, const QSize &iconSize, CMenuObj::IconID *iconId);
    bool SharesImages(const CMenuObj::IconID &entry) const;
    void RefreshIcon(QAction *action) const;
    void RefreshAllIcons();
    CTalMenu *NewSubmenu(const QString &title);
    CTalMenu *InsertSubmenu(int position, const QString &title, const QList<QPixmap> &images,
                            CMenuObj::IconID *iconId);
    static const CMenuObj::IconID *EntryOf(const QAction *action);
    void EndTracking();

    std::shared_ptr<Shared> m_shared;
    bool m_largeIcons = false;
    QSize m_largeSize{24, 24};
    QSize m_smallSize{16, 16};
    QSize m_itemSize{16, 16};
    int m_iconPadX = 3;
    int m_iconPadY = 3;
    int m_iconOffset = 1;
    // Command id to its mark: false a check mark, true a radio bullet.
    QMap<int, bool> m_checkMap;
    QHash<int, QActionGroup *> m_radioGroups;
    bool m_tracked = false;
};
