/*
 * Checks the popup policy from the stored section to the final decision. One group feeds window
 * requests to the options record and compares whether the window opens, counts as user-initiated,
 * is minimized and clears the menu request. Another covers temporary block-all periods, which
 * nest, end with their guard and stay out of saved data. The rest load and save the popup section
 * inside a small URL database and ask the window hook which page windows to refuse. The page
 * content switches and one options record are process-wide, so cleanup puts them back after each
 * test.
 */
#include "core/net/CWinHook.h"
#include "core/net/PageContent.h"
#include "core/net/PopupBlockGuard.h"
#include "core/net/SiteEntryList.h"
#include "core/options/PopupControlOptions.h"
#include "tests/common/LinesText.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

#include <stdexcept>

using namespace XmlObj;

namespace {

// A URL database whose popup section holds the given item lines.
Lines urlDatabase(const QString &popupItems)
{
    QString text = QStringLiteral("<program name=\"Taliro Pro\">|\t<database id=\"popup_allowed\">|");
    for (const QString &item : popupItems.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        text += QLatin1String("\t\t") + item + QLatin1Char('|');
    // The url_filter section follows directly, so tests that compare the whole text would notice a
    // save that ran past the end of the popup section.
    return LinesOf(text + QLatin1String("\t</database>|\t<database id=\"url_filter\">|"
                                        "\t\t<obj id=\"url\" url=\"ads.test\"/>|\t</database>|</program>"));
}

// This is the line Save writes for a default record, character for character, so a change in
// attribute order or in a default makes writesSection fail.
const QString kPopupLine = QStringLiteral(
    "<obj id=\"popup\" option=\"block_unreq\" allow_topmost=\"false\" allow_manual_popup=\"true\" "
    "minimize_auto_popup=\"true\" minimize_all_popup=\"false\" block_webpage_dialog=\"true\" "
    "is_nopopup_notify=\"false\"/>");
// The page content part of a saved section with all seven switches on, the state that cleanup
// restores; writesSection relies on both matching.
const QString kAllOnLines = QStringLiteral(
    "<obj id=\"security\" is_activex=\"true\" is_java=\"true\" is_scripts=\"true\"/>|"
    "<obj id=\"page_option\" is_image=\"true\" is_video=\"true\" is_bgsound=\"true\" is_flash=\"true\"/>");

void setAllPageContent(bool on)
{
    // The switches are global and not fields of the options record, so a new PopupControlOptions
    // does not reset them.
    SetPageActiveXOption(on);
    SetPageJavaOption(on);
    SetPageScriptsOption(on);
    SetPageImagesOption(on);
    SetPageVideoOption(on);
    SetPageBgSoundOption(on);
    SetPageFlashOption(on);
}

} // namespace

class PopupPolicyTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void cleanup();
    void decidesNewWindows_data();
    void decidesNewWindows();
    void minimizes_data();
    void minimizes();
    void blocksAllTemporarily_data();
    void blocksAllTemporarily();
    void guardRestoresOnEveryExit();
    void temporaryBlockIsNeverStored();
    void readsSection_data();
    void readsSection();
    void readsPageContentSwitches();
    void writesSection();
    void sectionReadsBackUnchanged();
    void damagedSectionIsReportedAndKept();
    void refusesPageWindows_data();
    void refusesPageWindows();
};

void PopupPolicyTest::cleanup()
{
    // Several tests change the global switches or the shared record, and a failed check leaves a
    // test early. Restoring both here keeps such leftovers out of the next test.
    setAllPageContent(true);
    GetPopupControlOptions().Reset();
}

