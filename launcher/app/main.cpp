#include "launcher/CLauncherApp.h"
#include "platform/DataFolder.h"
#include "platform/UrlPassword.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Platform::keepNewFilesPrivate();
    QApplication app(argc, argv);
    Platform::setApplicationIdentity();
    // The launcher has no window; only the exit command ends it.
    app.setQuitOnLastWindowClosed(false);
    const QStringList arguments = app.arguments().mid(1);
    // A password in the address is read above and handed on through private
    // files; what every user can read of this process's command line no
    // longer shows it (it did from the start until here).
    Platform::UrlPassword::hideInArguments(argc, argv);
    return CLauncherApp().run(arguments);
}
