#include "webview/PageMenuModel.h"

#include "core/CDatabaseManager.h"
#include "core/TextIds.h"

using WinMsgCom::TalProperties::CTalProperties;

namespace {

using Item = PageMenuModel::Item;

Item item(int command, int textId, bool ellipsis = false, bool enabled = true)
{
    return Item{command, textId, ellipsis, enabled};
}

Item separator()
{
    return Item{};
}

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
    default:
        return Tidy(DefaultItems(context));
    }
}

QList<int> PageMenuModel::Commands(const Context &context)
{
    QList<int> commands;
    for (const Item &entry : Items(context))
        commands.append(entry.command);
    return commands;
}

QList<PageMenuModel::Item> PageMenuModel::LinkItems(const Context &context)
{
    QList<Item> items{item(CmdOpenLink, Text::Open), item(CmdOpenLinkInNewWindow, Text::OpenInNewWindow),
                      item(CmdSaveTargetAs, Text::SaveTargetAs, true), separator()};
    if (!context.selectedText.isEmpty())
        items << item(CmdCopy, Text::Copy);
    items << item(CmdCopyShortcut, Text::CopyLink) << separator() << item(CmdAddFeed, Text::AddFeed, true)
          << item(CmdAddToFavorites, Text::AddToFavorites, true) << separator()
          << item(CmdProperties, Text::Properties);
    return items;
}

QList<PageMenuModel::Item> PageMenuModel::ImageItems(const Context &context)
{
    const bool inLink = context.linkUrl.isValid() && !context.linkUrl.isEmpty();
    QList<Item> items;
    if (inLink)
        items << item(CmdOpenLink, Text::Open) << item(CmdOpenLinkInNewWindow, Text::OpenInNewWindow)
              << item(CmdSaveTargetAs, Text::SaveTargetAs, true) << separator();
    items << item(CmdShowPicture, Text::ShowPicture) << item(CmdSavePictureAs, Text::SavePictureAs, true)
          << item(CmdCopyPicture, Text::CopyPicture)
          << item(CmdCopyPictureAddress, Text::CopyPictureAddress) << separator();
    if (inLink)
        items << item(CmdCopyShortcut, Text::CopyLink) << separator() << item(CmdAddFeed, Text::AddFeed, true)
              << item(CmdAddToFavorites, Text::AddToFavorites, true) << separator();
    items << item(CmdProperties, Text::Properties);
    return items;
}

QList<PageMenuModel::Item> PageMenuModel::ControlItems(const Context &context)
{
    return {item(CmdUndo, Text::Undo, false, context.canUndo),
            separator(),
            item(CmdCut, Text::Cut, false, context.canCut),
            item(CmdCopy, Text::Copy, false, context.canCopy),
            item(CmdPaste, Text::Paste, false, context.canPaste),
            item(CmdDelete, Text::Delete, false, context.canDelete),
            separator(),
            item(CmdSelectAll, Text::SelectAll, false, context.canSelectAll)};
}

QList<PageMenuModel::Item> PageMenuModel::TextSelectItems(const Context &)
{
    return {item(CmdCopy, Text::Copy), separator(), item(CmdSelectAll, Text::SelectAll)};
}

QList<PageMenuModel::Item> PageMenuModel::DefaultItems(const Context &)
{
    // "Select All" has its own text; the page's former one named closing.
    return {item(CmdSelectAll, Text::SelectAll),
            separator(),
            item(CmdAddToFavorites, Text::AddToFavorites, true),
            item(CmdViewSource, Text::ViewSource),
            separator(),
            item(CmdPrint, Text::Print),
            item(CmdRefresh, Text::Refresh),
            separator(),
            item(CmdProperties, Text::Properties)};
}

QList<PageMenuModel::Item> PageMenuModel::Tidy(const QList<Item> &items)
{
    QList<Item> tidy;
    for (const Item &entry : items) {
        if (entry.IsSeparator() && (tidy.isEmpty() || tidy.last().IsSeparator()))
            continue;
        tidy.append(entry);
    }
    if (!tidy.isEmpty() && tidy.last().IsSeparator())
        tidy.removeLast();
    return tidy;
}

CTalProperties PageMenuModel::Properties(const Context &context)
{
    CTalProperties properties;
    switch (KindOf(context)) {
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
