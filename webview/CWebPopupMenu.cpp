/*
 * Builds a page's context menu, shows it and carries out the chosen command, and also chooses
 * where links, pictures and downloads are saved. ShowPageMenu turns the engine's request into a
 * context, lists its items, tracks the menu and offers the command to the view before RunCommand
 * takes it. Commands act on the page, fill the clipboard, open a dialog or post a record to
 * another window. A save gets its path from ChooseSavePath or a given folder, and PostTransfer
 * hands the filled record to the file transfer panel. Static variables keep the chooser, the
 * suggested name and the last folders between calls.
 */
#include "webview/CWebPopupMenu.h"

#include "controls/CPagePropertiesDlg.h"
#include "controls/CTalFileDlg.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/RecordPost.h"
#include "core/net/CTalSession.h"
#include "core/options/DownloadsOptions.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "platform/Messenger.h"
#include "webview/CBrowserWnd.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebProfile.h"
#include "webview/CWebView.h"
#include "webview/PageEncoder.h"
#include "webview/PageEncoding.h"
#include "webview/SaveTargetPath.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPointer>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineScript>

#include <memory>

using WinMsgCom::TalProperties::CTalProperties;

namespace {

// While this is empty, ChooseSavePath shows the file dialog; once set, it is called in the
// dialog's place.
CWebPopupMenu::SavePathChooser &savePathChooser()
{
    static CWebPopupMenu::SavePathChooser chooser;
    return chooser;
}

// The last download's address and the name its page gave it.
QPair<QString, QString> &suggestedName()
{
    static QPair<QString, QString> name;
    return name;
}

// The folder of the last file saved from a page; empty until one is.
QString &rememberedFolder()
{
    static QString folder;
    return folder;
}

// The folder downloads go to when the user names none. A fresh home has none
// yet, and a dialog asked to start in a missing folder starts in whatever
// folder the program was started from: it is made on first use, as a
// download makes it, and the home folder stands in when it cannot be.
QString downloadFolder()
{
    const QString folder = GetDownloadsOptions().MakeDownloadFolder();
    return folder.isEmpty() ? QDir::homePath() : folder;
}

// Set while a save dialog is up, so a second request waits for none.
class BusyFlag
{
public:
    // m_taken reads the old value before the body sets the flag. The first guard finds false and
    // takes it; a nested one finds true, so its Taken() is false.
    explicit BusyFlag(bool &flag) : m_flag(flag), m_taken(!flag) { m_flag = true; }
    ~BusyFlag()
    {
        // Only the guard that took the flag clears it, so a refused second request does not free
        // it under the first.
        if (m_taken)
            m_flag = false;
    }
    bool Taken() const { return m_taken; }

private:
    bool &m_flag;
    bool m_taken;
};

void copyText(const QString &text)
{
    if (QClipboard *clipboard = QApplication::clipboard())
        clipboard->setText(text);
}

} // namespace

CWebPopupMenu &CWebPopupMenu::Instance()
{
    // Allocated once and not deleted, so views can hold its address as their menu provider for the
    // whole run.
    static CWebPopupMenu *menu = new CWebPopupMenu();
    return *menu;
}

CWebPopupMenu::CWebPopupMenu(QObject *parent) : QObject(parent) {}

CWebPopupMenu::~CWebPopupMenu() = default;

void CWebPopupMenu::SetSavePathChooser(SavePathChooser chooser)
{
    // Passing an empty chooser brings the file dialog back.
    savePathChooser() = std::move(chooser);
}

PageMenuModel::Context CWebPopupMenu::ContextOf(const QWebEngineContextMenuRequest &request,
                                                   const CTalWebPage *page)
{
    PageMenuModel::Context context;
    // Without a page the address and title stay empty, and the rest still comes from the request.
    if (page) {
        context.pageUrl = page->url();
        context.pageTitle = page->title();
    }
    // The engine names a link only when it encloses the element clicked.
    context.linkUrl = request.linkUrl();
    context.linkText = request.linkText();
    // For other media, such as video, the image address stays empty, so the context does not pass
    // them off as a picture.
    if (request.mediaType() == QWebEngineContextMenuRequest::MediaTypeImage)
        context.imageUrl = request.mediaUrl();
    context.selectedText = request.selectedText();
    context.editable = request.isContentEditable();
    const auto flags = request.editFlags();
    context.canUndo = flags.testFlag(QWebEngineContextMenuRequest::CanUndo);
    context.canCut = flags.testFlag(QWebEngineContextMenuRequest::CanCut);
    context.canCopy = flags.testFlag(QWebEngineContextMenuRequest::CanCopy);
    context.canPaste = flags.testFlag(QWebEngineContextMenuRequest::CanPaste);
    context.canDelete = flags.testFlag(QWebEngineContextMenuRequest::CanDelete);
    context.canSelectAll = flags.testFlag(QWebEngineContextMenuRequest::CanSelectAll);
    return context;
}

