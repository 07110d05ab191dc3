/*
 * Runs a real CMainFrame through its commands, shortcut keys, menus, side panels, tray actions,
 * address dialogs and file drops, and checks the resulting state. Before each row init puts the
 * shared settings back, builds a fresh frame and then registers a MenuBarRecorder as the menu-bar
 * target; cleanup undoes this in an order that lets the recorders outlive what refers to them.
 * Input goes in as posted messages, key clicks or direct OnCommand and OnShortcut calls. Results
 * are read from the frame itself, from the menu-bar, web-window, frame-maker and launcher
 * recorders, and from m_boxes, which collects message box texts. Work that the frame queues is
 * awaited with the QTRY macros or processEvents, while modal dialogs are answered by a watcher set
 * up before the command that opens them.
 */
#include "app/lock/CLockController.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/CommandTable.h"
#include "app/mainframe/ShortcutTable.h"
#include "app/shell/CBrowserApplication.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/TextSizeProfile.h"
#include "controls/CAboutDlg.h"
#include "controls/CAutoComboBoxCtrl.h"
#include "controls/CMessageBox.h"
#include "controls/COpenURLDlg.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CTalMenuBarItemState.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/RecordPost.h"
#include "core/messages/WebWindowMessages.h"
#include "core/net/PageContent.h"
#include "core/options/AutoUpdateOptions.h"
#include "core/options/BrowserLockOptions.h"
#include "core/options/GeneralOptions.h"
#include "core/options/PopupControlOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/ILauncherLink.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/CWebHandle.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/MaximizeAllMode.h"
#include "core/windows/TargetWindows.h"
#include "core/messages/CommandIds.h"
#include "core/program/LauncherLink.h"
#include "core/messages/PanelMessages.h"
#include "gui/CAddressBar.h"
#include "gui/CAutoHideCaption.h"
#include "gui/CPanelTab.h"
#include "gui/CTalMenu.h"
#include "gui/CTalMenuBar2.h"
#include "gui/CToolbarPanel.h"
#include "gui/ToolbarPanelSettings.h"
#include "gui/VirtualKey.h"
#include "options/CTalOptionsDlg.h"
#include "panels/CSessionFile.h"
#include "panels/CTalPanel.h"
#include "platform/MessageReceiver.h"
#include "platform/Messenger.h"
#include "tests/common/ChooseFile.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CDesktopProperties.h"
#include "webview/CHtmlAnimateBar.h"
#include "webview/CTalDesktop.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QAbstractItemView>
#include <QMimeData>
#include <QToolButton>
#include <QtTest>

#include <memory>

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;
using namespace Qt::StringLiterals;

// QTest keeps table cells as QVariant, so the enum has to be a known metatype before shortcutTable
// can use it as a column. The macro specialises a Qt template and therefore stands at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ShortcutTable::Kind)

namespace {

// In a row of panel keys: the side panels fold to their strip here.
constexpr int FoldTheBar = 0;

// Takes the place of the launcher link of every frame built by init. It logs each command with its
// argument, leaves the third parameter out, and returns whatever result the test has chosen.
class AnsweringLauncher : public ILauncherLink
{
public:
    int SendCommand(int command, int argument, bool) override
    {
        commands.append({command, argument});
        return answer;
    }
    // Oldest first; the "launcher" probe looks at the last entry.
    QList<QPair<int, int>> commands;
    // With 1 the update check goes through without a message box, with 2 the frame shows one;
    // checkForUpdatesWithoutLauncher uses both. init sets it back to 1 for each row.
    int answer = 1;
};

// Stands in for the menu bar (target 3): keeps the states the frame reports.
class MenuBarRecorder : public Platform::MessageReceiver
{
public:
    // The handle has to be created first, because it is the handle that gets registered as the
    // target.
    MenuBarRecorder()
    {
        createHandle();
        WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMenuBar, handle());
    }
    ~MenuBarRecorder() override { WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMenuBar, handle()); }

    // Answers 1 for the three state messages it records and 0 for other messages or a null lParam.
    // The item state is read during the call and only its id and flag are kept, so the sender's
    // object may go away afterwards.
    LResult messageProc(quint32 msg, WParam, LParam lParam) override
    {
        // The cast itself reads nothing. The pointer is followed only inside the three cases
        // below; for another message the number is merely compared with null.
        const auto *item = reinterpret_cast<const CTalMenuBarItemState *>(lParam);
        if (!item)
            return 0;
        switch (msg) {
        case Message::MenuEnable:
            enabled[item->GetId()] = item->GetState();
            break;
        case Message::MenuCheck:
            checked[item->GetId()] = item->GetState();
            break;
        // A radio message covers a whole range of ids, both ends included, and rewrites the mark
        // of each one. With first 10, last 12 and item 11 the map ends up as 10 false, 11 true, 12
        // false, so a test can also ask about the item that lost its mark.
        case Message::MenuRadio:
            for (int id = item->GetFirst(); id <= item->GetLast(); ++id)
                checked[id] = id == item->GetId();
            break;
        default:
            return 0;
        }
        return 1;
    }

    // An id that is missing here was not reported at all, which differs from one reported as
    // disabled. Tests therefore use contains() to ask for a report, or value(id, true) to accept
    // an unreported id as enabled.
    QHash<int, bool> enabled;
    // value() gives false for an unreported id too, so a check for false proves something only
    // together with contains() or with a setting that is known to have been refreshed.
    QHash<int, bool> checked;
};

// A registered web window's frame: keeps what reaches it.
class FrameRecorder : public QWidget, public Platform::MessageReceiver
{
public:
    FrameRecorder() { createHandle(); }
    // Accepts every message with 1 and stores both parameters as plain numbers. An lParam that was
    // a pointer must not be followed later, as nothing keeps its target alive.
    LResult messageProc(quint32 msg, WParam wParam, LParam lParam) override
    {
        received.append({msg, wParam, lParam});
        return 1;
    }
    // Inside this class the name hides the Message namespace that holds the message ids; code
    // outside has to write FrameRecorder::Message to mean this struct.
    struct Message
    {
        quint32 msg;
        WParam wParam;
        LParam lParam;
    };
    // In order of arrival and not emptied by the tests, so a match may stem from an earlier step
    // of the same test.
    QList<Message> received;
    // Looks through everything received so far for this message and wParam. The lParam plays no
    // part in the match.
    bool Got(quint32 msg, WParam wParam) const
    {
        for (const Message &m : received) {
            if (m.msg == msg && m.wParam == wParam)
                return true;
        }
        return false;
    }
};

// Stands in for the web windows' maker: makes no window and keeps what it
// was asked for.
class MakerRecorder : public CWebManager::FrameMaker
{
public:
    // The address is logged before the false result tells the manager that no frame was made, so
    // tests can count and compare requests without a page being loaded.
    bool CreateFrame(const WinMsgCom::TalUrl &url, CWebManager::WebFrame &) override
    {
        addresses.append(url.GetHref());
        // Notes which dialog was up at the moment of the request. With no modal dialog nothing is
        // added, so openedFrom can be shorter than addresses.
        if (const QWidget *modal = QApplication::activeModalWidget())
            openedFrom.append(QString::fromLatin1(modal->metaObject()->className()));
        return false;
    }
    bool CreateFtpFrame(const CWebManager::FtpLogin &login, CWebManager::WebFrame &) override
    {
        ftpHosts.append(login.GetHost());
        return false;
    }
    bool CreateNewWindowFrame(bool, CWebManager::WebFrame &) override { return false; }
    bool NavigateFrame(const CWebManager::WebFrame &, const OpenAddressRequest &) override { return false; }
    // Plays a person who confirms the login: it fills in a host and returns 1. That host should
    // then turn up in CreateFtpFrame, which links the dialog to the login that is opened.
    int ShowFtpLoginDialog(const CWebManager::FtpLogin *, CWebManager::FtpLogin &chosen) override
    {
        ++loginDialogs;
        chosen.SetHost(QStringLiteral("127.0.0.1"));
        return 1;
    }
    // Requests in the order they were made; tests compare the whole list, so an extra or a
    // repeated request fails them.
    QStringList addresses;
    // The modal dialog each address was opened from.
    QStringList openedFrom;
    QStringList ftpHosts;
    int loginDialogs = 0;
};

