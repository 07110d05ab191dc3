#include "controls/CAutoComboBoxCtrl.h"
#include "controls/CDropListBox.h"
#include "controls/CDropWnd.h"
#include "controls/CTalEditCtrl.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/RepaintHold.h"
#include "core/messages/BarMessages.h"
#include "core/messages/CommandIds.h"
#include "core/messages/CTalMsg.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PostErrorMsg.h"
#include "core/messages/RecordPost.h"
#include "core/net/AddressRecord.h"
#include "core/records/ListEx.h"
#include "core/records/ObjectEx.h"
#include "core/storage/CDatabaseManager.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/CWebHandle.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "core/messages/WebWindowMessages.h"
#include "gui/CAddressBar.h"
#include "gui/CTalMenu.h"
#include "platform/MessageReceiver.h"
#include "tests/common/PaintWatch.h"
#include "tests/common/StandInWebWindows.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

#include <memory>

using WinMsgCom::TalUrl;

namespace {

constexpr quint32 WindowId = 4711;

struct Received
{
    quint32 msg;
    Platform::WParam wParam;
    Platform::LParam lParam;
    QString text;
    AddressKind kind;
};

// Stands in for the main frame or a web frame: keeps what reaches it and
// releases the text records it is handed. As the main frame it knows one
// web window, whose three windows are the given frame.
struct AddressRecorder : Platform::MessageReceiver
{
    AddressRecorder() { createHandle(); }
    ~AddressRecorder() override { destroyHandle(); }
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        if (msg == Message::MainFrame::QueryWebHandle) {
            ++queries;
            CWebHandle *handle = WinMsgCom::AskedOf(Message::MainFrame::QueryWebHandle.With<Message::MainFrame::ViewRecord::WebView>(), lParam);
            if (!knownFrame || handle->GetId() != WindowId)
                return 0;
            handle->SetFrameHwnd(knownFrame);
            handle->SetViewHwnd(knownFrame);
            handle->SetFileViewHwnd(knownFrame);
            return 1;
        }
        QString text;
        AddressKind kind = AddressKind::Unclassified;
        if (msg == Message::Navigate || msg == Message::OpenUrl || msg == Message::MainFrame::OpenRequest) {
            auto *record = reinterpret_cast<ObjectWrapperEx::CStringEx *>(lParam);
            text = record->GetString();
            kind = AddressRecord::KindOf(record);
            record->Release();
        }
        received.append({msg, wParam, lParam, text, kind});
        return 1;
    }
    QList<Received> received;
    int queries = 0;
    Platform::Hwnd knownFrame = 0;
};

// The web windows' owner, handed in while it lives; keeps what it is asked to open.
struct RecordingWebWindows : StandInWebWindows
{
    bool open(const OpenAddressRequest &request) override
    {
        requests.append(request);
        return true;
    }
    QList<OpenAddressRequest> requests;
};

TalUrl *NewUrl(const QString &href)
{
    auto *url = new TalUrl(true);
    url->SetHref(href);
    return url;
}

QStringList ComboRows(const CAddressBar &bar)
{
    QStringList rows;
    for (int i = 0; i < bar.Combo()->GetCount(); ++i) {
        QString text;
        bar.Combo()->GetLBText(i, text);
        rows.append(text);
    }
    return rows;
}

QStringList Hrefs(const CAddressBar &bar)
{
    QStringList hrefs;
    for (const TalUrl &url : bar.GetUrlList())
        hrefs.append(url.GetHref());
    return hrefs;
}

// The item lines of the typed-address section, as stored.
QStringList SectionItems()
{
    QStringList items;
    XmlObj::Lines *lines = GetDatabase(CDatabaseManager::Address);
    QString line;
    bool inSection = false;
    for (bool more = lines->GetFirst(line); more; more = lines->GetNext(line)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("<database id=\"200\"")))
            inSection = true;
        else if (inSection && trimmed.startsWith(QLatin1String("</database>")))
            break;
        else if (inSection)
            items.append(trimmed);
    }
    return items;
}

// Puts the lines, indented as stored, at the front of the typed-address section.
void InsertIntoTypedSection(const QStringList &stored)
{
    XmlObj::Lines *lines = GetDatabase(CDatabaseManager::Address);
    int at = 0;
    QString line;
    for (bool more = lines->GetFirst(line); more; more = lines->GetNext(line), ++at) {
        if (line.trimmed().startsWith(QLatin1String("<database id=\"200\"")))
            break;
    }
    for (int i = 0; i < stored.size(); ++i)
        lines->Insert(QStringLiteral("\t\t") + stored.at(i), at + 1 + i);
}

QStringList Domains(const CAddressBar &bar)
{
    QStringList domains;
    for (const TalUrl &url : bar.GetUrlList())
        domains.append(url.GetDomain());
    return domains;
}

} // namespace

class AddressBarTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void enterReachesNavigateHook_data();
    void enterReachesNavigateHook();
    void addressReachesWindowsOwner_data();
    void addressReachesWindowsOwner();
    void withoutOwnerAddressGoesToMainFrame_data();
    void withoutOwnerAddressGoesToMainFrame();
    void refusedAddressIsNeitherRecordedNorOpened();
    void refusedAddressReportsOnceAndPostsNothing();
    void historyOfferedAgainAfterRestart();
    void storedLinesKeepOrderAndText();
    void missingSectionStoresNothing();
    void knownAddressKeepsItsPlace_data();
    void knownAddressKeepsItsPlace();
    void historyLimit();
    void longStoredListLoadsByTheListsRules();
    void storedListLoadsAsAddedInTurn_data();
    void storedListLoadsAsAddedInTurn();
    void unrecordedAddresses_data();
    void unrecordedAddresses();
    void shownAddressFromPanelMessage();
    void panelAnswersTypedAddresses();
    void focusSelectsAll_data();
    void focusSelectsAll();
    void lateReportMeetsTheShortcut_data();
    void lateReportMeetsTheShortcut();
    void typedTextGivesWayToAnotherWindow_data();
    void typedTextGivesWayToAnotherWindow();
    void escapeLeavesBarAlone();
    void enterHoldsPaintingForTheLoad();
    void securityState_data();
    void securityState();
    void siteIcon();
    void pageCommandsReachActiveWindow_data();
    void pageCommandsReachActiveWindow();
    void openAgainEnabledOnlyWithActiveWindow();

private:
    void MakeBar();
    void Type(const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<StandInWebWindows> m_windows;
    std::unique_ptr<AddressRecorder> m_mainFrame;
    std::unique_ptr<AddressRecorder> m_frame;
    std::unique_ptr<QWidget> m_host;
    CAddressBar *m_bar = nullptr;
};

void AddressBarTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    QVERIFY(Databases().InitDatabases());
    m_mainFrame = std::make_unique<AddressRecorder>();
    m_frame = std::make_unique<AddressRecorder>();
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, m_mainFrame->handle());
    m_windows = std::make_unique<StandInWebWindows>();
    MakeBar();
}

void AddressBarTest::cleanup()
{
    m_host.reset();
    SetErrorMsgHandler({});
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, 0);
    m_windows.reset();
    m_frame.reset();
    m_mainFrame.reset();
    m_home.reset();
}

void AddressBarTest::MakeBar()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(600, 40);
    m_bar = new CAddressBar;
    QVERIFY(m_bar->Create(m_host.get(), 12, 15));
    m_bar->resize(600, m_bar->height());
    m_host->show();
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
}

void AddressBarTest::Type(const QString &text, Qt::KeyboardModifiers modifiers)
{
    CTalEditCtrl *edit = m_bar->Combo()->Edit();
    edit->setFocus();
    edit->clear();
    // Typed in one go, so completion does not finish the text.
    edit->insert(text);
    QTest::keyClick(edit, Qt::Key_Return, modifiers);
}

void AddressBarTest::enterReachesNavigateHook_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("goButton");
    QTest::newRow("http with slash") << "http://example.com/" << false << "http://example.com/" << "example.com"
                                     << false;
    QTest::newRow("leading blanks go") << "  example.com/a " << false << "example.com/a " << "example.com/a " << false;
    QTest::newRow("https keeps scheme") << "https://example.com/" << false << "https://example.com/"
                                        << "https://example.com" << false;
    // Only the bare site's "/" goes: a folder without its "/" is another address.
    QTest::newRow("folder keeps its slash") << "https://example.com/a/" << false << "https://example.com/a/"
                                            << "https://example.com/a/" << false;
    QTest::newRow("two slashes stay") << "https://example.com//" << false << "https://example.com//"
                                      << "https://example.com//" << false;
    QTest::newRow("shift asks new window") << "example.org" << true << "example.org" << "example.org" << false;
    QTest::newRow("go button") << "http://example.org/go/" << false << "http://example.org/go/" << "example.org/go/"
                               << true;
    // The page gets the login it was given; the bar and the database never see the password.
    QTest::newRow("password not kept") << "http://ann:s3cret@example.com/a" << false
                                       << "http://ann:s3cret@example.com/a" << "ann@example.com/a" << false;
    QTest::newRow("password with an escaped @ not kept") << "https://ann:s3c%40ret@example.com/" << false
                                                         << "https://ann:s3c%40ret@example.com/"
                                                         << "https://ann@example.com" << false;
    QTest::newRow("@ in the path is no login") << "https://example.com/a:b@c" << false << "https://example.com/a:b@c"
                                               << "https://example.com/a:b@c" << false;
}

