/*
 * Takes the files, feeds, ftp sites and folders that web pages offer, and the files dropped on the
 * program, and sends each to where it is handled. An offered file has two roads:
 * HandleFileDownload starts from an address and posts a message to the main frame, while
 * TakeEngineDownload starts from a request the web engine has already begun and hands a transfer
 * to the panel. Both ask through the DownloadHandOff of the program's profile and get the folder
 * from DownloadFolder. ConnectWebHandOffs ties the profile's signals to these functions, and
 * InstallWebHandOffs registers it to run when a profile is created.
 */
#include "app/mainframe/FileDownload.h"

#include "app/mainframe/DownloadHandOff.h"
#include "app/mainframe/MainFrameApi.h"
#include "app/webwindow/CWebManager.h"
#include "content/feeds/CRSSPanel.h"
#include "controls/MessageBoxes.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/RecordPost.h"
#include "core/records/C2StringObj.h"
#include "core/records/ListEx.h"
#include "core/records/TalLogin.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TalUtil.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "panels/CSessions.h"
#include "platform/Messenger.h"
#include "platform/Shell.h"
#include "transfer/CFileTransferPanel.h"
#include "transfer/CUnknownFileDlg.h"
#include "transfer/CWebDownload.h"
#include "transfer/TransferFolders.h"
#include "webview/CWebPopupMenu.h"
#include "webview/CWebProfile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>
#include <QWebEngineDownloadRequest>

#include <memory>

namespace {

// The program's profile keeps what is asked about downloads.
DownloadHandOff &handOff()
{
    return DownloadHandOff::Of(CWebProfile::Instance());
}

void openFtpSite(const QUrl &url)
{
    WinMsgCom::TalProperties::FtpLogin login(false);
    login.SetOpenNewWindow(false);
    login.SetFtpHost(url.toString());
    login.SetAnonymous(true);
    OpenFtpLoginAsync(login);
}

} // namespace

void SetDownloadQuestion(DownloadQuestion question)
{
    handOff().SetQuestion(std::move(question));
}

void ForgetLastDownload()
{
    handOff().ForgetLast();
}

bool HandleFileDownload(const QString &url, bool isFeed, const QString &fileName)
{
    if (isFeed)
        return CRSSPanel::PromptNewChannel(url, true);
    // The address in the open dialog is tested first, so a match there leaves the remembered
    // address as it was. Feeds have returned by now and do not touch it either.
    if (url == CUnknownFileDlg::GetShownUrl() || handOff().IsRepeat(url))
        return true;
    const QString name = fileName.isEmpty() ? CWebProfile::SafeFileName(QString(), QUrl(url)) : fileName;
    const DownloadChoice choice = handOff().Ask(url, name);
    if (choice.action == DownloadChoice::Cancel) {
        // Offering the same file again asks again.
        ForgetLastDownload();
        return true;
    }
    const bool save = choice.action == DownloadChoice::Save;
    // The posted record holds the address and the folder but no name, so the name is left with
    // CWebPopupMenu, together with its address, before the message goes out.
    CWebPopupMenu::SetSuggestedName(url, name);
    PostStartDownload(url, DownloadFolder(save, choice.useDefaultFolder), save);
    return true;
}

bool TakeEngineDownload(QWebEngineDownloadRequest *request, const QString &fileName)
{
    const QString url = request->url().toString();
    // The same file is being asked about already.
    if (url == CUnknownFileDlg::GetShownUrl()) {
        request->cancel();
        return false;
    }
    // A cancelled choice leaves the folder empty, and so does a dismissed save dialog; both meet
    // at the one test below that cancels the request. IsRepeat is not consulted on this road, so
    // the same address can be asked about again.
    const DownloadChoice choice = handOff().Ask(url, fileName);
    const bool save = choice.action == DownloadChoice::Save;
    QString folder = choice.action == DownloadChoice::Cancel ? QString() : DownloadFolder(save, choice.useDefaultFolder);
    QString name = fileName;
    QString chosen;
    // A save without a default folder comes here for the user to pick a path: /home/x/a.zip gives
    // the folder /home/x and the name a.zip, which replaces the offered one.
    if (choice.action != DownloadChoice::Cancel && folder.isEmpty()) {
        chosen = CWebPopupMenu::ChooseDownloadPath(request->url(), fileName);
        folder = chosen.isEmpty() ? QString() : QFileInfo(chosen).absolutePath();
        name = QFileInfo(chosen).fileName();
    }
    // Every request that is not taken is cancelled, so the engine keeps nothing.
    auto download = std::make_unique<CWebDownload>(request);
    if (folder.isEmpty() || !download->Init(folder, name)) {
        request->cancel();
        return false;
    }
    // The save dialog has asked before replacing that very file; a cleaned
    // name is another file, which is still asked about.
    if (!chosen.isEmpty() && QFileInfo::exists(chosen)
        && QFileInfo(download->GetLocalPath()).absoluteFilePath() == QFileInfo(chosen).absoluteFilePath())
        download->SetOverwrite(true);
    download->SetOpenWhenDone(!save);
    // Ownership of the transfer is given up here; on the return above, the unique_ptr still
    // deletes it.
    return HandTransferToPanel(download.release());
}

