#pragma once

#include <QStringList>
#include <QtTest>

// The test files of a folder build into one program, which links once and
// compiles its files in batches. Each file registers its test under its own
// name (tst_x, from its file name); `<folder>_tests tst_x [Qt Test options]`
// runs that test as its own program would.
class TestProgram
{
public:
    // A test's main, given the program's arguments without the test's name.
    using Main = int (*)(int argc, char **argv);

    // Made once a test file, at start-up, by the registration macros below.
    struct Registration
    {
        Registration(const char *sourceFile, Main main);
    };

    // Runs the test named by the first argument; lists the tests when none is.
    static int Run(int argc, char **argv);

    // The arguments that start this program again as the running test, for a
    // test that starts itself as a helper process: the test's name first.
    static QStringList Arguments(const QStringList &arguments);
};

// Registers a test file's own main function.
#define TALIRO_TEST_REGISTER(MainFunction)                                                                             \
    static const TestProgram::Registration MainFunction##Registration(__FILE__, MainFunction);

// What QTEST_MAIN and its siblings make, registered in place of a main().
#define TALIRO_TEST_MAIN_WITH_SETUP(TestObject, ...)                                                                   \
    static int TestObject##Main(int argc, char **argv)                                                                 \
    {                                                                                                                  \
        QTest::Internal::callInitMain<TestObject>();                                                                   \
        __VA_ARGS__                                                                                                    \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }                                                                                                                  \
    TALIRO_TEST_REGISTER(TestObject##Main)

// The application object of QTEST_MAIN: the widgets one in a program that
// links Qt Widgets, the GUI one in one that links Qt GUI.
#define TALIRO_TEST_MAIN(TestObject) TALIRO_TEST_MAIN_WITH_SETUP(TestObject, QTEST_MAIN_SETUP())
// The application object of QTEST_GUILESS_MAIN.
#define TALIRO_TEST_GUILESS_MAIN(TestObject) TALIRO_TEST_MAIN_WITH_SETUP(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
// The test of QTEST_APPLESS_MAIN, with no application object.
#define TALIRO_TEST_APPLESS_MAIN(TestObject) TALIRO_TEST_MAIN_WITH_SETUP(TestObject, )