void AddressBarTest::enterReachesNavigateHook()
{
    QFETCH(QString, typed);
    QFETCH(bool, shift);
    QFETCH(QString, opened);
    QFETCH(QString, shown);
    QFETCH(bool, goButton);
    QStringList urls;
    QList<bool> newWindows;
    m_bar->SetNavigateHook([&](const QString &url, bool newWindow) {
        urls.append(url);
        newWindows.append(newWindow);
        return true;
    });
    if (goButton) {
        m_bar->Combo()->SetWindowText(typed);
        QTest::mouseClick(m_bar->GetDlgItem(CAddressBar::GoButtonId), Qt::LeftButton);
    } else {
        Type(typed, shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QCOMPARE(urls, QStringList{opened});
    QCOMPARE(newWindows, QList<bool>{shift});
    QCOMPARE(m_bar->GetText(), shown);
    QCOMPARE(Hrefs(*m_bar), QStringList{shown});
    QCOMPARE(ComboRows(*m_bar), QStringList{shown});
    QVERIFY(m_mainFrame->received.isEmpty());
    QVERIFY(m_bar->SaveUrls());
    QVERIFY(!SectionItems().join(QLatin1Char('\n')).contains(QLatin1String("s3c")));
}

void AddressBarTest::addressReachesWindowsOwner_data()
{
    QTest::addColumn<bool>("newWindow");
    QTest::addColumn<int>("target");
    QTest::newRow("active window") << false << int(OpenTarget::ActiveWindow);
    QTest::newRow("new window asked") << true << int(OpenTarget::NewWindow);
}

void AddressBarTest::addressReachesWindowsOwner()
{
    QFETCH(bool, newWindow);
    QFETCH(int, target);
    m_mainFrame->knownFrame = m_frame->handle();
    RecordingWebWindows owner;
    owner.setActiveWindow(WindowId);
    // A declining hook leaves the address to the windows' owner.
    m_bar->SetNavigateHook([](const QString &, bool) { return false; });
    Type(QStringLiteral(" http://example.net/"), newWindow ? Qt::ShiftModifier : Qt::NoModifier);

    // The owner is called: it has the request when Enter returns, without a
    // queued turn, and with the kind the bar decided once.
    const OpenAddressRequest expected{QStringLiteral("http://example.net/"), AddressKind::Web, OpenTarget(target)};
    QCOMPARE(owner.requests, QList<OpenAddressRequest>{expected});
    // No window is looked up or messaged by the bar.
    QCoreApplication::processEvents();
    QVERIFY(m_mainFrame->received.isEmpty());
    QVERIFY(m_frame->received.isEmpty());
    QCOMPARE(m_mainFrame->queries, 0);
}

void AddressBarTest::withoutOwnerAddressGoesToMainFrame_data()
{
    QTest::addColumn<bool>("newWindow");
    QTest::addColumn<quint32>("msg");
    QTest::newRow("active window") << false << 2029u;
    QTest::newRow("new window asked") << true << 2086u;
}

// Before an owner is handed in, the address goes to the main frame as other
// threads send it there.
void AddressBarTest::withoutOwnerAddressGoesToMainFrame()
{
    QFETCH(bool, newWindow);
    QFETCH(quint32, msg);
    m_windows.reset();
    m_bar->SetNavigateHook([](const QString &, bool) { return false; });
    Type(QStringLiteral(" http://example.net/"), newWindow ? Qt::ShiftModifier : Qt::NoModifier);
    QTRY_COMPARE(m_mainFrame->received.size(), 1);
    QCOMPARE(m_mainFrame->received.at(0).msg, msg);
    QCOMPARE(m_mainFrame->received.at(0).wParam, Platform::WParam(0));
    QCOMPARE(m_mainFrame->received.at(0).text, QStringLiteral("http://example.net/"));
    QCOMPARE(m_mainFrame->received.at(0).kind, AddressKind::Web);
    QVERIFY(m_frame->received.isEmpty());
}

void AddressBarTest::refusedAddressIsNeitherRecordedNorOpened()
{
    QStringList errors;
    SetErrorMsgHandler([&](const QString &text, void *) { errors.append(text); });
    bool opened = false;
    m_bar->SetNavigateHook([&](const QString &, bool) { return opened = true; });
    Type(QStringLiteral("gopher://old.example/"));
    QVERIFY(!opened);
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.at(0).contains(QLatin1String("gopher://old.example/")));
    QVERIFY(m_bar->GetUrlList().isEmpty());

    // An address written wrongly is refused as typed, not opened as another.
    Type(QStringLiteral("http://[::1"));
    QVERIFY(!opened);
    QCOMPARE(errors.size(), 2);
    QVERIFY(errors.at(1).contains(QLatin1String(":\n\nhttp://[::1\n\n")));
    QVERIFY(m_bar->GetUrlList().isEmpty());

    Type(QStringLiteral("   "));
    QVERIFY(!opened);
    QVERIFY(m_bar->GetUrlList().isEmpty());
}

void AddressBarTest::refusedAddressReportsOnceAndPostsNothing()
{
    QStringList errors;
    SetErrorMsgHandler([&](const QString &text, void *) { errors.append(text); });
    m_windows->setActiveWindow(WindowId);
    m_mainFrame->knownFrame = m_frame->handle();
    // In the active window and in a new one: told once each, sent nowhere.
    Type(QStringLiteral("res:x"));
    Type(QStringLiteral("res:x"), Qt::ShiftModifier);
    QCOMPARE(errors.size(), 2);
    for (const QString &error : std::as_const(errors))
        QVERIFY(error.contains(QLatin1String("res:x")));
    QCOMPARE(m_mainFrame->queries, 0);
    // An address that opens comes next and arrives first: nothing of the
    // refused ones was queued before it.
    Type(QStringLiteral("http://after.example/"), Qt::ShiftModifier);
    QTRY_COMPARE(m_mainFrame->received.size(), 1);
    QCOMPARE(m_mainFrame->received.at(0).text, QStringLiteral("http://after.example/"));
    QVERIFY(m_frame->received.isEmpty());
    QCOMPARE(errors.size(), 2);
}

void AddressBarTest::historyOfferedAgainAfterRestart()
{
    m_bar->SetNavigateHook([](const QString &, bool) { return true; });
    for (const char *typed : {"alpha.example", "http://beta.example/", "https://gamma.example/x"})
        Type(QString::fromLatin1(typed));
    QVERIFY(m_bar->SaveUrls());
    QVERIFY(!m_bar->SaveUrls());
    QVERIFY(SaveDatabase(CDatabaseManager::Address, true));

    // A new start: the address database read again from its file, a new bar.
    m_host.reset();
    QVERIFY(GetDatabase(CDatabaseManager::Address)->GetCount() > 0);
    GetDatabase(CDatabaseManager::Address)->RemoveAll();
    QVERIFY(LoadDatabase(CDatabaseManager::Address));
    MakeBar();
    const QStringList expected{QStringLiteral("https://gamma.example/x"), QStringLiteral("beta.example"),
                               QStringLiteral("alpha.example")};
    QCOMPARE(Hrefs(*m_bar), expected);
    QCOMPARE(ComboRows(*m_bar), expected);
    QVERIFY(!m_bar->IsListChanged() || m_bar->SaveUrls());

    // Typing part of an address offers it in the drop-down.
    CTalEditCtrl *edit = m_bar->Combo()->Edit();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("gamma"));
    QTRY_VERIFY(m_bar->Combo()->DropWindow() != nullptr);
    CDropListBox *list = m_bar->Combo()->DropWindow()->List();
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("https://gamma.example/x"));

    // A row chosen there with Enter is the address opened.
    QStringList opened;
    m_bar->SetNavigateHook([&](const QString &url, bool) {
        opened.append(url);
        return true;
    });
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(opened, QStringList{QStringLiteral("https://gamma.example/x")});
    QCOMPARE(Hrefs(*m_bar), expected);
}

