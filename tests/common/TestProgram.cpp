#include "tests/common/TestProgram.h"

#include <QFileInfo>
#include <QMap>

#include <cstdio>
#include <vector>

namespace {

QMap<QString, TestProgram::Main> &Tests()
{
    static QMap<QString, TestProgram::Main> tests;
    return tests;
}

QString &RunningTest()
{
    static QString name;
    return name;
}

int ShowUsage(const char *program)
{
    std::fprintf(stderr, "Usage: %s <test> [Qt Test options]\nTests:\n", program);
    for (const QString &name : Tests().keys())
        std::fprintf(stderr, "  %s\n", qPrintable(name));
    return 2;
}

} // namespace

TestProgram::Registration::Registration(const char *sourceFile, Main main)
{
    Tests().insert(QFileInfo(QString::fromLocal8Bit(sourceFile)).completeBaseName(), main);
}

int TestProgram::Run(int argc, char **argv)
{
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const Main main = Tests().value(name);
    if (!main)
        return ShowUsage(argv[0]);
    RunningTest() = name;
    // The test sees the name its own program had (<folder>_tst_x, from
    // <folder>_tests), which Qt takes as the application's name; the
    // program's file path comes from the system, not from this.
    QByteArray program(argv[0]);
    program.chop(int(qstrlen("tests")));
    program += name.toLocal8Bit();
    std::vector<char *> arguments{program.data()};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return main(argc - 1, arguments.data());
}

QStringList TestProgram::Arguments(const QStringList &arguments)
{
    return QStringList{RunningTest()} + arguments;
}