void PopupPolicyTest::decidesNewWindows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("topmost");
    QTest::addColumn<bool>("manual");
    // The request: l left click, m menu request, c Ctrl down, a active view.
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("userInitiated");
    QTest::addColumn<bool>("clearMenu");
    // The allowed sites are "example.org" and "news.test".
    QTest::newRow("allow all") << 0 << 0 << false << false << "" << "" << true << false << true;
    // A left click marks the window as user-initiated even where the mode would have allowed it
    // anyway.
    QTest::newRow("allow all, clicked") << 0 << 0 << false << false << "la" << "" << true << true << true;
    // A mode outside 0 to 2 is treated as allow all, not as the default of blocking unrequested
    // windows.
    QTest::newRow("unknown mode allows") << 7 << 0 << false << false << "" << "" << true << false << true;
    // Block all beats a click, a menu request, a listed site and both exception settings. It is
    // also the case where the pending menu request is kept; in the rows of the other modes it is
    // cleared, even when the window is refused.
    QTest::newRow("block all, clicked and listed") << 2 << 0 << true << true << "lma" << "www.example.org" << false << false << false;
    QTest::newRow("allow all, blocked for a while") << 0 << 1 << false << false << "la" << "example.org" << false << false << false;
    QTest::newRow("unrequested, unlisted") << 1 << 0 << false << true << "a" << "other.test" << false << false << true;
    QTest::newRow("unrequested, listed site") << 1 << 0 << false << false << "" << "www.example.org" << true << false << true;
    QTest::newRow("listed site, second entry") << 1 << 0 << false << false << "" << "news.test" << true << false << true;
    // Site entries are compared by exact case, so the capitals do not match example.org.
    QTest::newRow("listed site in other case") << 1 << 0 << false << false << "" << "EXAMPLE.ORG" << false << false << true;
    // An empty domain must not count as a match for some entry.
    QTest::newRow("no domain") << 1 << 0 << false << false << "" << "" << false << false << true;
    // Ctrl lets the window open but does not make it user-initiated, while the menu request two
    // rows down does both.
    QTest::newRow("Ctrl in the active view") << 1 << 0 << false << false << "ca" << "other.test" << true << false << true;
    QTest::newRow("Ctrl in a background view") << 1 << 0 << false << false << "c" << "other.test" << false << false << true;
    QTest::newRow("menu request in the active view") << 1 << 0 << false << false << "ma" << "other.test" << true << true << true;
    // The top-most setting covers windows that open without a click in the active view. With a
    // click, as in the next row, the manual popup setting decides, and here that is off.
    QTest::newRow("top-most window opens by itself") << 1 << 0 << true << false << "a" << "other.test" << true << false << true;
    QTest::newRow("top-most rule is not for clicks") << 1 << 0 << true << false << "la" << "other.test" << false << false << true;
    QTest::newRow("top-most rule needs the active view") << 1 << 0 << true << false << "" << "other.test" << false << false << true;
    QTest::newRow("manual popup allowed") << 1 << 0 << false << true << "la" << "other.test" << true << true << true;
    QTest::newRow("manual popup setting off") << 1 << 0 << false << false << "la" << "other.test" << false << false << true;
    // The manual popup setting needs the active view as well as the click, so a click alone is
    // refused.
    QTest::newRow("manual popup, background view") << 1 << 0 << false << true << "l" << "other.test" << false << false << true;
    // The site list does not need the active view. Once the window is allowed, the left click
    // still makes it user-initiated, whereas a refused window is never marked so in this table.
    QTest::newRow("clicked in background, listed") << 1 << 0 << false << true << "l" << "example.org" << true << true << true;
    // With two blocks in force even a listed site is refused, exactly as under a chosen block all.
    QTest::newRow("unrequested, blocked for a while") << 1 << 2 << false << false << "" << "example.org" << false << false << false;
}

void PopupPolicyTest::decidesNewWindows()
{
    QFETCH(int, mode);
    QFETCH(int, blocks);
    QFETCH(bool, topmost);
    QFETCH(bool, manual);
    QFETCH(QString, request);
    QFETCH(QString, domain);
    QFETCH(bool, allowed);
    QFETCH(bool, userInitiated);
    QFETCH(bool, clearMenu);
    PopupControlOptions options;
    options.SetMode(mode);
    options.SetAllowTopmost(topmost);
    options.SetAllowManualPopup(manual);
    options.GetAllowedSites() = {QStringLiteral("example.org"), QStringLiteral("news.test")};
    // Each pass adds one level of blocking on top of the chosen mode; the mode itself is not
    // replaced for good.
    for (int i = 0; i < blocks; ++i)
        options.BlockAllTemporarily(false);

    PopupControlOptions::NewWindowRequest asked;
    asked.leftClick = request.contains(QLatin1Char('l'));
    asked.menuRequest = request.contains(QLatin1Char('m'));
    asked.ctrlDown = request.contains(QLatin1Char('c'));
    asked.activeView = request.contains(QLatin1Char('a'));
    asked.domain = domain;
    const PopupControlOptions::NewWindowDecision decision = options.DecideNewWindow(asked);
    QCOMPARE(decision.allowed, allowed);
    QCOMPARE(decision.userInitiated, userInitiated);
    QCOMPARE(decision.clearMenuRequest, clearMenu);
}

