#include "app/shell/CBrowserApp.h"
#include "app/shell/CBrowserApplication.h"
#include "core/program/RunMark.h"
#include "platform/DataFolder.h"
#include "platform/HeapTrim.h"
#include "platform/UrlPassword.h"

#ifdef TALIRO_HAVE_WEBENGINE
#include <QWebEngineView>
#endif

#include <csignal>

int main(int argc, char *argv[])
{
    // The error output goes through the launcher, which may end first: a
    // line written then is lost, and the close goes on.
    std::signal(SIGPIPE, SIG_IGN);
    Platform::HeapTrim::KeepBlocksWhileBusy();
#ifdef TALIRO_HAVE_WEBENGINE
    // Engine work-around (Qt WebEngine 6.4): the engine must be loaded, and
    // OpenGL contexts shared, before the application object exists, or it
    // warns that it was initialised from a plugin.
    [[maybe_unused]] static const QMetaObject *engine = &QWebEngineView::staticMetaObject;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    // Qt keeps compiled shaders in the user's cache folder; the program
    // writes nothing outside its data folder.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    Platform::anchorDataFolder();
    Platform::keepNewFilesPrivate();
    CBrowserApplication application(argc, argv);
    Platform::setApplicationIdentity();
    CBrowserApp app;
    // The application has read its arguments; other users reading this
    // process's command line see no password.
    Platform::UrlPassword::hideInArguments(argc, argv);
    application.SetExceptionHandler([&app](std::exception_ptr error) { app.ProcessWndProcException(error); });
    const int code = app.Exec();
    // Ended by its own road: the next start has nothing to tell of this run.
    RunMark::Clear();
    return code;
}
