#pragma once

#include "tests/common/TestProgram.h"
#include "tests/webview/WebEngineArgs.h"

#include <QApplication>
#include <QtTest>

// The main of a test that starts the web engine, with the given application
// class (the shell's own, or QApplication).
#define TALIRO_WEBENGINE_TEST_MAIN_WITH(Application, TestObject)                                                       \
    static int TestObject##Main(int argc, char **argv)                                                                 \
    {                                                                                                                  \
        WebEngineArgs appArgs(argc, argv);                                                                             \
        Application app(appArgs.Count(), appArgs.Values());                                                            \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }                                                                                                                  \
    TALIRO_TEST_REGISTER(TestObject##Main)

#define TALIRO_WEBENGINE_TEST_MAIN(TestObject) TALIRO_WEBENGINE_TEST_MAIN_WITH(QApplication, TestObject)
