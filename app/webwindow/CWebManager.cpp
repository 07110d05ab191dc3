/*
 * Keeps the map of open web windows and turns open requests into a window made or a message posted
 * to the active one. A new window's address ends in OpenUrl(), which asks the window limit, has
 * the frame maker build the window and registers it through RegisterMade(). Lists and session
 * files go through OpenUrlList(), whose progress box works through the addresses. Several methods
 * share the handle from GetWebHandle(), so its content holds only until the next lookup. Many
 * paths pump pending events, and the map can change during such a call.
 */
#include "app/webwindow/CWebManager.h"

#include "app/shell/PumpPendingMessages.h"
#include "controls/CMessageBox.h"
#include "controls/COpenAllDlg.h"
#include "controls/COpenURLDlg.h"
#include "controls/CTalFileDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/BarMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/WebWindowMessages.h"
#include "core/net/InternetState.h"
#include "core/net/PopupBlockGuard.h"
#include "core/options/GeneralOptions.h"
#include "core/options/WindowsOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/ErrorLog.h"
#include "core/program/ProgramEnd.h"
#include "core/security/AddressLogin.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/text/TextIds.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/MaximizeAllMode.h"
#include "core/windows/TargetWindows.h"
#include "panels/CSessionFile.h"
#include "panels/CSessions.h"
#include "panels/CStartupPromptDlg.h"
#include "platform/Messenger.h"
#include "platform/UrlPassword.h"
#include "transfer/CFtpLoginDlgManager.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

using Platform::LParam;
using Platform::WParam;
using WinMsgCom::TalUrl;

namespace {

// The code a session notifier hears before the session's windows open.
constexpr int SessionOpening = 5;
// Lists longer than this ask first; longer than FewWindows minimise and cascade.
constexpr int AskAboveCount = 30;
constexpr int FewWindows = 2;

// A window of a session that cannot open, as the person is told of it: its
// address (never a password), else its title.
QString RefusedEntryLine(const TalUrl &url, const QString &why)
{
    const QString address = Platform::UrlPassword::remove(url.GetHref().trimmed());
    const QString shown = address.isEmpty() ? url.GetLabel() : address;
    // Both values go in through one arg() call. With chained calls an escape such as "%1F" in the
    // address would be taken for a placeholder.
    return QStringLiteral("%1: %2").arg(shown.isEmpty() ? QStringLiteral("a window") : shown, why);
}

QString RefusedEntries(const QStringList &lines)
{
    return lines.isEmpty() ? QString() : QStringLiteral("\n\n") + lines.join(u'\n');
}

} // namespace

CWebManager::WebFrame::WebFrame(quint32 id, Platform::Hwnd frame, QWidget *window)
    : m_id(id), m_frame(frame), m_window(window)
{
}

// The base part is built anew, not copied from other. Copy() is named with its class because a
// virtual call in a constructor cannot reach a derived override.
CWebManager::WebFrame::WebFrame(const WebFrame &other) : ObjectEx(false)
{
    WebFrame::Copy(other);
}

CWebManager::WebFrame &CWebManager::WebFrame::operator=(const WebFrame &other)
{
    Copy(other);
    return *this;
}

// m_window is a QPointer, so the copy too turns null when the widget is destroyed, while the id
// and the frame handle keep their values.
void CWebManager::WebFrame::Copy(const WebFrame &other)
{
    m_id = other.m_id;
    m_frame = other.m_frame;
    m_window = other.m_window;
    m_inUse = other.m_inUse;
}

void CWebManager::WebFrame::Reset()
{
    m_id = 0;
    m_frame = 0;
    m_window = nullptr;
    m_inUse = false;
}

CWebManager &CWebManager::Instance()
{
    static CWebManager manager;
    return manager;
}

int CWebManager::Invoke(int, int, void *)
{
    return 1;
}

// Answers the new window's id, or 0 for no window. The limit is asked before the maker, with the
// alternative text. The second parameter has no effect.
quint32 CWebManager::CreateNewWindowFrame(bool requestFlag, int)
{
    if (IsWindowLimitReached(0, true) || !m_maker)
        return 0;
    WebFrame made;
    if (!m_maker->CreateNewWindowFrame(requestFlag, made) || !RegisterMade(made))
        return 0;
    return made.GetId();
}