void PopupPolicyTest::minimizes_data()
{
    QTest::addColumn<bool>("minimizeAll");
    QTest::addColumn<bool>("minimizeAuto");
    QTest::addColumn<bool>("userInitiated");
    QTest::addColumn<bool>("minimized");
    QTest::newRow("defaults, automatic popup") << false << true << false << true;
    // The automatic setting spares windows the user asked for; the next row shows that the setting
    // for all popups does not.
    QTest::newRow("defaults, requested popup") << false << true << true << false;
    QTest::newRow("all popups, requested") << true << false << true << true;
    QTest::newRow("neither") << false << false << false << false;
}

void PopupPolicyTest::minimizes()
{
    QFETCH(bool, minimizeAll);
    QFETCH(bool, minimizeAuto);
    QFETCH(bool, userInitiated);
    QFETCH(bool, minimized);
    PopupControlOptions options;
    // With all windows allowed, the decision below depends on nothing but the two minimize
    // settings and the click.
    options.SetMode(PopupControlOptions::AllowAll);
    options.SetMinimizeAllPopup(minimizeAll);
    options.SetMinimizeAutoPopup(minimizeAuto);
    QCOMPARE(options.ShouldMinimize(userInitiated), minimized);
    // The same answer must come out of the full decision, where the left click stands for
    // userInitiated.
    PopupControlOptions::NewWindowRequest request;
    request.leftClick = userInitiated;
    QCOMPARE(options.DecideNewWindow(request).minimize, minimized);
}

void PopupPolicyTest::blocksAllTemporarily_data()
{
    QTest::addColumn<int>("chosen");
    // b block, r restore, digits set the chosen mode.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("blocked");
    // A block answers with the mode in force before it, here 1, and the mode then reads 2. A
    // restore answers 1 in these rows, whatever mode it returns to.
    QTest::newRow("block") << 1 << "b" << "1" << 2 << true;
    QTest::newRow("block, restore") << 0 << "br" << "0,1" << 0 << false;
    // Blocks are counted: the second one finds mode 2 in force, and a single restore leaves one
    // block open.
    QTest::newRow("block, block, restore stays blocked") << 1 << "bbr" << "1,2,1" << 2 << true;
    QTest::newRow("nested blocks all restored") << 0 << "bbrr" << "0,2,1,1" << 0 << false;
    QTest::newRow("restore without block keeps the mode") << 0 << "r" << "1" << 0 << false;
    // The surplus restore must not push the count below zero. If it did, the last block would only
    // bring it back to zero and the record would end up unblocked.
    QTest::newRow("extra restore does not unbalance") << 0 << "brrb" << "0,1,1,0" << 2 << true;
    // The restore brings back the 0 chosen during the block, not the 1 that was in force when the
    // block began.
    QTest::newRow("mode chosen during a block wins") << 1 << "b0r" << "1,1" << 0 << false;
}

void PopupPolicyTest::blocksAllTemporarily()
{
    QFETCH(int, chosen);
    QFETCH(QString, steps);
    QFETCH(QString, answers);
    QFETCH(int, mode);
    QFETCH(bool, blocked);
    PopupControlOptions options;
    options.SetMode(chosen);
    QStringList got;
    for (const QChar step : steps) {
        // Block and restore steps record their answer; a digit only changes the chosen mode and
        // adds nothing to the list.
        if (step == u'b' || step == u'r')
            got.append(QString::number(options.BlockAllTemporarily(step == u'r')));
        else
            options.SetMode(step.digitValue());
    }
    QCOMPARE(got.join(QLatin1Char(',')), answers);
    QCOMPARE(options.GetMode(), mode);
    QCOMPARE(options.IsBlockedTemporarily(), blocked);
}

