#include "launcher/CLauncherApp.h"
#include "platform/DataFolder.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Platform::keepNewFilesPrivate();
    QApplication app(argc, argv);
    Platform::setApplicationIdentity();
    // The launcher has no window; only the exit command ends it.
    app.setQuitOnLastWindowClosed(false);
    return CLauncherApp().run(app.arguments().mid(1));
}
