/*
 * Checks the option records on their own, with no dialog: the lines they save, what they read
 * back, how the lock record guards an item and how the agent record picks the text to send. Two
 * helpers frame a record's own tags as a small document and pull the property lines out again. The
 * round-trip rows carry a way to make a record, a change to it and the exact lines expected, so a
 * new record type needs only new rows. Records are local to a test and start from their defaults;
 * the one thing kept between rows is the password verifier of the access test.
 */
#include "core/options/AutoCompleteOptions.h"
#include "core/options/BrowserLockOptions.h"
#include "core/options/CacheOptions.h"
#include "core/options/GeneralOptions.h"
#include "core/options/SessionsOptions.h"
#include "core/options/UserAgentOptions.h"
#include "core/options/WindowsOptions.h"
#include "core/program/CRegistry.h"
#include "core/security/LockPassword.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using Lock = BrowserLockOptions;

namespace {

// A document with the record's section holding the lines.
XmlObj::Lines Document(const COptionsRecord &record, const QStringList &lines = {})
{
    XmlObj::Lines document;
    document.Insert(u"<gui>"_s, -1);
    // The tags come from the record itself, so one helper serves each record type. Inserting at -1
    // has to append, since the section's lines must end up between its two tags.
    document.Insert(u"\t"_s + record.GetBeginTag(), -1);
    for (const QString &line : lines)
        document.Insert(u"\t\t"_s + line, -1);
    document.Insert(u"\t"_s + record.GetEndTag(), -1);
    document.Insert(u"</gui>"_s, -1);
    return document;
}

// The section's property lines, trimmed.
QStringList Section(const XmlObj::Lines &document)
{
    QStringList lines;
    for (const QString &line : document.GetList()) {
        // The gui wrapper and the section's own tags drop out here, so expected lists name only
        // properties. The whole document is searched, which is enough because Document builds a
        // single section.
        if (line.trimmed().startsWith(u"<property "_s))
            lines << line.trimmed();
    }
    return lines;
}

// One row of the round trip. The factory runs twice, once for the record that is changed and once
// for a blank one to read into. The change takes the base type, so rows of different record
// classes fit one column.
struct RecordCase
{
    std::function<std::unique_ptr<COptionsRecord>()> make;
    std::function<void(COptionsRecord &)> change;
    // The lines a save must give, in the record's writing order: the comparison is of whole lists,
    // so a line moved, missing or added fails the row.
    QStringList lines;
};

// Wraps a change written for one record class into the common form. The cast holds because the
// same R builds the record the change is given. R has to be named by the caller, as it can't be
// deduced from a lambda.
template<typename R>
RecordCase Case(std::function<void(R &)> change, QStringList lines)
{
    return {[] { return std::make_unique<R>(); }, [change](COptionsRecord &r) { change(static_cast<R &>(r)); },
            std::move(lines)};
}

// Asked for at run time rather than spelled out, so the expected line matches whatever folder the
// registry gives.
const QString Folder()
{
    return CRegistry::GetSessionsFolder();
}

} // namespace

// The data column holds a shared pointer, so copying a value copies the pointer alone and the two
// functions and the lines stay in one RecordCase.
Q_DECLARE_METATYPE(std::shared_ptr<RecordCase>)

class OptionsRecordsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot with the one of the same name plus _data, runs that first and then calls
    // the test once for each row, so the two names have to change together.
    void roundTrip_data();
    void roundTrip();
    void readsOddLines_data();
    void readsOddLines();
    void verifier();
    void plainPasswordIsReplaced();
    void access_data();
    void access();
    void userAgentList();
};

