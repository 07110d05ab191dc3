#include "webview/PageMenuModel.h"

#include "core/CDatabaseManager.h"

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
    QList<Item> items{item(CmdOpenLink, 10008), item(CmdOpenLinkInNewWindow, 10009),
                      item(CmdSaveTargetAs, 10143, true), separator()};
    if (!context.selectedText.isEmpty())
        items << item(CmdCopy, 10136);
    items << item(CmdCopyShortcut, 10866) << separator() << item(CmdAddFeed, 10767, true)
          << item(CmdAddToFavorites, 10133, true) << separator() << item(CmdProperties, 10142);
    return items;
}

QList<PageMenuModel::Item> PageMenuModel::ImageItems(const Context &context)
{
    const bool inLink = context.linkUrl.isValid() && !context.linkUrl.isEmpty();
    QList<Item> items;
    if (inLink)
        items << item(CmdOpenLink, 10008) << item(CmdOpenLinkInNewWindow, 10009)
              << item(CmdSaveTargetAs, 10143, true) << separator();
    items << item(CmdShowPicture, 10145) << item(CmdSavePictureAs, 10849, true) << item(CmdCopyPicture, 10850)
          << item(CmdCopyPictureAddress, 10851) << separator();
    if (inLink)
        items << item(CmdCopyShortcut, 10866) << separator() << item(CmdAddFeed, 10767, true)
              << item(CmdAddToFavorites, 10133, true) << separator();
    items << item(CmdProperties, 10142);
    return items;
}

QList<PageMenuModel::Item> PageMenuModel::ControlItems(const Context &context)
{
    return {item(CmdUndo, 10151, false, context.canUndo),
            separator(),
            item(CmdCut, 10149, false, context.canCut),
            item(CmdCopy, 10136, false, context.canCopy),
            item(CmdPaste, 10150, false, context.canPaste),
            item(CmdDelete, 10159, false, context.canDelete),
            separator(),
            item(CmdSelectAll, 10853, false, context.canSelectAll)};
}

QList<PageMenuModel::Item> PageMenuModel::TextSelectItems(const Context &)
{
    return {item(CmdCopy, 10136), separator(), item(CmdSelectAll, 10853)};
}

QList<PageMenuModel::Item> PageMenuModel::DefaultItems(const Context &)
{
    // "Select All" has its own text; the page's former one named closing.
    return {item(CmdSelectAll, 10853),
            separator(),
            item(CmdAddToFavorites, 10133, true),
            item(CmdViewSource, 10138),
            separator(),
            item(CmdPrint, 10135),
            item(CmdRefresh, 10139),
            separator(),
            item(CmdProperties, 10142)};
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