void AddressBarTest::storedLinesKeepOrderAndText()
{
    // Quotes and ampersands in an address survive the stored line.
    const QString tricky = QStringLiteral("example.com/?q=\"a\"&b=<c>");
    for (const QString &href : {QStringLiteral("one.example"), tricky}) {
        std::unique_ptr<TalUrl> url(NewUrl(href));
        m_bar->AddUrl(url.get(), false, true);
    }
    QVERIFY(m_bar->SaveUrls());
    const QStringList items = SectionItems();
    QCOMPARE(items.size(), 2);
    QVERIFY(items.at(0).startsWith(QLatin1String("<url ")));
    QVERIFY(items.at(0).contains(QLatin1String("&quot;a&quot;")));
    QVERIFY(items.at(1).contains(QLatin1String("href=\"one.example\"")));

    m_host.reset();
    MakeBar();
    QCOMPARE(Hrefs(*m_bar), (QStringList{tricky, QStringLiteral("one.example")}));

    // Clearing the history at exit leaves an empty section.
    QVERIFY(m_bar->SaveUrls(true));
    QVERIFY(SectionItems().isEmpty());
    QCOMPARE(m_bar->Combo()->GetCount(), 0);
}

void AddressBarTest::missingSectionStoresNothing()
{
    XmlObj::Lines *lines = GetDatabase(CDatabaseManager::Address);
    const XmlObj::Lines kept = *lines;
    lines->RemoveAll();
    lines->Insert(QStringLiteral("<program name=\"Taliro Pro\">"), -1);
    lines->Insert(QStringLiteral("</program>"), -1);
    m_host.reset();
    MakeBar();
    QVERIFY(!m_bar->LoadUrls());
    std::unique_ptr<TalUrl> url(NewUrl(QStringLiteral("kept.example")));
    m_bar->AddUrl(url.get(), false, true);
    QVERIFY(!m_bar->SaveUrls());

    // Once the section is back, the address that could not be stored is.
    *lines = kept;
    QVERIFY(m_bar->SaveUrls());
    QCOMPARE(SectionItems().size(), 1);
}

void AddressBarTest::knownAddressKeepsItsPlace_data()
{
    QTest::addColumn<QString>("again");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::newRow("same text") << "b.example/x" << 1 << 3;
    QTest::newRow("with http") << "http://b.example/x" << 1 << 3;
    QTest::newRow("folder's slash is another") << "http://b.example/x/" << 0 << 4;
    QTest::newRow("https is another") << "https://b.example/x" << 0 << 4;
    QTest::newRow("case counts") << "B.example/x" << 0 << 4;
}

void AddressBarTest::knownAddressKeepsItsPlace()
{
    QFETCH(QString, again);
    QFETCH(int, index);
    QFETCH(int, count);
    for (const char *href : {"a.example/x", "b.example/x", "c.example/x"}) {
        std::unique_ptr<TalUrl> url(NewUrl(QString::fromLatin1(href)));
        m_bar->AddUrl(url.get(), false, true);
    }
    std::unique_ptr<TalUrl> url(NewUrl(again));
    m_bar->AddUrl(url.get(), true, true);
    QCOMPARE(m_bar->GetUrlList().size(), count);
    QCOMPARE(ComboRows(*m_bar), Hrefs(*m_bar));
    QCOMPARE(m_bar->Combo()->CurrentIndex(), index);
    QCOMPARE(m_bar->GetText(), CAddressBar::NormalizeUrl(again));
    QCOMPARE(m_bar->FindUrl(again), index);
}