QString DownloadFolder(bool save, bool useDefaultFolder)
{
    // A default folder not there yet is made when a download first goes into it.
    const QString chosen = useDefaultFolder ? TransferFolders::MakeDefaultFolder() : QString();
    if (!chosen.isEmpty())
        return chosen;
    // A file kept is saved where the user says; one only opened goes to the
    // program's own download folder.
    return save ? QString() : TransferFolders::OpenFolder();
}

bool PostStartDownload(const QString &url, const QString &folder, bool save)
{
    const Platform::Hwnd frame = GetMainFrameHwnd();
    if (!frame)
        return false;
    // Allocated only once a frame is known, so the early return has no record to free.
    auto *record = new XmlObj::C2StringObj(url, folder, true);
    return WinMsgCom::PostRecord(frame, Message::MainFrame::DownloadToFolder, save ? 1 : 0, record);
}

void ConnectWebHandOffs(CWebProfile *profile)
{
    // The property marks a profile that is already connected; a second round of connections would
    // run each handler twice for one offer. The profile is also the context of each connection, so
    // they end with it.
    if (!profile || profile->property("taliroHandOffs").toBool())
        return;
    profile->setProperty("taliroHandOffs", true);
    QObject::connect(profile, &CWebProfile::downloadOffered, profile, &TakeEngineDownload);
    QObject::connect(profile, &CWebProfile::downloadWanted, profile, [](const QUrl &url, const QString &name) {
        HandleFileDownload(url.toString(), false, name);
    });
    QObject::connect(profile, &CWebProfile::feedWanted, profile,
                     [](const QUrl &url) { HandleFileDownload(url.toString(), true); });
    QObject::connect(profile, &CWebProfile::ftpSiteWanted, profile, &openFtpSite);
    QObject::connect(profile, &CWebProfile::folderWanted, profile, [](const QUrl &url) {
        WinMsgCom::TalUrl folder;
        folder.SetHref(url.toString());
        OpenTalUrl(&folder, true);
    });
}

void InstallWebHandOffs()
{
    CWebProfile::WhenCreated(&ConnectWebHandOffs);
}

QString DroppedFileUrl(const QString &path)
{
    // Lower case lets a name such as SITE.URL match too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("url")) {
        QString value;
        CTalFile file;
        // A shortcut from anywhere opens web and file addresses only, never a script or a program's scheme.
        const bool found = file.ReadValue(value, path, QStringLiteral("URL"));
        return found && CSessions::IsOpenableAddress(value) ? value : QString();
    }
    if (suffix == QLatin1String("lnk")) {
        QString target = path;
        TalUtil::ResolveShortcut(target);
        return target;
    }
    return path;
}

namespace {

// Session files open the windows they list; the addresses between them
// open as one list each, in the order they were dropped.
bool openDroppedAddresses(const QStringList &addresses)
{
    CWebManager &manager = CWebManager::Instance();
    STLContainerEx::ListEx<QString> pages;
    bool opened = false;
    const auto openPages = [&] {
        if (pages.GetList().empty())
            return;
        // The call stands before the || so that it runs even when something has opened already;
        // the other way round, later lists would be skipped. Clearing the list then keeps its
        // pages from opening again with the next one.
        opened = manager.OpenUrlList(&pages) || opened;
        pages.GetList().clear();
    };
    // Dropping a, b, a session file and c opens the list a and b, then the session, then the list
    // c. The call after the loop is what opens that last list.
    for (const QString &address : addresses) {
        if (!CWebManager::IsSessionFile(address)) {
            pages.GetList().push_back(address);
            continue;
        }
        openPages();
        opened = manager.OpenSessionFile(address, nullptr) || opened;
    }
    openPages();
    return opened;
}

} // namespace

bool OpenDroppedFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    QStringList addresses;
    QString question = GetLangString(Text::OpenDroppedItems) + QStringLiteral("\n\n");
    for (const QString &path : paths) {
        addresses.append(DroppedFileUrl(path));
        question += addresses.last() + u'\n';
    }
    // The box shows the resolved addresses, not the dropped paths, so the user sees where a
    // shortcut leads before agreeing.
    if (addresses.size() >= 2 && ShowMessageBox(question, MB_OKCANCEL) != IDOK)
        return false;
    return openDroppedAddresses(addresses);
}