void PopupPolicyTest::guardRestoresOnEveryExit()
{
    // A guard built without an argument works on this shared record, so the test has to watch it
    // and not a local one.
    PopupControlOptions &options = GetPopupControlOptions();
    options.SetMode(PopupControlOptions::AllowAll);
    {
        PopupBlockGuard outer;
        QCOMPARE(options.GetMode(), int(PopupControlOptions::BlockAll));
        try {
            PopupBlockGuard inner;
            // Unwinding destroys the inner guard before the handler runs. That takes away one of
            // two blocks, so the mode must still be block all after the handler.
            throw std::runtime_error("window limit");
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(options.GetMode(), int(PopupControlOptions::BlockAll));
    }
    QCOMPARE(options.GetMode(), int(PopupControlOptions::AllowAll));
    QVERIFY(!options.IsBlockedTemporarily());

    // A fresh load during a block neither ends it nor keeps it past its end.
    Lines document = urlDatabase(kPopupLine);
    {
        PopupBlockGuard guard;
        QVERIFY(options.Load(&document));
        QCOMPARE(options.GetMode(), int(PopupControlOptions::BlockAll));
    }
    // The mode is now the one loaded during the block, not the allow all that was chosen before
    // it.
    QCOMPARE(options.GetMode(), int(PopupControlOptions::BlockUnrequested));
}

void PopupPolicyTest::temporaryBlockIsNeverStored()
{
    PopupControlOptions options;
    options.SetMode(PopupControlOptions::AllowAll);
    // Declared after the record, the guard is destroyed first and so restores a record that still
    // exists.
    PopupBlockGuard guard(options);
    Lines document = urlDatabase(QString());
    QVERIFY(options.Save(&document));
    // The record reads as block all at this point, yet the chosen mode is what gets written.
    // Otherwise a save during a block would make it permanent.
    QVERIFY(TextOf(document).contains(QLatin1String("option=\"allow_all\"")));

    PopupControlOptions copy;
    copy.Copy(options);
    // A copy takes the chosen mode without the block, since no guard would ever lift the block
    // from the copy.
    QCOMPARE(copy.GetMode(), int(PopupControlOptions::AllowAll));
}

void PopupPolicyTest::readsSection_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<int>("mode");
    // t allow_topmost, m allow_manual_popup, a minimize_auto_popup,
    // A minimize_all_popup, d block_webpage_dialog, n is_nopopup_notify.
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("sites");
    // Each line sets a single flag. The missing ones must read as false, even those that are on by
    // default, so a row expects just the letter of its own flag.
    const auto popup = [](const QString &option, const QString &flag) {
        return QStringLiteral("<obj id=\"popup\" option=\"%1\" %2=\"true\"/>").arg(option, flag);
    };
    QTest::newRow("block all") << popup(QStringLiteral("block_all"), QStringLiteral("allow_topmost")) << 2 << "t" << "";
    QTest::newRow("block unrequested") << popup(QStringLiteral("block_unreq"), QStringLiteral("is_nopopup_notify")) << 1 << "n" << "";
    QTest::newRow("allow all") << popup(QStringLiteral("allow_all"), QStringLiteral("minimize_all_popup")) << 0 << "A" << "";
    // The option word is matched by exact case. A word that is not recognised gives allow all, not
    // the default mode 1.
    QTest::newRow("option in capitals") << popup(QStringLiteral("BLOCK_ALL"), QStringLiteral("block_webpage_dialog")) << 0 << "d" << "";
    QTest::newRow("other option word") << popup(QStringLiteral("never"), QStringLiteral("allow_manual_popup")) << 0 << "m" << "";
    QTest::newRow("flag in capitals reads false")
        << "<obj id=\"popup\" option=\"block_unreq\" minimize_auto_popup=\"TRUE\"/>" << 1 << "" << "";
    // Without a popup item the record keeps its defaults: mode 1, with manual popups, minimizing
    // of automatic popups and dialog blocking on.
    QTest::newRow("no popup item keeps defaults") << "" << 1 << "mad" << "";
    // Sorting goes by character code, which puts the capital Z ahead of a. The escaped ampersand
    // is decoded, and the entry without a domain is left out.
    QTest::newRow("sites sorted, empty dropped")
        << "<obj id=\"website\" domain=\"news.test\"/>|<obj id=\"website\" domain=\"\"/>|"
           "<obj id=\"website\" domain=\"a&amp;b.test\"/>|<obj id=\"website\" domain=\"Zeta.test\"/>"
        << 1 << "mad" << "Zeta.test,a&b.test,news.test";
}

void PopupPolicyTest::readsSection()
{
    QFETCH(QString, items);
    QFETCH(int, mode);
    QFETCH(QString, flags);
    QFETCH(QString, sites);
    Lines document = urlDatabase(items);
    PopupControlOptions options;
    // Load has to replace the list; if it only added to it, the stale entry would show up in the
    // comparison below.
    options.GetAllowedSites() = {QStringLiteral("stale.test")};
    QVERIFY2(options.Load(&document), qPrintable(options.LastError()));
    QCOMPARE(options.GetMode(), mode);
    QCOMPARE(options.IsAllowTopmost(), flags.contains(u't'));
    QCOMPARE(options.IsAllowManualPopup(), flags.contains(u'm'));
    QCOMPARE(options.IsMinimizeAutoPopup(), flags.contains(u'a'));
    QCOMPARE(options.IsMinimizeAllPopup(), flags.contains(u'A'));
    QCOMPARE(options.IsBlockWebpageDialog(), flags.contains(u'd'));
    QCOMPARE(options.IsNoPopupNotify(), flags.contains(u'n'));
    QCOMPARE(options.GetAllowedSites(), sites.split(u',', Qt::SkipEmptyParts));
}

