#include "tests/common/RealPrograms.h"

#include "platform/Registry.h"
#include "tests/common/FileBytes.h"
#include "tests/common/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;

RealPrograms::~RealPrograms()
{
    killAll();
}

bool RealPrograms::prepare(ErrorOutput errors, const QByteArray &browserVariables, AtStart atStart)
{
    const QString wrapper = dataFile(u"browser.sh"_s);
    const QByteArray variables = browserVariables.isEmpty() ? QByteArray() : "env " + browserVariables + ' ';
    const QByteArray stop = atStart == AtStart::Stop ? "kill -STOP $$\n" : "";
    const QByteArray script = "#!/bin/sh\necho $$ >> \"$0.pids\"\n" + stop + "exec " + variables + '"'
                              + QFile::encodeName(binary(u"taliroweb"_s)) + "\" \"$@\""
                              + (errors == ErrorOutput::ToLog ? " 2>>\"$0.log\"\n" : "\n");
    return WriteFileBytes(wrapper, script)
           && QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
           && Platform::Registry::setText(u"HKEY_LOCAL_MACHINE\\Software\\Moravel\\Taliro Pro\\Launcher"_s,
                                          u"BrowserProgram"_s, wrapper);
}

QString RealPrograms::binary(const QString &program)
{
    return QStringLiteral(TALIRO_BINARY_DIR "/bin/") + program;
}

QString RealPrograms::dataFile(const QString &name) const
{
    return m_home.dataFolder() + u'/' + name;
}

QProcess *RealPrograms::startLauncher(const QStringList &arguments, const QString &taliroHome,
                                      const QString &workingFolder)
{
    auto launcher = std::make_unique<QProcess>();
    launcher->setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_LOGGING_RULES"_s, u"taliro.app*=true"_s);
    if (!taliroHome.isEmpty())
        environment.insert(u"TALIRO_HOME"_s, taliroHome);
    environment.insert(m_extra);
    launcher->setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        launcher->setWorkingDirectory(workingFolder);
    launcher->start(binary(u"talirolaunch"_s), arguments);
    m_launchers.push_back(std::move(launcher));
    return m_launchers.back().get();
}

QString RealPrograms::browserLog() const
{
    return QString::fromUtf8(ReadFileBytes(dataFile(u"browser.sh.log"_s)));
}

QList<qint64> RealPrograms::browserStarts() const
{
    QList<qint64> pids;
    for (const QByteArray &line : ReadFileBytes(dataFile(u"browser.sh.pids"_s)).split('\n')) {
        if (!line.isEmpty())
            pids.append(line.toLongLong());
    }
    return pids;
}

bool RealPrograms::runsOnThisHome(qint64 pid) const
{
    const QByteArray home = "TALIRO_HOME=" + QFile::encodeName(m_home.dataFolder());
    return ReadFileBytes(u"/proc/%1/environ"_s.arg(pid)).split('\0').contains(home);
}

QList<qint64> RealPrograms::liveBrowsers() const
{
    QList<qint64> found;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (number && QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(pid)).endsWith(u"/taliroweb"_s) && runsOnThisHome(pid))
            found.append(pid);
    }
    return found;
}

bool RealPrograms::waitForBuilds(int count, int timeoutMs) const
{
    return WaitUntil([&] { return browserLog().count(u"main frame built"_s) >= count; }, timeoutMs);
}

void RealPrograms::killAll()
{
    for (const qint64 pid : liveBrowsers())
        ::kill(pid_t(pid), SIGKILL);
    // A wrapper stopped before it became the browser too.
    for (const qint64 pid : browserStarts()) {
        if (runsOnThisHome(pid))
            ::kill(pid_t(pid), SIGKILL);
    }
    for (const auto &launcher : m_launchers) {
        if (launcher->state() != QProcess::NotRunning) {
            launcher->kill();
            launcher->waitForFinished();
        }
    }
    m_launchers.clear();
}
