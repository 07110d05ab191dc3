/*
 * Keeps the general settings and maps them to property lines, one line for each group of values.
 * The start-up choice and its URL belong together: which URL is written, and whether it is read
 * back, depends on the choice. The record also remembers whether its last load met a property
 * line, which tells a section filled by an earlier run from an empty one.
 */
#include "core/options/GeneralOptions.h"

#include "core/program/CRegistry.h"
#include "core/storage/XmlLine.h"

#include <QStringList>

namespace {

// The position is the Startup value, so the order must follow the enum: "no_open" is at index 3,
// which is NoOpen.
const QStringList StartupKeywords{
    QStringLiteral("open_home"),  QStringLiteral("open_session"), QStringLiteral("open_previous"),
    QStringLiteral("no_open"),    QStringLiteral("prompt_open"),
};

} // namespace

GeneralOptions::GeneralOptions() : COptionsRecord(QStringLiteral("general"))
{
    Reset();
}

void GeneralOptions::Reset()
{
    m_startup = PromptOpen;
    m_startupUrl = DefaultStartupUrl();
    m_homePage = CRegistry::GetHomePage();
    m_defaultUrl.clear();
    m_minimizeResource = false;
    m_checkDefaultBrowser = false;
    m_appStartup = false;
    m_firstTime = true;
    // Load resets first, so the mark is false again before the section is read and tells about the
    // latest load alone.
    m_stored = false;
}

QString GeneralOptions::DefaultStartupUrl()
{
    return CRegistry::GetAppFolder() + QStringLiteral("default.tal");
}

void GeneralOptions::SetStartupOption(int option)
{
    // A number outside 0 to 4 is ignored and the earlier choice stays, so WriteItems can use
    // m_startup as an index without a check.
    if (option >= OpenHome && option <= PromptOpen)
        m_startup = option;
}

void GeneralOptions::ReadProperty(const QString &id, const QString &line)
{
    // Set before the id is looked at, so a line with an unknown id counts as stored too.
    m_stored = true;
    if (id == QLatin1String("homepage")) {
        m_defaultUrl = ReadText(line, QStringLiteral("default_url"));
        m_homePage = ReadText(line, QStringLiteral("url"));
        return;
    }
    if (id == QLatin1String("minimize_resource")) {
        m_minimizeResource = ReadFlag(line, QStringLiteral("enable"));
        return;
    }
    if (id == QLatin1String("default_browser")) {
        m_checkDefaultBrowser = ReadFlag(line, QStringLiteral("enable"));
        return;
    }
    if (id == QLatin1String("app_startup")) {
        m_appStartup = ReadFlag(line, QStringLiteral("enable"));
        return;
    }
    if (id == QLatin1String("first_time")) {
        // Without this line the value stays true from Reset; a line that lacks the attribute makes
        // it false.
        m_firstTime = XmlObj::ToBool(XmlObj::GetAttribute(line, QStringLiteral("is_first_time")));
        return;
    }
    if (id != QLatin1String("startup"))
        return;
    const int option = int(StartupKeywords.indexOf(XmlObj::GetAttribute(line, QStringLiteral("option"))));
    // An unknown keyword leaves both the choice and its URL as they were.
    if (option < 0)
        return;
    m_startup = option;
    // The URL is taken for the two session options alone. For "open_home" the line carries the
    // home page, which would otherwise replace the session file in m_startupUrl.
    if (option == OpenSession || option == OpenPrevious)
        m_startupUrl = XmlObj::GetAttribute(line, QStringLiteral("url"));
}

bool GeneralOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    AppendProperty(output, BeginProperty(QStringLiteral("homepage")) + XmlObj::Attribute(QStringLiteral("url"), m_homePage)
                               + XmlObj::Attribute(QStringLiteral("default_url"), m_defaultUrl));
    // The written URL follows the choice: the home page for OpenHome, nothing for NoOpen, and the
    // session file for the other three. With PromptOpen the file is written, but the next load
    // skips it and keeps the default from Reset.
    QString url;
    if (m_startup == OpenHome)
        url = m_homePage;
    else if (m_startup != NoOpen)
        url = m_startupUrl;
    AppendProperty(output, BeginProperty(QStringLiteral("startup"))
                               + XmlObj::Attribute(QStringLiteral("option"), StartupKeywords.at(m_startup))
                               + XmlObj::Attribute(QStringLiteral("url"), url));
    AppendProperty(output, BeginProperty(QStringLiteral("minimize_resource"))
                               + XmlObj::Attribute(QStringLiteral("enable"), m_minimizeResource));
    AppendProperty(output, BeginProperty(QStringLiteral("default_browser"))
                               + XmlObj::Attribute(QStringLiteral("enable"), m_checkDefaultBrowser));
    AppendProperty(output, BeginProperty(QStringLiteral("app_startup")) + XmlObj::Attribute(QStringLiteral("enable"), m_appStartup));
    AppendProperty(output, BeginProperty(QStringLiteral("first_time"))
                               + XmlObj::Attribute(QStringLiteral("is_first_time"), m_firstTime));
    return true;
}
