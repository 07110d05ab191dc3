#include "launcher/CLauncherApp.h"

#include "core/program/ErrorLog.h"
#include "core/program/LauncherLink.h"
#include "core/program/RegistryValues.h"
#include "core/security/CCryptoInterface.h"
#include "core/security/DatabaseKey.h"
#include "launcher/CLauncherDlg.h"
#include "launcher/CUpdater.h"
#include "launcher/DatabaseFiles.h"
#include "launcher/LauncherHost.h"
#include "platform/DataFolder.h"
#include "platform/Link.h"
#include "platform/Registry.h"
#include "platform/TerminationSignal.h"
#include "platform/TestSwitches.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLockFile>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QThread>

#include <optional>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcLauncherApp, "taliro.launcher")

namespace {

struct FeatureValue
{
    const char *feature;
    int value;
};

const FeatureValue kFeatureValues[] = {
    {"FEATURE_BROWSER_EMULATION", 10000},
    {"FEATURE_IFRAME_MAILTO_THRESHOLD", 1},
    {"FEATURE_BLOCK_INPUT_PROMPTS", 1},
    {"FEATURE_NINPUT_LEGACYMODE", 0},
    {"FEATURE_LOCALMACHINE_LOCKDOWN", 1},
    {"FEATURE_BLOCK_LMZ_IMG", 1},
    {"FEATURE_BLOCK_LMZ_OBJECT", 1},
    {"FEATURE_BLOCK_LMZ_SCRIPT", 1},
    {"FEATURE_ENABLE_SCRIPT_PASTE_URLACTION_IF_PROMPT", 0},
    {"FEATURE_RESTRICT_ABOUT_PROTOCOL_IE7", 1},
    {"FEATURE_SAFE_BINDTOOBJECT", 1},
    {"FEATURE_DOWNLOAD_PROMPT_META_CONTROL", 1},
    {"FEATURE_AJAX_CONNECTIONEVENTS", 1},
    {"FEATURE_SHOW_APP_PROTOCOL_WARN_DIALOG", 1},
    {"FEATURE_SPELLCHECKING", 1},
    {"FEATURE_DISABLE_TELNET_PROTOCOL", 1},
    {"FEATURE_UNC_SAVEDFILECHECK", 1},
    {"FEATURE_HTTP_USERNAME_PASSWORD_DISABLE", 1},
    {"FEATURE_VALIDATE_NAVIGATE_URL", 1},
    {"FEATURE_WEBOC_DOCUMENT_ZOOM", 1},
    {"FEATURE_WEBOC_POPUPMANAGEMENT", 0},
    {"FEATURE_ADDON_MANAGEMENT", 1},
    {"FEATURE_WINDOW_RESTRICTIONS", 1},
    {"FEATURE_ENABLE_CLIPCHILDREN_OPTIMIZATION", 0},
};

// How long a running launcher may take to answer a hand-over, and how long a
// start keeps trying to either hand over or become the launcher itself.
constexpr int HandOverReplyMs = 10000;
constexpr int TakeOverMs = 30000;
constexpr int TakeOverPauseMs = 100;

enum class Instance { Taken, HandedOver, Stuck };

// Only one start of a data folder goes on to load anything; the others hand
// their start over to it. One that is ending takes nothing, and lets go of
// the lock a moment later.
Instance takeInstance(QLockFile &lock, const LaunchArguments &arguments)
{
    const QDeadlineTimer deadline(TakeOverMs);
    while (!lock.tryLock(0)) {
        if (CLauncherApp::handOver(arguments))
            return Instance::HandedOver;
        if (deadline.hasExpired())
            return Instance::Stuck;
        QThread::msleep(TakeOverPauseMs);
    }
    return Instance::Taken;
}

// Others' rights go from the whole data folder, the web engine's cache of
// thousands of files with it. A worker does it at the least processor
// priority: beside the browser's start it takes nothing from it, and holds
// none of the browser's first commands back. Joined when it goes.
std::jthread closeToOthers(const QString &folder)
{
    return std::jthread([folder] {
        // Each thread has its own nice value here.
        ::setpriority(PRIO_PROCESS, id_t(::gettid()), 19);
        Platform::restrictToOwner(folder);
    });
}

// True when the window took the command; false when it is gone or ending.
bool sendLink(const QString &title, int command, int argument)
{
    const Platform::LinkMessage message{Message::Link::Command, quint64(command), qint64(argument)};
    return Platform::Link::send(title, message, HandOverReplyMs).has_value();
}

} // namespace

const QString CLauncherApp::featureValueName = QStringLiteral("taliroweb.exe");

QString CLauncherApp::featureControlKey(const QString &feature)
{
    return QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer\\MAIN\\FeatureControl\\") + feature;
}

// One replace of the registry file for all of them, and none when they are already there.
void CLauncherApp::writeFeatureControls()
{
    QList<Platform::RegistryEntry> entries;
    for (const FeatureValue &each : kFeatureValues) {
        Platform::RegistryValue value;
        value.type = Platform::RegistryValue::Number;
        value.number = quint32(each.value);
        entries.append({HkeyLocalMachine + QLatin1Char('\\') + featureControlKey(QLatin1String(each.feature)),
                        featureValueName, value});
    }
    Platform::Registry::setValues(entries);
}

