#pragma once

#include "core/messages/BarMessages.h"
#include "core/messages/CommandIds.h"
#include "core/storage/IXmlParser.h"
#include "gui/CFavouritesMenu.h"
#include "gui/CMenuObj.h"
#include "gui/CTalMenu.h"
#include "gui/CTalMenuBar.h"
#include "gui/GUIitem.h"
#include "gui/GUIStyle.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <functional>

#include <memory>

namespace IconObjectEx {
class SiteIcon;
}

namespace WinMsgCom {
class CFileProperties;
}

// The menu bar the program creates: its menus, submenus and items come from
// the menu section of the GUI database, the user's favourites and the
// desktop's favourites folder are inserted where the section asks, and the
// Favorites menu follows the favourites panel while the program runs.
class CTalMenuBar2 : public CTalMenuBar, public XmlObj::XmlInterface::IXmlParser
{
    Q_OBJECT
public:
    static constexpr int FolderIcon = 485;
    static constexpr int FavoriteIcon = 486;

    // The pictures (normal, hot) of an icon number in a style; empty when
    // the icon has none. Unset, the icon manager gives them.
    using ImageSource = std::function<QList<QPixmap>(int icon, const GUIStyle &style)>;

    // A popup or submenu id, or a favourites folder's serial, and its menu.
    struct MenuPtrID
    {
        int id = 0;
        QPointer<CTalMenu> menu;
    };

    explicit CTalMenuBar2(QWidget *parent = nullptr);
    ~CTalMenuBar2() override;
    // A bar made as a child of parent, created and built; null when it cannot be.
    static std::unique_ptr<CTalMenuBar2> Make(QWidget *parent);

    bool BuildMenus() override;
    void Clear() override;
    bool PumpPending() override;

    virtual void RestylePopup(MenuObj *record, const GUIStyle &style);
    virtual bool SetStyle(const QString &language, int style, int color);
    virtual void RestyleFavoritesPopup(MenuObj *record, const GUIStyle &style);
    // The address a favourites command stands for: 7000-8999 the item's
    // "href", 2260-2560 the desktop favourites entry (record filled); else empty.
    virtual QString GetCommandUrl(int command, WinMsgCom::CFileProperties *record = nullptr);
    virtual bool Load();
    // Replaces only the "<option" line of the menu section and saves the database.
    virtual bool SaveStyle();

    bool OpenByAccessKey(int virtualKey);
    bool ShowFavoritesMenu(int leftX, int y, int rightX);
    // Opens the menu at position (its top-left); in the right half of the
    // screen its right edge goes to rightX instead (position's x when -1).
    bool TrackPopupById(int id, const QPoint &position, int rightX = -1);

    bool AddFavorite(const WinMsgCom::CFileProperties *record);
    bool RenameFavorite(const WinMsgCom::CFileProperties *record);
    bool RemoveFavorite(const WinMsgCom::CFileProperties *record);
    bool SetFavoriteIcon(const IconObjectEx::SiteIcon *record);

    // IXmlParser: the menu section of the GUI database.
    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;
    QString GetBeginTag() const override { return QStringLiteral("<menu id=\"100\""); }
    QString GetEndTag() const override { return QStringLiteral("</menu>"); }
    QString GetItemPrefix() const override { return {}; }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

    const GUIStyle &GetStyle() const { return m_style; }
    const QList<GUIitem> &GetItems() const { return m_items; }
    QSize GetIconSize() const { return m_iconSize; }
    int GetFavoritesStart() const { return m_favoritesStart; }
    // The favourites menu, with the favourites in it.
    CTalMenu *FavoritesMenu();
    // The menu registered under a popup or submenu id or a folder serial.
    CTalMenu *MenuById(int id);
    CFavouritesMenu &ShellFavorites() { return m_shellFavorites; }

    static void SetImageSource(ImageSource source);
    // The desktop favourites folder; empty restores the data folder's own.
    static void SetShellFavoritesFolder(const QString &folder);

private:
    void ParseLine(const QString &line);
    bool CreatePopup(const QString &line);
    bool AddSubMenu(const QString &line);
    bool AddItem(const QString &line);
    void EndSubMenu(const QString &closingTag);
    void EnterMenu(CTalMenu *menu);
    bool AppendSource(const QString &line);
    bool ReadFavoriteLine(const QString &line);
    bool ParseFavoritesSection();
    void FillFavorites();
    CTalMenu *RegisteredMenu(int id) const;
    void AppendMoreItem(CTalMenu *fallback);
    void RegisterMenu(int id, CTalMenu *menu);
    void RestyleItems(MenuObj *record, const GUIStyle &style, bool favorites);
    bool ShowMenuAway(CTalMenu *menu, const QPoint &left, int rightX);
    QList<QPixmap> Images(int icon, const GUIStyle &style) const;
    static int IconOf(const GUIitem &item, const QString &line);
    // A folder line's own icon number; -1 without one.
    static int FolderIconOf(const QString &line);
    QString ItemText(const GUIitem &item, const QString &line) const;

    CTalMenu::MenuPtr m_cursor;
    GUIStyle m_style;
    QStringList m_closingTags;
    QList<GUIitem> m_items;
    bool m_applyOptionLine = true;
    CTalMenu *m_topPopup = nullptr;
    QList<MenuPtrID> m_menuIds;
    CMenuObj::IconID m_folderIconId;
    CMenuObj::IconID m_itemIconId;
    int m_nextFavoriteId = Command::FirstFavoriteItem;
    int m_favoritesStart = -1;
    CFavouritesMenu m_shellFavorites;
    CTalMenu *m_shellFavoritesMenu = nullptr;
    // The menu the stored favourites go into when it is first shown or
    // asked for: thousands of them would hold up every start.
    QPointer<CTalMenu> m_unfilledFavorites;
    // The bar's menu around it at its place in the menu section.
    QPointer<CTalMenu> m_favoritesTopPopup;
    // Site icons that came for favourites not yet in the menu, by serial.
    QHash<qint64, QImage> m_waitingIcons;
    QSize m_smallIconSize{16, 16};
    QSize m_iconSize{21, 21};
    bool m_restyling = false;
};
