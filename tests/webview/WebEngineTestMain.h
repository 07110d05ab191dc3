#pragma once

#include "tests/webview/WebEngineArgs.h"

#include <QApplication>
#include <QtTest>

// A main for Qt Test programs that start the web engine.
#define TALIRO_WEBENGINE_TEST_MAIN(TestObject)                                                                         \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        WebEngineArgs appArgs(argc, argv);                                                                             \
        QApplication app(appArgs.Count(), appArgs.Values());                                                           \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
