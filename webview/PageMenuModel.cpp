/*
 * Turns what lies under the mouse into a context menu described as plain data. KindOf picks one
 * kind from the context, Items builds that kind's list and passes it through Tidy, and Commands
 * reduces the result to ids. Properties chooses its source with the same KindOf call, so the menu
 * and the reported element agree on what was clicked. No state is kept between calls, and an item
 * holds only a text id until its Text is asked for.
 */
#include "webview/PageMenuModel.h"

#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

using WinMsgCom::TalProperties::CTalProperties;

namespace {

using Item = PageMenuModel::Item;

Item item(int command, int textId, bool ellipsis = false, bool enabled = true)
{
    return Item{command, textId, ellipsis, enabled};
}

// A default Item already carries the Separator command, which is what IsSeparator tests; its
// textId stays 0.
Item separator()
{
    return Item{};
}

// Adds the colon that QUrl leaves out of scheme(), so an https address gives "https:". A URL
// without a scheme gives an empty string, not a lone colon.
QString protocolOf(const QUrl &url)
{
    return url.scheme().isEmpty() ? QString() : url.scheme() + u':';
}

} // namespace

QString PageMenuModel::Item::Text() const
{
    const QString text = GetLangString(textId);
    return ellipsis ? text + QStringLiteral("...") : text;
}

// The order of the tests decides when several things apply at once: an editable element wins over
// everything, a picture inside a link counts as an image, and a link with text selected is still
// an anchor.
PageMenuModel::Kind PageMenuModel::KindOf(const Context &context)
{
    if (context.editable)
        return KindControl;
    if (context.imageUrl.isValid() && !context.imageUrl.isEmpty())
        return KindImage;
    if (context.linkUrl.isValid() && !context.linkUrl.isEmpty())
        return KindAnchor;
    if (!context.selectedText.isEmpty())
        return KindTextSelect;
    return KindDefault;
}

QList<PageMenuModel::Item> PageMenuModel::Items(const Context &context)
{
    switch (KindOf(context)) {
    case KindControl:
        return Tidy(ControlItems(context));
    case KindImage:
        return Tidy(ImageItems(context));
    case KindAnchor:
        return Tidy(LinkItems(context));
    case KindTextSelect:
        return Tidy(TextSelectItems(context));
    // KindOf returns only the four kinds above or KindDefault, so this branch serves KindDefault.
    default:
        return Tidy(DefaultItems(context));
    }
}

// Goes through Items, so the ids match the tidied menu position by position.
QList<int> PageMenuModel::Commands(const Context &context)
{
    QList<int> commands;
    for (const Item &entry : Items(context))
        commands.append(entry.command);
    return commands;
}

QList<PageMenuModel::Item> PageMenuModel::LinkItems(const Context &context)
{
    QList<Item> items{item(Command::PageMenu::OpenLink, Text::Open), item(Command::PageMenu::OpenLinkInNewWindow, Text::OpenInNewWindow),
                      item(Command::PageMenu::SaveTargetAs, Text::SaveTargetAs, true), separator()};
    // A selection does not change the kind once a link is found, so Copy for the selected text has
    // to be offered here.
    if (!context.selectedText.isEmpty())
        items << item(Command::PageMenu::Copy, Text::Copy);
    items << item(Command::PageMenu::CopyShortcut, Text::CopyLink) << separator() << item(Command::PageMenu::AddFeed, Text::AddFeed, true)
          << item(Command::PageMenu::AddToFavorites, Text::AddToFavorites, true) << separator()
          << item(Command::PageMenu::Properties, Text::Properties);
    return items;
}

QList<PageMenuModel::Item> PageMenuModel::ImageItems(const Context &context)
{
    // KindOf reports a linked picture as an image, so LinkItems is not run for it and the link's
    // commands are added here, around the picture's own. A picture without a link gets six
    // entries, a linked one fifteen, separators included.
    const bool inLink = context.linkUrl.isValid() && !context.linkUrl.isEmpty();
    QList<Item> items;
    if (inLink)
        items << item(Command::PageMenu::OpenLink, Text::Open) << item(Command::PageMenu::OpenLinkInNewWindow, Text::OpenInNewWindow)
              << item(Command::PageMenu::SaveTargetAs, Text::SaveTargetAs, true) << separator();
    items << item(Command::PageMenu::ShowPicture, Text::ShowPicture) << item(Command::PageMenu::SavePictureAs, Text::SavePictureAs, true)
          << item(Command::PageMenu::CopyPicture, Text::CopyPicture)
          << item(Command::PageMenu::CopyPictureAddress, Text::CopyPictureAddress) << separator();
    if (inLink)
        items << item(Command::PageMenu::CopyShortcut, Text::CopyLink) << separator() << item(Command::PageMenu::AddFeed, Text::AddFeed, true)
              << item(Command::PageMenu::AddToFavorites, Text::AddToFavorites, true) << separator();
    items << item(Command::PageMenu::Properties, Text::Properties);
    return items;
}