void PopupPolicyTest::readsPageContentSwitches()
{
    // The capital TRUE for is_bgsound counts as false, as it does for the popup flags.
    Lines document = urlDatabase(QStringLiteral(
        "<obj id=\"security\" is_activex=\"false\" is_java=\"true\" is_scripts=\"false\"/>|"
        "<obj id=\"page_option\" is_image=\"true\" is_video=\"false\" is_bgsound=\"TRUE\" is_flash=\"false\"/>"));
    PopupControlOptions options;
    QVERIFY(options.Load(&document));
    QCOMPARE(GetPageActiveXOption(), false);
    QCOMPARE(GetPageJavaOption(), true);
    QCOMPARE(GetPageScriptsOption(), false);
    QCOMPARE(GetPageImagesOption(), true);
    QCOMPARE(GetPageVideoOption(), false);
    QCOMPARE(GetPageBgSoundOption(), false);
    QCOMPARE(GetPageFlashOption(), false);

    // Without those items the switches stay as they are.
    setAllPageContent(false);
    Lines bare = urlDatabase(kPopupLine);
    QVERIFY(options.Load(&bare));
    QCOMPARE(GetPageScriptsOption(), false);
    QCOMPARE(GetPageFlashOption(), false);
}

void PopupPolicyTest::writesSection()
{
    Lines document = urlDatabase(QStringLiteral("<obj id=\"website\" domain=\"b.test\"/>|<obj id=\"website\" domain=\"c.test\"/>"));
    PopupControlOptions options;
    QVERIFY(options.Load(&document));
    QString added = QStringLiteral("a.test");
    QCOMPARE(SiteEntryList::Add(options.GetAllowedSites(), added), SiteEntryList::AddResult::Added);
    // The unknown mode must be written as the word allow_all, the way DecideNewWindow treats it.
    options.SetMode(7);
    SetPageFlashOption(false);
    QVERIFY(options.Save(&document));
    // The order is fixed: the popup line, the sites, then the two page content lines. The new
    // a.test stays behind c.test, because sorting happens on load and not on save.
    QCOMPARE(TextOf(document),
             TextOf(urlDatabase(QString(kPopupLine).replace(QLatin1String("block_unreq"), QLatin1String("allow_all"))
                                + QStringLiteral("|<obj id=\"website\" domain=\"b.test\"/>|"
                                                 "<obj id=\"website\" domain=\"c.test\"/>|"
                                                 "<obj id=\"website\" domain=\"a.test\"/>|")
                                + QString(kAllOnLines).replace(QLatin1String("is_flash=\"true\""),
                                                               QLatin1String("is_flash=\"false\"")))));
}

void PopupPolicyTest::sectionReadsBackUnchanged()
{
    Lines document = urlDatabase(QString());
    PopupControlOptions written;
    // The mode and all six flags are set to something other than their defaults, so an attribute
    // lost on the way would show up as a default value.
    written.SetMode(PopupControlOptions::BlockAll);
    written.SetAllowTopmost(true);
    written.SetAllowManualPopup(false);
    written.SetMinimizeAutoPopup(false);
    written.SetMinimizeAllPopup(true);
    written.SetBlockWebpageDialog(false);
    written.SetNoPopupNotify(true);
    // The quotes test the escaping. The entries are already in sorted order, so the sort on load
    // leaves the list equal to this one.
    written.GetAllowedSites() = {QStringLiteral("a\"quoted\".test"), QStringLiteral("news.test")};
    SetPageJavaOption(false);
    SetPageVideoOption(false);
    QVERIFY(written.Save(&document));
    const QString saved = TextOf(document);

    // The switches are shared by both records. Without turning them on first, the values set for
    // writing would still be there and the load would prove nothing.
    setAllPageContent(true);
    PopupControlOptions read;
    QVERIFY(read.Load(&document));
    QCOMPARE(read.GetMode(), int(PopupControlOptions::BlockAll));
    QCOMPARE(read.GetAllowedSites(), written.GetAllowedSites());
    QVERIFY(read.IsAllowTopmost() && !read.IsAllowManualPopup() && !read.IsMinimizeAutoPopup());
    QVERIFY(read.IsMinimizeAllPopup() && !read.IsBlockWebpageDialog() && read.IsNoPopupNotify());
    QVERIFY(!GetPageJavaOption() && !GetPageVideoOption() && GetPageScriptsOption());
    // Saving what was just loaded must give the same text again, so repeated load and save cycles
    // do not drift.
    QVERIFY(read.Save(&document));
    QCOMPARE(TextOf(document), saved);
}

