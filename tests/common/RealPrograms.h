#pragma once

#include "tests/common/TestHome.h"

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The two real programs of this build on a private data folder. The launcher
// starts a wrapper in place of the browser: it notes each browser start's pid
// and the browser's log in the data folder, then becomes the browser.
// Browsers are found by their program and this data folder, whoever started
// them; whatever still runs is killed when the object ends.
class RealPrograms
{
public:
    RealPrograms() = default;
    ~RealPrograms();
    RealPrograms(const RealPrograms &) = delete;
    RealPrograms &operator=(const RealPrograms &) = delete;

    // Where the browser's error output goes: the log in the data folder, or
    // on to the launcher, as it goes outside the tests.
    enum class ErrorOutput { ToLog, ToLauncher };

    // Whether the wrapper goes on to become the browser at once, or stops
    // (SIGSTOP) first, before the browser has read anything, until the test
    // continues it.
    enum class AtStart { Run, Stop };

    // Writes the wrapper and names it as the launcher's browser; variables
    // given ("NAME=value ...") are the browser's alone.
    bool prepare(ErrorOutput errors = ErrorOutput::ToLog, const QByteArray &browserVariables = {},
                 AtStart atStart = AtStart::Run);
    // Variables the launchers started from now on get (the browser with them).
    void setEnvironment(const QProcessEnvironment &extra) { m_extra = extra; }

    static QString binary(const QString &program);
    const TestHome &home() const { return m_home; }
    QString dataFile(const QString &name) const;

    // A launcher with the browser's log categories on; its output is the test's.
    // A TALIRO_HOME given replaces the test's, as written (a relative one too),
    // and a working folder given is the launcher's.
    QProcess *startLauncher(const QStringList &arguments = {}, const QString &taliroHome = {},
                            const QString &workingFolder = {});
    const std::vector<std::unique_ptr<QProcess>> &launchers() const { return m_launchers; }
    void forgetLaunchers() { m_launchers.clear(); }

    // What the browsers wrote to their error output.
    QString browserLog() const;
    // The pid of each browser the wrapper started, in order.
    QList<qint64> browserStarts() const;
    QList<qint64> liveBrowsers() const;
    // Until the browser log tells of `count` main frames built in all.
    bool waitForBuilds(int count, int timeoutMs = 90000) const;

private:
    // The process was started on this test's data folder.
    bool runsOnThisHome(qint64 pid) const;
    void killAll();

    TestHome m_home;
    QProcessEnvironment m_extra;
    std::vector<std::unique_ptr<QProcess>> m_launchers;
};