bool CWebManager::RegisterMade(const WebFrame &made)
{
    return made.GetId() != 0 && AddFrame(made);
}

// Registers a copy, marked in use whatever the caller's flag says. An id the map already holds
// keeps its first entry, and the answer is still true.
bool CWebManager::AddFrame(const WebFrame &frame)
{
    if (frame.GetId() == 0)
        return false;
    WebFrame entry(frame);
    entry.SetInUse(true);
    m_frames.emplace(entry.GetId(), entry);
    PublishCounts();
    // The bars enable the page commands once the new window is counted.
    if (const Platform::Hwnd main = GetMainFrameHwnd())
        Platform::Messenger::postMessage(main, Message::MainFrame::UpdateState,
                                         Message::WParamOf(Message::MainFrame::UiState::Enables),
                                         Message::LParamOf(Message::MainFrame::StateKind::Ui));
    return true;
}

// The lookup comes before the erase because the collector entry needs the frame handle it fills
// in. When the answer is false, the map is as it was.
bool CWebManager::RemoveFrame(quint32 id, CTalGC::Object *entry)
{
    const auto found = m_frames.find(id);
    if (found == m_frames.end())
        return false;
    GetWebHandle()->SetId(id);
    if (!lookUp(*GetWebHandle()) || !entry)
        return false;
    entry->SetId(id);
    entry->SetWindow(GetWebHandle()->GetFrameHwnd());
    entry->SetExpired(false);
    m_frames.erase(found);
    PublishCounts();
    return true;
}

// Walks a copy of the ids, since closing windows and pumping events can change m_frames during the
// loop. Erasing goes by id afterwards, so an entry that has already gone does no harm. With ids 3,
// 5 and 8 and keptId 5, windows 3 and 8 get the close message. An empty map or a null list answers
// false.
bool CWebManager::CloseAllFrames(CTalGC::ObjectList *closed, quint32 keptId)
{
    if (!closed || m_frames.empty())
        return false;
    std::vector<quint32> gone;
    for (const quint32 id : GetFrameIds()) {
        if (id == keptId)
            continue;
        GetWebHandle()->SetId(id);
        // A window the main frame no longer knows has gone; its entry goes too.
        if (!lookUp(*GetWebHandle())) {
            gone.push_back(id);
        } else {
            // work keeps its own copy of the id and the frame handle, because the next lookup
            // overwrites the shared handle.
            CTalGC::Object work;
            work.SetId(id);
            work.SetWindow(GetWebHandle()->GetFrameHwnd());
            work.SetExpired(false);
            Platform::Messenger::sendMessage(work.GetWindow(), Message::CloseWindow, 0,
                                             Message::LParamOf(Message::WebFrame::CloseKind::Silently));
            closed->Insert(work, -1);
        }
        PumpPending();
    }
    // This goes through the whole list, including entries the caller had put there before. Windows
    // in gone have no frame handle to pass on and were not listed, so they are erased apart.
    for (const CTalGC::Object &entry : std::as_const(*closed).GetList()) {
        if (entry.GetId() != keptId)
            m_frames.erase(quint32(entry.GetId()));
    }
    for (const quint32 id : gone)
        m_frames.erase(id);
    PublishCounts();
    return true;
}

std::vector<CWebManager::WebFrame> CWebManager::GetFramesSnapshot() const
{
    std::vector<WebFrame> frames;
    frames.reserve(m_frames.size());
    for (const auto &[id, frame] : m_frames)
        frames.push_back(frame);
    return frames;
}

std::vector<quint32> CWebManager::GetFrameIds() const
{
    std::vector<quint32> ids;
    ids.reserve(m_frames.size());
    for (const auto &entry : m_frames)
        ids.push_back(entry.first);
    return ids;
}

// When the id is unknown, out keeps what it held.
bool CWebManager::FindFrame(quint32 id, WebFrame &out) const
{
    const auto found = m_frames.find(id);
    if (found == m_frames.end())
        return false;
    out = found->second;
    return true;
}

// Counts afresh, so the figure is right after several entries went at once. It has to follow each
// change of m_frames, or GetInUseCount() goes stale.
void CWebManager::PublishCounts()
{
    m_inUseCount = 0;
    for (const auto &entry : m_frames) {
        if (entry.second.IsInUse())
            ++m_inUseCount;
    }
}