bool CLauncherApp::handOver(const LaunchArguments &arguments)
{
    if (!IsLauncherRunning())
        return false;
    if (arguments.url.isEmpty()) {
        // A running browser comes to the front: its switches were for its
        // start. A closing one refuses; the launcher then starts a new one.
        const Platform::LinkMessage wake{Message::Link::Command, quint64(CLauncherDlg::SecondStart), 0};
        if (Platform::Link::send(BrowserWindowTitle, wake, HandOverReplyMs) == 1)
            return true;
        if (arguments.switches.isEmpty())
            return sendLink(LauncherWindowTitle, CLauncherDlg::StartBrowserCommand, CLauncherDlg::SecondStartArgument);
    }
    if (!WriteTempUrlFile(arguments.handOverText()))
        qCWarning(lcLauncherApp, "cannot write the hand-over file");
    if (sendLink(LauncherWindowTitle, CLauncherDlg::OpenHandOverUrl, 0))
        return true;
    // Nobody took it: this start opens the address itself.
    ReadTempUrlFile();
    return false;
}

// A start that cannot go on is kept in the error log and told to the user
// once the launcher's core application has gone (showStartError).
int CLauncherApp::stopStart(const QString &text, const QString &detail)
{
    qCCritical(lcLauncherApp, "%s%s%s", qPrintable(text), detail.isEmpty() ? "" : ": ", qPrintable(detail));
    ErrorLog::Write(text, true, QStringLiteral("talirolaunch"));
    m_startError = text;
    return 1;
}

// A preset message-box answer (as the tests give) leaves the box out.
void CLauncherApp::showStartError(int &argc, char **argv) const
{
    if (m_startError.isEmpty() || !Platform::testSwitch("TALIRO_MESSAGE_BOX_ANSWER").isEmpty())
        return;
    QApplication application(argc, argv);
    Platform::setApplicationIdentity();
    QMessageBox::critical(nullptr, QStringLiteral("Taliro Pro"), m_startError);
}

int CLauncherApp::run(const QStringList &commandLine)
{
    const LaunchArguments arguments = LaunchArguments::parse(commandLine);
    if (Platform::Link::folder().isEmpty())
        return stopStart(
            QStringLiteral("Taliro Pro cannot start: no private folder for the link between its programs"));
    QLockFile instance(Platform::Link::folder() + QStringLiteral("/launcher.lock"));
    // A launcher that died leaves a lock its process no longer holds: taken over.
    instance.setStaleLockTime(0);
    switch (takeInstance(instance, arguments)) {
    case Instance::HandedOver:
        return 0;
    case Instance::Stuck:
        qCCritical(lcLauncherApp, "another launcher runs but takes no start: this start ends");
        return 1;
    case Instance::Taken:
        break;
    }

    CCryptoInterface crypto;
    if (!crypto.Init(CCryptoInterface::libraryPath()))
        return stopStart(QStringLiteral("Error starting program, cannot locate libossaril.so"), crypto.errorText());

    // Without its key nothing may be enciphered or deciphered: a new key
    // would make the enciphered databases unreadable, and a key that
    // deciphers none of them would have the browser start over defaults.
    const QString folder = Platform::dataFolder();
    const DatabaseKey::Result key =
        DatabaseKey::load(DatabaseFiles::hasAtRestFiles(folder), [&folder, &crypto](const QString &candidate) {
            return DatabaseFiles::keyFits(folder, crypto, candidate);
        });
    if (!key.error.isEmpty())
        return stopStart(key.error);
    DatabaseFiles databases(folder, crypto, key.key);
    LauncherHost host;
    std::optional<CUpdater> updater;
    CLauncherDlg dialog(host, databases, nullptr);
    dialog.setStartArguments(arguments.switches, arguments.url);
    if (!dialog.open()) {
        qCCritical(lcLauncherApp, "the launcher's link window cannot be made: this start ends");
        return 1;
    }
    // From here on a logout, `kill` or the terminal ends the launcher in
    // order: its browser closes first, and what it held plain goes at rest.
    Platform::TerminationSignal termination;
    QObject::connect(&termination, &Platform::TerminationSignal::received, &dialog, &CLauncherDlg::requestEnd);
    // Only the launcher that holds the title tidies, before any browser asks for the databases.
    databases.RemoveLeftovers();
    RemoveLeftHandOverFiles();
    // The browser takes a while to come up and asks nothing before then; the
    // rest of this set-up runs meanwhile, and its commands wait in the link
    // until it is done.
    dialog.startNow();
    writeFeatureControls();
    updater.emplace(host, crypto, UpdateSettings::load());
    dialog.setUpdater(&*updater);
    const std::jthread closing = closeToOthers(folder);
    // The link is closed when the launcher begins to end: from then on a new
    // start becomes the launcher instead of handing over to this one.
    QCoreApplication *application = QCoreApplication::instance();
    QObject::connect(&dialog, &CLauncherDlg::ended, application, [&instance] { instance.unlock(); });
    QObject::connect(&dialog, &CLauncherDlg::ended, application, &QCoreApplication::quit, Qt::QueuedConnection);
    const int code = QCoreApplication::exec();
    // A browser that could not start is told once the launcher has ended.
    if (!dialog.endMessage().isEmpty()) {
        m_startError = dialog.endMessage();
        return 1;
    }
    return code;
}
