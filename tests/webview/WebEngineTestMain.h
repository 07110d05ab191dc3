#pragma once

#include "tests/webview/WebEngineArgs.h"

#include <QApplication>
#include <QtTest>

// A main for Qt Test programs that start the web engine, with the given
// application class (the shell's own, or QApplication).
#define TALIRO_WEBENGINE_TEST_MAIN_WITH(Application, TestObject)                                                       \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        WebEngineArgs appArgs(argc, argv);                                                                             \
        Application app(appArgs.Count(), appArgs.Values());                                                            \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

#define TALIRO_WEBENGINE_TEST_MAIN(TestObject) TALIRO_WEBENGINE_TEST_MAIN_WITH(QApplication, TestObject)