// Answers the next file dialog with the path (or cancels it when empty),
// once it is up; answers its title.
std::shared_ptr<QString> AnswerFileDialog(QObject *owner, const QString &path)
{
    // The title is filled in later, from the timer, while the caller sits in the command that runs
    // the dialog. Shared ownership keeps the string alive for whichever side finishes last.
    auto title = std::make_shared<QString>();
    // A modal dialog blocks the code that opens it but runs an event loop of its own, and this
    // timer keeps firing there. The watcher must therefore be set up before the command that opens
    // the dialog.
    auto *watch = new QTimer(owner);
    QObject::connect(watch, &QTimer::timeout, owner, [title, watch, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // Not up yet, or another kind of dialog is in front: leave the timer running and look
        // again on the next tick.
        if (!dialog || !dialog->isVisible())
            return;
        // The first visible file dialog retires the watcher, so one call answers one dialog and a
        // second prompt needs a second call. deleteLater is used because this code runs inside the
        // timer's own signal.
        watch->deleteLater();
        *title = dialog->windowTitle();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        ChooseFile(dialog, path);
        // QFileDialog::accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    watch->start(5);
    return title;
}

// Writes through CSessionFile, so the file has the format the program itself saves. The caller
// supplies the file name with its extension; the result is that of Save.
bool WriteSession(const QString &path, const QStringList &addresses)
{
    CSessionFile session;
    for (const QString &address : addresses) {
        WinMsgCom::TalUrl url;
        url.SetHref(address);
        session.AddUrl(url);
    }
    return session.Save(path);
}

// Answers false when the file can't be opened or is written short. The owner's execute bit is
// added to the existing permissions only on request; for other files the permissions are left as
// they were made.
bool WriteFile(const QString &path, const QByteArray &text, bool executable = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    return !executable || file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Drags the URLs onto the widget and drops them there, as the desktop does;
// true when the widget took both the drag and the drop.
bool DragAndDrop(QWidget *target, const QList<QUrl> &urls)
{
    // Both events keep a pointer to this local object. That works because sendEvent delivers them
    // before it returns; posted events would outlive the data.
    QMimeData data;
    data.setUrls(urls);
    const QPoint point = target->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused drag ends here without a drop, as it does on a desktop, so false can mean that
    // either of the two stages was refused.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

// QtTest calls initTestCase once, then runs init, the test and cleanup for each data row. A slot
// whose name ends in _data fills the table for the slot of the same name without that ending.
class CommandsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandsReachTheirHandlers_data();
    void commandsReachTheirHandlers();
    void panelsButtonFollowsTheSidePanels_data();
    void panelsButtonFollowsTheSidePanels();
    void panelButtonsFollowThePageInFront_data();
    void panelButtonsFollowThePageInFront();
    void panelKeysGiveThePanelTheKeyboard_data();
    void panelKeysGiveThePanelTheKeyboard();
    void ctrlIRightAfterOptionsGivesTheFavouritesTheKeyboard();
    void pageCommandsGoToTheActiveWindow();
    void checkForUpdatesWithoutLauncher();
    void openSessionOpensTheChosenFile_data();
    void openSessionOpensTheChosenFile();
    void openFileStartsInTheFolderLastOpenedFrom();
    void trayFtpLoginOpensTheLoginDialog();
    void openAddressOpensTheDialog_data();
    void openAddressOpensTheDialog();
    void aboutOpensTheAboutBox_data();
    void aboutOpensTheAboutBox();
    void openListGoesThroughTheProgressBox();
    void droppedFilesOpenOnTheMainFrame();
    void droppedFileAlone_data();
    void droppedFileAlone();
    void dropOfNoLocalFileIsRefused();
    void desktopTakesTheChosenColour_data();
    void desktopTakesTheChosenColour();
    void uiStateWithoutWindows();
    void viewCommandsOfferWhatTheyDo();
    void uiStateWithAWindow();
    void checkStatesFollowTheSettings();
    void shortcutTable_data();
    void shortcutTable();
    void shortcutKeysOnTheMainWindow();
    void noShortcutWhileTheMenuBarIsHidden();
    void dialogKeysStayTheDialogs();
    void systemMenu();
    void desktopMenuBringsTheBarsBack();

private:
    QVariant Probe(const QString &what) const;
    FrameRecorder *AddWebWindow(quint32 id);
    void DoSidePanelStep(const QString &action);

    std::unique_ptr<TestHome> m_home;
    // Made anew by init for each row and destroyed by cleanup, so pointers taken from it are good
    // for one row only.
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<MenuBarRecorder> m_menuBar;
    // Held through unique_ptr so that a recorder stays at its address when the vector grows;
    // CWebManager and the tests hold plain pointers to it.
    std::vector<std::unique_ptr<FrameRecorder>> m_windows;
    // Every frame gets the address of this one object, which is still alive when cleanup destroys
    // the frame.
    AnsweringLauncher m_launcher;
    // Texts of the message boxes shown in the current row, gathered by the answer hook. Many tests
    // end by requiring it to be empty, which means that nothing was asked or reported.
    QStringList m_boxes;
    // Given to every message box. init sets it to IDNO, and a test that needs another answer
    // changes it before the step that asks.
    int m_boxAnswer = IDNO;
    // Where the side panels' probe sees the pointer.
    bool m_pointerOnSides = true;
};

// One-time setup whose steps build on one another: the home, the paths, the databases, then the
// environment. If a check fails here, QtTest skips the test functions, as they could not run
// without these.
void CommandsTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    CRegistry::LoadPaths();
    QVERIFY(Databases().InitDatabases());
    QVERIFY(CRegistry::LoadEnvironment({}));
    // Message boxes are answered here instead of waiting for a person. The hook reads m_boxAnswer
    // when a box comes up, so a test may change the answer between two steps without installing a
    // new hook.
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes.append(text);
        return m_boxAnswer;
    });
}

// Settings such as the popup mode, scripts and maximize-all belong to the process and outlive the
// frame, so they are put back before the new frame is made. The "before" values in
// commandsReachTheirHandlers_data rely on this.
void CommandsTest::init()
{
    TaliroTestCase::init();
    SetTearingDown(false);
    GetBrowserLockOptions().Reset();
    m_boxes.clear();
    m_boxAnswer = IDNO;
    m_launcher.answer = 1;
    // No start-up page: the web windows here are recorders only.
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    SetMaximizeAllMode(false);
    GetPopupControlOptions().SetMode(PopupControlOptions::AllowAll);
    SetPageScriptsOption(true);
    // Every frame starts with all its bands shown.
    ToolbarPanelSettings bands;
    bands.Reset();
    bands.Save();
    m_frame = std::make_unique<CMainFrame>();
    // Set before the frame is loaded and built, so that a command sent during start-up lands in
    // the recorder as well.
    m_frame->SetLauncherLink(&m_launcher);
    QVERIFY(m_frame->LoadFrame());
    // The frame has to be built completely here, as the tests use its toolbar, panels, desktop and
    // menus straight away.
    QCOMPARE(m_frame->StartupBuild(nullptr), int(CMainFrame::BuildDone));
    // The toolbar saves the style a row chose; every row starts from the shipped one.
    CToolbarPanel *bars = m_frame->GetToolbarPanel();
    // The present colour is passed back in, so that the call changes the style and leaves the
    // colour alone.
    bars->ApplyGuiStyle(CToolbarPanel::StyleClassicLarge, bars->GetToolbarColor(), true);
    // In the real menu bar's place, so the states it would get are seen.
    m_menuBar = std::make_unique<MenuBarRecorder>();
    // Whatever start-up sent is dropped, so the "launcher" probe begins with an empty string as
    // its data row expects.
    m_launcher.commands.clear();
}

// Takes things down in reverse dependency: the web windows leave both registries, their recorders
// die, then the frame goes, and the menu-bar recorder last.
void CommandsTest::cleanup()
{
    for (const quint32 id : CWebManager::Instance().GetFrameIds()) {
        CTalGC::Object entry;
        CWebManager::Instance().RemoveFrame(id, &entry);
        // A handle that carries just the id is enough to unregister the window; the window handles
        // set in AddWebWindow are not needed for it.
        CWebHandle handle;
        handle.SetId(id);
        CRegistry::UnregisterWebHandle(handle);
    }
    // Must come after the loop. Destroying the recorders first would leave both registries with
    // handles of objects that are gone.
    m_windows.clear();
    // Zero stands for no active window. pageCommandsGoToTheActiveWindow starts by checking that a
    // page command has no target, so an id left over from the row before would break it.
    CWebManager::Instance().setActiveWindow(0);
    // The flag is raised just around the frame's destruction and lowered again, since it belongs
    // to the process and the next row needs it off.
    SetTearingDown(true);
    m_frame.reset();
    SetTearingDown(false);
    // Released after the frame, so states the frame may still report while it is being destroyed
    // find a live target.
    m_menuBar.reset();
}

// A web window as the registry and the main frame know it, whose frame
// only records what reaches it.
FrameRecorder *CommandsTest::AddWebWindow(quint32 id)
{
    // The recorder is owned by the fixture from here on, so it lives until cleanup even if one of
    // the registrations below is refused.
    m_windows.push_back(std::make_unique<FrameRecorder>());
    FrameRecorder *window = m_windows.back().get();
    // One handle serves as frame, view and file view. Whichever of the three a command is sent to,
    // the same recorder receives it.
    CWebHandle handle;
    handle.SetId(id);
    handle.SetFrameHwnd(window->handle());
    handle.SetViewHwnd(window->handle());
    handle.SetFileViewHwnd(window->handle());
    // Null tells the caller that the window could not be registered; the callers check the result
    // with QVERIFY before going on.
    if (!CRegistry::RegisterWebHandle(handle))
        return nullptr;
    if (!CWebManager::Instance().AddFrame(CWebManager::WebFrame(id, window->handle(), window)))
        return nullptr;
    // The window added last is the active one, so page commands go to it.
    CWebManager::Instance().setActiveWindow(id);
    return window;
}

// Reads one piece of the program's state by name, which lets a single test body serve rows that
// look at quite different things. The names have to match the probe column of the data table
// exactly.
QVariant CommandsTest::Probe(const QString &what) const
{
    CToolbarPanel *bars = m_frame->GetToolbarPanel();
    if (what == QLatin1String("menu band"))
        return bars->IsBandVisible(CToolbarPanel::MenuBand);
    if (what == QLatin1String("toolbar band"))
        return bars->IsBandVisible(CToolbarPanel::ToolbarBand);
    if (what == QLatin1String("address band"))
        return bars->IsBandVisible(CToolbarPanel::AddressBand);
    if (what == QLatin1String("full screen"))
        return m_frame->IsFullScreen();
    if (what == QLatin1String("scripts"))
        return GetPageScriptsOption();
    if (what == QLatin1String("popup mode"))
        return GetPopupControlOptions().GetChosenMode();
    if (what == QLatin1String("maximize all"))
        return IsMaximizeAllMode();
    if (what == QLatin1String("text label"))
        return bars->GetTextLabel();
    if (what == QLatin1String("style"))
        return bars->GetToolbarStyle();
    if (what == QLatin1String("side panels"))
        return m_frame->GetTalPanel()->isVisible();
    // A closed sheet reads as -1, because 0 is a real page. The options rows can thus tell "not
    // open" from "open on the first page".
    if (what == QLatin1String("options page"))
        return m_frame->GetOptionsDlg()->IsOpen() ? m_frame->GetOptionsDlg()->GetPage() : -1;
    // Gives the last command and its argument as text, so {7, 2} reads "7/2". With nothing sent
    // the string is empty.
    if (what == QLatin1String("launcher"))
        return m_launcher.commands.isEmpty() ? QString() : QStringLiteral("%1/%2").arg(m_launcher.commands.last().first).arg(m_launcher.commands.last().second);
    if (what == QLatin1String("restart"))
        return m_frame->IsRestartRequested();
    // An unknown name gives an invalid QVariant, which does not equal a row's "before" value, so a
    // mistyped name fails at the first comparison.
    return {};
}

