#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CWebProfile;
class QWebEngineDownloadRequest;

// The single hand-off of downloads: it asks the user what to do with a file
// a page offers and hands the choice to the main frame's download routine
// (message 2129). Dropped files become addresses that open in web windows.

// What the user chose for a download.
struct DownloadChoice
{
    enum Action { Cancel, Save, Open };
    Action action = Cancel;
    // Save into the default download folder rather than one given later.
    bool useDefaultFolder = true;
};

// The question asked for a download, kept by the program's web profile.
// Null restores the program's own dialog.
using DownloadQuestion = std::function<DownloadChoice(const QString &url, const QString &fileName)>;
void SetDownloadQuestion(DownloadQuestion question);

// Asks about the URL and starts what the user chose. The same URL handed
// over twice in a row is asked about once. A feed goes to the new-feed
// prompt, whose answer is returned. True when the address was taken care
// of (also when the user cancelled).
bool HandleFileDownload(const QString &url, bool isFeed, const QString &fileName = QString());
// The next hand-off asks again even for the last URL.
void ForgetLastDownload();

// Asks about a download the web engine began and, unless the user cancels,
// hands it to the transfer panel, which runs it through the engine (with the
// page's cookies, referrer and form data). The request is accepted or
// cancelled before this returns. True when it became a transfer.
bool TakeEngineDownload(QWebEngineDownloadRequest *request, const QString &fileName);

// Posts 2129 to the main frame with wParam 1 for save and the URL and
// folder; false without a main frame.
bool PostStartDownload(const QString &url, const QString &folder, bool save);
// The folder a download goes to: the default download folder when chosen
// (made when missing) and it can be had; else none for a save (the user is asked where) and the
// program's own download folder for a file only opened.
QString DownloadFolder(bool save, bool useDefaultFolder);

// Routes what the program's web profile hands off (downloads, feeds and
// ftp sites) to this code and the main frame. Connects once per profile.
void ConnectWebHandOffs(CWebProfile *profile);
// The same for the program's profile whenever it is made. Called once at
// start-up.
void InstallWebHandOffs();

// The address a dropped file stands for: the URL line of an Internet
// shortcut (empty without one, or when it is not a web, FTP or file
// address), the target of a link, else the path.
QString DroppedFileUrl(const QString &path);
// Opens the dropped files' addresses, asking first when there are two or
// more: a session file opens its windows, anything else as a page (a
// program is shown, never run). False when nothing opened.
bool OpenDroppedFiles(const QStringList &paths);