// Commands that are not possible now are greyed, not left out, so the menu keeps its entries in
// the same places.
QList<PageMenuModel::Item> PageMenuModel::ControlItems(const Context &context)
{
    return {item(Command::PageMenu::Undo, Text::Undo, false, context.canUndo),
            separator(),
            item(Command::PageMenu::Cut, Text::Cut, false, context.canCut),
            item(Command::PageMenu::Copy, Text::Copy, false, context.canCopy),
            item(Command::PageMenu::Paste, Text::Paste, false, context.canPaste),
            item(Command::PageMenu::Delete, Text::Delete, false, context.canDelete),
            separator(),
            item(Command::PageMenu::SelectAll, Text::SelectAll, false, context.canSelectAll)};
}

QList<PageMenuModel::Item> PageMenuModel::TextSelectItems(const Context &)
{
    return {item(Command::PageMenu::Copy, Text::Copy), separator(), item(Command::PageMenu::SelectAll, Text::SelectAll)};
}

QList<PageMenuModel::Item> PageMenuModel::DefaultItems(const Context &)
{
    // "Select All" has its own text; the page's former one named closing.
    return {item(Command::PageMenu::SelectAll, Text::SelectAll),
            separator(),
            item(Command::PageMenu::AddToFavorites, Text::AddToFavorites, true),
            item(Command::PageMenu::ViewSource, Text::ViewSource),
            item(Command::PageMenu::Encoding, Text::Encoding),
            separator(),
            item(Command::PageMenu::Print, Text::Print),
            item(Command::PageMenu::Refresh, Text::Refresh),
            separator(),
            item(Command::PageMenu::Properties, Text::Properties)};
}

QList<PageMenuModel::Item> PageMenuModel::Tidy(const QList<Item> &items)
{
    QList<Item> tidy;
    for (const Item &entry : items) {
        // Compares with the last entry kept, not the last one read, so a run of separators of any
        // length shrinks to one.
        if (entry.IsSeparator() && (tidy.isEmpty() || tidy.last().IsSeparator()))
            continue;
        tidy.append(entry);
    }
    // One removal is enough, because the loop never leaves two separators together.
    if (!tidy.isEmpty() && tidy.last().IsSeparator())
        tidy.removeLast();
    return tidy;
}

CTalProperties PageMenuModel::Properties(const Context &context)
{
    CTalProperties properties;
    switch (KindOf(context)) {
    // Url, title and domain describe the enclosing link, while source, protocol, name and path
    // describe the picture. With an empty link URL, url and domain are therefore empty.
    case KindImage:
        properties.SetTag(QStringLiteral("IMG"));
        properties.SetUrl(context.linkUrl.toString());
        properties.SetSource(context.imageUrl.toString());
        properties.SetTitle(context.linkText);
        properties.SetDomain(context.linkUrl.host());
        properties.SetProtocol(protocolOf(context.imageUrl));
        properties.SetNameProp(context.imageUrl.fileName());
        properties.SetPathname(context.imageUrl.path());
        break;
    case KindAnchor:
        properties.SetTag(QStringLiteral("A"));
        properties.SetUrl(context.linkUrl.toString());
        properties.SetTitle(context.linkText);
        properties.SetDomain(context.linkUrl.host());
        properties.SetProtocol(protocolOf(context.linkUrl));
        properties.SetNameProp(context.linkUrl.fileName());
        properties.SetPathname(context.linkUrl.path());
        break;
    // Editable elements and text selections land here too and report the page, even when an
    // editable element sits in a link or has an image URL. Source, name and path are not set.
    default:
        properties.SetTag(QStringLiteral("BODY"));
        properties.SetUrl(context.pageUrl.toString());
        properties.SetTitle(context.pageTitle);
        properties.SetDomain(context.pageUrl.host());
        properties.SetProtocol(protocolOf(context.pageUrl));
        break;
    }
    return properties;
}