QMenu *CWebPopupMenu::BuildMenu(const QList<PageMenuModel::Item> &items, QWidget *parent)
{
    // With a null parent the caller owns the menu, as ShowPageMenu does through its unique_ptr.
    auto *menu = new CTalMenu(false, parent);
    menu->Create(QSize(16, 16), QSize(16, 16), QSize());
    for (const PageMenuModel::Item &item : items) {
        if (item.IsSeparator()) {
            menu->AddSeparator();
            continue;
        }
        QAction *action = menu->InsertItem(-1, item.Text(), item.command);
        action->setEnabled(item.enabled);
    }
    return menu;
}

bool CWebPopupMenu::ShowPageMenu(CTalView *view, const QWebEngineContextMenuRequest &request,
                                    const QPoint &globalPos)
{
    // Tracking may run an event loop, so a second request can arrive while a menu is up; it is
    // refused.
    if (m_tracking || !view || !view->Page())
        return false;
    // Taken before the menu opens, so the command acts on what was clicked even if the page
    // changes meanwhile.
    const PageMenuModel::Context context = ContextOf(request, view->Page());
    const QList<PageMenuModel::Item> items = PageMenuModel::Items(context);
    if (items.isEmpty())
        return false;
    // Becomes null if the view is destroyed while the menu is up or while commandChosen is
    // handled.
    QPointer<CTalView> guard(view);
    // Owned here, not by the view, which may go while the menu is up.
    const std::unique_ptr<QMenu> menu(BuildMenu(items, nullptr));
    AddEncodingMenu(menu.get(), view->Page()->encoder());
    const int command = Track(menu.get(), globalPos, view);
    // Sent for 0 as well, which means that nothing was chosen.
    emit commandChosen(command);
    // The view gets the command first, and true from OnMenuHandBack ends it there. RunCommand
    // checks for null again, as the hand-back may itself destroy the view. Its result is dropped:
    // true from ShowPageMenu means a menu was shown, not that a command worked.
    if (command != 0 && guard && !guard->OnMenuHandBack(command))
        RunCommand(guard, command, context);
    return true;
}

void CWebPopupMenu::AddEncodingMenu(QMenu *menu, const PageEncoder *encoder)
{
    auto *talMenu = qobject_cast<CTalMenu *>(menu);
    QAction *item = talMenu ? talMenu->FindCommand(Command::PageMenu::Encoding) : nullptr;
    // Without an Encoding item or an encoder the menu is left without the submenu.
    if (!item || !encoder)
        return;
    QMenu *encodings = PageEncoding::BuildMenu(menu, encoder->Forced(), encoder->PageCharset(), encoder->CanChange());
    item->setMenu(encodings);
}

int CWebPopupMenu::Track(QMenu *menu, const QPoint &globalPos, QWidget *owner)
{
    m_tracking = true;
    int command = 0;
    // A set m_chooser picks the command without the menu being tracked on screen. With no chooser
    // and a menu that is not a CTalMenu, the result stays 0.
    if (m_chooser)
        command = m_chooser(menu);
    else if (auto *talMenu = qobject_cast<CTalMenu *>(menu))
        command = talMenu->TrackPopupMenu(CTalMenu::AlignRight | CTalMenu::RightButton, globalPos, owner);
    // Must be cleared on the way out, or ShowPageMenu would refuse every later menu.
    m_tracking = false;
    return command;
}

