#pragma once

#include "core/options/COptionsRecord.h"

// The general options: the home page, what opens at start-up, the
// resource switch, the default-browser check and starting with the desktop.
// Stored as "<options_general>" in the gui database.
class GeneralOptions : public COptionsRecord
{
public:
    enum Startup { OpenHome = 0, OpenSession = 1, OpenPrevious = 2, NoOpen = 3, PromptOpen = 4 };

    GeneralOptions();

    void Reset() override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

    int GetStartupOption() const { return m_startup; }
    void SetStartupOption(int option);
    // The session file opened at start-up for options 1 and 2.
    QString GetStartupUrl() const { return m_startupUrl; }
    void SetStartupUrl(const QString &url) { m_startupUrl = url; }
    QString GetHomePage() const { return m_homePage; }
    void SetHomePage(const QString &url) { m_homePage = url; }
    QString GetDefaultUrl() const { return m_defaultUrl; }
    void SetDefaultUrl(const QString &url) { m_defaultUrl = url; }
    bool IsMinimizeResource() const { return m_minimizeResource; }
    void SetMinimizeResource(bool on) { m_minimizeResource = on; }
    bool IsCheckDefaultBrowser() const { return m_checkDefaultBrowser; }
    void SetCheckDefaultBrowser(bool on) { m_checkDefaultBrowser = on; }
    bool IsAppStartup() const { return m_appStartup; }
    void SetAppStartup(bool on) { m_appStartup = on; }
    bool IsFirstTime() const { return m_firstTime; }
    void SetFirstTime(bool on) { m_firstTime = on; }

    // The previous session's file in the data folder.
    static QString DefaultStartupUrl();
    // Whether the last load found the section written by an earlier
    // run (a new data folder ships it empty).
    bool WasStored() const { return m_stored; }

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    int m_startup = PromptOpen;
    QString m_startupUrl;
    QString m_homePage;
    QString m_defaultUrl;
    bool m_minimizeResource = false;
    bool m_checkDefaultBrowser = false;
    bool m_appStartup = false;
    bool m_firstTime = true;
    bool m_stored = false;
};

// The program's record, held by the options model.
GeneralOptions &GetGeneralOptions();