void OptionsRecordsTest::roundTrip_data()
{
    QTest::addColumn<std::shared_ptr<RecordCase>>("recordCase");
    using General = GeneralOptions;
    QTest::newRow("general, home page at start")
        << std::make_shared<RecordCase>(Case<General>(
               [](General &r) {
                   r.SetHomePage(u"http://home.example/"_s);
                   r.SetDefaultUrl(u"http://default.example/"_s);
                   // With open_home the startup line carries the home page as its url, although
                   // this change never sets a startup url.
                   r.SetStartupOption(General::OpenHome);
                   r.SetMinimizeResource(true);
                   r.SetAppStartup(true);
                   r.SetFirstTime(false);
               },
               {u"<property id=\"homepage\" url=\"http://home.example/\" default_url=\"http://default.example/\"/>"_s,
                u"<property id=\"startup\" option=\"open_home\" url=\"http://home.example/\"/>"_s,
                u"<property id=\"minimize_resource\" enable=\"true\"/>"_s,
                u"<property id=\"default_browser\" enable=\"false\"/>"_s,
                u"<property id=\"app_startup\" enable=\"true\"/>"_s,
                u"<property id=\"first_time\" is_first_time=\"false\"/>"_s}));
    QTest::newRow("general, a session file")
        << std::make_shared<RecordCase>(Case<General>(
               [](General &r) {
                   // An empty home page is still written, as url="" and not as a missing line. The
                   // first_time line reads true here because a fresh record starts with it on.
                   r.SetHomePage({});
                   r.SetStartupOption(General::OpenSession);
                   r.SetStartupUrl(u"/data/work.tal"_s);
                   r.SetCheckDefaultBrowser(true);
               },
               {u"<property id=\"homepage\" url=\"\" default_url=\"\"/>"_s,
                u"<property id=\"startup\" option=\"open_session\" url=\"/data/work.tal\"/>"_s,
                u"<property id=\"minimize_resource\" enable=\"false\"/>"_s,
                u"<property id=\"default_browser\" enable=\"true\"/>"_s,
                u"<property id=\"app_startup\" enable=\"false\"/>"_s,
                u"<property id=\"first_time\" is_first_time=\"true\"/>"_s}));
    using Sessions = SessionsOptions;
    QTest::newRow("sessions, own folder")
        << std::make_shared<RecordCase>(Case<Sessions>(
               [](Sessions &r) {
                   // The stored path is written only because the default flag goes off here; the
                   // next row leaves the flag on and gets the registry's folder instead.
                   r.SetDefaultFolder(false);
                   r.SetSessionPath(u"/srv/sessions"_s);
                   r.SetSessionsDisabled(true);
               },
               {u"<property id=\"sessions\" is_disable=\"true\" is_default=\"false\" path=\"/srv/sessions\"/>"_s}));
    QTest::newRow("sessions, default folder written whatever is stored")
        << std::make_shared<RecordCase>(Case<Sessions>([](Sessions &r) { r.SetSessionPath(u"/elsewhere"_s); },
                                                       {u"<property id=\"sessions\" is_disable=\"false\" is_default=\"true\" path=\""_s
                                                        + Folder() + u"\"/>"_s}));
    using Windows = WindowsOptions;
    // Pins what an untouched record writes: a limit of 99 windows that is off, a width of 1024 and
    // a closing time of 10800 seconds, which is 180 minutes. Changing a default means changing
    // this row.
    QTest::newRow("windows, defaults")
        << std::make_shared<RecordCase>(Case<Windows>([](Windows &) {},
                                                      {u"<property id=\"place_window\" option=\"auto\" left=\"0\" top=\"0\"/>"_s,
                                                       u"<property id=\"resize_window\" option=\"auto\" width=\"1024\"/>"_s,
                                                       u"<property id=\"place_popup\" option=\"auto\" left=\"0\" top=\"0\"/>"_s,
                                                       u"<property id=\"limit_open_window\" enable=\"false\" max_win=\"99\"/>"_s,
                                                       u"<property id=\"auto_win_recycling\" enable=\"false\" auto_close_time=\"10800\"/>"_s,
                                                       u"<property id=\"enable_winsnap\" enable=\"true\"/>"_s,
                                                       u"<property id=\"enable_caption\" enable=\"false\"/>"_s}));
    QTest::newRow("windows, manual pop-ups and a limit of 20")
        << std::make_shared<RecordCase>(Case<Windows>(
               [](Windows &r) {
                   r.SetAutoPlacePopup(false);
                   r.SetPopupLeft(100);
                   r.SetPopupTop(50);
                   r.SetWindowLimitOn(true);
                   r.SetMaxWindows(20);
                   r.SetAutoRecycling(true);
                   // The record counts in seconds: 5400 is 90 minutes.
                   r.SetAutoCloseTime(5400);
                   r.SetCaptionEnabled(true);
               },
               {u"<property id=\"place_window\" option=\"auto\" left=\"0\" top=\"0\"/>"_s,
                u"<property id=\"resize_window\" option=\"auto\" width=\"1024\"/>"_s,
                u"<property id=\"place_popup\" option=\"manual\" left=\"100\" top=\"50\"/>"_s,
                u"<property id=\"limit_open_window\" enable=\"true\" max_win=\"20\"/>"_s,
                u"<property id=\"auto_win_recycling\" enable=\"true\" auto_close_time=\"5400\"/>"_s,
                u"<property id=\"enable_winsnap\" enable=\"true\"/>"_s,
                u"<property id=\"enable_caption\" enable=\"true\"/>"_s}));
    using Agents = UserAgentOptions;
    QTest::newRow("browser id, two agents, the second chosen, none sent")
        << std::make_shared<RecordCase>(Case<Agents>(
               [](Agents &r) {
                   // Agents are numbered from 0 in the order they are added, so choosing Agent/2
                   // writes val="1". The saved index means something only as long as the agent
                   // lines keep their order.
                   r.AddAgent(u"One"_s, u"Agent/1"_s);
                   r.AddAgent(u"Two"_s, u"Agent/2"_s);
                   r.SelectAgentByValue(u"Agent/2"_s);
                   r.SetSendId(false);
                   r.SetMaskingDisabled(false);
               },
               {u"<property id=\"agent\" description=\"One\" val=\"Agent/1\"/>"_s,
                u"<property id=\"agent\" description=\"Two\" val=\"Agent/2\"/>"_s,
                u"<property id=\"agent_sel\" val=\"1\"/>"_s,
                u"<property id=\"send_id\" enable=\"false\" disable_masking=\"false\"/>"_s}));
    // With no agents there are no agent lines, and -1 says that none is chosen. Both send_id
    // switches start on, which is why the row above turns both off.
    QTest::newRow("browser id, empty")
        << std::make_shared<RecordCase>(Case<Agents>([](Agents &) {},
                                                     {u"<property id=\"agent_sel\" val=\"-1\"/>"_s,
                                                      u"<property id=\"send_id\" enable=\"true\" disable_masking=\"true\"/>"_s}));
    using AutoComplete = AutoCompleteOptions;
    QTest::newRow("auto-complete")
        << std::make_shared<RecordCase>(Case<AutoComplete>(
               [](AutoComplete &r) {
                   r.SetWebSearch(false);
                   // The prompt shares a line with the password switch: enable stays true while
                   // prompt_save turns false, so the two must be written and read apart.
                   r.SetPromptSave(false);
                   r.SetMaxEntries(42);
                   r.SetAutoClearWhenExit(true);
               },
               {u"<property id=\"web_address\" enable=\"true\"/>"_s, u"<property id=\"web_search\" enable=\"false\"/>"_s,
                u"<property id=\"web_form\" enable=\"true\"/>"_s,
                u"<property id=\"username_password\" enable=\"true\" prompt_save=\"false\"/>"_s,
                u"<property id=\"ftp_login\" enable=\"true\"/>"_s,
                u"<property id=\"favorite_history_query\" enable=\"true\"/>"_s,
                u"<property id=\"max_entries_remember\" val=\"42\"/>"_s,
                u"<property id=\"autoclear_when_exit\" enable=\"true\"/>"_s,
                u"<property id=\"disable_autocomplete\" enable=\"false\"/>"_s}));
    using Cache = CacheOptions;
    QTest::newRow("cache")
        << std::make_shared<RecordCase>(Case<Cache>(
               [](Cache &r) {
                   r.SetPageCheck(Cache::NoCheck);
                   // The closing slash has to come through both saves as it was set.
                   r.SetCachePath(u"/var/cache/taliro/"_s);
                   r.SetDiskUse(250);
                   r.SetAutoDeleteCookies(true);
               },
               {u"<property id=\"page_check\" option=\"no_check\"/>"_s,
                u"<property id=\"cache_path\" url=\"/var/cache/taliro/\"/>"_s, u"<property id=\"disk_use\" val=\"250\"/>"_s,
                u"<property id=\"auto_empty_cache\" enable=\"false\"/>"_s,
                u"<property id=\"auto_delete_cookies\" enable=\"true\"/>"_s}));
    QTest::newRow("lock items, the same item twice")
        << std::make_shared<RecordCase>(Case<Lock>(
               [](Lock &r) {
                   // Both entries for 15001 must survive, in this order. The first entry for an
                   // item decides whether it is locked, so merging or sorting them could open an
                   // item that was locked.
                   r.GetLockItems() = {{15001, true}, {15002, false}, {15001, false}};
                   r.SetPasswordDisabled(true);
               },
               {u"<property id=\"access_password\" val=\"\"/>"_s,
                u"<property id=\"program_lock\" num=\"15001\" enable=\"true\"/>"_s,
                u"<property id=\"program_lock\" num=\"15002\" enable=\"false\"/>"_s,
                u"<property id=\"program_lock\" num=\"15001\" enable=\"false\"/>"_s,
                u"<property id=\"disable_password\" enable=\"true\"/>"_s}));
}

