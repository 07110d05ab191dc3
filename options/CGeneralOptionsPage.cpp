#include "options/CGeneralOptionsPage.h"

#include "core/CRegistry.h"

#include <QStringList>

namespace {

const QStringList StartupKeywords{
    QStringLiteral("open_home"),  QStringLiteral("open_session"), QStringLiteral("open_previous"),
    QStringLiteral("no_open"),    QStringLiteral("prompt_open"),
};

} // namespace

CGeneralOptionsPage::Options::Options() : COptionsRecord(QStringLiteral("general"))
{
    Reset();
}

void CGeneralOptionsPage::Options::Reset()
{
    m_startup = PromptOpen;
    m_startupUrl = DefaultStartupUrl();
    m_homePage = CRegistry::GetHomePage();
    m_firstTime = true;
}

QString CGeneralOptionsPage::Options::DefaultStartupUrl()
{
    return CRegistry::GetAppFolder() + QStringLiteral("default.tal");
}

void CGeneralOptionsPage::Options::SetStartupOption(int option)
{
    if (option >= OpenHome && option <= PromptOpen)
        m_startup = option;
}

void CGeneralOptionsPage::Options::ReadProperty(const QString &id, const QString &line)
{
    if (id == QLatin1String("homepage")) {
        m_homePage = XmlObj::GetAttribute(line, QStringLiteral("url"));
        return;
    }
    if (id == QLatin1String("first_time")) {
        m_firstTime = XmlObj::ToBool(XmlObj::GetAttribute(line, QStringLiteral("is_first_time")));
        return;
    }
    if (id != QLatin1String("startup"))
        return;
    const int option = int(StartupKeywords.indexOf(XmlObj::GetAttribute(line, QStringLiteral("option"))));
    if (option < 0)
        return;
    m_startup = option;
    if (option == OpenSession || option == OpenPrevious)
        m_startupUrl = XmlObj::GetAttribute(line, QStringLiteral("url"));
}

bool CGeneralOptionsPage::Options::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    AppendProperty(output, BeginProperty(QStringLiteral("homepage")) + XmlObj::Attribute(QStringLiteral("url"), m_homePage));
    QString url;
    if (m_startup == OpenHome)
        url = m_homePage;
    else if (m_startup != NoOpen)
        url = m_startupUrl;
    AppendProperty(output, BeginProperty(QStringLiteral("startup"))
                               + XmlObj::Attribute(QStringLiteral("option"), StartupKeywords.at(m_startup))
                               + XmlObj::Attribute(QStringLiteral("url"), url));
    AppendProperty(output, BeginProperty(QStringLiteral("first_time"))
                               + XmlObj::Attribute(QStringLiteral("is_first_time"), m_firstTime));
    return true;
}

CGeneralOptionsPage::Options &CGeneralOptionsPage::GetOptions()
{
    static Options options;
    return options;
}
