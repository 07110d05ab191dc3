#pragma once

#include "gui/CMenuObj.h"

#include <QHash>
#include <QList>
#include <QMenu>
#include <QPixmap>

#include <memory>

class QActionGroup;

// The program's menu: items carry a command id and a serial, pictures come
// from two image lists (large and small) that a menu shares with its
// submenus, and items can be checked, radio-checked or marked in bold.
class CTalMenu : public QMenu
{
    Q_OBJECT
public:
    // Flags of TrackPopupMenu.
    enum TrackFlag : int {
        AlignLeft = 0x0,
        AlignRight = 0x8,
        RightButton = 0x2,
    };
    // Placement of TrackPopupAt: right of the rectangle, at its top.
    static constexpr int RightOfRectTop = 6;
    // The insertion flag that gives a position rather than a command.
    static constexpr quint32 ByPosition = 0x400;

    // The cursor of nested menus while a menu is built: the current menu,
    // the parent and a stack of enclosing menus.
    class MenuPtr
    {
    public:
        // Pushes the menu and makes it the parent.
        void Push(CTalMenu *menu);
        void SetCurrent(CTalMenu *menu) { m_current = menu; }
        CTalMenu *GetCurrent() const { return m_current; }
        CTalMenu *GetParent() const { return m_parent; }
        CTalMenu *Top() const { return m_stack.isEmpty() ? nullptr : m_stack.last(); }
        // Drops the top entry but never the last one; the parent becomes the new top.
        void Pop();
        void Reset();
        int Depth() const { return int(m_stack.size()); }

    private:
        CTalMenu *m_current = nullptr;
        CTalMenu *m_parent = nullptr;
        QList<CTalMenu *> m_stack;
    };

    explicit CTalMenu(bool largeIcons = false, QWidget *parent = nullptr);
    ~CTalMenu() override;

    bool Create(const QSize &largeIconSize, const QSize &smallIconSize, const QSize &itemSize);
    void SetLargeIcons(bool large) { m_largeIcons = large; }
    bool IsLargeIcons() const { return m_largeIcons; }
    void SetItemSize(const QSize &size) { m_itemSize = size; }
    QSize GetItemSize() const { return m_itemSize; }
    void SetIconMargins(int left, int right, int gap);

    // Position -1 appends. images: the normal and (optionally) the hot
    // picture. Given an icon record whose indices are set, its images are
    // used and none is added; otherwise the picture is added and the record
    // (when given) takes its indices.
    QAction *InsertItem(int position, const QString &text, int command, const QList<QPixmap> &images = {},
                        CMenuObj::IconID *iconId = nullptr);
    // A submenu sharing this menu's image lists; null on failure.
    CTalMenu *InsertPopup(const QString &text, int position, const QList<QPixmap> &images = {},
                          CMenuObj::IconID *iconId = nullptr);
    QAction *InsertMenuItem(int position, const CMenuObj::CTalMenuItem &item, const QPixmap &picture = {},
                            CMenuObj::IconID *iconId = nullptr);
    CTalMenu *InsertMenuItemPopup(int position, const CMenuObj::CTalMenuItem &item, const QPixmap &picture = {},
                                  CMenuObj::IconID *iconId = nullptr);
    // Inserts before the item of a command, searching submenus; null when none holds it.
    QAction *InsertBeforeCommand(int command, const QString &text, int newCommand);
    QAction *AddSeparator();

    bool EnableItem(int command, bool enable);
    bool CheckItem(int command, bool check);
    bool CheckRadioItem(int first, int last, int command);
    // Draws the item in bold; marked false clears the mark.
    bool MarkItemChecked(int command, bool marked = true);
    bool IsItemMarked(int command) const;

    // The menu (this or a submenu) that holds the command; position gets its index.
    CTalMenu *FindCommandMenu(int command, int *position = nullptr);
    QAction *FindCommand(int command) const;
    // The item whose serial equals data, in this menu or below it.
    QAction *FindData(qint64 data) const;
    bool DeleteByCommand(int command);
    bool DeleteByPosition(int position);
    bool SetTextByData(qint64 data, const QString &text);
    bool SetIconByData(qint64 data, const QPixmap &picture);
    bool RemoveByData(qint64 data);
    int ItemCount() const { return int(actions().size()); }

    // Runs the menu at the point and answers the chosen command, 0 when it
    // was dismissed. The program-wide tracking flag is set meanwhile.
    int TrackPopupMenu(int flags, const QPoint &point, QWidget *owner = nullptr);
    static int TrackPopupAt(CTalMenu *menu, int placement, const QRect &screenRect, QWidget *owner = nullptr);
    static bool IsTracking() { return s_tracking; }
    // The top of the menu chain this menu belongs to.
    CTalMenu *RootMenu();

    // The picture lists shared by a menu and its submenus.
    const QList<QPixmap> &LargeImages() const { return m_images->large; }
    const QList<QPixmap> &SmallImages() const { return m_images->small; }
    // Replaces a list by a copy and shows every item's picture from it again.
    void ReplaceLargeImages(const QList<QPixmap> &images);
    void ReplaceSmallImages(const QList<QPixmap> &images);
    // Every item record of this menu and its submenus, in order.
    QList<QAction *> AllItems() const;

    // The item record kept on each action.
    static int Command(const QAction *action);
    static qint64 Serial(const QAction *action);
    static int ImageIndex(const QAction *action);
    static int HotImageIndex(const QAction *action);
    static bool IsLargeImage(const QAction *action);
    // Gives an item new picture indices and shows them.
    void SetItemImages(QAction *action, int image, int hotImage, bool large, const QSize &size);

signals:
    // An item of this menu or of one below it was chosen; emitted by the root menu only.
    void commandChosen(int command);

private:
    struct ImageLists
    {
        QList<QPixmap> large;
        QList<QPixmap> small;
    };

    CTalMenu(std::shared_ptr<ImageLists> images, bool largeIcons, QWidget *parent);
    QAction *Place(int position, QAction *action);
    void ApplyPictures(QAction *action, const QList<QPixmap> &images, CMenuObj::IconID *iconId);
    void RefreshIcon(QAction *action) const;
    void RefreshAllIcons();
    CTalMenu *NewSubmenu(const QString &text);

    std::shared_ptr<ImageLists> m_images;
    bool m_largeIcons = false;
    bool m_created = false;
    QSize m_largeSize{24, 24};
    QSize m_smallSize{16, 16};
    QSize m_itemSize{16, 16};
    QHash<int, QActionGroup *> m_radioGroups;

    static bool s_tracking;
};