// Written in the fixed form, read back into a fresh record and written again
// unchanged.
void OptionsRecordsTest::roundTrip()
{
    QFETCH(std::shared_ptr<RecordCase>, recordCase);
    std::unique_ptr<COptionsRecord> written = recordCase->make();
    recordCase->change(*written);
    // The stale line stands in the section before the save. Save has to replace the section's
    // content and not add to it, or this line would show up in the comparison.
    XmlObj::Lines document = Document(*written, {u"<property id=\"stale\"/>"_s});
    QVERIFY(written->Save(&document));
    QCOMPARE(Section(document), recordCase->lines);

    // A fresh record, not the one just written: a value that Load misses then stays at its default
    // and shows up as a wrong line in the second save.
    std::unique_ptr<COptionsRecord> read = recordCase->make();
    QVERIFY(read->Load(&document));
    // The second section starts empty, so what is compared below can come only from the record
    // that was read.
    XmlObj::Lines again = Document(*read);
    QVERIFY(read->Save(&again));
    QCOMPARE(Section(again), recordCase->lines);
}

void OptionsRecordsTest::readsOddLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("minimize");
    // The keyword "prompt" is not one the record knows, so the option a fresh record starts with
    // has to remain.
    QTest::newRow("unknown keyword keeps the prompt") << QStringList{u"<property id=\"startup\" option=\"prompt\"/>"_s}
                                                     << int(GeneralOptions::PromptOpen) << false;
    // Case matters in the value. The expected false is also the default, so the row pins that TRUE
    // does not switch the option on.
    QTest::newRow("TRUE is false") << QStringList{u"<property id=\"minimize_resource\" enable=\"TRUE\"/>"_s}
                                   << int(GeneralOptions::PromptOpen) << false;
    // The two lines for one id are taken in document order, false and then true, so the option
    // ends up on.
    QTest::newRow("later line wins") << QStringList{u"<property id=\"startup\" option=\"no_open\"/>"_s,
                                                    u"<property id=\"minimize_resource\" enable=\"false\"/>"_s,
                                                    u"<property id=\"minimize_resource\" enable=\"true\"/>"_s}
                                     << int(GeneralOptions::NoOpen) << true;
}

