/*
 * Runs the options sheet and passes applied options on to the rest of the program. Each opening
 * goes through Prepare, which has CreatePages build new pages; AddPage keeps each one in m_entries
 * with the function that applies it. The event filter notes which pages have been shown, Apply
 * runs just those, and done saves the database if something was applied. The static Apply
 * functions carry the option records to the registry, the launcher, the main frame and the panels,
 * and do not need an open sheet.
 */
#include "options/CTalOptionsDlg.h"

#include "controls/DialogHelpers.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/WebWindowMessages.h"
#include "core/options/COptionsModel.h"
#include "core/options/OptionsSaveGate.h"
#include "core/program/CRegistry.h"
#include "core/program/LauncherLink.h"
#include "core/program/ProgramEnd.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "options/CAutoCompleteOptionsPage.h"
#include "options/CAutoUpdateOptionsPage.h"
#include "options/CBrowserLockOptionsPage.h"
#include "options/CCacheOptionsPage.h"
#include "options/CDownloadsOptionsPage.h"
#include "options/CFavoritesPage.h"
#include "options/CFTPOptionsPage.h"
#include "options/CGeneralOptionsPage.h"
#include "options/CHistoryOptionsPage.h"
#include "options/CPopupControlOptionsPage.h"
#include "options/CSessionsPage.h"
#include "options/CTaskbarOptionsPage.h"
#include "options/CURLFilteringPage.h"
#include "options/CUserAgentIDOptionsPage.h"
#include "options/CWebSearchOptionsPage.h"
#include "options/CWindowsOptionsPage.h"
#include "platform/Messenger.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>
#include <QStyle>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// Set by Apply after each page that succeeds and cleared in done. It belongs to the program, not
// to one sheet.
bool optionsApplied = false;
// QPointer becomes null when the sheet is destroyed, so GetSheetWindow cannot return a dangling
// pointer.
QPointer<CTalOptionsDlg> openSheet;

} // namespace

CTalOptionsDlg::CTalOptionsDlg(QWidget *parent) : QDialog(parent)
{
    // DoModal still blocks, because exec makes the dialog modal while it runs; OpenAtPage sets a
    // modality of its own.
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(GetLangString(Text::Ok));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(GetLangString(Text::Cancel));
    m_buttons->button(QDialogButtonBox::Apply)->setText(GetLangString(Text::Apply));
    layout->addWidget(m_pages);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CTalOptionsDlg::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CTalOptionsDlg::reject);
    connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &CTalOptionsDlg::Apply);
    AddPageKeys();
    // Held but not added to the tabs, so they stay hidden.
    m_cachePage = new CCacheOptionsPage(this);
    m_ftpPage = new CFTPOptionsPage(this);
    m_autoCompletePage = new CAutoCompleteOptionsPage(this);
    m_favoritesPage = new CFavoritesPage(this);
    // As children of the sheet outside its layout, they would otherwise appear on top of it when
    // it is shown.
    for (QWidget *page : std::initializer_list<QWidget *>{m_cachePage, m_ftpPage, m_autoCompletePage, m_favoritesPage})
        page->hide();
}

// Ctrl+Tab and Ctrl+Page Down turn to the next page, with Shift or Page Up
// to the one before, wherever the focus is: a list or a tree on a page would
// keep the keys from reaching the tabs.
void CTalOptionsDlg::AddPageKeys()
{
    const auto turn = [this](int step) {
        const int count = m_pages->count();
        // Adding count keeps the left side of the modulo from going negative. With 12 pages, one
        // step back from page 0 gives (0 - 1 + 12) % 12 = 11, and one step on from 11 gives 24 %
        // 12 = 0.
        if (count > 1)
            m_pages->setCurrentIndex((m_pages->currentIndex() + step + count) % count);
    };
    const QKeySequence next[] = {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)};
    // Qt reports Tab with Shift held as Key_Backtab, so the shortcut has to name that key.
    const QKeySequence previous[] = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                     QKeySequence(Qt::CTRL | Qt::Key_PageUp)};
    for (const QKeySequence &keys : next)
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [turn] { turn(1); });
    for (const QKeySequence &keys : previous)
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [turn] { turn(-1); });
}

// A missing section keeps its record's defaults, so every record loads.
bool CTalOptionsDlg::LoadOptions()
{
    GetOptionsModel().LoadAll();
    FollowOptions();
    return true;
}

