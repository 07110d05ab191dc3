#pragma once

#include "core/COptionsRecord.h"

// The General options page. Its record holds the home page, what opens at
// start-up and the first-start flag; the page itself comes later.
class CGeneralOptionsPage
{
public:
    class Options : public COptionsRecord
    {
    public:
        enum Startup { OpenHome = 0, OpenSession = 1, OpenPrevious = 2, NoOpen = 3, PromptOpen = 4 };

        Options();

        void Reset() override;
        bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

        int GetStartupOption() const { return m_startup; }
        void SetStartupOption(int option);
        // The session file opened at start-up for options 1 and 2.
        QString GetStartupUrl() const { return m_startupUrl; }
        void SetStartupUrl(const QString &url) { m_startupUrl = url; }
        QString GetHomePage() const { return m_homePage; }
        void SetHomePage(const QString &url) { m_homePage = url; }
        bool IsFirstTime() const { return m_firstTime; }
        void SetFirstTime(bool on) { m_firstTime = on; }

        // The previous session's file in the data folder.
        static QString DefaultStartupUrl();

    protected:
        void ReadProperty(const QString &id, const QString &line) override;

    private:
        int m_startup = PromptOpen;
        QString m_startupUrl;
        QString m_homePage;
        bool m_firstTime = true;
    };

    static Options &GetOptions();
};
