#pragma once

#include "controls/ITalInterface.h"
#include "core/messages/CTalMsg.h"
#include "core/messages/MainFrameMessages.h"
#include "core/program/CRegistry.h"
#include "core/program/ProgramEnd.h"
#include "platform/ThreadMessageHandler.h"

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

class CCryptoInterface;
class CLogoDlg;
class CMainFrame;
class QSessionManager;

// The browser program's one application object: the start-up (launcher
// present, cipher library, databases deciphered by the launcher and loaded,
// control settings, the main frame and its build), the main loop, the end
// and the two error roads. It takes thread message 2104 on the main thread
// and answers 2098 (pump once) through ITalInterface.
class CBrowserApp : public QObject,
                    public Platform::ThreadMessageHandler,
                    public ITalInterface,
                    public WinMsgCom::CTalMsg
{
    Q_OBJECT
public:
    static constexpr int CodePump = 2098;
    static constexpr int CloseWebWindowTimeoutMs = 2000;
    static constexpr int SplashTimeoutSeconds = 172800;

    // Exit codes of the process.
    enum ExitCode { ExitNormal = 0, ExitNotStarted = 1, ExitAfterError = 2 };

    // Asks the user a yes/no question; answers true for yes.
    using Question = std::function<bool(const QString &text)>;

    explicit CBrowserApp(QObject *parent = nullptr);
    ~CBrowserApp() override;

    // Loads every options record and gives what the environment takes of them.
    static CRegistry::Options LoadStartOptions();
    // Writes the web control's registry values, reads the text size and
    // gives the web engine the settings it has a counterpart for.
    static void LoadWebControlSettings();

    // The start-up; false means the process ends (ExitInstance then).
    bool InitInstance();
    // The main loop until the frame is gone; returns ExitInstance's code.
    int Run();
    // Saves the text size values (when they were read) and gives the code back.
    int ExitInstance(int code);
    // Start-up, loop and end in one: the process's exit code.
    int Exec();

    CMainFrame *GetMainFrame() const;
    // Serves pending events once; false when the loop is ending.
    bool PumpMessage();
    // 2098 pumps once: 0 when it did, 1 otherwise (and for every other code).
    int Invoke(int sender, int code, void *data) override;
    void threadMessageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
    // The priority last asked for with 2104 (0 normal, 1 above normal, 2 highest).
    int GetThreadPriority() const { return m_priority; }

    // An exception escaped a message handler or an event handler: the active
    // web window is closed, the error logged and shown, the program goes on.
    void ProcessWndProcException(std::exception_ptr error);
    // An exception escaped the loop: logged, the user asked whether to start
    // again, the databases saved and the launcher told to encipher and to
    // exit or restart. Returns the process's exit code.
    int OnLoopException(std::exception_ptr error);
    void SetQuestion(Question question) { m_question = std::move(question); }

    // The end asked from outside the frame (a signal, the end of the desktop
    // session, the screenshot's timer): the frame closes the orderly way;
    // during the start-up once the build is done.
    void CloseOrderly(ProgramEnd::Asker who);

private:
    // The desktop session ends: with running transfers the person is asked
    // when the session lets the program ask, and may keep the session going.
    void OnSessionEnd(QSessionManager &manager);
    bool TakeInstance();
    QStringList StartArguments() const;
    bool IsServerSwitchOnly(const QStringList &arguments) const;
    static void LoadPictureReadersAhead();
    void StartWebEngine();
    bool LoadDatabases();
    bool PrepareEnvironment();
    bool CreateMainFrame();
    bool BuildMainFrame();
    void FailStart(const QString &text, int restoreArgument);
    void EndStartWithLauncher();
    void CloseSplash();
    void ShowNotices();
    void PutPlainDatabasesAtRest();
    void ScheduleScreenshot();
    void OnFrameDestroyed();
    void EndLoop();

    // Read when the application object is made, before main hides passwords
    // in the process's own command line.
    QStringList m_arguments;
    std::unique_ptr<QLockFile> m_instanceLock;
    std::unique_ptr<CCryptoInterface> m_crypto;
    std::unique_ptr<CLogoDlg> m_splash;
    QPointer<CMainFrame> m_frame;
    QStringList m_notices;
    bool m_noticesShown = false;
    Question m_question;
    int m_priority = 0;
    bool m_profileLoaded = false;
    bool m_loopRunning = false;
    // The start ended having told the person why (or as the person chose).
    bool m_startEndTold = false;
    // The start ended asking the launcher to restore the databases and start again.
    bool m_restoreAsked = false;
};