void OptionsRecordsTest::readsOddLines()
{
    QFETCH(QStringList, lines);
    QFETCH(int, option);
    QFETCH(bool, minimize);
    GeneralOptions record;
    XmlObj::Lines document = Document(record, lines);
    QVERIFY(record.Load(&document));
    QCOMPARE(record.GetStartupOption(), option);
    QCOMPARE(record.IsMinimizeResource(), minimize);
    // No row gives a startup url, so the default one has to be left in place, also where the
    // startup line is present but has only an option.
    QCOMPARE(record.GetStartupUrl(), GeneralOptions::DefaultStartupUrl());
}

void OptionsRecordsTest::verifier()
{
    Lock lock;
    // With no password set the empty text is the one that passes; a text such as "x" is refused
    // and not waved through.
    QVERIFY(lock.VerifyPassword(QString()));
    QVERIFY(!lock.VerifyPassword(u"x"_s));
    // Setting a password can fail, so its result is checked each time. On success the record holds
    // a hash, and the text itself can't be found in it.
    QVERIFY(lock.SetAccessPassword(u"Sesam öffne"_s));
    const QString first = lock.GetVerifier();
    QVERIFY(LockPassword::IsHash(first));
    QVERIFY(!first.contains(u"Sesam"_s));
    QVERIFY(lock.VerifyPassword(u"Sesam öffne"_s));
    // Differs from the password only in the case of its first letter.
    QVERIFY(!lock.VerifyPassword(u"sesam öffne"_s));
    QVERIFY(!lock.VerifyPassword(QString()));
    // A new salt each time.
    QVERIFY(lock.SetAccessPassword(u"Sesam öffne"_s));
    QVERIFY(lock.GetVerifier() != first);
    // Thirteen asterisks are a password like any other.
    QVERIFY(lock.SetAccessPassword(u"*************"_s));
    QVERIFY(lock.VerifyPassword(u"*************"_s));
    // An empty text takes the password away: the verifier becomes empty and the empty text passes
    // again.
    QVERIFY(lock.SetAccessPassword(QString()));
    QVERIFY(lock.GetVerifier().isEmpty());
    QVERIFY(lock.VerifyPassword(QString()));

    XmlObj::Lines document = Document(lock);
    // The password is set after the document was built, so it gets there only through Save. The
    // second record is never told "kept"; it can check it from the verifier it read.
    QVERIFY(lock.SetAccessPassword(u"kept"_s));
    QVERIFY(lock.Save(&document));
    Lock read;
    QVERIFY(read.Load(&document));
    QVERIFY(read.VerifyPassword(u"kept"_s));
    QVERIFY(!read.VerifyPassword(u"other"_s));
}

