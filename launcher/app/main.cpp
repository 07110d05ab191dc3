#include "launcher/CLauncherApp.h"
#include "platform/DataFolder.h"
#include "platform/UrlPassword.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    Platform::anchorDataFolder();
    Platform::keepNewFilesPrivate();
    CLauncherApp launcher;
    int code = 0;
    {
        // No window, so no display connection: the browser starts sooner.
        QCoreApplication app(argc, argv);
        Platform::setApplicationIdentity();
        const QStringList arguments = app.arguments().mid(1);
        // A password in the address is read above and handed on through private
        // files; what every user can read of this process's command line no
        // longer shows it (it did from the start until here).
        Platform::UrlPassword::hideInArguments(argc, argv);
        code = launcher.run(arguments);
    }
    launcher.showStartError(argc, argv);
    return code;
}
