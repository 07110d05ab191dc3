/*
 * Writes a list of window addresses to a session file, either to a path picked in a dialog or to
 * one given by the caller. SaveSessionAs asks for the path and hands it to SaveSessionTo, which
 * settles the extension and what happens to an existing file. From there the list is either added
 * to the file's present entries or written as a new session by WriteSessionFile. Both ways report
 * a failure through Failed and answer false.
 */
#include "app/mainframe/SessionSave.h"

#include "app/mainframe/MainFrameApi.h"
#include "controls/CMessageBox.h"
#include "controls/CTalFileDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "panels/CSessionFile.h"
#include "panels/CSessions.h"
#include "panels/CSessionsPanel.h"
#include "platform/Messenger.h"
#include "platform/WriteRefusal.h"

#include <QFileInfo>

using WinMsgCom::TalUrl;

namespace {

// Posts the path to the sessions panel so that it can add the file; without a panel window there
// is nobody to tell.
void TellSessionsPanel(const QString &path)
{
    const Platform::Hwnd panel = CSessionsPanel::GetSessionsPanelHwnd();
    if (!panel)
        return;
    WinMsgCom::PostRecord(panel, Message::SessionsPanel::AddItem, 0, WinMsgCom::NewTextRecord(path));
}

// What could not be read or written is said in a box and, for a refused
// write, in the error log.
bool Failed(const CSessionFile &session, const QString &path)
{
    // Only a failed write has an error code to log; a failed read goes straight to the box.
    if (session.WriteError())
        Platform::WriteRefusal::report(path, session.WriteError(), {}, Platform::WriteRefusal::Show::LogOnly);
    ShowMessageBox(GetLangString(Text::SessionNotSaved) + QStringLiteral("\n\n") + session.LastError(),
                   MB_OK | MB_ICONSTOP, CMessageBox::MainFrameWidget());
    // The answer is false in every case, so callers can write "Save or Failed" as one return
    // expression.
    return false;
}

bool AppendToSession(const STLContainerEx::ListEx<TalUrl> &windows, const QString &path)
{
    CSessionFile session;
    // The present entries are loaded first, and the save writes them together with the added ones.
    // If they cannot be read, nothing is written and the file stays as it was.
    if (!session.Open(path))
        return Failed(session, path);
    for (const TalUrl &window : windows.GetList())
        session.AddUrl(window);
    return session.Save(path) || Failed(session, path);
}

} // namespace

bool SaveSessionAs(const STLContainerEx::ListEx<TalUrl> &windows, const QString &proposedName)
{
    // Static, so the folder of the last dialog is still there at the next call and feeds
    // SetInitialDir. The other options set here are renewed each time.
    static CTalFileDlg::Options options;
    options.SetTitle(GetLangString(Text::SaveSession));
    options.SetFilter(CTalFileDlg::GetFilterString(CTalFileDlg::SessionsFilter));
    options.SetOpenDialog(false);
    options.SetParentWnd(CMessageBox::MainFrameWidget());
    options.SetDefExt(CSessionFile::Extension());
    options.SetFileName(proposedName);
    options.SetInitialDir(CSessions::DialogFolder(options.GetInitialDir()));
    if (CTalFileDlg::DoModal(options, false) != CTalFileDlg::IDOK_RESULT)
        return false;
    return SaveSessionTo(windows, options.GetPathName());
}

bool SaveSessionTo(const STLContainerEx::ListEx<TalUrl> &windows, const QString &chosenPath)
{
    if (chosenPath.isEmpty())
        return false;
    // The question and the write concern the same file: the one with the extension.
    QString path = chosenPath;
    CTalFile::EnsureExtension(path, CSessionFile::Extension(), false);
    if (QFileInfo::exists(path)) {
        const int answer = CMessageBox::ShowMessage(path + QStringLiteral("\n\n") + GetLangString(Text::SessionExists)
                                                        + QLatin1Char('?'),
                                                    nullptr, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        // Yes appends and returns here. No goes on to the code below, which writes the file anew.
        if (answer == IDYES)
            return AppendToSession(windows, path);
    }
    TellSessionsPanel(path);
    return WriteSessionFile(windows, path);
}

bool WriteSessionFile(const STLContainerEx::ListEx<TalUrl> &windows, const QString &path)
{
    CSessionFile session;
    // The session starts empty, so the saved file holds just these windows, in list order.
    for (const TalUrl &window : windows.GetList())
        session.AddUrl(window);
    // Failed runs only when Save returns false.
    return session.Save(path) || Failed(session, path);
}
