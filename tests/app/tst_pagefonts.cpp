#include "app/shell/CBrowserApp.h"
#include "app/webwindow/TextSizeProfile.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CWebProfile.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <memory>

// The fonts pages get when no option was touched: the web engine's own, at
// the first start and after every end of a run (which writes the text-size
// section's font names for the web control) and the start after it.
class PageFontsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void fontsStayThoseOfTheFirstStart();

private:
    // The engine goes on writing in its profile's folder a moment after the
    // profile is gone: the fresh data folder is removed with the test object,
    // once the test has run, not under the engine at the function's end.
    std::unique_ptr<TestHome> m_home;
};

namespace {

QStringList pageFonts(const CWebProfile &profile)
{
    const QWebEngineSettings *settings = profile.profile()->settings();
    return {settings->fontFamily(QWebEngineSettings::StandardFont),
            settings->fontFamily(QWebEngineSettings::FixedFont),
            settings->fontFamily(QWebEngineSettings::SerifFont),
            settings->fontFamily(QWebEngineSettings::SansSerifFont)};
}

} // namespace

void PageFontsTest::fontsStayThoseOfTheFirstStart()
{
    m_home = std::make_unique<TestHome>();
    CWebProfile profile;
    CBrowserApp::LoadWebControlSettings();
    const QStringList first = pageFonts(profile);
    for (int restart = 1; restart <= 2; ++restart) {
        QVERIFY(TextSizeProfile::Save());
        CBrowserApp::LoadWebControlSettings();
        QCOMPARE(pageFonts(profile), first);
    }
}

TALIRO_WEBENGINE_TEST_MAIN(PageFontsTest)
#include "tst_pagefonts.moc"