// Each row names a command, the state to probe with its values before and after, and a menu id
// with the mark it should have afterwards. An id of 0 means that the row expects nothing of the
// menus, as for the options and update rows.
void CommandsTest::commandsReachTheirHandlers_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<int>("checkedId");
    QTest::addColumn<bool>("checked");

    // For the three bands the command switches a shown band off, so its own menu mark has to be
    // reported as cleared.
    QTest::newRow("menu bar") << int(Command::MenuBar) << "menu band" << QVariant(true) << QVariant(false) << int(Command::MenuBar) << false;
    QTest::newRow("address bar") << int(Command::AddressBar) << "address band" << QVariant(true) << QVariant(false) << int(Command::AddressBar) << false;
    QTest::newRow("toolbar") << int(Command::Toolbar) << "toolbar band" << QVariant(true) << QVariant(false) << int(Command::Toolbar) << false;
    QTest::newRow("no text labels") << int(Command::NoText) << "text label" << QVariant(int(CToolbarPanel::TextRight))
                                         << QVariant(int(CToolbarPanel::TextNone)) << int(Command::NoText) << true;
    // The command sent and the mark checked differ here: choosing the modern icons must take the
    // mark off the classic ones. The next row sends the same command and checks the mark that was
    // gained.
    QTest::newRow("modern style") << int(Command::ModernIcons) << "style" << QVariant(int(CToolbarPanel::StyleClassicLarge))
                                       << QVariant(int(CToolbarPanel::StyleModernLarge)) << int(Command::ClassicIcons) << false;
    QTest::newRow("modern style marked") << int(Command::ModernIcons) << "style" << QVariant(int(CToolbarPanel::StyleClassicLarge))
                                              << QVariant(int(CToolbarPanel::StyleModernLarge)) << int(Command::ModernIcons) << true;
    // Small icons keep the icon family: the large classic style turns into the small classic one,
    // not into a modern one. The row after it checks that the large icons lose their mark.
    QTest::newRow("small icons marked") << int(Command::SmallIcons) << "style" << QVariant(int(CToolbarPanel::StyleClassicLarge))
                                             << QVariant(int(CToolbarPanel::StyleClassic)) << int(Command::SmallIcons) << true;
    QTest::newRow("large icons unmarked") << int(Command::SmallIcons) << "style" << QVariant(int(CToolbarPanel::StyleClassicLarge))
                                               << QVariant(int(CToolbarPanel::StyleClassic)) << int(Command::LargeIcons) << false;
    QTest::newRow("side panels") << int(Command::SidePanels) << "side panels" << QVariant(false) << QVariant(true) << int(Command::SidePanels) << true;
    QTest::newRow("full screen") << int(Command::FullScreen) << "full screen" << QVariant(false) << QVariant(true) << int(Command::FullScreen) << true;
    QTest::newRow("scripts off") << int(Command::ScriptsOff) << "scripts" << QVariant(true) << QVariant(false) << int(Command::ScriptsOff) << true;
    QTest::newRow("block all popups") << int(Command::BlockAllPopups) << "popup mode" << QVariant(int(PopupControlOptions::AllowAll))
                                           << QVariant(int(PopupControlOptions::BlockAll)) << int(Command::BlockAllPopups) << true;
    QTest::newRow("block unrequested") << int(Command::BlockUnrequestedPopups) << "popup mode" << QVariant(int(PopupControlOptions::AllowAll))
                                            << QVariant(int(PopupControlOptions::BlockUnrequested)) << int(Command::BlockUnrequestedPopups) << true;
    QTest::newRow("maximize all") << int(Command::MaximizeAll) << "maximize all" << QVariant(false) << QVariant(true) << int(Command::MaximizeAll) << true;
    // The toolbar button has a command id of its own, yet the mark is expected on the menu's id,
    // MaximizeAll. The side-panels button below works likewise with SidePanels.
    QTest::newRow("button: maximize all") << int(Command::MaximizeAllButton) << "maximize all" << QVariant(false) << QVariant(true) << int(Command::MaximizeAll) << true;
    QTest::newRow("button: side panels") << int(Command::PanelsButton) << "side panels" << QVariant(false) << QVariant(true) << int(Command::SidePanels) << true;
    QTest::newRow("options sheet") << int(Command::Options) << "options page" << QVariant(-1) << QVariant(0) << 0 << false;
    QTest::newRow("auto update page") << int(Command::UpdateOptions) << "options page" << QVariant(-1)
                                           << QVariant(int(CTalOptionsDlg::AutoUpdatePage)) << 0 << false;
    QTest::newRow("task bar page") << int(Command::TaskBarOptions) << "options page" << QVariant(-1)
                                        << QVariant(int(CTalOptionsDlg::TaskbarPage)) << 0 << false;
    // The expected text is built the same way as in Probe, the command and its argument joined by
    // a slash.
    QTest::newRow("check for updates") << int(Command::CheckForUpdates) << "launcher" << QVariant(QString())
                                       << QVariant(u"%1/%2"_s.arg(LauncherCommand::Update).arg(LauncherCommand::ReportingCheck))
                                       << 0 << false;
}

// Each command goes in as the window message the bars post, so the route
// from the frame's message procedure to the handler is the one checked.
void CommandsTest::commandsReachTheirHandlers()
{
    QFETCH(int, command);
    QFETCH(QString, probe);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    QFETCH(int, checkedId);
    QFETCH(bool, checked);

    // A fresh frame may have the side panels out, and the rows that bring them out expect them
    // hidden at first.
    m_frame->GetTalPanel()->hide();
    // Shows that the state really differs beforehand; otherwise a command that does nothing could
    // pass.
    QCOMPARE(Probe(probe), before);
    // Marks reported while the frame was being built must not count as the answer to this command.
    m_menuBar->checked.clear();
    // Posting only queues the message, so the effect comes once the event loop runs. That is why
    // the result below is polled.
    QVERIFY(Platform::Messenger::postMessage(m_frame->handle(), Platform::CommandMessage, WParam(command), 0));
    QTRY_COMPARE(Probe(probe), after);
    if (checkedId != 0) {
        // The report has to be there before its value is read. For a row that expects false,
        // value() alone would be satisfied by an id that was not reported.
        QTRY_VERIFY(m_menuBar->checked.contains(checkedId));
        QCOMPARE(m_menuBar->checked.value(checkedId), checked);
    }
}

// No row sends the panels button's own command, so its pressed state can't come from the click
// itself and has to follow the panels.
void CommandsTest::panelsButtonFollowsTheSidePanels_data()
{
    QTest::addColumn<int>("command");

    QTest::newRow("add to favourites") << int(Command::AddToFavorites);
    QTest::newRow("favourites panel button") << int(Command::FavoritesPanelButton);
    QTest::newRow("history panel") << int(Command::HistoryPanel);
    QTest::newRow("side panels") << int(Command::SidePanels);
}

// Whatever brings the side panels out presses the panels button, and the
// bar's own hide button releases it.
void CommandsTest::panelsButtonFollowsTheSidePanels()
{
    QFETCH(int, command);

    CTalPanel *sides = m_frame->GetTalPanel();
    const CToolbarPanel *bars = m_frame->GetToolbarPanel();
    sides->hide();
    // Hiding the dock directly is not a command, so the check marks are refreshed by hand to start
    // with a released button.
    m_frame->UpdateUIState(Message::MainFrame::UiState::Checks);
    QVERIFY(!bars->IsButtonChecked(Command::PanelsButton));
    QVERIFY(Platform::Messenger::postMessage(m_frame->handle(), Platform::CommandMessage, WParam(command), 0));
    QTRY_VERIFY(sides->isVisible());
    QTRY_VERIFY(bars->IsButtonChecked(Command::PanelsButton));
    // The cast gives null when the title bar is of another class, hence the check before the
    // button is used.
    auto *caption = qobject_cast<CAutoHideCaption *>(sides->titleBarWidget());
    QVERIFY(caption);
    // Uses the caption's own button rather than a frame command, so the toolbar has to learn of
    // the change from the panels.
    caption->HideButton()->click();
    QTRY_VERIFY(!sides->isVisible());
    QTRY_VERIFY(!bars->IsButtonChecked(Command::PanelsButton));
    QVERIFY(m_boxes.isEmpty());
}

// A row is a walk of one to three steps. The history and feeds columns give the state of the two
// buttons after the last step, not after each one.
void CommandsTest::panelButtonsFollowThePageInFront_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("history");
    QTest::addColumn<bool>("feeds");

    // Each step is what the person does, then the page in front ("hidden"
    // while the side panels are put away).
    QTest::newRow("history button") << QStringList{u"history button:history"_s} << true << false;
    QTest::newRow("ctrl+h") << QStringList{u"ctrl+h:history"_s} << true << false;
    // Pressed while its own page is in front, a page button goes back to the favourites. The
    // hidden and folded rows further down show the opposite case.
    QTest::newRow("history button again: back to the favourites")
        << QStringList{u"history button:history"_s, u"history button:favorites"_s} << false << false;
    QTest::newRow("feeds command") << QStringList{u"feeds command:rss"_s} << false << true;
    QTest::newRow("feeds button") << QStringList{u"feeds button:rss"_s} << false << true;
    QTest::newRow("ctrl+e") << QStringList{u"ctrl+e:rss"_s} << false << true;
    QTest::newRow("feeds command again: back to the favourites")
        << QStringList{u"feeds command:rss"_s, u"feeds command:favorites"_s} << false << false;
    // "new feed" and "leave feeds" are the same RunCommand message with argument 1 and 0: the
    // first must bring the feeds forward, the second must return to the favourites.
    QTest::newRow("a new feed shows the feeds") << QStringList{u"new feed:rss"_s} << false << true;
    QTest::newRow("feeds left for the favourites")
        << QStringList{u"feeds button:rss"_s, u"leave feeds:favorites"_s} << false << false;
    QTest::newRow("history, then the feeds tab")
        << QStringList{u"history button:history"_s, u"feeds tab:rss"_s} << false << true;
    QTest::newRow("feeds, then the history tab")
        << QStringList{u"feeds button:rss"_s, u"history tab:history"_s} << true << false;
    QTest::newRow("feeds, then the history button")
        << QStringList{u"feeds button:rss"_s, u"history button:history"_s} << true << false;
    QTest::newRow("history, then hidden") << QStringList{u"history button:history"_s, u"hide:hidden"_s} << false << false;
    QTest::newRow("feeds, then hidden") << QStringList{u"feeds command:rss"_s, u"hide:hidden"_s} << false << false;
    // The panels keep their page while hidden, so the general panels button brings the history
    // back rather than the favourites.
    QTest::newRow("hidden history shown by the panels button")
        << QStringList{u"history button:history"_s, u"hide:hidden"_s, u"panels button:history"_s} << true << false;
    // Hidden, the history page is not in front, so its button shows it again instead of switching
    // to the favourites as it would on a visible bar.
    QTest::newRow("hidden history shown by its button")
        << QStringList{u"history button:history"_s, u"hide:hidden"_s, u"history button:history"_s} << true << false;
    QTest::newRow("hidden feeds shown by their command")
        << QStringList{u"feeds command:rss"_s, u"hide:hidden"_s, u"feeds command:rss"_s} << false << true;
    QTest::newRow("history, then folded") << QStringList{u"history button:history"_s, u"fold:folded"_s} << false << false;
    QTest::newRow("feeds, then folded") << QStringList{u"feeds button:rss"_s, u"fold:folded"_s} << false << false;
    // A folded bar counts like a hidden one here: the button brings the same page out and does not
    // toggle it away.
    QTest::newRow("folded history brought out by its button")
        << QStringList{u"history button:history"_s, u"fold:folded"_s, u"history button:history"_s} << true << false;
    QTest::newRow("folded feeds brought out by ctrl+e")
        << QStringList{u"feeds button:rss"_s, u"fold:folded"_s, u"ctrl+e:rss"_s} << false << true;
    QTest::newRow("folded history out under the pointer")
        << QStringList{u"history button:history"_s, u"fold:folded"_s, u"unfold:history"_s} << true << false;
}