bool CWebPopupMenu::RunCommand(CTalView *view, int command, const PageMenuModel::Context &context)
{
    // The page is fetched again here, since the view may have lost it while the menu was up.
    CTalWebPage *page = view ? view->Page() : nullptr;
    if (!page)
        return false;
    const CTalProperties properties = PageMenuModel::Properties(context);
    switch (command) {
    case Command::PageMenu::OpenLink:
        page->navigate(context.linkUrl);
        return true;
    case Command::PageMenu::OpenLinkInNewWindow:
        return OpenInNewWindow(page, context.linkUrl);
    case Command::PageMenu::SaveTargetAs:
        return SaveLinkAs(properties);
    case Command::PageMenu::ShowPicture:
        page->navigate(context.imageUrl);
        return true;
    case Command::PageMenu::SavePictureAs: {
        // SaveLinkAs reads the address from the record, so a copy gets the picture's address in
        // place of whatever the shared properties hold.
        CTalProperties picture(properties);
        picture.SetUrl(context.imageUrl.toString());
        return SaveLinkAs(picture);
    }
    case Command::PageMenu::CopyPicture:
        page->triggerAction(QWebEnginePage::CopyImageToClipboard);
        return true;
    case Command::PageMenu::CopyPictureAddress:
        copyText(context.imageUrl.toString());
        return true;
    case Command::PageMenu::CopyShortcut:
        copyText(context.linkUrl.toString());
        return true;
    case Command::PageMenu::AddFeed:
        return AddLinkAsFeed(properties);
    case Command::PageMenu::AddToFavorites:
        return AddLinkToFavorites(properties);
    case Command::PageMenu::Copy:
        page->triggerAction(QWebEnginePage::Copy);
        return true;
    case Command::PageMenu::Cut:
        page->triggerAction(QWebEnginePage::Cut);
        return true;
    case Command::PageMenu::Paste:
        page->triggerAction(QWebEnginePage::Paste);
        return true;
    case Command::PageMenu::Undo:
        page->triggerAction(QWebEnginePage::Undo);
        return true;
    case Command::PageMenu::Delete:
        // The program's own world runs also while the page's scripts are off.
        page->runJavaScript(QStringLiteral("document.execCommand('delete')"), QWebEngineScript::ApplicationWorld);
        return true;
    case Command::PageMenu::SelectAll:
        page->triggerAction(QWebEnginePage::SelectAll);
        return true;
    case Command::PageMenu::ViewSource:
        // Set before the action because Qt shows the source by asking for a new window, which
        // should count as asked for by the user, as in OpenInNewWindow.
        page->setMenuRequest(true);
        page->triggerAction(QWebEnginePage::ViewSource);
        return true;
    case Command::PageMenu::Refresh:
        // A refused reload still returns true, as the command was recognised.
        if (view->MayLoadAgain())
            page->triggerAction(QWebEnginePage::Reload);
        return true;
    case Command::PageMenu::Print: {
        // Printing belongs to CWebView; for another kind of view the cast gives null and the
        // command returns false.
        auto *webView = qobject_cast<CWebView *>(view);
        return webView && webView->Print();
    }
    case Command::PageMenu::Properties:
        return ShowProperties(view, context, properties);
    default:
        // Encoding commands come from the submenu and are told apart by IsCommand, so they need no
        // case of their own. Any other unknown command returns false.
        if (PageEncoding::IsCommand(command))
            return page->encoder()->Apply(PageEncoding::CharsetOf(command));
        return false;
    }
}

bool CWebPopupMenu::ShowProperties(CTalView *view, const PageMenuModel::Context &context,
                                      const CTalProperties &properties)
{
    // The page's own properties are the view's; a link's or a picture's are
    // what the menu knows of them.
    if (PageMenuModel::KindOf(context) != PageMenuModel::KindImage
        && PageMenuModel::KindOf(context) != PageMenuModel::KindAnchor) {
        // A CWebView shows its own dialog. Other views fill a record for the common one, and false
        // is returned when they cannot.
        if (auto *webView = qobject_cast<CWebView *>(view))
            return webView->ShowProperties();
        CTalProperties page;
        if (!view->GetDocumentProperties(page))
            return false;
        CPagePropertiesDlg(page, view).exec();
        return true;
    }
    // exec() blocks until the dialog is closed.
    CPagePropertiesDlg(properties, view).exec();
    return true;
}