// The registry keeps the auto-complete switches and the user agent at hand,
// so a committed record hands it the new values.
void CTalOptionsDlg::FollowOptions()
{
    // Stays set for the life of the program, so another LoadOptions does not connect a second time
    // and apply each change twice.
    static bool following = false;
    if (following)
        return;
    following = true;
    const COptionsNotifier *autoComplete = GetAutoCompleteOptions().Notifier();
    // The notifier is also the context object, so the connection does not depend on a sheet being
    // open.
    connect(autoComplete, &COptionsNotifier::changed, autoComplete, &CTalOptionsDlg::ApplyAutoCompleteOptions);
    const COptionsNotifier *userAgent = GetUserAgentOptions().Notifier();
    connect(userAgent, &COptionsNotifier::changed, userAgent, &CUserAgentIDOptionsPage::ApplyUserAgent);
}

bool CTalOptionsDlg::SaveOptions()
{
    // While saving is held, nothing below runs: the history is not emptied and no record is
    // written.
    if (IsOptionsSaveHeld())
        return false;
    // Emptied when the program ends, never at the saves on idle, which would
    // take the engine's cookies in the middle of a session.
    const HistoryOptions &history = GetHistoryOptions();
    if (IsAppExiting() && (history.IsTrackingDisabled() || history.IsAutoCleanup()))
        CHistoryOptionsPage::EmptyHistoryData();
    return GetOptionsModel().SaveAll();
}

// The order of the AddPage calls is the order of the tabs. Each lambda holds a plain pointer to
// its page, which is why the entries are cleared before the old pages are deleted.
void CTalOptionsDlg::CreatePages()
{
    // Each opening starts from the records as they are now.
    m_entries.clear();
    // removeTab only takes the page out of the tabs and leaves it alive, so it is deleted
    // separately. widget(0) returns null once no tab is left, which ends the loop.
    while (QWidget *page = m_pages->widget(0)) {
        m_pages->removeTab(0);
        delete page;
    }
    auto *general = new CGeneralOptionsPage;
    AddPage(GeneralPage, general, [general] { return general->OnApply(); });
    auto *update = new CAutoUpdateOptionsPage;
    AddPage(AutoUpdatePage, update, [update] { return update->OnOK(); });
    auto *taskbar = new CTaskbarOptionsPage;
    AddPage(TaskbarPage, taskbar, [taskbar] { return taskbar->OnApply(); });
    auto *popups = new CPopupControlOptionsPage;
    AddPage(PopupControlPage, popups, [popups] { return popups->OnApply(); });
    auto *filter = new CURLFilteringPage;
    AddPage(UrlFilterPage, filter, [filter] { return filter->OnApply(); });
    auto *sessions = new CSessionsPage;
    AddPage(SessionsPage, sessions, [sessions] { return sessions->OnApply(); });
    auto *history = new CHistoryOptionsPage;
    AddPage(HistoryPage, history, [history] { return history->OnApply(); });
    auto *search = new CWebSearchOptionsPage;
    AddPage(WebSearchPage, search, [search] { return search->OnApply(); });
    // Cancel, Escape and closing the window all end in rejected. The connection goes away with the
    // search page, so repeated openings do not pile up calls.
    connect(this, &QDialog::rejected, search, &CWebSearchOptionsPage::OnCancel);
    auto *downloads = new CDownloadsOptionsPage;
    AddPage(DownloadsPage, downloads, [downloads] { return downloads->OnApply(); });
    auto *windows = new CWindowsOptionsPage;
    AddPage(WindowsPage, windows, [windows] { return windows->OnApply(); });
    auto *lock = new CBrowserLockOptionsPage;
    AddPage(PasswordProtectPage, lock, [lock] { return lock->OnApply(); });
    auto *agent = new CUserAgentIDOptionsPage;
    AddPage(BrowserIdPage, agent, [agent] { return agent->OnApply(); });
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
}

void CTalOptionsDlg::AddPage(int number, QWidget *page, std::function<bool()> apply)
{
    // A page laid out by its template has no layout to tell the sheet its
    // size: its template size is the least the sheet gives it.
    page->setMinimumSize(page->size());
    // The filter and the entry must be in place before the page can be shown. A missed Show event
    // would leave the page marked as not shown, and Apply would skip it.
    page->installEventFilter(this);
    // The page arrives as a plain QWidget, which has no modified signal, so the connection is made
    // by name and checked at run time: a page class must declare modified() for Apply to light up.
    connect(page, SIGNAL(modified()), this, SLOT(OnModified()));
    m_entries.push_back({number, page, std::move(apply), false});
    m_pages->addTab(page, page->windowTitle());
}

void CTalOptionsDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DialogHelpers::KeepInsideScreen(this);
}

void CTalOptionsDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    DialogHelpers::KeepInsideScreen(this);
}

// Only watches: the mark stays set until CreatePages rebuilds the entries, and turning to another
// tab does not clear it.
bool CTalOptionsDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        for (Entry &entry : m_entries) {
            if (entry.page == watched)
                entry.shown = true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CTalOptionsDlg::OnModified()
{
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(true);
}

QWidget *CTalOptionsDlg::PageWidget(int page) const
{
    for (const Entry &entry : m_entries) {
        if (entry.number == page)
            return entry.page;
    }
    return nullptr;
}

void CTalOptionsDlg::SelectPage(int page)
{
    QWidget *widget = PageWidget(page);
    // A number without an entry falls back to the General page.
    m_pages->setCurrentWidget(widget ? widget : PageWidget(GeneralPage));
}

// The pages must exist before SelectPage can find one, so CreatePages comes first.
void CTalOptionsDlg::Prepare(int page)
{
    m_page = page;
    CreatePages();
    setWindowTitle(GetLangString(Text::OptionsCaption));
    setWindowIcon(QApplication::windowIcon());
    SelectPage(page);
    openSheet = this;
}

// Returns 1 when the sheet was accepted and 2 when it was cancelled. Access refused by the browser
// lock also gives 2, so the caller cannot tell the two apart.
int CTalOptionsDlg::DoModal(int startPage)
{
    if (!GetBrowserLockOptions().CheckAccess(CBrowserLockOptionsPage::Options::OptionsDialogItem))
        return 2;
    Prepare(startPage);
    return exec() == QDialog::Accepted ? 1 : 2;
}

// A sheet already open is only turned to the page and brought to the front: its pages are not
// rebuilt, so edits not yet applied survive, and access is not checked again.
bool CTalOptionsDlg::OpenAtPage(int page)
{
    if (IsOpen()) {
        m_page = page;
        SelectPage(page);
        raise();
        activateWindow();
        return true;
    }
    if (!GetBrowserLockOptions().CheckAccess(CBrowserLockOptionsPage::Options::OptionsDialogItem))
        return false;
    Prepare(page);
    // Blocks the parent window but not the caller. show returns at once, so true means that the
    // sheet was opened, not that it was accepted.
    setWindowModality(Qt::WindowModal);
    show();
    return true;
}

void CTalOptionsDlg::EndSheet(int code)
{
    if (IsOpen())
        done(code);
}

bool CTalOptionsDlg::Apply()
{
    for (Entry &entry : m_entries) {
        // A page never shown cannot have been edited by the user, so it is left out: opening at
        // the Sessions page and pressing OK at once applies that page alone.
        if (!entry.shown || !entry.page)
            continue;
        // The first page that refuses stops the run and is brought to the front. Pages applied
        // before it stay applied, and Apply stays enabled.
        if (!entry.apply()) {
            m_pages->setCurrentWidget(entry.page);
            return false;
        }
        if (auto *page = qobject_cast<COptionsPage *>(entry.page.data()))
            page->SetModified(false);
        // Whatever page was applied, the file gets it as the sheet closes:
        // a program killed afterwards still starts with it.
        SetOptionsApplied(true);
    }
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
    return true;
}

void CTalOptionsDlg::accept()
{
    // When a page refuses, the sheet stays open so that the user can correct it.
    if (Apply())
        QDialog::accept();
}

// QDialog's accept and reject both end here, so options applied earlier are saved even if the
// sheet is then cancelled.
void CTalOptionsDlg::done(int code)
{
    QDialog::done(code);
    if (!IsOptionsApplied())
        return;
    // Cleared before the save, so the next closing does not save again unless something new was
    // applied.
    SetOptionsApplied(false);
    SaveDatabase(CDatabaseManager::Gui, true);
}

void CTalOptionsDlg::SetOptionsApplied(bool on)
{
    optionsApplied = on;
}

bool CTalOptionsDlg::IsOptionsApplied()
{
    return optionsApplied;
}

QIcon CTalOptionsDlg::GetIcon(int index)
{
    // Theme pictures stand in for the options strip, by the strip's order.
    static const std::array<const char *, 22> names = {
        "go-home", "system-run", "web-browser", "view-refresh", "drive-harddisk", "folder-remote",
        "document-save", "edit-find", "preferences-system-network", "preferences-desktop", "x-office-calendar",
        "document-open-recent", "user-bookmarks", "emblem-downloads", "window-new", "dialog-password",
        "preferences-other", "window-duplicate", "view-list-details", "dialog-information",
        "preferences-desktop-theme", "appointment-soon"};
    // Indexes 0 to 21 are valid and follow the order of the names, so 3 gives "view-refresh" and
    // 22 gives an empty icon. Reordering the array would change the icon of every caller.
    if (index < 0 || index >= int(names.size()))
        return {};
    const QIcon icon = QIcon::fromTheme(QLatin1String(names[size_t(index)]));
    // A theme may lack the name, and the style's own picture is used then.
    return icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_FileDialogInfoView) : icon;
}

