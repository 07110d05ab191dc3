#pragma once

#include "core/messages/CommandIds.h"
#include "core/records/CTalProperties.h"

#include <QList>
#include <QString>
#include <QUrl>

// The page context menu as plain values: what was right-clicked goes in,
// the kind of menu and its items come out. No engine is involved, so the
// rules are checked by tables.
class PageMenuModel
{
public:
    // The context kinds a page reports.
    enum Kind : int {
        KindDefault = 0,
        KindImage = 1,
        KindControl = 2,
        KindTable = 3,
        KindTextSelect = 4,
        KindAnchor = 5,
        KindUnknown = 6,
        KindVScroll = 10,
        KindHScroll = 11,
    };

    // What is under the mouse. The link is the one that encloses the
    // element, never a link somewhere before it in the page.
    struct Context
    {
        QUrl pageUrl;
        QString pageTitle;
        QUrl linkUrl;
        QString linkText;
        QUrl imageUrl;
        QString selectedText;
        bool editable = false;
        bool canUndo = false;
        bool canCut = false;
        bool canCopy = false;
        bool canPaste = false;
        bool canDelete = false;
        bool canSelectAll = true;
    };

    struct Item
    {
        int command = Command::PageMenu::Separator;
        int textId = 0;
        bool ellipsis = false;
        bool enabled = true;

        bool IsSeparator() const { return command == Command::PageMenu::Separator; }
        // The language text, with "..." where the item opens a dialog.
        QString Text() const;
        bool operator==(const Item &other) const = default;
    };

    static Kind KindOf(const Context &context);
    // The items of the context's menu, top to bottom, with no leading,
    // trailing or doubled separators.
    static QList<Item> Items(const Context &context);
    // Only the command ids, separators included as 0.
    static QList<int> Commands(const Context &context);

    // The element's properties as the menu's commands use them: url is the
    // enclosing link (or the page), source the picture's own address.
    static WinMsgCom::TalProperties::CTalProperties Properties(const Context &context);

private:
    static QList<Item> LinkItems(const Context &context);
    static QList<Item> ImageItems(const Context &context);
    static QList<Item> ControlItems(const Context &context);
    static QList<Item> TextSelectItems(const Context &context);
    static QList<Item> DefaultItems(const Context &context);
    static QList<Item> Tidy(const QList<Item> &items);
};