// A section an older version wrote with the password in clear: the password
// still opens, and the next save holds only a hash.
void OptionsRecordsTest::plainPasswordIsReplaced()
{
    // The clear text may stand under either attribute name. Both have to be read, while the save
    // below puts the hash under val in both cases.
    for (const QString &attribute : {u"val"_s, u"password"_s}) {
        Lock lock;
        XmlObj::Lines document = Document(
            lock, {u"<property id=\"access_password\" "_s + attribute + u"=\"letmein\"/>"_s,
                   u"<property id=\"program_lock\" num=\"15001\" enable=\"true\"/>"_s});
        QVERIFY(lock.Load(&document));
        QVERIFY(lock.VerifyPassword(u"letmein"_s));
        QVERIFY(!lock.VerifyPassword(u"letmeout"_s));
        QVERIFY(lock.Save(&document));
        const QStringList lines = Section(document);
        QVERIFY(!lines.join(u'\n').contains(u"letmein"_s));
        // The password line comes first in the section, before the lock items, so the first line
        // is the one to look at. Testing for a hash matters as well as the missing clear text,
        // since an empty value would also lack it.
        QVERIFY(LockPassword::IsHash(XmlObj::GetAttribute(lines.first(), u"val"_s)));
        Lock read;
        QVERIFY(read.Load(&document));
        QVERIFY(read.VerifyPassword(u"letmein"_s));
    }
}

void OptionsRecordsTest::access_data()
{
    QTest::addColumn<QList<BrowserLockOptions::PasswordID>>("items");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("locked");
    using Items = QList<BrowserLockOptions::PasswordID>;
    // Must list each item up to Lock::LastItem. If an item is added past 15006 without an entry
    // here, its "guarded" row fails because an item that isn't listed counts as open.
    const Items all{{15001, true}, {15002, true}, {15003, true}, {15004, true}, {15005, true}, {15006, true}};
    // Four rows for each item. It is locked only when it is listed, its entry is on and protection
    // is not disabled; the other three rows each break one of these conditions.
    for (int item = Lock::OptionsDialogItem; item <= Lock::LastItem; ++item) {
        const QByteArray name = QByteArray::number(item);
        QTest::newRow(QByteArray(name + " guarded").constData()) << all << false << item << true;
        QTest::newRow(QByteArray(name + " protection off").constData()) << all << true << item << false;
        QTest::newRow(QByteArray(name + " not listed").constData()) << Items{} << false << item << false;
        QTest::newRow(QByteArray(name + " listed off").constData()) << Items{{item, false}} << false << item << false;
    }
    // Two entries for 15001 that disagree, in both orders: true before false gives locked, false
    // before true gives open.
    QTest::newRow("first of two decides, on") << Items{{15001, true}, {15001, false}} << false << 15001 << true;
    QTest::newRow("first of two decides, off") << Items{{15001, false}, {15001, true}} << false << 15001 << false;
    QTest::newRow("other item listed") << Items{{15002, true}} << false << 15001 << false;
}