QWidget *CTalOptionsDlg::GetSheetWindow()
{
    return openSheet && openSheet->isVisible() ? openSheet.data() : nullptr;
}

void CTalOptionsDlg::ApplyGeneralOptions()
{
    const CGeneralOptionsPage::Options &options = GetGeneralOptions();
    CRegistry::SetHomePage(options.GetHomePage());
    SendLauncherCommand(LauncherCommand::SetAutostart, options.IsAppStartup() ? 1 : 0, false);
    CRegistry::SetMinimizeResource(options.IsMinimizeResource());
}

// Also runs whenever the record's notifier reports a change, through the connection made in
// FollowOptions.
void CTalOptionsDlg::ApplyAutoCompleteOptions()
{
    const CAutoCompleteOptionsPage::Options &options = GetAutoCompleteOptions();
    CRegistry::SetWebAddressAutoComplete(options.IsWebAddress());
    CRegistry::SetWebSearchAutoComplete(options.IsWebSearch());
    CRegistry::SetWebFormAutoComplete(options.IsWebForm());
    CRegistry::SetFtpLoginAutoComplete(options.IsFtpLogin());
    CRegistry::SetAutoClearWhenExit(options.IsAutoClearWhenExit());
}

void CTalOptionsDlg::ApplyWindowsOptions()
{
    // The web-frame registry reads the window limit from the record itself.
    const Platform::Hwnd frame = GetMainFrameHwnd();
    if (!frame)
        return;
    const bool shown = !GetWindowsOptions().IsCaptionEnabled();
    Platform::Messenger::sendMessageTimeout(frame, Message::MainFrame::FrameCaptions,
                                            Message::WParamOf(Message::WebFrame::FrameState::Caption), shown ? 1 : 0,
                                            WinMsgCom::DefaultTimeoutMs);
    if (shown)
        Platform::Messenger::postMessage(frame, Message::MainFrame::Caption, 1, 0);
}

void CTalOptionsDlg::ApplyTaskbarOptions()
{
    const Platform::Hwnd panel = GetTaskPanelHwnd();
    if (!panel)
        return;
    const TaskbarOptions &options = GetTaskbarOptions();
    // Each message waits for the panel no longer than the timeout, so a panel that does not answer
    // delays the caller but cannot hold it up for good.
    const auto send = [panel](quint32 msg, Platform::WParam wParam, Platform::LParam lParam) {
        Platform::Messenger::sendMessageTimeout(panel, msg, wParam, lParam, WinMsgCom::DefaultTimeoutMs);
    };
    namespace TaskPanel = Message::TaskPanel;
    // Any style other than FlatButton is sent as standard buttons.
    send(options.GetStyle() == TaskbarOptions::FlatButton ? TaskPanel::FlatButtons : TaskPanel::StandardButtons, 0, 0);
    send(TaskPanel::SwitchKind, Message::WParamOf(TaskPanel::Choice::Set), options.IsAutoGroupWindows() ? 1 : 0);
    send(TaskPanel::ToggleGradient, Message::WParamOf(TaskPanel::Choice::Set), options.IsDefaultStyle() ? 1 : 0);
    send(TaskPanel::WindowStatus, Message::WParamOf(TaskPanel::Report::ClockOptionsChanged), 0);
}

// History just turned off: what was recorded goes with it.
void CTalOptionsDlg::ApplyHistoryOptions(bool wasTracking, QWidget *parent)
{
    // wasTracking must be read before the new options are committed, since the record consulted
    // here already holds them. If tracking was off before, nothing is emptied again.
    if (wasTracking && GetHistoryOptions().IsTrackingDisabled())
        CHistoryOptionsPage::OnEmptyHistory(parent);
}

void CTalOptionsDlg::ApplySessionsOptions()
{
    // Posted rather than sent, so the caller does not wait for the panel. CSessionsPage::OnApply
    // commits the record before it calls this, and without a panel there is nothing to tell.
    if (const Platform::Hwnd panel = GetTalPanelHwnd())
        Platform::Messenger::postMessage(panel, Message::SessionsPanel::Reload, 0, 0);
}