bool CWebPopupMenu::OpenInNewWindow(CTalWebPage *page, const QUrl &url)
{
    // QUrl keeps schemes in lower case, so this comparison also catches a script address written
    // in capitals.
    if (!url.isValid() || url.isEmpty() || url.scheme() == QLatin1String("javascript"))
        return false;
    // The page asks for the window itself, so it takes the road of every new
    // window (popup policy, a new web window); the menu's flag makes it count
    // as asked for by the user. The address travels as JSON, never as script.
    page->setMenuRequest(true);
    // The address is wrapped in an array because a QJsonDocument holds an array or an object at
    // its top, not a bare string. For an address A the script becomes window.open(["A"][0],
    // '_blank', 'noopener'); with the quoting done by the JSON writer.
    const QString address = QString::fromUtf8(QJsonDocument(QJsonArray{url.toString(QUrl::FullyEncoded)})
                                                  .toJson(QJsonDocument::Compact));
    page->runJavaScript(QStringLiteral("window.open(") + address + QStringLiteral("[0], '_blank', 'noopener');"),
                        QWebEngineScript::ApplicationWorld);
    return true;
}

Platform::Hwnd CWebPopupMenu::PanelHwnd(int panel)
{
    if (panel == PanelFileTransfer)
        return GetFileTransferPanelHwnd();
    if (panel == PanelFavorites)
        return GetFavoritesPanelHwnd();
    // An unknown panel gives no window.
    return 0;
}

bool CWebPopupMenu::AddLinkToFavorites(const CTalProperties &properties)
{
    // On the heap because a posted message can be handled after this returns; the record is not
    // touched again after PostRecord.
    auto *url = new WinMsgCom::TalUrl(true);
    url->Clone(properties);
    // The main frame brings the favourites page forward (making it when
    // needed) before the page is added.
    return WinMsgCom::PostRecord(GetMainFrameHwnd(), Message::MainFrame::FavoritesPanel.With<Message::MainFrame::FavouritesKind::OnePage>(), url);
}

bool CWebPopupMenu::AddLinkAsFeed(const CTalProperties &properties)
{
    if (properties.GetUrl().isEmpty())
        return false;
    // The profile's feed hand-off asks whether to subscribe.
    emit CBrowserWnd::Profile()->feedWanted(QUrl(properties.GetUrl()));
    // True means that the question was handed over, not that the user subscribed.
    return true;
}

bool CWebPopupMenu::PostTransfer(const CTalProperties &properties)
{
    // The caller's record may be a local, as in SaveLinkAs, so a heap copy is posted.
    auto *record = new CTalProperties(true);
    record->Copy(properties);
    using Message::Panels::TransferKind;
    // Whatever is not an FTP address goes as Http.
    const TransferKind kind = CTalSession::IsFtpUrl(properties.GetUrl()) ? TransferKind::Ftp : TransferKind::Http;
    return WinMsgCom::PostRecord(PanelHwnd(PanelFileTransfer), Message::Panels::Transfer, Message::WParamOf(kind),
                                 record);
}

QString CWebPopupMenu::ChooseSavePath(const QUrl &url, QString &folder, const QString &suggested)
{
    // A suggested name wins over the one derived from the address, and the extension below follows
    // the same choice.
    const QString name = suggested.isEmpty() ? SaveTargetPath::FileNameOf(url) : suggested;
    if (savePathChooser())
        return savePathChooser()(name, folder);
    CTalFileDlg::Options options;
    options.SetTitle(GetLangString(Text::SaveAs));
    options.SetOpenDialog(false);
    options.SetPlacesOption1(false);
    options.SetParentWnd(QApplication::activeWindow());
    // The dialog only starts in this folder; callers work out the new one from the returned path.
    options.SetInitialDir(folder);
    // suffix() takes the part after the last dot: "report.pdf" gives "pdf" and the filter is built
    // from ".pdf", while "archive.tar.gz" gives "gz".
    const QString extension = suggested.isEmpty() ? SaveTargetPath::ExtensionOf(url) : QFileInfo(suggested).suffix();
    if (name.isEmpty()) {
        // With no name there is no extension to filter by or to add, so all files are listed.
        options.SetFilter(CTalFileDlg::GetFilterString(CTalFileDlg::AllFilesFilter));
    } else {
        options.SetFileName(name);
        options.SetEditFileName(name);
        options.SetDefExt(extension);
        options.SetFilter(CTalFileDlg::MakeExtensionFilter(u'.' + extension));
    }
    // An empty path means cancelled, and the callers then post nothing.
    if (CTalFileDlg::DoModal(options, true) != CTalFileDlg::IDOK_RESULT)
        return {};
    return options.GetPathName();
}