// With no window registered, newWindow makes no difference: a window is made. For the active
// window, true speaks of the posted message, not of a loaded page.
bool CWebManager::OpenUrl(TalUrl *url, bool newWindow)
{
    if (IsAppExiting() || !url)
        return false;
    m_workUrl.Copy(*url);
    if (IsWindowLimitReached(0, false))
        return false;
    if (!m_frames.empty() && !newWindow) {
        return PostToActiveWindow(Message::WebFrame::Navigate.With<Message::WebFrame::NavigateKind::Address>(),
                                  new AddressRecord(AddressLogin::AddressToOpen(m_workUrl, m_workUrl.GetHref()),
                                                    m_workUrl.GetAddressKind()));
    }
    // Only a window that was really made counts as opened.
    WebFrame made;
    return m_maker && m_maker->CreateFrame(m_workUrl, made) && RegisterMade(made);
}

// The parts of a request are tried in a fixed order: FTP login, then page, then text. An
// active-window request that NavigateActiveWindow() cannot serve goes on to a new window, and only
// then is the limit asked.
bool CWebManager::open(const OpenAddressRequest &request)
{
    if (request.ftpSite) {
        const bool opened = OpenFtpLogin(*request.ftpSite);
        PumpPending();
        return opened;
    }
    if (request.page) {
        TalUrl page(*request.page);
        const bool opened = OpenUrl(&page, true);
        PumpPending();
        return opened;
    }
    if (request.target == OpenTarget::ActiveWindow && NavigateActiveWindow(request))
        return true;
    // Asked here as well as in OpenUrl(), because OpenPath() may find a session file, and would
    // read it and put up its boxes before OpenUrl() is reached.
    if (IsAppExiting() || IsWindowLimitReached(0, false))
        return false;
    return OpenPath(request.text, true, request.kind);
}

quint32 CWebManager::activeWindow() const
{
    return m_active.load();
}

// Stores before telling, so a follower that calls activeWindow() from the signal gets the new id.
// resetActiveWindow() stores without telling.
void CWebManager::setActiveWindow(quint32 id)
{
    m_active.store(id);
    emit m_activeNotifier.changed(id);
}

// Uses a handle of its own and leaves the shared one alone. The window must be known both to
// CRegistry and in m_frames, whose entry the maker is given.
bool CWebManager::NavigateActiveWindow(const OpenAddressRequest &request)
{
    CWebHandle active;
    active.SetId(activeWindow());
    if (active.GetId() == 0 || !lookUp(active))
        return false;
    const auto found = m_frames.find(quint32(active.GetId()));
    if (found == m_frames.end())
        return false;
    return m_maker && m_maker->NavigateFrame(found->second, request);
}

bool CWebManager::lookUp(CWebHandle &handle) const
{
    return CRegistry::QueryWebHandle(handle);
}

bool CWebManager::windowLimitReached()
{
    return IsWindowLimitReached(0, false);
}

// With the limit on and maxWindows 5, 4 open windows let one more in and 5 refuse it.
bool IsWindowLimitExceeded(bool limitOn, int maxWindows, int openWindows)
{
    return limitOn && openWindows >= maxWindows;
}

// More than a question: when the answer is true, the limit message has been asked for as well.
// IsWindowLimitExceeded() gives the rule without the box. The first parameter is not read.
bool IsWindowLimitReached(int, bool alternativeText)
{
    const WindowsOptions &options = GetWindowsOptions();
    if (!IsWindowLimitExceeded(options.IsWindowLimitOn(), options.GetMaxWindows(),
                               CWebManager::Instance().GetFrameCount()))
        return false;
    MainFrameMessageBoxOnce(GetLangString(alternativeText ? Text::NewWindowOverLimit : Text::WindowLimitReached));
    return true;
}

bool CWebManager::LookUpActiveWindow()
{
    GetWebHandle()->SetId(activeWindow());
    return lookUp(*GetWebHandle());
}

bool CWebManager::OpenUrlItem(TalUrl *url, bool newWindow)
{
    OpenUrl(url, newWindow);
    PumpPending();
    return true;
}

