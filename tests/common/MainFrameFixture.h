#pragma once

#include "core/program/ILauncherLink.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TestHome.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class CMainFrame;
class CWebFrame;

// The program's real main frame over a private data folder, with a local
// server whose /a, /b and /c are small pages titled a, b and c. A test
// loads the data, sets what its frame should start with, then builds it.
// Whatever a test leaves, failing half-way or not, ends by the program's own
// road: before the next frame is built, and when the fixture ends.
class MainFrameFixture
{
public:
    MainFrameFixture();
    ~MainFrameFixture();
    MainFrameFixture(const MainFrameFixture &) = delete;
    MainFrameFixture &operator=(const MainFrameFixture &) = delete;

    // A private data folder with the databases and the environment loaded,
    // and the server listening.
    bool loadData();
    // As the program starts on the data folder the environment names (one a
    // test before this process filled): its databases, every options record
    // and the environment, and the server listening.
    bool loadStoredData();
    // The main frame built as the program builds it, shown and exposed; its
    // build may start a while after its load, as on a loaded machine. A
    // frame still held ends first.
    bool buildFrame(int buildAfterMs = 0);

    CMainFrame *frame() const { return m_frame.get(); }
    // The frame's closing is the test's to drive.
    CMainFrame *releaseFrame() { return m_frame.release(); }
    // Closes the frame by the program's own closing road and waits until it
    // has told its end and is gone.
    bool endFrame(int timeoutMs);
    LocalHttpServer &server() { return m_server; }
    QString url(const char *path) const { return m_server.url(QString::fromLatin1(path)).toString(); }
    static QByteArray page(const QByteArray &title);

    // The web windows in the manager's order.
    QList<CWebFrame *> frames() const;
    // Opens the address in a new web window as the program does; the new
    // window, or null when none was added.
    CWebFrame *openWindow(const QString &address);
    // Closes every web window as the program does, also those opened here and
    // already closing, and waits until each is gone.
    bool closeAllFrames();
    // Closes every web window and ends the frame still held; true when all
    // are gone.
    bool endAll(int timeoutMs);
    // Into the address bar's edit, the address replaced and Return, as a
    // person types it.
    void typeAddress(const QString &address);

private:
    // The frame tells the launcher its last commands as it ends: the launcher outlives it.
    class QuietLauncher : public ILauncherLink
    {
    public:
        int SendCommand(int, int, bool) override { return 1; }
    };

    std::unique_ptr<TestHome> m_home;
    QuietLauncher m_launcher;
    std::unique_ptr<CMainFrame> m_frame;
    LocalHttpServer m_server;
    QList<QPointer<CWebFrame>> m_opened;
};
