#pragma once

#include <QApplication>
#include <QtTest>

#include <vector>

// A main for Qt Test programs that start the web engine. Qt Test's own main
// refuses switches it does not know, so the engine's switches go to the
// application's argument list only.
#define TALIRO_WEBENGINE_TEST_MAIN(TestObject)                                                                         \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                                    \
        static char webEngineArgs[] = "--webEngineArgs";                                                               \
        static char disableGpu[] = "--disable-gpu";                                                                    \
        std::vector<char *> appArgs(argv, argv + argc);                                                                \
        appArgs.push_back(webEngineArgs);                                                                              \
        appArgs.push_back(disableGpu);                                                                                 \
        int appArgc = int(appArgs.size());                                                                             \
        appArgs.push_back(nullptr);                                                                                    \
        QApplication app(appArgc, appArgs.data());                                                                     \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