// When the text names a session file, newWindow and kind play no part. The file has to exist, so a
// web address that ends in the same extension is opened as an address.
bool CWebManager::OpenPath(const QString &text, bool newWindow, AddressKind kind)
{
    // A session that lists a session file navigates to it rather than
    // opening it, so a session that names itself cannot recurse forever.
    if (IsSessionFile(text) && !m_openingSession)
        return OpenSessionFile(text, nullptr);
    TalUrl url;
    url.SetHref(text);
    url.SetAddressKind(kind);
    if (!OpenUrl(&url, newWindow))
        return false;
    PumpPending();
    return true;
}

bool CWebManager::OpenFtpLogin(const FtpLogin &login)
{
    if (IsWindowLimitReached(0, false))
        return false;
    if (!m_frames.empty() && !login.IsOpenNewWindow()) {
        // A posted message is read after this call has returned, when login may be gone, so the
        // window gets a copy of its own.
        auto *posted = new FtpLogin(true);
        *posted = login;
        return PostToActiveWindow(Message::WebFrame::Navigate.With<Message::WebFrame::NavigateKind::FtpLogin>(),
                                  posted);
    }
    WebFrame made;
    if (!m_maker)
        return true;
    if (m_maker->CreateFtpFrame(login, made))
        RegisterMade(made);
    return true;
}

// The busy flag turns away a second request while the first is still being answered. It stays set
// through the opening and pumping that follow, and the guard clears it on each way out.
bool CWebManager::OpenFtpLoginDialog(const FtpLogin *login)
{
    if (m_loginDialogBusy || !m_maker)
        return false;
    m_loginDialogBusy = true;
    const auto notBusy = qScopeGuard([this] { m_loginDialogBusy = false; });
    FtpLogin chosen;
    if (m_maker->ShowFtpLoginDialog(login, chosen) != 1)
        return false;
    const bool opened = OpenFtpLogin(chosen);
    if (opened)
        PumpPending();
    return opened;
}

// The count decides the course: 2 addresses just open, 3 to 30 also minimise the windows first and
// cascade them afterwards, and 31 ask before any of that. Declining opens nothing and answers
// false. True means the progress box was run, not that each address got a window.
bool CWebManager::OpenUrlList(const STLContainerEx::ListEx<QString> *addresses)
{
    if (!addresses)
        return false;
    const PopupBlockGuard noPopups;
    const int count = int(addresses->GetList().size());
    if (count > AskAboveCount) {
        const QString question =
            GetLangString(Text::OpenAllAddresses).replace(QStringLiteral("%d"), QString::number(count));
        const int answer = ShowMessageBox(question, MB_YESNO | MB_ICONSTOP);
        PumpPending();
        if (answer != IDYES)
            return false;
    }
    if (count > FewWindows)
        SendToTaskPanel(Message::TaskPanel::MinimizeAll, 0);
    // The box hands each address to the main frame, which opens it in a new
    // window; the window limit ends the run with its own message.
    COpenAllDlg progress(CMessageBox::MainFrameWidget());
    progress.SetLimitCheck([] { return IsWindowLimitReached(0, false); });
    progress.Show(addresses);
    if (count > FewWindows && !IsMaximizeAllMode())
        SendToTaskPanel(Message::TaskPanel::Cascade, Message::LParamOf(Message::TaskPanel::CascadeKind::OwnPlacement));
    PumpPending();
    return true;
}

void CWebManager::SendToTaskPanel(quint32 msg, LParam lParam)
{
    if (const Platform::Hwnd panel = GetTaskPanelHwnd())
        Platform::Messenger::sendMessage(panel, msg, 0, lParam);
}

// The extension is tested first, so the disk is asked only about names that end in it.
bool CWebManager::IsSessionFile(const QString &path)
{
    return path.endsWith(CSessionFile::Extension(), Qt::CaseInsensitive) && QFileInfo(path).isFile();
}