void OptionsRecordsTest::access()
{
    QFETCH(QList<BrowserLockOptions::PasswordID>, items);
    QFETCH(bool, disabled);
    QFETCH(int, item);
    QFETCH(bool, locked);
    // A hash takes long on purpose: the rows share one verifier of "right"
    // and read it as a saved section.
    static const QString verifier = [] {
        Lock hashed;
        // A failed hash gives an empty string, which the IsHash check below turns into a failed
        // row instead of a test that runs without a password.
        return hashed.SetAccessPassword(u"right"_s) ? hashed.GetVerifier() : QString();
    }();
    QVERIFY(LockPassword::IsHash(verifier));
    Lock lock;
    XmlObj::Lines document = Document(lock, {u"<property id=\"access_password\" val=\""_s + verifier + u"\"/>"_s});
    QVERIFY(lock.Load(&document));
    QCOMPARE(lock.GetVerifier(), verifier);
    // Items and flag are set after Load, so the row's values have the last word over what the
    // section gave.
    lock.GetLockItems() = items;
    lock.SetPasswordDisabled(disabled);
    QCOMPARE(lock.IsLocked(item), locked);

    int prompts = 0;
    // The prompt captures the answer by reference, so a value assigned further down is what the
    // next CheckAccess gets. An empty optional stands for a prompt that gave no answer.
    std::optional<QString> answer;
    lock.SetPasswordPrompt([&] {
        ++prompts;
        return answer;
    });
    // Not guarded: allowed at once, with no prompt.
    answer = std::nullopt;
    QCOMPARE(lock.CheckAccess(item), !locked);
    answer = u"wrong"_s;
    QCOMPARE(lock.CheckAccess(item), !locked);
    answer = u"right"_s;
    QVERIFY(lock.CheckAccess(item));
    // A locked item asks once in each of the three calls, for no answer, a wrong one and the right
    // one, which makes 3. A wrong answer is therefore not asked again within the same call.
    QCOMPARE(prompts, locked ? 3 : 0);
}

void OptionsRecordsTest::userAgentList()
{
    UserAgentOptions agents;
    // Nothing is chosen in an empty record, so the selected text falls back to the registry's
    // default setting.
    QCOMPARE(agents.GetSelectedIndex(), -1);
    QCOMPARE(agents.GetSelectedUserAgent(), CRegistry::DefaultUserAgentSetting);
    QVERIFY(agents.IsSendId());
    QVERIFY(agents.IsMaskingDisabled());
    // The defaults bring eight agents with the first chosen. They also turn masking on, where a
    // fresh record has it disabled.
    agents.RestoreDefaults();
    QCOMPARE(agents.GetAgents().size(), 8);
    QCOMPARE(agents.GetSelectedIndex(), 0);
    QVERIFY(!agents.IsMaskingDisabled());
    QCOMPARE(agents.GetSelectedUserAgent(), agents.GetAgentText(0, 1));
    for (const UserAgentOptions::Agent &agent : agents.GetAgents()) {
        // Current browsers only, and nothing that would single the user out.
        QVERIFY2(!agent.second.contains(u"MSIE"_s) && !agent.second.contains(u"Windows NT 5"_s)
                     && !agent.second.contains(u"Windows NT 6"_s),
                 qPrintable(agent.second));
    }
    // Agents are told apart by their text, the second of the pair: a new description with the text
    // of agent 3 is refused and the list stays at eight.
    QVERIFY(!agents.AddAgent(u"Again"_s, agents.GetAgentText(3, 1)));
    QCOMPARE(agents.GetAgents().size(), 8);
    // Index 8 is one past the last of eight agents; the answer is an empty text.
    QVERIFY(agents.GetAgentText(8, 1).isEmpty());

    XmlObj::Lines document = Document(agents, {u"<property id=\"agent\" description=\"A\" val=\"a\"/>"_s,
                                               u"<property id=\"agent_sel\" val=\"9\"/>"_s});
    // The saved index 9 points at no agent in the list, so the selection counts as none and the
    // default setting is used again.
    QVERIFY(agents.Load(&document));
    QCOMPARE(agents.GetSelectedUserAgent(), CRegistry::DefaultUserAgentSetting);
    // With sending switched off, the effective text is four asterisks in place of an agent's text.
    agents.SetSendId(false);
    QCOMPARE(agents.EffectiveUserAgent(), u"****"_s);
}

// The class with Q_OBJECT is declared in this source file, so moc's output has to be included
// after it; without that its meta-object is missing when the test is linked.
TALIRO_TEST_MAIN(OptionsRecordsTest)
#include "tst_optionsrecords.moc"
