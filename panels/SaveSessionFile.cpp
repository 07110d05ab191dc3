/*
 * Writes a window list to a session file and answers whether it was saved. A given path goes
 * straight to WriteNew; otherwise the user picks a file, and one that exists is opened first so
 * that the windows join its own. Apart from a cancelled choice, every way out ends in Written,
 * NotWritten or Failed, which tell the panel or the user and supply the result.
 */
#include "panels/SaveSessionFile.h"

#include "controls/CMessageBox.h"
#include "controls/CTalFileDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/PanelMessages.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"
#include "panels/CSessionFile.h"
#include "panels/CSessions.h"
#include "panels/CSessionsPanel.h"
#include "platform/Messenger.h"
#include "platform/WriteRefusal.h"

#include <QFileInfo>

namespace {

// Always answers false, so a caller can return it directly. The box shows the general text, the
// path and, when there is one, the reason, with blank lines between them.
bool Failed(const QString &path, const QString &reason)
{
    ShowMessageBox(GetLangString(Text::SessionNotSaved) + QStringLiteral("\n\n") + path
                       + (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason),
                   MB_OK | MB_ICONSTOP, CMessageBox::MainFrameWidget());
    return false;
}

// A write the disk refused says why, and goes to the error log as well.
bool NotWritten(const CSessionFile &session, const QString &path)
{
    // This report only logs, because Failed shows the box; otherwise the user could be told twice.
    Platform::WriteRefusal::report(path, session.WriteError(), {}, Platform::WriteRefusal::Show::LogOnly);
    return Failed(path, session.LastError());
}

bool Written()
{
    // The reload is posted, so the save does not wait for the panel to finish it. Without a panel
    // window there is nothing to reload, and the save still counts as done.
    if (const Platform::Hwnd panel = CSessionsPanel::GetSessionsPanelHwnd())
        Platform::Messenger::postMessage(panel, Message::SessionsPanel::Reload, 0, 0);
    return true;
}

// The session starts empty and the path is not read first, so windows of a file already there are
// not carried over.
bool WriteNew(const WinMsgCom::TalUrlList &windows, const QString &path)
{
    CSessionFile session;
    for (const WinMsgCom::TalUrl &window : windows.GetList())
        session.AddUrl(window);
    return session.Save(path) ? Written() : NotWritten(session, path);
}

QString ChoosePath(const QString &suggestedName)
{
    // Static, so the options last from one call to the next: the folder they hold is handed to
    // DialogFolder to find the next starting folder. The other settings are made anew each time.
    static CTalFileDlg::Options options;
    options.SetFileName(suggestedName);
    options.SetTitle(GetLangString(Text::SaveAsSession));
    options.SetFilter(CTalFileDlg::GetFilterString(CTalFileDlg::SessionsFilter));
    options.SetOpenDialog(false);
    options.SetParentWnd(CMessageBox::MainFrameWidget());
    options.SetDefExt(CSessionFile::Extension());
    options.SetInitialDir(CSessions::DialogFolder(options.GetInitialDir()));
    if (CTalFileDlg::DoModal(options, false) != CTalFileDlg::IDOK_RESULT)
        return {};
    return options.GetPathName();
}

} // namespace

bool SaveSessionFile(const WinMsgCom::TalUrlList &windows, const QString &path, const QString &suggestedName)
{
    if (!path.isEmpty())
        return WriteNew(windows, path);
    QString chosen = ChoosePath(suggestedName);
    if (chosen.isEmpty())
        return false;
    // The extension is settled before the existence test, so that the test, the reading and the
    // save all use the same name.
    CTalFile::EnsureExtension(chosen, CSessionFile::Extension(), false);
    if (!QFileInfo::exists(chosen))
        return WriteNew(windows, chosen);
    // A session there gains the windows; one that does not read stays as it is.
    CSessionFile session;
    if (!session.Open(chosen))
        return Failed(chosen, session.LastError());
    // The new windows are added after the file has been read; no check for duplicates is made
    // here.
    for (const WinMsgCom::TalUrl &window : windows.GetList())
        session.AddUrl(window);
    return session.Save(chosen) ? Written() : NotWritten(session, chosen);
}