bool CWebManager::OpenSessionFile(const QString &path, ITalInterface *notify)
{
    // A session file there that opens no window is said so in words; none
    // there (a previous session removed with the history) is no news.
    CSessionFile session;
    if (!session.Open(path)) {
        if (QFileInfo::exists(path))
            MainFrameMessageBox(session.LastError(), MB_ICONSTOP, false);
        return false;
    }
    // A login sealed with a window's address goes back into the address
    // opened. A file from anywhere opens web, FTP and local addresses only:
    // never a script or a program's scheme. What does not open is said.
    STLContainerEx::ListEx<QString> addresses;
    QStringList refused;
    for (const TalUrl &url : session.GetUrlList().GetList()) {
        const QString why = CSessions::EntryRefusal(url.GetHref());
        if (why.isEmpty())
            addresses.Insert(AddressLogin::AddressToOpen(url, url.GetHref()), -1);
        else
            refused.append(RefusedEntryLine(url, why));
    }
    const QString file = QDir::toNativeSeparators(path);
    if (addresses.GetList().empty()) {
        // arg() is applied before the refused lines are added, so percent signs in their addresses
        // are left alone.
        MainFrameMessageBox(QStringLiteral("The session file \"%1\" holds no window to open.").arg(file)
                                + RefusedEntries(refused),
                            MB_ICONINFORMATION, false);
        return false;
    }
    // Reached only with at least one address to open, so notify hears nothing of an unreadable or
    // empty session. The person can still decline a long list after this call.
    if (notify)
        notify->Invoke(0, SessionOpening, nullptr);
    // The former value is put back rather than false, so a session opened inside another does not
    // clear the flag for the outer one.
    const bool outer = m_openingSession;
    const auto restore = qScopeGuard([this, outer] { m_openingSession = outer; });
    m_openingSession = true;
    const bool opened = OpenUrlList(&addresses);
    // Told once the others are open, so the box is not under them.
    if (!refused.isEmpty())
        MainFrameMessageBox(QStringLiteral("Not every window of the session file \"%1\" could be opened.").arg(file)
                                + RefusedEntries(refused),
                            MB_ICONINFORMATION, false);
    return opened;
}

// The statics outlive the call: previous offers the last confirmed entry again, and busy turns
// away a second dialog. Once the dialog is confirmed the answer is true, even if nothing could be
// opened.
bool CWebManager::ShowOpenUrlDialog(const QStringList *history)
{
    static bool busy = false;
    static QStringList typed;
    static QString previous;
    if (busy)
        return false;
    busy = true;
    const auto done = qScopeGuard([] { busy = false; });
    if (history) {
        typed = *history;
    } else {
        const Platform::Hwnd bars = GetToolbarPanelHwnd();
        if (!bars)
            return false;
        STLContainerEx::ListEx<QString> list;
        // Sent, not posted, because the list is a local variable and must be filled before this
        // method goes on.
        Platform::Messenger::sendMessage(bars, Message::Bars::UrlList, 0, reinterpret_cast<LParam>(&list));
        typed = QStringList(list.GetList().begin(), list.GetList().end());
        // std::unique drops neighbouring repeats only: A, A, B, A becomes A, B, A.
        typed.erase(std::unique(typed.begin(), typed.end()), typed.end());
    }
    COpenURLDlg dialog(CMessageBox::MainFrameWidget());
    dialog.SetData(previous, &typed, m_frames.empty());
    if (dialog.DoModal() != IDOK)
        return false;
    previous = dialog.GetUrl();
    const QString entry = previous.isEmpty() ? QStringLiteral("about:blank") : previous;
    const int mode = dialog.GetOpenKind();
    switch (GetUrlKind(entry)) {
    case 11: {
        // The entry becomes the host of an anonymous login that fills the login dialog; what the
        // person confirms there is what opens.
        FtpLogin login;
        login.SetOpenNewWindow(mode == COpenURLDlg::NewWindow);
        login.SetFtpHost(entry);
        login.SetAnonymous(true);
        OpenFtpLoginDialog(&login);
        break;
    }
    case 10:
    case 15:
    case 16:
    case 17:
        OpenPath(entry, mode != COpenURLDlg::CurrentWindow);
        break;
    default:
        // Mail, news and gopher addresses, and nothing usable, open nothing.
        break;
    }
    PumpPending();
    return true;
}

// The options are static, so the folder they hold is passed through DialogFolder() on the next
// call. The path is returned even when the session opened no window.
QString CWebManager::ChooseSessionFile(ITalInterface *notify)
{
    static CTalFileDlg::Options options;
    options.SetTitle(GetLangString(Text::OpenSession));
    options.SetFilter(CTalFileDlg::GetFilterString(CTalFileDlg::SessionsFilter));
    options.SetOpenDialog(true);
    options.SetParentWnd(CMessageBox::MainFrameWidget());
    options.SetInitialDir(CSessions::DialogFolder(options.GetInitialDir()));
    if (CTalFileDlg::DoModal(options, false) != CTalFileDlg::IDOK_RESULT)
        return {};
    const QString path = options.GetPathName();
    OpenSessionFile(path, notify);
    return path;
}