void AddressBarTest::historyLimit()
{
    for (int i = 0; i < CAddressBar::MaxEntries + 1; ++i) {
        std::unique_ptr<TalUrl> url(NewUrl(QStringLiteral("site%1.example").arg(i)));
        m_bar->AddUrl(url.get(), false, true);
    }
    QCOMPARE(m_bar->GetUrlList().size(), CAddressBar::MaxEntries + 1);
    std::unique_ptr<TalUrl> url(NewUrl(QStringLiteral("newest.example")));
    m_bar->AddUrl(url.get(), true, true);
    QCOMPARE(m_bar->GetUrlList().size(), CAddressBar::KeptEntries + 1);
    QCOMPARE(m_bar->Combo()->GetCount(), CAddressBar::KeptEntries + 1);
    const QStringList hrefs = Hrefs(*m_bar);
    QCOMPARE(ComboRows(*m_bar), hrefs);
    QCOMPARE(hrefs.first(), QStringLiteral("newest.example"));
    QCOMPARE(hrefs.at(1), QStringLiteral("site500.example"));
    QCOMPARE(hrefs.last(), QStringLiteral("site251.example"));
}

void AddressBarTest::longStoredListLoadsByTheListsRules()
{
    // More lines than the list holds, each with its own domain, and a
    // second line for the first address.
    QStringList stored;
    for (int i = 0; i < 600; ++i) {
        stored << QStringLiteral("<url href=\"site%1.example\" domain=\"d%1\" hit=\"%2\"/>").arg(i).arg(i + 1);
        if (i == 0)
            stored << QStringLiteral("<url href=\"site0.example\" domain=\"again\"/>");
    }
    InsertIntoTypedSection(stored);
    m_host.reset();
    MakeBar();

    // Added in turn, cut back to 250 once past 500, the second line skipped.
    const QList<TalUrl> &list = m_bar->GetUrlList();
    QCOMPARE(list.size(), 349);
    QCOMPARE(ComboRows(*m_bar), Hrefs(*m_bar));
    QCOMPARE(list.at(249).GetHref(), QStringLiteral("site249.example"));
    QCOMPARE(list.at(250).GetHref(), QStringLiteral("site501.example"));
    QCOMPARE(list.last().GetHref(), QStringLiteral("site599.example"));
    // Every address kept has the rest of its own line.
    for (const TalUrl &url : list) {
        const QString number = url.GetHref().mid(4).section(QLatin1Char('.'), 0, 0);
        QCOMPARE(url.GetDomain(), QStringLiteral("d") + number);
        QCOMPARE(url.GetHits(), number.toInt() + 1);
    }
}

void AddressBarTest::storedListLoadsAsAddedInTurn_data()
{
    QTest::addColumn<QStringList>("special");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("dropped");
    const QString startPage = QStringLiteral("/opt/taliro/") + WinMsgCom::CTalMsg::StartPageName;
    QTest::newRow("escaped address")
        << QStringList{QStringLiteral("<url href=\"q.example/?a=1&amp;b=&quot;2&quot;\" domain=\"escaped\"/>"),
                       QStringLiteral("<url href=\"q.example/?a=1&b=&quot;2&quot;\" domain=\"the same\"/>")}
        << QStringList{QStringLiteral("q.example/?a=1&b=\"2\"")} << QStringList{};
    QTest::newRow("password")
        << QStringList{QStringLiteral("<url href=\"https://user:secret@p.example/\" domain=\"with password\"/>"),
                       QStringLiteral("<url href=\"https://user@p.example\" domain=\"without\"/>")}
        << QStringList{QStringLiteral("https://user@p.example")}
        << QStringList{QStringLiteral("https://user:secret@p.example/"), QStringLiteral("https://user:secret@p.example")};
    QTest::newRow("one address in its forms")
        << QStringList{QStringLiteral("<url href=\"http://f.example/x/\" domain=\"first\"/>"),
                       QStringLiteral("<url href=\"f.example/x\" domain=\"second\"/>"),
                       QStringLiteral("<url href=\" http://f.example/x \" domain=\"third\"/>")}
        << QStringList{QStringLiteral("f.example/x")} << QStringList{};
    QTest::newRow("unrecorded")
        << QStringList{QStringLiteral("<url href=\"about:blank\"/>"), QStringLiteral("<url href=\"about:blank#top\"/>"),
                       QStringLiteral("<url href=\"%1\"/>").arg(startPage), QStringLiteral("<url href=\"\"/>"),
                       QStringLiteral("<url domain=\"no address\"/>"),
                       QStringLiteral("<url href=\"l.example/%1\"/>").arg(QString(CAddressBar::MaxKeptLength, QLatin1Char('x')))}
        << QStringList{} << QStringList{QStringLiteral("about:blank"), QStringLiteral("about:blank#top"), startPage};
    QTest::newRow("other lines")
        << QStringList{QStringLiteral("<other href=\"o.example\"/>"), QString(), QStringLiteral("<url href=\"u.example\"/>")}
        << QStringList{QStringLiteral("u.example")} << QStringList{QStringLiteral("o.example")};
    QTest::newRow("the section's end")
        << QStringList{QStringLiteral("</database>"), QStringLiteral("<url href=\"after.example\"/>")} << QStringList{}
        << QStringList{QStringLiteral("after.example")};
}

