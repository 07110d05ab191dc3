#pragma once

#include <QCoreApplication>

#include <vector>

// The program's arguments with the web engine's switches for offscreen runs
// (no GPU) added, for the application object only: Qt Test's own parser
// refuses switches it does not know. Made before the application object,
// which also needs contexts shared for the engine.
class WebEngineArgs
{
public:
    WebEngineArgs(int argc, char **argv) : m_values(argv, argv + argc)
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        static char engineArgs[] = "--webEngineArgs";
        static char disableGpu[] = "--disable-gpu";
        m_values.push_back(engineArgs);
        m_values.push_back(disableGpu);
        m_count = int(m_values.size());
        m_values.push_back(nullptr);
    }

    // Kept alive as long as the application object, which holds on to both.
    int &Count() { return m_count; }
    char **Values() { return m_values.data(); }

private:
    std::vector<char *> m_values;
    int m_count = 0;
};