// The stored start-up address is read first, since StartupChoice() may replace it with the path
// picked in the prompt. A session choice with an empty path, as after a cancelled file dialog,
// opens nothing. A choice without a case of its own leads to the home page.
bool CWebManager::OpenStartupPages()
{
    const PopupBlockGuard noPopups;
    GeneralOptions &general = GetGeneralOptions();
    QString sessionPath = general.GetStartupUrl();
    switch (StartupChoice(sessionPath)) {
    case GeneralOptions::OpenSession:
    case GeneralOptions::OpenPrevious:
        if (!sessionPath.isEmpty())
            OpenSessionFile(sessionPath, nullptr);
        break;
    case GeneralOptions::NoOpen:
        break;
    default: {
        // Without a home page the window opens blank: whoever asked for the
        // home page sees a window to type into.
        const QString home = CRegistry::GetHomePage();
        OpenPath(home.isEmpty() ? CRegistry::GetBlankPageUrl() : home, true);
        break;
    }
    }
    return true;
}

// The start-up option, or what the start-up prompt chose. The prompt is
// not shown to a new data folder nor without a previous session, so an
// unattended start never waits on it; the home page opens instead.
int CWebManager::StartupChoice(QString &sessionPath)
{
    GeneralOptions &general = GetGeneralOptions();
    const int option = general.GetStartupOption();
    if (option != GeneralOptions::PromptOpen)
        return option;
    if (!CStartupPromptDlg::ShouldPrompt(!general.WasStored()))
        return GeneralOptions::OpenHome;
    CStartupPromptDlg prompt(CMessageBox::MainFrameWidget());
    // Ended by the program's end, the prompt chose nothing: nothing opens.
    if (prompt.exec() != QDialog::Accepted && ProgramEnd::IsEnding())
        return GeneralOptions::NoOpen;
    const int choice = prompt.GetChoice();
    // Stored before a session file is picked, so cancelling the file dialog does not undo it. The
    // stored start-up address changes only when a path was picked.
    if (prompt.IsDoNotPrompt())
        general.SetStartupOption(choice);
    if (choice == GeneralOptions::OpenPrevious)
        sessionPath = CSessionFile::GetDefaultSessionPath();
    if (choice != GeneralOptions::OpenSession)
        return choice;
    sessionPath = ChooseStartupSession();
    if (!sessionPath.isEmpty())
        general.SetStartupUrl(sessionPath);
    return choice;
}

// Builds new options on each call, unlike ChooseSessionFile(), so the dialog is given the sessions
// folder each time.
QString CWebManager::ChooseStartupSession()
{
    CTalFileDlg::Options options;
    options.SetTitle(GetLangString(Text::OpenSession));
    options.SetFilter(CTalFileDlg::GetFilterString(CTalFileDlg::SessionsFilter));
    options.SetOpenDialog(true);
    options.SetParentWnd(CMessageBox::MainFrameWidget());
    options.SetInitialDir(CSessions::SessionsFolder());
    if (CTalFileDlg::DoModal(options, false) != CTalFileDlg::IDOK_RESULT)
        return {};
    return options.GetPathName();
}

void CWebManager::SetOffline(bool offline)
{
    InternetState::SetOffline(offline);
}

bool CWebManager::IsOffline()
{
    return InternetState::IsOffline();
}

// Other requests can run inside this call and windows can come and go, so look map entries up
// again after it instead of keeping iterators across it.
bool CWebManager::PumpPending()
{
    return PumpPendingMessages();
}

void CWebManager::SaveLists()
{
    CHistoryManager::Instance().SaveAtMainFrameSave(IsAppExiting());
}

void CWebManager::SaveFtpLogins()
{
    CFtpLoginDlgManager manager;
    if (!manager.Save())
        ErrorLog::Write(QStringLiteral("The FTP logins could not be saved."), false,
                        QStringLiteral("CWebManager::SaveFtpLogins"));
}

