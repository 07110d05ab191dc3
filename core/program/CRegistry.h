#pragma once

#include "core/windows/CWebHandle.h"

#include <QString>
#include <QStringList>

class CTalFont;

// The browser's application environment: where the program and its data
// live, the pages, user agent, formats and option flags every subsystem
// reads, the registry of open web views and the parsed command line. All
// state is process-wide and guarded, so worker threads may read it.
class CRegistry
{
public:
    class LoadExternalInfo;

    struct OSVersion
    {
        quint32 code = 0;
        quint32 build = 0;
    };

    // What start-up takes from the option records.
    struct Options
    {
        QString userAgent = QStringLiteral("default");
        QString homePage;
        bool minimizeResource = true;
        bool webAddressAutoComplete = true;
        bool webSearchAutoComplete = true;
        bool webFormAutoComplete = true;
        bool ftpLoginAutoComplete = true;
        bool autoClearWhenExit = false;
    };

    // Stored paths carry this text in place of the application folder.
    static const QString AppDirPlaceholder;
    // File name of the program's own start page in the application folder.
    static const QString StartPageFileName;
    // The program's key in the per-user registry.
    static const QString RegistryKeyPath;
    // The user-agent setting that asks for the built default.
    static const QString DefaultUserAgentSetting;
    // The data sub-folders start-up creates, relative to the application folder.
    static const QStringList DataFolders;

    // Fills the program path and folders. Run first at start-up.
    static void LoadPaths();
    // The rest of the start-up, after the databases are loaded: version,
    // cached options, pages and data folders. Always true.
    static bool LoadEnvironment(const Options &options);

    // The global command-line record.
    static LoadExternalInfo &GetCommandLine();

    // The installed program file and its folder (with a trailing '/').
    static QString GetProgramPath();
    static QString GetProgramFolder();
    // The folder of the program's data, with a trailing '/': databases,
    // site icons, sessions, update and backup folders live here.
    static QString GetAppFolder();
    static QString GetSessionsFolder();
    static QString GetSiteIconFolder();

    // Replaces the placeholder by the application folder; in a path that
    // begins with it, backslashes become '/'.
    static QString ExpandAppDir(const QString &text);
    // A path inside the application folder written with the placeholder.
    static QString CollapseAppDir(const QString &path);

    static QString GetStartPageUrl();
    static QString GetBlankPageUrl();
    static QString GetHomePage();
    static void SetHomePage(const QString &url);

    // "default" stands for the built default; control characters are
    // dropped so that the text cannot end a request header.
    static QString GetUserAgent();
    static void SetUserAgent(const QString &text);
    // The web engine's own user agent, the built default once known.
    static QString BuildDefaultUserAgent(const QString &text = DefaultUserAgentSetting);
    // The web view hands over the engine's own text when it starts.
    static void SetEngineUserAgent(const QString &text);

    // strftime formats.
    static QString GetDayFormat();
    static QString GetDayMonthFormat();
    static QString GetMonthYearFormat();
    static QString GetTimeStampFormat();

    static OSVersion GetOSVersion();

    static bool IsMinimizeResource();
    static void SetMinimizeResource(bool on);
    static bool IsWebAddressAutoComplete();
    static void SetWebAddressAutoComplete(bool on);
    static bool IsWebSearchAutoComplete();
    static void SetWebSearchAutoComplete(bool on);
    static bool IsWebFormAutoComplete();
    static void SetWebFormAutoComplete(bool on);
    static bool IsFtpLoginAutoComplete();
    static void SetFtpLoginAutoComplete(bool on);
    // The typed addresses are emptied when the program exits.
    static bool IsAutoClearWhenExit();
    static void SetAutoClearWhenExit(bool on);

    // A new id, never 0 and never that of a registered view.
    static quint32 NewUniqueId();
    // The same, drawn against a given tick count.
    static quint32 NewUniqueId(quint32 tickCount);

    // A handle already registered takes the new windows; false for id 0.
    static bool RegisterWebHandle(const CWebHandle &handle);
    static bool UnregisterWebHandle(const CWebHandle &handle);
    // Fills the handle's windows from the registered one; false when unknown.
    static bool QueryWebHandle(CWebHandle &handle);
};

// Makes font the program's dialog font (Tahoma, height -11, default
// character set).
void GetDefaultFont(CTalFont &font);
