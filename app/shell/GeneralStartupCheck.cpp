/*
 * Compares two options with what the launcher reports; a reply other than 1, whatever its cause,
 * counts as not registered.
 */
#include "app/shell/GeneralStartupCheck.h"
#include "core/options/GeneralOptions.h"


void GeneralStartupCheck::Run(const AskLauncher &ask, const PostLauncher &post, const AskDefault &askDefault)
{
    GeneralOptions &options = GetGeneralOptions();
    if (!options.WasStored())
        return;
    if (options.IsCheckDefaultBrowser() && ask(LauncherCommand::IsDefaultBrowser, 0) != 1) {
        bool alwaysCheck = true;
        if (askDefault(alwaysCheck) == 1)
            post(LauncherCommand::RegisterDefault, 0);
        // Stored whatever the answer, so declining can also switch off later checks.
        options.SetCheckDefaultBrowser(alwaysCheck);
    }
    if (options.IsAppStartup() && ask(LauncherCommand::IsAutostart, 0) != 1)
        post(LauncherCommand::SetAutostart, 1);
}