void PopupPolicyTest::damagedSectionIsReportedAndKept()
{
    // The section is damaged twice: the first website line is cut inside its value, and the end
    // line is missing before url_filter begins.
    const QString text = QStringLiteral("<program>|\t<database id=\"popup_allowed\">|"
                                        "\t\t<obj id=\"popup\" option=\"allow_all\"/>|"
                                        "\t\t<obj id=\"website\" domain=\"a.te|"
                                        "\t\t<obj id=\"website\" domain=\"b.test\"/>|"
                                        "\t<database id=\"url_filter\">|\t\t<obj id=\"url\" url=\"x.test\"/>|"
                                        "\t</database>|</program>");
    Lines document = LinesOf(text);
    PopupControlOptions options;
    QVERIFY(!options.Load(&document));
    QVERIFY2(options.LastError().contains(QLatin1String("\"popup_allowed\"")), qPrintable(options.LastError()));
    // Lines are counted from 1 at the start of the document, not of the section, which makes the
    // cut website line number 4.
    QVERIFY2(options.LastError().contains(QLatin1String("line 4")), qPrintable(options.LastError()));
    QVERIFY2(options.LastError().contains(QLatin1String("end line is missing")), qPrintable(options.LastError()));
    // What could be read is kept: the mode and the intact b.test. The cut entry is dropped, not
    // stored as a.te.
    QCOMPARE(options.GetMode(), int(PopupControlOptions::AllowAll));
    QCOMPARE(options.GetAllowedSites(), QStringList{QStringLiteral("b.test")});
    // Saving after such a load must fail and leave the text alone, or url_filter could be taken
    // for part of the popup section.
    QVERIFY(!options.Save(&document));
    QCOMPARE(TextOf(document), text);
}

void PopupPolicyTest::refusesPageWindows_data()
{
    using Kind = CWinHook::WindowKind;
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<bool>("blockDialogs");
    QTest::addColumn<bool>("flashOn");
    QTest::addColumn<bool>("refused");
    // A web-page dialog is refused only when both the notice and dialog blocking are on; the next
    // two rows turn off one of them each.
    QTest::newRow("web-page dialog, blocking on") << int(Kind::WebPageDialog) << true << true << true << true;
    QTest::newRow("web-page dialog, blocking off") << int(Kind::WebPageDialog) << true << false << true << false;
    QTest::newRow("web-page dialog, no notice asked") << int(Kind::WebPageDialog) << false << true << true << false;
    // Dialog blocking does not reach script messages, so they stay allowed here although both
    // settings are on.
    QTest::newRow("script message, blocking on") << int(Kind::ScriptMessage) << true << true << false << false;
    // For a plug-in window the Flash switch alone decides: this row has the other two settings off
    // and is refused, the next has them on and is not.
    QTest::newRow("plug-in window, Flash off") << int(Kind::PluginWindow) << false << false << false << true;
    QTest::newRow("plug-in window, Flash on") << int(Kind::PluginWindow) << true << true << true << false;
    QTest::newRow("other window") << int(Kind::Other) << true << true << false << false;
}

void PopupPolicyTest::refusesPageWindows()
{
    QFETCH(int, kind);
    QFETCH(bool, notify);
    QFETCH(bool, blockDialogs);
    QFETCH(bool, flashOn);
    QFETCH(bool, refused);
    const auto windowKind = CWinHook::WindowKind(kind);
    // This form takes the settings as arguments and needs no global state.
    QCOMPARE(CWinHook::isBlock(windowKind, notify, blockDialogs, flashOn), refused);
    // The shorter form reads the dialog setting from the shared record and Flash from the global
    // switch. With the same values stored there, it must agree with the call above.
    GetPopupControlOptions().SetBlockWebpageDialog(blockDialogs);
    SetPageFlashOption(flashOn);
    QCOMPARE(CWinHook::isBlock(windowKind, notify), refused);
}

TALIRO_TEST_GUILESS_MAIN(PopupPolicyTest)
#include "tst_popuppolicy.moc"