void AddressBarTest::storedListLoadsAsAddedInTurn()
{
    QFETCH(QStringList, special);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, dropped);
    // More lines than the list holds, the special ones first, where the list
    // is cut and last.
    QStringList stored = special;
    for (int i = 0; i < 600; ++i) {
        if (i == 499)
            stored << special;
        stored << QStringLiteral("<url href=\"site%1.example\" domain=\"d%1\"/>").arg(i);
    }
    stored << special;

    // What the list holds when each item line up to the section's end is
    // added in turn.
    for (const QString &line : std::as_const(stored)) {
        if (line.startsWith(QLatin1String("</database>")))
            break;
        TalUrl url;
        if (line.startsWith(m_bar->GetItemPrefix()) && url.Read(line))
            m_bar->AddUrl(&url, false, false);
    }
    const QStringList hrefs = Hrefs(*m_bar);
    const QStringList domains = Domains(*m_bar);

    InsertIntoTypedSection(stored);
    QVERIFY(SaveDatabase(CDatabaseManager::Address, true));
    m_host.reset();
    MakeBar();
    QCOMPARE(Hrefs(*m_bar), hrefs);
    QCOMPARE(Domains(*m_bar), domains);
    QCOMPARE(ComboRows(*m_bar), hrefs);
    for (const QString &href : kept)
        QVERIFY2(hrefs.contains(href), qPrintable(href));
    for (const QString &href : dropped)
        QVERIFY2(!hrefs.contains(href), qPrintable(href));

    // Read on first use, the lines that stay are found where the file is read.
    m_host.reset();
    QVERIFY(Databases().InitDatabases({}, {CDatabaseManager::Address}));
    MakeBar();
    QCOMPARE(Hrefs(*m_bar), hrefs);
    QCOMPARE(Domains(*m_bar), domains);
    QCOMPARE(ComboRows(*m_bar), hrefs);
}

void AddressBarTest::unrecordedAddresses_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("shown");
    const QString marker = WinMsgCom::CTalMsg::StartPageName;
    QTest::newRow("blank page") << "about:blank" << "about:blank";
    QTest::newRow("blank page with more") << "about:blank#top" << "about:blank#top";
    QTest::newRow("start page") << QStringLiteral("/opt/taliro/") + marker << "";
    QTest::newRow("emptied start page") << "" << "";
}

void AddressBarTest::unrecordedAddresses()
{
    QFETCH(QString, href);
    QFETCH(QString, shown);
    const auto post = [this](const QString &text) {
        return m_bar->OnPanelMessage(Message::Bars::AddUrl, 0, reinterpret_cast<Platform::LParam>(NewUrl(text)));
    };
    post(QStringLiteral("previous.example"));
    QCOMPARE(post(href), 1);
    QCOMPARE(m_bar->GetText(), shown);
    QCOMPARE(Hrefs(*m_bar), QStringList{QStringLiteral("previous.example")});
}

void AddressBarTest::shownAddressFromPanelMessage()
{
    auto *url = NewUrl(QStringLiteral("http://example.org/page/"));
    url->SetLabel(QStringLiteral("A page"));
    QCOMPARE(m_bar->OnPanelMessage(Message::Bars::AddUrl, 0, reinterpret_cast<Platform::LParam>(url)), 1);
    QCOMPARE(m_bar->GetText(), QStringLiteral("example.org/page/"));
    QCOMPARE(Hrefs(*m_bar), QStringList{QStringLiteral("example.org/page/")});
    QCOMPARE(m_bar->GetUrlList().first().GetLabel(), QStringLiteral("A page"));
    QCOMPARE(m_bar->Combo()->CurrentIndex(), 0);
    QVERIFY(m_bar->IsListChanged());

    // A page opened with a login shows and keeps its address without the password.
    auto *login = NewUrl(QStringLiteral("ftp://ann:s3cret@files.example/pub/"));
    QCOMPARE(m_bar->OnPanelMessage(Message::Bars::AddUrl, 0, reinterpret_cast<Platform::LParam>(login)), 1);
    QCOMPARE(m_bar->GetText(), QStringLiteral("ftp://ann@files.example/pub/"));
}

void AddressBarTest::panelAnswersTypedAddresses()
{
    for (const char *href : {"a.example", "b.example"}) {
        std::unique_ptr<TalUrl> url(NewUrl(QString::fromLatin1(href)));
        m_bar->AddUrl(url.get(), false, true);
    }
    STLContainerEx::ListEx<QString> list;
    QCOMPARE(m_bar->OnPanelMessage(Message::Bars::UrlList, 0, reinterpret_cast<Platform::LParam>(&list)), 1);
    QString first;
    QVERIFY(list.GetFirst(first));
    QCOMPARE(list.GetCount(), 2);
    QCOMPARE(first, QStringLiteral("b.example"));
}

void AddressBarTest::focusSelectsAll_data()
{
    QTest::addColumn<bool>("shortcut");
    QTest::newRow("FocusEdit") << false;
    QTest::newRow("band focused by shortcut") << true;
}

void AddressBarTest::focusSelectsAll()
{
    QFETCH(bool, shortcut);
    auto *other = new QLineEdit(m_host.get());
    other->show();
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    m_bar->Combo()->SetWindowText(QStringLiteral("example.com/start"));
    if (shortcut)
        m_bar->setFocus(Qt::ShortcutFocusReason);
    else
        m_bar->FocusEdit();
    CTalEditCtrl *edit = m_bar->Combo()->Edit();
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), QStringLiteral("example.com/start"));
}