// The History and Feeds buttons, and their menu items, are pressed exactly
// while their page shows in front, however it came there or left: folded to
// its strip, by itself or brought out, the bar shows no page.
void CommandsTest::panelButtonsFollowThePageInFront()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, history);
    QFETCH(bool, feeds);

    CTalPanel *sides = m_frame->GetTalPanel();
    const CToolbarPanel *bars = m_frame->GetToolbarPanel();
    // The bar folds and comes out by the pointer as a person moves it; the
    // keyboard is where the active window puts it.
    m_pointerOnSides = true;
    // The auto-hide code asks these four functions about the outside world. Replacing them keeps
    // the real mouse pointer and other windows from folding or unfolding the bar in the middle of
    // a test.
    CAutoHidePanel::Probe probe;
    // Reads the member on each call, so DoSidePanelStep can move the pointer simply by changing
    // it.
    probe.pointerInside = [this] { return m_pointerOnSides; };
    probe.foreground = [] { return true; };
    probe.menuTracking = [] { return false; };
    probe.focusWidget = [] { return QApplication::focusWidget(); };
    sides->SetProbe(probe);
    m_frame->show();
    m_frame->activateWindow();
    // The focus probe answers with the application's real focus widget, which exists only while
    // the window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    sides->hide();
    // The walks all start from the favourites; the page can be asked for even though the panels
    // are hidden.
    QTRY_COMPARE(sides->CurrentKind(), u"favorites"_s);
    // CurrentKind still names a page when the bar is hidden or folded, so those two states have to
    // be tested before it is used.
    const auto front = [sides] {
        if (!sides->isVisible())
            return u"hidden"_s;
        return sides->IsCollapsed() ? u"folded"_s : sides->CurrentKind();
    };
    for (const QString &step : std::as_const(steps)) {
        // A step is split at its first colon: "history button:history" gives the action "history
        // button" and the expected page "history".
        DoSidePanelStep(step.section(u':', 0, 0));
        // A failed QVERIFY or QFAIL in the helper returns from the helper alone. This check ends
        // the test as well, so later steps don't run on a wrong state.
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(front(), step.section(u':', 1));
    }
    QCOMPARE(bars->IsButtonChecked(Command::HistoryButton), history);
    QCOMPARE(bars->IsButtonChecked(Command::FeedsButton), feeds);
    // The history's menu item shares the id of its toolbar button, while the feeds have two:
    // FeedsButton on the bar and FeedsPanel in the menu.
    QCOMPARE(m_menuBar->checked.value(Command::HistoryButton), history);
    QCOMPARE(m_menuBar->checked.value(Command::FeedsPanel), feeds);
    // A folded bar is still visible as a widget, so the panels button stays pressed for it
    // although both page buttons are released.
    QCOMPARE(bars->IsButtonChecked(Command::PanelsButton), sides->isVisible());
    QVERIFY(m_boxes.isEmpty());
}

// What a person does to the side panels, by the name the table above gives it.
void CommandsTest::DoSidePanelStep(const QString &action)
{
    CTalPanel *sides = m_frame->GetTalPanel();
    // A failed QVERIFY leaves just this lambda; the caller finds out through currentTestFailed.
    // The message is queued, so the result has to be awaited by the caller.
    const auto post = [this](quint32 msg, int command, LParam argument = 0) {
        QVERIFY(Platform::Messenger::postMessage(m_frame->handle(), msg, WParam(command), argument));
    };
    // Looks the tab up by its kind, since the position of a tab can differ from the order of the
    // entries. Without a match the position stays -1 and the check below fails before a click is
    // made.
    const auto clickTab = [sides](const QString &kind) {
        int position = -1;
        for (const PanelInfo &entry : sides->Entries()) {
            if (entry.GetId() == kind)
                position = sides->PositionOf(entry.GetPanelId());
        }
        QVERIFY(position >= 0);
        QTest::mouseClick(sides->Tabs(), Qt::LeftButton, {}, sides->Tabs()->tabRect(position).center());
    };
    // Commands take the route of the toolbar and menus as posted messages, while keys, tabs and
    // the hide button are really pressed. An unknown name ends in QFAIL, so a misspelt row can't
    // pass unnoticed.
    if (action == u"history button")
        post(Platform::CommandMessage, Command::HistoryButton);
    else if (action == u"feeds button")
        post(Platform::CommandMessage, Command::FeedsButton);
    else if (action == u"feeds command")
        post(Platform::CommandMessage, Command::FeedsPanel);
    else if (action == u"panels button")
        post(Platform::CommandMessage, Command::PanelsButton);
    else if (action == u"new feed")
        post(Message::MainFrame::RunCommand, Command::FeedsButton, 1);
    else if (action == u"leave feeds")
        post(Message::MainFrame::RunCommand, Command::FeedsButton, 0);
    else if (action == u"ctrl+h")
        QTest::keyClick(m_frame.get(), Qt::Key_H, Qt::ControlModifier);
    else if (action == u"ctrl+e")
        QTest::keyClick(m_frame.get(), Qt::Key_E, Qt::ControlModifier);
    else if (action == u"history tab")
        clickTab(u"history"_s);
    else if (action == u"feeds tab")
        clickTab(u"rss"_s);
    else if (action == u"hide")
        qobject_cast<CAutoHideCaption *>(sides->titleBarWidget())->HideButton()->click();
    else if (action == u"fold") {
        // The keyboard back in the address bar, the pointer away.
        m_frame->GetToolbarPanel()->GetAddressBar()->setFocus();
        // The bar does not fold within this call; the caller polls until its state reads "folded".
        m_pointerOnSides = false;
    } else if (action == u"unfold")
        m_pointerOnSides = true;
    else
        QFAIL(qPrintable(u"no such step: "_s + action));
}

// Keys are pressed in order, each with Ctrl, and FoldTheBar between two of them folds the bar
// first. The panel column is the page expected after the last key.
void CommandsTest::panelKeysGiveThePanelTheKeyboard_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("panel");

    QTest::newRow("ctrl+g") << QList<int>{Qt::Key_G} << u"sessions"_s;
    QTest::newRow("ctrl+h") << QList<int>{Qt::Key_H} << u"history"_s;
    QTest::newRow("ctrl+i") << QList<int>{Qt::Key_I} << u"favorites"_s;
    QTest::newRow("ctrl+e") << QList<int>{Qt::Key_E} << u"rss"_s;
    QTest::newRow("ctrl+h again: the favourites") << QList<int>{Qt::Key_H, Qt::Key_H} << u"favorites"_s;
    QTest::newRow("ctrl+g, then ctrl+h") << QList<int>{Qt::Key_G, Qt::Key_H} << u"history"_s;
    // On an open bar a second press may lead back to the favourites, as the Ctrl+H row above
    // shows. After folding, the same key has to bring out the same panel.
    QTest::newRow("ctrl+g on the folded bar") << QList<int>{Qt::Key_G, FoldTheBar, Qt::Key_G} << u"sessions"_s;
    QTest::newRow("ctrl+h on the folded bar") << QList<int>{Qt::Key_H, FoldTheBar, Qt::Key_H} << u"history"_s;
}

