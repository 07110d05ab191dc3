#pragma once

#include "core/program/LauncherLink.h"

#include <QProcess>
#include <QtTest>

#include <memory>

// A start first puts at rest, each synced to the disk, the plain files a
// killed run left; on a loaded machine that alone has taken 20 s.
constexpr int LauncherWaitMs = 60000;

// The real launcher in a process of its own, for the tests that stand in for
// its browser: started with the environment, and ready once it answers its
// link (or has ended, which the test then sees). One meant to be killed
// early may end before it ever answers.
inline void StartLauncherProcess(std::unique_ptr<QProcess> &launcher, const QProcessEnvironment &environment,
                                 bool mayEndAtOnce = false)
{
    launcher = std::make_unique<QProcess>();
    launcher->setProcessChannelMode(QProcess::ForwardedChannels);
    launcher->setProcessEnvironment(environment);
    launcher->start(QStringLiteral(TALIRO_BINARY_DIR "/bin/talirolaunch"), {});
    QVERIFY(launcher->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(IsLauncherRunning() || launcher->state() == QProcess::NotRunning, LauncherWaitMs);
    QVERIFY(mayEndAtOnce || IsLauncherRunning());
}

// Kills a launcher a test left running and lets it go.
inline void EndLauncherProcess(std::unique_ptr<QProcess> &launcher)
{
    if (launcher && launcher->state() != QProcess::NotRunning) {
        launcher->kill();
        launcher->waitForFinished();
    }
    launcher.reset();
}