// A page's address reported after Alt+A (on a shown address, or on the bar
// still empty at start), before or while the person types:
// what they type is all the bar shows, and the address is still recorded.
// The typed text stays once the edit has lost the focus too, until Escape
// gives it up for the page's last address; then a report shows as before.
void AddressBarTest::lateReportMeetsTheShortcut_data()
{
    QTest::addColumn<QString>("shownAtShortcut");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("typedBefore");
    QTest::addColumn<QString>("typedAfter");
    const QString shown = QStringLiteral("example.org/shown");
    const QString other = QStringLiteral("example.org/other");
    QTest::newRow("same address, before typing") << shown << shown << QString() << "new.example";
    QTest::newRow("other address, before typing") << shown << other << QString() << "new.example";
    QTest::newRow("same address, while typing") << shown << shown << "new." << "example";
    QTest::newRow("other address, while typing") << shown << other << "new." << "example";
    // Alt+A at start, before the first page's address came.
    QTest::newRow("empty bar, before typing") << QString() << other << QString() << "new.example";
    QTest::newRow("empty bar, while typing") << QString() << other << "new." << "example";
}

void AddressBarTest::lateReportMeetsTheShortcut()
{
    QFETCH(QString, shownAtShortcut);
    QFETCH(QString, reported);
    QFETCH(QString, typedBefore);
    QFETCH(QString, typedAfter);
    const auto report = [this](const QString &href) {
        return m_bar->OnPanelMessage(Message::Bars::AddUrl, 0, reinterpret_cast<Platform::LParam>(NewUrl(href)));
    };
    if (!shownAtShortcut.isEmpty())
        QCOMPARE(report(QStringLiteral("http://") + shownAtShortcut), 1);
    auto *other = new QLineEdit(m_host.get());
    other->show();
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    m_bar->setFocus(Qt::ShortcutFocusReason);
    CTalEditCtrl *edit = m_bar->Combo()->Edit();
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), shownAtShortcut);

    QTest::keyClicks(edit, typedBefore);
    QCOMPARE(report(QStringLiteral("http://") + reported), 1);
    QTest::keyClicks(edit, typedAfter);
    QCOMPARE(m_bar->GetText(), typedBefore + typedAfter);
    QVERIFY(Hrefs(*m_bar).contains(reported));

    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(report(QStringLiteral("http://example.org/later")), 1);
    QCOMPARE(m_bar->GetText(), typedBefore + typedAfter);
    QVERIFY(Hrefs(*m_bar).contains(QStringLiteral("example.org/later")));

    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(m_bar->GetText(), QStringLiteral("example.org/later"));
    QCOMPARE(edit->selectedText(), QStringLiteral("example.org/later"));
    QCOMPARE(report(QStringLiteral("http://example.org/next")), 1);
    QCOMPARE(m_bar->GetText(), QStringLiteral("example.org/next"));
}

// The text typed for one web window gives way to the address of another
// one made active, as that window's own; the first window's page, or the
// end of the last window, leaves it as it is.
void AddressBarTest::typedTextGivesWayToAnotherWindow_data()
{
    QTest::addColumn<quint32>("typedFor");
    QTest::addColumn<quint32>("reportedFor");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("shown");
    const QString typed = QStringLiteral("new.example");
    const QString next = QStringLiteral("http://example.org/next");
    QTest::newRow("same window") << 1u << 1u << next << typed;
    QTest::newRow("another window") << 1u << 2u << next << "example.org/next";
    QTest::newRow("the first window") << 0u << 1u << next << typed;
    QTest::newRow("no window left") << 1u << 0u << QString() << typed;
}

void AddressBarTest::typedTextGivesWayToAnotherWindow()
{
    QFETCH(quint32, typedFor);
    QFETCH(quint32, reportedFor);
    QFETCH(QString, reported);
    QFETCH(QString, shown);
    const auto report = [this](const QString &href) {
        return m_bar->OnPanelMessage(Message::Bars::AddUrl, 0, reinterpret_cast<Platform::LParam>(NewUrl(href)));
    };
    m_windows->setActiveWindow(typedFor);
    QCOMPARE(report(QStringLiteral("http://example.org/shown")), 1);
    m_bar->FocusEdit();
    CTalEditCtrl *edit = m_bar->Combo()->Edit();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("new.example"));
    m_windows->setActiveWindow(reportedFor);
    QCOMPARE(report(reported), 1);
    QCOMPARE(m_bar->GetText(), shown);
}

void AddressBarTest::escapeLeavesBarAlone()
{
    m_bar->Combo()->SetWindowText(QStringLiteral("example.com"));
    QTest::keyClick(m_bar->Combo()->Edit(), Qt::Key_Escape);
    QVERIFY(m_bar->isVisible());
    QCOMPARE(m_bar->GetText(), QStringLiteral("example.com"));
}