// A panel's key, pressed where the keyboard is, brings the panel forward
// with the keyboard in its list, so the arrow keys move through it at once.
// On the bar folded to its strip the key brings the bar out on its panel.
void CommandsTest::panelKeysGiveThePanelTheKeyboard()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, panel);

    CTalPanel *sides = m_frame->GetTalPanel();
    sides->hide();
    m_frame->show();
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    QWidget *address = m_frame->GetToolbarPanel()->GetAddressBar();
    // Puts the keyboard in the address bar by its own shortcut. The focus may sit in a child of
    // the bar, so the bar is tested as an ancestor of the focus widget.
    const auto typeAnAddress = [&] {
        QTest::keyClick(m_frame.get(), Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(QApplication::focusWidget() && address->isAncestorOf(QApplication::focusWidget()));
    };
    typeAnAddress();
    for (const int key : std::as_const(keys)) {
        if (key != FoldTheBar) {
            // The key goes to the widget that has the focus, not to the frame. After the first key
            // that may be a list in a panel, and the shortcut has to work from there too.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
            continue;
        }
        // Back in the address bar, the pointer away: the bar folds.
        typeAnAddress();
        // Asks the panel to fold at once instead of waiting for it to happen; a true answer
        // confirms that it did.
        QVERIFY(sides->AutoHide(true, false, 1));
    }
    QTRY_VERIFY(sides->isVisible() && !sides->IsCollapsed());
    QTRY_COMPARE(sides->CurrentKind(), panel);
    QWidget *page = sides->Current()->Widget();
    // The focus must be in an item view that belongs to this panel's page; a list elsewhere in the
    // window would not do. On failure the message names the class of the focused widget, or
    // "none".
    QTRY_VERIFY2(qobject_cast<QAbstractItemView *>(QApplication::focusWidget())
                     && page->isAncestorOf(QApplication::focusWidget()),
                 QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    QVERIFY(m_boxes.isEmpty());
}

// Options closes, and for a moment, until the desktop hands the main window
// back, the program is not in front and holds no keyboard. Ctrl+I pressed in
// that moment brings the folded bar out on the favourites; the keyboard is
// in their list once the window is back, and the bar stays out meanwhile,
// the pointer away from it.
void CommandsTest::ctrlIRightAfterOptionsGivesTheFavouritesTheKeyboard()
{
    CTalPanel *sides = m_frame->GetTalPanel();
    // False stands for the gap after the dialog has closed, in which the desktop has not yet made
    // the main window active again.
    bool handedBack = true;
    CAutoHidePanel::Probe probe;
    // With the pointer out of the way for good, it can't be the reason why the bar stays out.
    probe.pointerInside = [] { return false; };
    probe.foreground = [&handedBack] { return handedBack; };
    // An open modal dialog is reported like an open menu, so the options sheet counts as such for
    // as long as it is up.
    probe.menuTracking = [] { return QApplication::activeModalWidget() != nullptr; };
    // Agrees with the foreground probe: during the gap the program sees no focus widget, although
    // Qt itself may still have one.
    probe.focusWidget = [&handedBack]() -> QWidget * { return handedBack ? QApplication::focusWidget() : nullptr; };
    sides->SetProbe(probe);
    m_frame->show();
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    QWidget *address = m_frame->GetToolbarPanel()->GetAddressBar();
    QTest::keyClick(m_frame.get(), Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(QApplication::focusWidget() && address->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(sides->AutoHide(true, false, 1));

    // The call returns while the sheet is open, so the test goes on in a straight line and closes
    // it with Esc below.
    QVERIFY(m_frame->Commands().OnCommand(Command::Options));
    CTalOptionsDlg *options = m_frame->GetOptionsDlg();
    QTRY_VERIFY(options->isVisible());
    QTest::keyClick(options, Qt::Key_Escape);
    QTRY_VERIFY(!options->isVisible());
    // Has to be set before the key is pressed, as the press during the gap is the case under test.
    handedBack = false;
    QTest::keyClick(m_frame.get(), Qt::Key_I, Qt::ControlModifier);
    // Runs the auto-hide check eight times in a row in place of waiting for time to pass. A bar
    // that is about to fold gets its chance to do so within these calls.
    const auto ticks = [sides] {
        for (int tick = 0; tick < 8; ++tick)
            sides->CheckAutoHide(true);
    };
    ticks();
    QVERIFY(sides->isVisible() && !sides->IsCollapsed());
    QCOMPARE(sides->CurrentKind(), u"favorites"_s);

    // The probes change first, then the window is activated, so that code reacting to the
    // activation already sees the program in front.
    handedBack = true;
    m_frame->activateWindow();
    QWidget *page = sides->Current()->Widget();
    QTRY_VERIFY2(qobject_cast<QAbstractItemView *>(QApplication::focusWidget())
                     && page->isAncestorOf(QApplication::focusWidget()),
                 QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    // A second round with the keyboard in the list: now the focus has to hold the bar out, with
    // the pointer still elsewhere.
    ticks();
    QVERIFY(!sides->IsCollapsed());
    QVERIFY(m_boxes.isEmpty());
}

void CommandsTest::pageCommandsGoToTheActiveWindow()
{
    // With no web window a page command has nowhere to go.
    QVERIFY(!m_frame->OnCommand(Command::Refresh));
    FrameRecorder *window = AddWebWindow(901);
    QVERIFY(window);
    // The same command that was refused above is now accepted, and it reaches the window by way of
    // the message queue, hence the polling.
    QVERIFY(m_frame->OnCommand(Command::Refresh));
    QTRY_VERIFY(window->Got(Platform::CommandMessage, Command::Refresh));
    // A command the frame claims stays with the frame.
    const int claimed = Command::FirstClaimed + 1;
    // An id from the frame's own range is answered with true as well, but it must not be passed on
    // to the window.
    QVERIFY(m_frame->OnCommand(claimed));
    QVERIFY(!window->Got(Platform::CommandMessage, claimed));
}

void CommandsTest::checkForUpdatesWithoutLauncher()
{
    // Any launcher trouble is played by this answer: the frame shows text 10644 and leaves the
    // manual-check flag unset. With 1 there is no box and the flag is set.
    m_launcher.answer = 2;
    QVERIFY(m_frame->OnCommand(Command::CheckForUpdates));
    QCOMPARE(m_boxes, QStringList{GetLangString(10644)});
    QVERIFY(!GetAutoUpdateOptions().IsManualCheck());
    m_launcher.answer = 1;
    m_boxes.clear();
    QVERIFY(m_frame->OnCommand(Command::CheckForUpdates));
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(GetAutoUpdateOptions().IsManualCheck());
    // init does not touch this flag, so it is cleared here to keep it from reaching later tests.
    GetAutoUpdateOptions().SetManualCheck(false);
}

void CommandsTest::uiStateWithoutWindows()
{
    // Emptied so that an id found afterwards was reported by this refresh and not during start-up.
    m_menuBar->enabled.clear();
    m_frame->UpdateUIState(Message::MainFrame::UiState::Enables);
    const QList<int> pageCommands{Command::DuplicateWindow, Command::CloseAll,       Command::Undo,
                                  Command::FindInPage,      Command::SynchTextSize,  Command::PageErrors,
                                  Command::HomePage,        Command::StopAllWindows, Command::OpenPageInNewWindow,
                                  Command::LastWindowCommand};
    for (const int id : pageCommands) {
        // Asked for before the value, since an unreported id would read as false and pass. The id
        // is printed on failure because the loop gives no other hint.
        QVERIFY2(m_menuBar->enabled.contains(id), qPrintable(QString::number(id)));
        QVERIFY2(!m_menuBar->enabled.value(id), qPrintable(QString::number(id)));
    }
    // These two are toolbar buttons, so their state is read from the toolbar and not from the
    // menu-bar recorder.
    QVERIFY(!m_frame->GetToolbarPanel()->IsCommandEnabled(Command::SavePageButton));
    QVERIFY(!m_frame->GetToolbarPanel()->IsCommandEnabled(Command::LastPageButton));
    // Ids outside the page ranges are left alone.
    const QList<int> otherCommands{Command::Exit, 2025, Command::InternetOptions, Command::MaximizeAll,
                                   Command::NewWindowButton};
    for (const int id : otherCommands)
        QVERIFY2(!m_menuBar->enabled.contains(id), qPrintable(QString::number(id)));
    QVERIFY(m_frame->GetToolbarPanel()->IsCommandEnabled(Command::NewWindowButton));
}

// Task Bar Options is offered and opens the task-bar page; the transfer
// panel's inner bar, which that panel does not have, is not in the menus.
void CommandsTest::viewCommandsOfferWhatTheyDo()
{
    // With an active page window, a question about pages or options would have something to act
    // on, so an empty m_boxes at the end means more.
    QVERIFY(AddWebWindow(904));
    // Should a question come up after all, a yes would let the action behind it go ahead, and the
    // text would still show in m_boxes.
    m_boxAnswer = IDYES;
    m_menuBar->enabled.clear();
    m_frame->UpdateUIState(Message::MainFrame::UiState::All);
    // An unreported id counts as offered; the item fails this check only when it was reported as
    // disabled.
    QVERIFY(m_menuBar->enabled.value(Command::TaskBarOptions, true));
    QVERIFY(m_frame->OnCommand(Command::TaskBarOptions));
    QTRY_COMPARE(Probe(u"options page"_s), QVariant(int(CTalOptionsDlg::TaskbarPage)));
    CTalMenuBar2 *menus = m_frame->GetToolbarPanel()->GetMenuBar();
    QVERIFY(menus);
    QAction *transferBar = nullptr;
    QAction *transfers = nullptr;
    // Each menu is searched for both commands, and the loop ends at the first transfer-bar item.
    // transfers keeps its first hit while the search goes on.
    for (int i = 0; i < menus->MenuCount() && !transferBar; ++i) {
        transferBar = menus->MenuAt(i)->menu->FindCommand(Command::TransferBar);
        transfers = transfers ? transfers : menus->MenuAt(i)->menu->FindCommand(Command::FileTransfers);
    }
    QVERIFY(transfers && transfers->isVisible());
    // Passes when the item does not exist as well as when it exists but is hidden.
    QVERIFY(!transferBar || !transferBar->isVisible());
    // The Open button opens the address dialog.
    QVERIFY(m_frame->GetToolbarPanel()->IsCommandEnabled(Command::OpenButton));
    // The side-panel keys ask nothing and open no options page.
    for (const int letter : {'H', 'I', 'E', 'G'})
        QVERIFY(m_frame->OnShortcut(17, VirtualKey::LetterA + (letter - 'A')));
    // The keys may have queued work. It is run here, so that a message box coming up late is
    // counted too.
    QCoreApplication::processEvents();
    QVERIFY(m_boxes.isEmpty());
}

void CommandsTest::openSessionOpensTheChosenFile_data()
{
    QTest::addColumn<bool>("fromTray");
    QTest::newRow("File > Open Session") << false;
    QTest::newRow("tray's Open Session") << true;
}

// The session dialog opens every address the chosen file lists; from the
// notification area the window comes back too.
void CommandsTest::openSessionOpensTheChosenFile()
{
    QFETCH(bool, fromTray);
    // The folder and the session file in it are removed when this object goes out of scope.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("two.tal"));
    QVERIFY(WriteSession(path, {u"http://127.0.0.1:1/one"_s, u"http://127.0.0.1:1/two"_s}));
    MakerRecorder maker;
    CWebManager::Instance().SetFrameMaker(&maker);
    // Declared after maker, so it is destroyed before it, also when a failed check returns early.
    // The manager is thus not left with a pointer to a maker that no longer exists.
    const auto unset = qScopeGuard([] { CWebManager::Instance().SetFrameMaker(nullptr); });

    m_menuBar->enabled.clear();
    m_frame->UpdateUIState(Message::MainFrame::UiState::Enables);
    QVERIFY(m_menuBar->enabled.value(Command::OpenSession, true));
    CLockController *lock = CLockController::Instance();
    QVERIFY(lock);
    if (fromTray) {
        lock->HideToTray();
        // The controller may use more than one state for a window that is away, so the test asks
        // just for "not shown".
        QVERIFY(lock->State().GetWindow() != CLockState::Window::Shown);
    }
    // Set up before the command, because the command does not return until the file dialog has
    // been answered.
    const auto title = AnswerFileDialog(this, path);
    if (fromTray)
        QVERIFY(lock->OnCommand(Command::TrayOpenSession));
    else
        QVERIFY(m_frame->OnCommand(Command::OpenSession));
    // The dialog is over once the command has returned, so the title and the addresses can be
    // compared without waiting.
    QCOMPARE(*title, GetLangString(Text::OpenSession));
    QCOMPARE(maker.addresses, (QStringList{u"http://127.0.0.1:1/one"_s, u"http://127.0.0.1:1/two"_s}));
    // Holds for both rows: the window was brought back from the tray, or had been there all along.
    QCOMPARE(lock->State().GetWindow(), CLockState::Window::Shown);

    // Cancelled, nothing opens.
    maker.addresses.clear();
    // The first watcher retired with its dialog, so the second prompt gets one of its own. The
    // empty path makes it cancel.
    const auto cancelled = AnswerFileDialog(this, QString());
    QVERIFY(fromTray ? lock->OnCommand(Command::TrayOpenSession) : m_frame->OnCommand(Command::OpenSession));
    QCOMPARE(*cancelled, GetLangString(Text::OpenSession));
    QVERIFY(maker.addresses.isEmpty());
}

// File > Open starts in the home folder, not in the folder the program was
// started from; once a file is opened, the next prompt starts in its folder.
void CommandsTest::openFileStartsInTheFolderLastOpenedFrom()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString page = folder.filePath(QStringLiteral("page.html"));
    // The dialog can choose only a file that exists; its content does not matter, as no page is
    // loaded.
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    MakerRecorder maker;
    CWebManager::Instance().SetFrameMaker(&maker);
    const auto unset = qScopeGuard([] { CWebManager::Instance().SetFrameMaker(nullptr); });

    QStringList started;
    // Prepares the answer for the next dialog. The folder is noted before a file is chosen,
    // because choosing one could change it; an empty path cancels.
    const auto answer = [this, &started](const QString &path) {
        WhenModal<QFileDialog>(this, [&started, path](QFileDialog *dialog) {
            // Both sides of the final comparison pass through cleanPath, so differences in how a
            // path is written don't count.
            started.append(QDir::cleanPath(dialog->directory().absolutePath()));
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            ChooseFile(dialog, path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    answer(page);
    QVERIFY(m_frame->OnCommand(Command::OpenFile));
    // The file really has to open, since opening it is what sets the folder for the next prompt.
    QCOMPARE(maker.addresses.size(), 1);
    // The second prompt is wanted only for its starting folder, so it is cancelled.
    answer(QString());
    QVERIFY(m_frame->OnCommand(Command::OpenFile));
    // Two prompts, two entries: the home folder first, then the temporary folder of the page that
    // was opened.
    QCOMPARE(started, (QStringList{QDir::cleanPath(QDir::homePath()), QDir::cleanPath(folder.path())}));
}

// The tray's FTP Login runs the registry's login dialog and opens the login
// it confirms, as the FTP Login command does.
void CommandsTest::trayFtpLoginOpensTheLoginDialog()
{
    MakerRecorder maker;
    CWebManager::Instance().SetFrameMaker(&maker);
    const auto unset = qScopeGuard([] { CWebManager::Instance().SetFrameMaker(nullptr); });
    CLockController *lock = CLockController::Instance();
    QVERIFY(lock);
    lock->HideToTray();
    QVERIFY(lock->OnCommand(Command::TrayFtpLogin));
    // Exactly one dialog, and the host it filled in is the one that is opened. A login opened
    // without the dialog would show another host or leave the count at 0.
    QCOMPARE(maker.loginDialogs, 1);
    QCOMPARE(maker.ftpHosts, QStringList{u"127.0.0.1"_s});
    // The confirmed login brings the window back.
    QCOMPARE(lock->State().GetWindow(), CLockState::Window::Shown);
}

void CommandsTest::openAddressOpensTheDialog_data()
{
    QTest::addColumn<int>("source"); // 0 the command, 1 the key F2, 2 the tray
    QTest::newRow("File > Open Address") << 0;
    QTest::newRow("F2") << 1;
    QTest::newRow("tray's Open Address") << 2;
}

// The address typed in the dialog opens in a new window (none is open yet).
void CommandsTest::openAddressOpensTheDialog()
{
    QFETCH(int, source);
    MakerRecorder maker;
    CWebManager::Instance().SetFrameMaker(&maker);
    const auto unset = qScopeGuard([] { CWebManager::Instance().SetFrameMaker(nullptr); });
    CLockController *lock = CLockController::Instance();
    QVERIFY(lock);
    if (source == 2)
        lock->HideToTray();
    // The box is read while the dialog is up and compared after it has closed, when the dialog can
    // no longer be asked.
    bool forced = false;
    WhenModal<COpenURLDlg>(this, [&forced](COpenURLDlg *dialog) {
        // The test does not tick this box itself. With no window open the dialog has to come up
        // with it ticked already.
        forced = qobject_cast<QCheckBox *>(DialogTemplate::item(dialog, COpenURLDlg::IDC_NEW_WINDOW))->isChecked();
        dialog->AddressField()->SetWindowText(u"http://127.0.0.1:1/typed"_s);
        qobject_cast<QPushButton *>(DialogTemplate::item(dialog, 1))->click();
    });
    // F2 goes in as F1 + 1 in the first argument with 0 in the second, as function keys carry no
    // modifier; the answer 1 means that the key was taken. The other two sources are the frame's
    // command and the tray's.
    if (source == 0)
        QVERIFY(m_frame->OnCommand(Command::OpenAddress));
    else if (source == 1)
        QCOMPARE(m_frame->OnShortcut(WParam(VirtualKey::F1 + 1), 0), LResult(1));
    else
        QVERIFY(lock->OnCommand(Command::TrayOpenAddress));
    QTRY_COMPARE(maker.addresses, QStringList{u"http://127.0.0.1:1/typed"_s});
    QVERIFY(forced);
    QCOMPARE(lock->State().GetWindow(), CLockState::Window::Shown);
}

void CommandsTest::aboutOpensTheAboutBox_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("Help > About (57664)") << int(Command::About);
    QTest::newRow("Help > About Taliro Pro (3606)") << int(Command::AboutTaliro);
    QTest::newRow("tray's About") << int(Command::TrayAbout);
}

// All three ids must lead to the same box, though the tray's goes through the lock controller and
// the others through the frame.
void CommandsTest::aboutOpensTheAboutBox()
{
    QFETCH(int, command);
    bool shown = false;
    WhenModal<CAboutDlg>(this, [&shown](CAboutDlg *dialog) {
        // Compares the box the class reports as shown with the one in front while it is still up.
        // Unless a box comes up, shown stays false and the check after the command fails.
        shown = CAboutDlg::Shown() == dialog;
        qobject_cast<QPushButton *>(DialogTemplate::item(dialog, 1))->click();
    });
    if (command == Command::TrayAbout) {
        CLockController *lock = CLockController::Instance();
        QVERIFY(lock);
        QVERIFY(lock->OnCommand(command));
    } else {
        QVERIFY(m_frame->OnCommand(command));
    }
    QVERIFY(shown);
    // Once the box is closed the class must have forgotten it, so that it does not report a dialog
    // that is gone.
    QVERIFY(!CAboutDlg::IsShown());
}

// Many addresses open one by one from the progress box.
void CommandsTest::openListGoesThroughTheProgressBox()
{
    MakerRecorder maker;
    CWebManager::Instance().SetFrameMaker(&maker);
    const auto unset = qScopeGuard([] { CWebManager::Instance().SetFrameMaker(nullptr); });
    STLContainerEx::ListEx<QString> addresses;
    for (const char *address : {"http://127.0.0.1:1/a", "http://127.0.0.1:1/b", "http://127.0.0.1:1/c"})
        addresses.Insert(QString::fromLatin1(address), -1);
    QVERIFY(CWebManager::Instance().OpenUrlList(&addresses));
    // OpenUrlList returns after the progress box is done, so the count needs no waiting.
    QCOMPARE(maker.addresses.size(), 3);
    // One entry for each of the three addresses proves that every request was made while the
    // progress box was the active modal dialog. An address opened before or after it would leave
    // the list shorter.
    QCOMPARE(maker.openedFrom, QStringList(3, u"COpenAllDlg"_s));
}

// Files dropped on the main window: the session opens the windows it
// lists, the Internet shortcut its address, a page itself, and a program is
// shown as a page, never run. With more than one the user is asked first.
void CommandsTest::droppedFilesOpenOnTheMainFrame()
{
    MakerRecorder maker;
    CWebManager::Instance().SetFrameMaker(&maker);
    const auto unset = qScopeGuard([] { CWebManager::Instance().SetFrameMaker(nullptr); });
    QTemporaryDir folder;
    const QString page = folder.filePath(u"page.html"_s);
    // The extension is in capitals on purpose: the file must be recognised as a session whatever
    // the case of its extension.
    const QString session = folder.filePath(u"work.TAL"_s);
    const QString shortcut = folder.filePath(u"site.url"_s);
    const QString program = folder.filePath(u"program.sh"_s);
    // The script would create this file if it were run, so its absence at the end shows that the
    // program was not started.
    const QString ran = folder.filePath(u"ran"_s);
    QVERIFY(WriteFile(page, "<p>dropped</p>"));
    QVERIFY(WriteSession(session, {u"http://127.0.0.1:1/one"_s, u"http://127.0.0.1:1/two"_s}));
    QVERIFY(WriteFile(shortcut, "[InternetShortcut]\r\nURL=http://127.0.0.1:1/site\r\n"));
    QVERIFY(WriteFile(program, "#!/bin/sh\ntouch '" + ran.toUtf8() + "'\n", true));
    const QList<QUrl> urls{QUrl::fromLocalFile(page), QUrl::fromLocalFile(session), QUrl::fromLocalFile(shortcut),
                           QUrl::fromLocalFile(program)};

    // Cancelled: the question lists every entry and nothing opens.
    m_boxAnswer = IDCANCEL;
    // The widget takes the drop at once and asks later, from the event loop, so the question is
    // awaited below.
    QVERIFY(DragAndDrop(m_frame.get(), urls));
    QTRY_COMPARE(m_boxes.size(), 1);
    // The text is the heading, an empty line and one line for each dropped item in the order of
    // the drop. The session appears as its file path, the shortcut as the address inside it.
    const QString question = GetLangString(Text::OpenDroppedItems) + u"\n\n"_s + page + u'\n' + session + u'\n'
        + u"http://127.0.0.1:1/site\n"_s + program + u'\n';
    QCOMPARE(m_boxes.first(), question);
    // Work still queued after the cancelled question gets its turn here, before the list is
    // checked to be empty.
    QCoreApplication::processEvents();
    QVERIFY(maker.addresses.isEmpty());

    m_boxes.clear();
    m_boxAnswer = IDOK;
    QVERIFY(DragAndDrop(m_frame.get(), urls));
    // The order of the drop is kept and the session is replaced in place by its two addresses, so
    // four files lead to five requests.
    const QStringList opened{page, u"http://127.0.0.1:1/one"_s, u"http://127.0.0.1:1/two"_s,
                             u"http://127.0.0.1:1/site"_s, program};
    QTRY_COMPARE(maker.addresses, opened);
    // The count was cleared before the second drop, so this is one question for the whole drop and
    // not one for each file.
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(!QFile::exists(ran));
}

// Covers kinds of file that need no question when dropped singly. The shortcut rows use a bare
// line feed where the test above uses CR LF, so both line endings have to be read.
void CommandsTest::droppedFileAlone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("address"); // "%1" stands for the file's path

    QTest::newRow("page") << u"page.htm"_s << QByteArray("<p>one</p>") << u"%1"_s;
    QTest::newRow("shortcut") << u"site.URL"_s << QByteArray("[InternetShortcut]\nURL=https://127.0.0.1:1/x\n")
                              << u"https://127.0.0.1:1/x"_s;
    // A shortcut that names no address still leads to one request, with an empty address.
    QTest::newRow("shortcut without an address") << u"none.url"_s << QByteArray("[InternetShortcut]\n") << QString();
    // The script address must not get through: the request that is made carries an empty address
    // in its place.
    QTest::newRow("shortcut to a script") << u"script.url"_s
                                          << QByteArray("[InternetShortcut]\nURL=javascript:alert(1)\n") << QString();
}

// One dropped file opens at once, without a question.
void CommandsTest::droppedFileAlone()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QString, address);
    MakerRecorder maker;
    CWebManager::Instance().SetFrameMaker(&maker);
    const auto unset = qScopeGuard([] { CWebManager::Instance().SetFrameMaker(nullptr); });
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QVERIFY(WriteFile(path, text));
    QVERIFY(DragAndDrop(m_frame.get(), {QUrl::fromLocalFile(path)}));
    // A "%1" in the column is replaced by the path of the file, which is not known until the
    // temporary folder exists. The list must hold exactly one entry, even when the address is
    // empty.
    QTRY_COMPARE(maker.addresses, QStringList{address.contains(u"%1"_s) ? address.arg(path) : address});
    QVERIFY(m_boxes.isEmpty());
}

// Only local files are taken: a web link or a drag without files is refused.
void CommandsTest::dropOfNoLocalFileIsRefused()
{
    QVERIFY(!DragAndDrop(m_frame.get(), {QUrl(u"http://127.0.0.1:1/page"_s)}));
    QVERIFY(!DragAndDrop(m_frame.get(), {}));
}

void CommandsTest::desktopTakesTheChosenColour_data()
{
    QTest::addColumn<int>("option");
    QTest::newRow("web page") << int(CDesktopProperties::Webpage);
    QTest::newRow("colour") << int(CDesktopProperties::Colour);
    QTest::newRow("picture") << int(CDesktopProperties::Bitmap);
}

// The desktop settings the properties dialog hands the main window set the
// desktop's colour whatever they show on it, a web page included.
void CommandsTest::desktopTakesTheChosenColour()
{
    QFETCH(int, option);
    CTalDesktop *desktop = m_frame->GetDesktop();
    QVERIFY(desktop);
    // The desktop must not be green already, or the comparison at the end would prove nothing.
    QVERIFY(desktop->BackgroundColor() != QColor(Qt::green));
    // Allocated for the post: the pointer is handed over to PostRecord and the test neither uses
    // nor deletes it afterwards.
    auto *record = new CDesktopProperties::Properties(true);
    record->option = option;
    record->href = option == CDesktopProperties::Webpage ? u"about:blank"_s : QString();
    // Green is the middle byte, so the value means the same colour whether red or blue is stored
    // at the low end.
    record->color = 0x0000FF00;
    // With the system colour in use the chosen one would not be what counts.
    record->useSystemColor = false;
    QVERIFY(WinMsgCom::PostRecord(
        m_frame->handle(), Message::MainFrame::DesktopProperties.With<Message::MainFrame::DesktopChoice::Apply>(), record));
    QTRY_COMPARE(desktop->BackgroundColor(), QColor(Qt::green));
}

void CommandsTest::uiStateWithAWindow()
{
    QVERIFY(AddWebWindow(902));
    // Refreshing the bars does not start the busy picture while the window in front is idle.
    auto *busyPicture = dynamic_cast<CHtmlAnimateBar *>(m_frame->GetToolbarPanel()->GetAnimatedBar());
    QVERIFY(busyPicture);
    // The picture is stopped first, so that if it runs after the refresh, the refresh has started
    // it.
    busyPicture->ShowBusy(false);
    m_frame->UpdateUIState(Message::MainFrame::UiState::All);
    QCoreApplication::processEvents();
    QVERIFY(!busyPicture->IsRunning());
    SetSynchText(true);
    // Size 4 must mark the "larger" item and leave "medium" without a mark.
    SetProgramTextSize(4);
    m_menuBar->enabled.clear();
    m_frame->UpdateUIState(Message::MainFrame::UiState::Enables);
    // value() without a default gives false for an unreported id, so these two must have been
    // reported as enabled.
    QVERIFY(m_menuBar->enabled.value(Command::Refresh));
    QVERIFY(m_menuBar->enabled.value(Command::DuplicateWindow));
    QVERIFY(m_frame->GetToolbarPanel()->IsCommandEnabled(Command::SavePageButton));
    QVERIFY(m_menuBar->checked.value(Command::SynchTextSize));
    QVERIFY(m_menuBar->checked.value(Command::TextLarger));
    QVERIFY(!m_menuBar->checked.value(Command::TextMedium));
    // The text size is a process-wide setting that init does not reset, so it is put back for the
    // tests that follow.
    SetProgramTextSize(3);
}

void CommandsTest::checkStatesFollowTheSettings()
{
    // The settings are changed behind the frame's back, not by a command. The marks below can
    // therefore only come from the refresh, which has to read the settings afresh.
    GetPopupControlOptions().SetMode(PopupControlOptions::BlockUnrequested);
    SetPageImagesOption(false);
    CToolbarPanel *bars = m_frame->GetToolbarPanel();
    bars->ApplyGuiStyle(CToolbarPanel::StyleClassicLarge, bars->GetToolbarColor(), true);
    QCOMPARE(bars->GetToolbarStyle(), int(CToolbarPanel::StyleClassicLarge));
    m_menuBar->checked.clear();
    m_frame->UpdateUIState(Message::MainFrame::UiState::Checks);
    QVERIFY(m_menuBar->checked.value(Command::BlockUnrequestedPopups));
    QVERIFY(!m_menuBar->checked.value(Command::AllowAllPopups));
    QVERIFY(!m_menuBar->checked.value(Command::PicturesOn));
    QVERIFY(m_menuBar->checked.value(Command::PicturesOff));
    // Scripts are switched on by init, and all bands are shown by it too, which the last of these
    // checks relies on.
    QVERIFY(m_menuBar->checked.value(Command::ScriptsOn));
    QVERIFY(m_menuBar->checked.value(Command::ClassicIcons));
    QVERIFY(m_menuBar->checked.value(Command::LargeIcons));
    QVERIFY(m_menuBar->checked.value(Command::MenuBar));
    // Put back by hand, as init does not set the picture option.
    SetPageImagesOption(true);
}

// A key with a modifier goes in as key class 16 for Shift, 17 for Ctrl or 18 for Alt, with the key
// as the second number. A key pressed alone is itself the class, with 0 as the key. A row fills in
// the message or the command column as its kind requires and leaves the other at 0.
void CommandsTest::shortcutTable_data()
{
    using Kind = ShortcutTable::Kind;
    QTest::addColumn<int>("keyClass");
    QTest::addColumn<int>("key");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("command");
    // Letters are written as offsets from A, so a + 7 is H and a + 25 is Z.
    const int a = VirtualKey::LetterA;
    const int f1 = VirtualKey::F1;
    QTest::newRow("Shift+Esc stops all") << 16 << int(VirtualKey::Escape) << Kind::PostFrame << int(Message::MainFrame::StopAll) << 0;
    QTest::newRow("Shift+F5 refreshes all") << 16 << int(VirtualKey::F5) << Kind::PostFrame << int(Message::MainFrame::RefreshAll) << 0;
    QTest::newRow("Shift+A is nothing") << 16 << a << Kind::None << 0 << 0;
    QTest::newRow("Ctrl+Tab") << 17 << int(VirtualKey::Tab) << Kind::SendTaskPanel << int(Message::TaskPanel::CtrlTab) << 0;
    // Digits, numpad digits and the Up and Down arrows share one message. The row checks the
    // message alone; shortcutKeysOnTheMainWindow checks which key travels with it.
    QTest::newRow("Ctrl+1 text size") << 17 << int(VirtualKey::Digit0) + 1 << Kind::PostActiveWindow << int(Message::WebFrame::TextSize) << 0;
    QTest::newRow("Ctrl+numpad 5") << 17 << int(VirtualKey::Numpad0) + 5 << Kind::PostActiveWindow << int(Message::WebFrame::TextSize) << 0;
    QTest::newRow("Ctrl+Up larger text") << 17 << int(VirtualKey::Up) << Kind::PostActiveWindow << int(Message::WebFrame::TextSize) << 0;
    QTest::newRow("Ctrl+Down smaller text") << 17 << int(VirtualKey::Down) << Kind::PostActiveWindow << int(Message::WebFrame::TextSize) << 0;
    // Text sizes end before 6, so this digit must find no action.
    QTest::newRow("Ctrl+6 is nothing") << 17 << int(VirtualKey::Digit0) + 6 << Kind::None << 0 << 0;
    QTest::newRow("Ctrl+B organise") << 17 << a + 1 << Kind::Command << 0 << int(Command::OrganizeFavorites);
    QTest::newRow("Ctrl+D add favourite") << 17 << a + 3 << Kind::Command << 0 << int(Command::AddToFavorites);
    QTest::newRow("Ctrl+E feeds") << 17 << a + 4 << Kind::Command << 0 << int(Command::FeedsButton);
    QTest::newRow("Ctrl+G sessions") << 17 << a + 6 << Kind::Command << 0 << int(Command::SessionsButton);
    QTest::newRow("Ctrl+H history") << 17 << a + 7 << Kind::Command << 0 << int(Command::HistoryButton);
    QTest::newRow("Ctrl+I favourites") << 17 << a + 8 << Kind::Command << 0 << int(Command::FavoritesPanelButton);
    QTest::newRow("Ctrl+M window list") << 17 << a + 12 << Kind::PostTaskPanel << int(Message::TaskPanel::WindowList) << 0;
    QTest::newRow("Ctrl+N new window") << 17 << a + 13 << Kind::Command << 0 << int(Command::NewWindow);
    QTest::newRow("Ctrl+O open file") << 17 << a + 14 << Kind::Command << 0 << int(Command::OpenFile);
    QTest::newRow("Ctrl+W cascade") << 17 << a + 22 << Kind::PostFrame << int(Message::MainFrame::Cascade) << 0;
    // Keys outside the table give Kind::None with both numbers 0, which is also what a fresh
    // Action has to look like for such rows.
    QTest::newRow("Ctrl+C is nothing") << 17 << a + 2 << Kind::None << 0 << 0;
    QTest::newRow("Ctrl+F find in page") << 17 << a + 5 << Kind::Command << 0 << int(Command::FindInPage);
    QTest::newRow("Ctrl+P print") << 17 << a + 15 << Kind::Command << 0 << int(Command::Print);
    QTest::newRow("Ctrl+R reload") << 17 << a + 17 << Kind::Command << 0 << int(Command::Refresh);
    QTest::newRow("Ctrl+S save as") << 17 << a + 18 << Kind::Command << 0 << int(Command::SaveAs);
    QTest::newRow("Alt+Left back") << 18 << int(VirtualKey::Left) << Kind::Command << 0 << int(Command::Back);
    QTest::newRow("Alt+Right forward") << 18 << int(VirtualKey::Right) << Kind::Command << 0 << int(Command::Forward);
    QTest::newRow("Alt+Home home page") << 18 << int(VirtualKey::Home) << Kind::Command << 0 << int(Command::HomePage);
    QTest::newRow("Alt+A address bar") << 18 << a << Kind::FocusAddressBar << 0 << 0;
    QTest::newRow("Alt+F file menu") << 18 << a + 5 << Kind::OpenMenu << 0 << 0;
    QTest::newRow("Alt+W window menu") << 18 << a + 22 << Kind::OpenMenu << 0 << 0;
    QTest::newRow("Alt+L lock") << 18 << a + 11 << Kind::Lock << 0 << 0;
    QTest::newRow("Alt+Q quick search") << 18 << a + 16 << Kind::FocusQuickSearch << 0 << 0;
    QTest::newRow("Alt+X close all") << 18 << a + 23 << Kind::CloseAllWindows << 0 << 0;
    QTest::newRow("Alt+Z refresh only") << 18 << a + 25 << Kind::RefreshOnly << 0 << 0;
    QTest::newRow("Alt+B is nothing") << 18 << a + 1 << Kind::None << 0 << 0;
    QTest::newRow("Esc stops the page") << int(VirtualKey::Escape) << 0 << Kind::Command << 0 << int(Command::Stop);
    QTest::newRow("F5 reloads the page") << int(VirtualKey::F5) << 0 << Kind::Command << 0 << int(Command::Refresh);
    // The function keys have consecutive codes, so F5 + 1 is F6, and from F1 the offset is the
    // key's number less one: f1 + 10 is F11.
    QTest::newRow("F6 auto refresh") << int(VirtualKey::F5) + 1 << 0 << Kind::Command << 0 << int(Command::AutoRefresh);
    QTest::newRow("F7 saves the window as a session") << int(VirtualKey::F5) + 2 << 0 << Kind::SaveWindowSession << 0 << 0;
    // Goes to the frame as RunCommand; this row does not check which command the message carries.
    QTest::newRow("F8 saves every window as a session") << f1 + 7 << 0 << Kind::PostFrame << int(Message::MainFrame::RunCommand) << 0;
    QTest::newRow("F1 help") << f1 << 0 << Kind::Command << 0 << int(Command::Help);
    QTest::newRow("F2 open address") << f1 + 1 << 0 << Kind::Command << 0 << int(Command::OpenAddress);
    QTest::newRow("F3 ftp login") << f1 + 2 << 0 << Kind::Command << 0 << int(Command::FtpLogin);
    QTest::newRow("F4 new download") << f1 + 3 << 0 << Kind::NewDownload << 0 << 0;
    QTest::newRow("F9 allow site") << f1 + 8 << 0 << Kind::Command << 0 << int(Command::AllowPopupsFromSite);
    QTest::newRow("F10 block address") << f1 + 9 << 0 << Kind::BlockActiveAddress << 0 << 0;
    QTest::newRow("F11 full screen") << f1 + 10 << 0 << Kind::Command << 0 << int(Command::FullScreen);
    QTest::newRow("F12 new feed") << f1 + 11 << 0 << Kind::NewFeed << 0 << 0;
    QTest::newRow("Enter is nothing") << int(VirtualKey::Return) << 0 << Kind::None << 0 << 0;
}

void CommandsTest::shortcutTable()
{
    QFETCH(int, keyClass);
    QFETCH(int, key);
    QFETCH(ShortcutTable::Kind, kind);
    QFETCH(int, message);
    QFETCH(int, command);
    // Asks the table directly, without the frame, so a failure here points at the table and not at
    // the way a key reaches it.
    const ShortcutTable::Action action = ShortcutTable::Find(WParam(keyClass), LParam(key));
    // Compared as numbers, which QCOMPARE can print when the two differ.
    QCOMPARE(int(action.kind), int(kind));
    QCOMPARE(int(action.message), message);
    QCOMPARE(action.command, command);
}

// Real key presses on the main window pass the application's shortcut
// filter, become the shortcut message and reach the frame's table.
void CommandsTest::shortcutKeysOnTheMainWindow()
{
    FrameRecorder *window = AddWebWindow(903);
    QVERIFY(window);
    m_frame->activateWindow();

    QTest::keyClick(m_frame.get(), Qt::Key_F11);
    // Waits for each change before the next press; pressing twice at once would leave it unclear
    // whether either press had worked.
    QTRY_VERIFY(m_frame->IsFullScreen());
    QTest::keyClick(m_frame.get(), Qt::Key_F11);
    QTRY_VERIFY(!m_frame->IsFullScreen());

    // Picks the text-size messages that came from a key, in order of arrival, and gives the key
    // each one carries. Messages that reach the window for other reasons are passed over.
    const auto textSizeKeys = [window] {
        QList<LParam> keys;
        for (const FrameRecorder::Message &m : window->received) {
            if (m.msg == Message::WebFrame::TextSize
                && m.wParam == Message::WParamOf(Message::WebFrame::TextSizeKind::Key))
                keys.append(m.lParam);
        }
        return keys;
    };
    QTest::keyClick(m_frame.get(), Qt::Key_2, Qt::ControlModifier);
    // The keypad modifier makes this the numpad's 3, which has a code of its own: the expected
    // list holds Digit0 + 2, then Numpad0 + 3.
    QTest::keyClick(m_frame.get(), Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier);
    QTRY_COMPARE(textSizeKeys(), (QList<LParam>{VirtualKey::Digit0 + 2, VirtualKey::Numpad0 + 3}));

    QTest::keyClick(m_frame.get(), Qt::Key_Escape, Qt::ShiftModifier);
    // The table turns Shift+Esc into a message to the frame, and the frame has to pass it on to
    // the window as StopPage.
    QTRY_VERIFY(window->Got(Message::MainFrame::StopPage, 0));
}

// Hiding the menu bar switches the shortcuts off, and showing it brings them back. Both ways in
// are tried: OnShortcut called directly, and a real key press.
void CommandsTest::noShortcutWhileTheMenuBarIsHidden()
{
    CToolbarPanel *bars = m_frame->GetToolbarPanel();
    QVERIFY(m_frame->OnCommand(Command::MenuBar));
    QVERIFY(!bars->IsBandVisible(CToolbarPanel::MenuBand));
    // 0 means that the key was not taken; with the menu bar back, the same call answers 1 further
    // down.
    QCOMPARE(m_frame->OnShortcut(WParam(VirtualKey::F1 + 10), 0), LResult(0));
    QTest::keyClick(m_frame.get(), Qt::Key_F11);
    // Lets a shortcut message that may have been queued run, so that the next check can catch a
    // late switch to full screen.
    QCoreApplication::processEvents();
    QVERIFY(!m_frame->IsFullScreen());
    QVERIFY(m_frame->OnCommand(Command::MenuBar));
    QCOMPARE(m_frame->OnShortcut(WParam(VirtualKey::F1 + 10), 0), LResult(1));
    // OnShortcut acts before it returns, so no waiting is needed here, unlike after a key click.
    QVERIFY(m_frame->IsFullScreen());
}

// Esc closes a dialog over the main window, and its F-keys never reach the frame.
void CommandsTest::dialogKeysStayTheDialogs()
{
    // A local object with the frame as parent: it goes when the test ends, before cleanup destroys
    // the frame, so the frame does not try to delete it.
    QDialog dialog(m_frame.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F11);
    QCoreApplication::processEvents();
    QVERIFY(!m_frame->IsFullScreen());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog.isVisible());
    // Esc has to take the dialog's own way of cancelling, not just make it vanish.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// With every bar hidden the desktop's right-click menu offers the way back
// that the window menu has, as Alt+Space may never reach the program.
void CommandsTest::desktopMenuBringsTheBarsBack()
{
    CToolbarPanel *bars = m_frame->GetToolbarPanel();
    // Finds the item by the command id kept in its data, and gives null when the menu has no such
    // item. It is looked up again for each check.
    const auto showMenuBar = [this]() -> QAction * {
        for (QAction *action : m_frame->Menus().ClientMenu()->actions()) {
            if (action->data().toInt() == Command::MenuBar)
                return action;
        }
        return nullptr;
    };
    QVERIFY(showMenuBar());
    QVERIFY(!showMenuBar()->isVisible());
    // These commands toggle, so each one hides its band. The search bar is still shown after the
    // three, and the item must not be offered yet.
    for (const int command : {Command::MenuBar, Command::AddressBar, Command::Toolbar})
        QVERIFY(m_frame->OnCommand(command));
    QVERIFY(!showMenuBar()->isVisible());
    QVERIFY(m_frame->OnCommand(Command::SearchBar));
    QAction *item = showMenuBar();
    QVERIFY(item->isVisible());
    QCOMPARE(item->text(), GetLangString(Text::ShowMenuBar));

    QMenu *menu = m_frame->Menus().ClientMenu();
    // ShowClientMenu does not return until the menu has closed, so the choice is queued beforehand
    // and made from inside the menu's own event loop.
    QTimer::singleShot(0, menu, [menu, item] {
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // When this returns the choice has been carried out, so the menu band must be back already.
    m_frame->Menus().ShowClientMenu(m_frame->mapToGlobal(QPoint(50, 50)));
    QVERIFY(bars->IsBandVisible(CToolbarPanel::MenuBand));
    QVERIFY(!showMenuBar()->isVisible());
}

void CommandsTest::systemMenu()
{
    QMenu *menu = m_frame->Menus().SystemMenu();
    QVERIFY(menu);
    QAction *showMenuBar = nullptr;
    // The item is looked up by its text here, as this menu is checked for what a person reads in
    // it.
    for (QAction *action : menu->actions()) {
        if (action->text() == GetLangString(12460))
            showMenuBar = action;
    }
    QVERIFY(showMenuBar);
    QVERIFY(!showMenuBar->isVisible());
    // The item is offered only while every top band is hidden.
    for (const int command : {Command::MenuBar, Command::AddressBar, Command::Toolbar})
        QVERIFY(m_frame->OnCommand(command));
    QVERIFY(!showMenuBar->isVisible());
    QVERIFY(m_frame->OnCommand(Command::SearchBar));
    QVERIFY(showMenuBar->isVisible());
    // Triggers the action without opening the menu, as the item's effect is what counts; the
    // opening is tested next with Alt+Space.
    showMenuBar->trigger();
    QVERIFY(m_frame->GetToolbarPanel()->IsBandVisible(CToolbarPanel::MenuBand));
    QVERIFY(!showMenuBar->isVisible());

    QTest::keyClick(m_frame.get(), Qt::Key_Space, Qt::AltModifier);
    QTRY_VERIFY(menu->isVisible());
    // The program's own menu, with its look and the open-menu flag.
    QVERIFY(CTalMenu::IsTracking());
    QCOMPARE(qobject_cast<CTalMenu *>(menu)->CheckKindOf(menu->actions().first()), CTalMenu::CheckMark);
    // Closed by hand, so that an open menu does not get in the way of the following steps or of
    // the next test.
    menu->close();

    QVERIFY(!m_frame->Menus().IsAlwaysOnTop());
    // Code 16 switches "always on top". Sending it twice checks both directions and leaves the
    // frame as it was.
    QVERIFY(m_frame->Menus().OnSysCommand(16));
    QVERIFY(m_frame->Menus().IsAlwaysOnTop());
    QVERIFY(m_frame->Menus().OnSysCommand(16));
    QVERIFY(!m_frame->Menus().IsAlwaysOnTop());
}

// The program's own application class is needed instead of a plain QApplication, since its filter
// turns real key presses into the shortcut messages that several tests wait for.
TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, CommandsTest)

#include "tst_commands.moc"