bool CWebPopupMenu::SaveLinkAs(const CTalProperties &properties)
{
    static bool busy = false;
    // Declared before the checks, so that every return below releases the flag. This flag covers
    // SaveLinkAs alone; DownloadToFolder has its own.
    BusyFlag guard(busy);
    if (!guard.Taken() || properties.GetUrl().isEmpty())
        return false;
    const QUrl url(properties.GetUrl());
    QString folder = SaveFolder();
    const QString chosen = ChooseSavePath(url, folder);
    if (chosen.isEmpty())
        return false;
    // The caller's properties are const, so the target is written to a copy.
    CTalProperties record(properties);
    SetChosenTarget(record, chosen, url);
    // Reached only after a choice, so a cancelled dialog leaves the remembered folder as it was.
    RememberSaveFolder(chosen);
    return PostTransfer(record);
}

QString CWebPopupMenu::SaveFolder()
{
    const QString &folder = rememberedFolder();
    // Checked on each call, as the folder may have been removed since. An empty path is not a
    // directory either, so the first save starts in the download folder.
    return QFileInfo(folder).isDir() ? folder : downloadFolder();
}

void CWebPopupMenu::RememberSaveFolder(const QString &chosenPath)
{
    // absolutePath() drops the file name: "/data/files/a.txt" leaves "/data/files".
    rememberedFolder() = QFileInfo(chosenPath).absolutePath();
}

void CWebPopupMenu::SetSuggestedName(const QString &url, const QString &name)
{
    // Holds a single pair, so a later download's name replaces the earlier one. DownloadToFolder
    // uses it only for exactly the same address.
    suggestedName() = {url, name};
}

// The save dialog asks before a file is replaced, so the transfer does not ask
// again about that same path; a path that gains an extension was not asked about.
void CWebPopupMenu::SetChosenTarget(CTalProperties &record, const QString &chosen, const QUrl &url)
{
    // If "notes" becomes "notes.txt" here, the paths differ and the replacement is not confirmed.
    // An existing "notes.txt" that comes back unchanged is confirmed, and a new file is not, since
    // there was nothing to ask about.
    const QString source = SaveTargetPath::WithExtension(chosen, url);
    // The title keeps the name as chosen, without an extension added to the source.
    record.SetTitle(QFileInfo(chosen).fileName());
    record.SetSource(source);
    record.SetReplaceConfirmed(source == chosen && QFileInfo::exists(chosen));
}

QString CWebPopupMenu::ChooseDownloadPath(const QUrl &url, const QString &suggested)
{
    // The default download folder first, the home folder while that is missing.
    static QString folderChosen = GetDownloadsOptions().GetDefaultPath();
    // The static is set up once but tested on each call, because the folder can vanish between
    // downloads. It is separate from the folder SaveLinkAs remembers.
    if (!QFileInfo(folderChosen).isDir())
        folderChosen = QDir::homePath();
    const QString chosen = ChooseSavePath(url, folderChosen, suggested);
    // Cancelling keeps the folder for the next call.
    if (!chosen.isEmpty())
        folderChosen = QFileInfo(chosen).absolutePath();
    return chosen;
}

bool CWebPopupMenu::DownloadToFolder(const QString &address, const QString &folder, bool flag)
{
    static bool busy = false;
    BusyFlag guard(busy);
    // A request made while another is still choosing its path is dropped, not queued.
    if (!guard.Taken() || address.isEmpty())
        return false;
    const QUrl url(address);
    // The stored name may belong to another download, so it counts only when the address matches;
    // otherwise the name comes from the address.
    const QString suggested = suggestedName().first == address ? suggestedName().second : QString();
    CTalProperties record;
    record.SetUrl(address);
    record.SetFlag(flag);
    // An existing folder settles the path without a dialog; an empty or missing one leads to the
    // dialog below.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        // The name comes from the page or the address, so it goes through SafeFileName before it
        // is joined to the folder.
        const QString name =
            CWebProfile::SafeFileName(suggested.isEmpty() ? SaveTargetPath::FileNameOf(url) : suggested, url);
        record.SetTitle(name);
        // SetReplaceConfirmed is not called here, as no dialog has asked the user about this path.
        record.SetSource(SaveTargetPath::InFolder(folder, name));
        return PostTransfer(record);
    }
    const QString chosen = ChooseDownloadPath(url, suggested);
    if (chosen.isEmpty())
        return false;
    // From here the record is filled as in SaveLinkAs, including the replace confirmation.
    SetChosenTarget(record, chosen, url);
    return PostTransfer(record);
}