// Enter opens the address and holds the window's painting, so the shown
// address, the load's state and the page's title come in one flush; the
// edit sees neither Enter's press nor its release. Unreleased, the hold
// ends by itself.
void AddressBarTest::enterHoldsPaintingForTheLoad()
{
    m_bar->SetNavigateHook([](const QString &, bool) { return true; });
    CTalEditCtrl *edit = m_bar->Combo()->Edit();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->insert(QStringLiteral("http://example.com/held"));
    PaintWatch watch(edit);
    watch.Clear();
    QTest::keyPress(edit, Qt::Key_Return);
    QVERIFY(RepaintHold::IsHeld(m_host.get()));
    QCOMPARE(m_bar->GetText(), QStringLiteral("example.com/held"));
    PaintWatch::Settle();
    QVERIFY(!watch.painted);
    RepaintHold::Release(m_host.get());
    PaintWatch::Settle();
    QVERIFY(watch.painted);
    watch.Clear();
    QTest::keyRelease(edit, Qt::Key_Return);
    PaintWatch::Settle();
    QVERIFY(!watch.painted);

    edit->insert(QStringLiteral("/again"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(RepaintHold::IsHeld(m_host.get()));
    QTRY_VERIFY(!RepaintHold::IsHeld(m_host.get()));
}

void AddressBarTest::securityState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("tip");
    QTest::newRow("not secured") << 0 << true << GetLangString(10896);
    QTest::newRow("secured") << 1 << true << GetLangString(10897);
    QTest::newRow("no web window") << 2 << false << "";
}

void AddressBarTest::securityState()
{
    QFETCH(int, state);
    QFETCH(bool, enabled);
    QFETCH(QString, tip);
    QVERIFY(!tip.isNull());
    // The bar starts with no web window.
    QCOMPARE(m_bar->GetSecurityState(), 2);
    QVERIFY(!m_bar->StateButton()->isEnabled());
    m_bar->SetSecurityState(state == 2 ? 1 : 2);
    QCOMPARE(m_bar->OnPanelMessage(Message::Bars::BandState, Message::WParamOf(Message::Bars::BandReport::Security), state), 1);
    QCOMPARE(m_bar->GetSecurityState(), state);
    QCOMPARE(m_bar->StateButton()->isEnabled(), enabled);
    QCOMPARE(m_bar->GetStateTip(), tip);

    // The same state again changes nothing.
    m_bar->StateButton()->setEnabled(!enabled);
    m_bar->SetSecurityState(state);
    QCOMPARE(m_bar->StateButton()->isEnabled(), !enabled);
}

void AddressBarTest::siteIcon()
{
    QCOMPARE(m_bar->ShownSiteIcon(), CAddressBar::DefaultSiteIcon());
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    auto *record = new IconObjectEx::SiteIcon(true);
    record->SetIcon(red);
    QCOMPARE(m_bar->OnPanelMessage(Message::Bars::BandState, Message::WParamOf(Message::Bars::BandReport::SiteIcon),
                                   reinterpret_cast<Platform::LParam>(record)),
             1);
    QCOMPARE(m_bar->ShownSiteIcon().pixelColor(8, 8), QColor(Qt::red));

    m_bar->SetSiteIcon(QImage());
    QCOMPARE(m_bar->ShownSiteIcon(), CAddressBar::DefaultSiteIcon());
    QCOMPARE(m_bar->LastSiteIcon().pixelColor(8, 8), QColor(Qt::red));
    m_bar->SetIconStyle(10, 16);
    QCOMPARE(m_bar->ShownSiteIcon(), CAddressBar::DefaultSiteIcon());
}

void AddressBarTest::pageCommandsReachActiveWindow_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("active");
    QTest::addColumn<quint32>("msg");
    QTest::addColumn<qintptr>("lParam");
    QTest::newRow("state button: page properties") << int(CAddressBar::StateButtonId) << true
                                                   << quint32(Message::WebFrame::RouteCommand) << qintptr(Command::PageProperties);
    QTest::newRow("open again") << int(Command::OpenPageInNewWindow) << true << quint32(Message::WebFrame::OpenAgain)
                                << qintptr(0);
    QTest::newRow("no window, no properties") << int(CAddressBar::StateButtonId) << false << 0u << qintptr(0);
    QTest::newRow("no window, nothing opened") << int(Command::OpenPageInNewWindow) << false << 0u << qintptr(0);
}

void AddressBarTest::pageCommandsReachActiveWindow()
{
    QFETCH(int, command);
    QFETCH(bool, active);
    QFETCH(quint32, msg);
    QFETCH(qintptr, lParam);
    m_mainFrame->knownFrame = m_frame->handle();
    if (active)
        m_windows->setActiveWindow(WindowId);
    QVERIFY(m_bar->OnCommand(command));
    if (!active) {
        QVERIFY(m_frame->received.isEmpty());
        QVERIFY(m_mainFrame->received.isEmpty());
        return;
    }
    QCOMPARE(m_frame->received.size(), 1);
    QCOMPARE(m_frame->received.at(0).msg, msg);
    QCOMPARE(m_frame->received.at(0).lParam, lParam);
}

void AddressBarTest::openAgainEnabledOnlyWithActiveWindow()
{
    CTalMenu *menu = m_bar->OpenCommandsMenu();
    QCOMPARE(menu->ItemCount(), 4);
    QVERIFY(menu->IsItemMarked(Command::OpenTypedAddress));
    QVERIFY(menu->FindCommand(Command::OpenTypedAddressInNewWindow)->isEnabled());
    QVERIFY(!menu->FindCommand(Command::OpenPageInNewWindow)->isEnabled());
    m_windows->setActiveWindow(WindowId);
    QVERIFY(m_bar->OpenCommandsMenu()->FindCommand(Command::OpenPageInNewWindow)->isEnabled());
}

TALIRO_TEST_MAIN(AddressBarTest)
#include "tst_addressbar.moc"
