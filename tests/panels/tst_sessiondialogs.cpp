/*
 * Checks the startup prompt and the session properties dialog against session files written into a
 * fresh test home. The properties tests write a file, let the dialog read it with Prepare(),
 * change or open its pages, and then look at the saved file or at the requests made. Opening is
 * watched from two sides: OpeningOwner keeps the requests made to the owner of the web windows,
 * while OpenRecorder shows that none went to the main frame as a message.
 */
#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/messages/MainFrameMessages.h"
#include "core/records/ObjectEx.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "panels/CSessionFile.h"
#include "panels/CSessionPropertiesDlg.h"
#include "panels/CStartupPromptDlg.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/StandInWebWindows.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QFile>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using WinMsgCom::TalUrl;

namespace {

TalUrl Page(const QString &label, const QString &href, const QString &domain)
{
    TalUrl page;
    page.SetLabel(label);
    page.SetHref(href);
    page.SetDomain(domain);
    // A count that no dialog shows, so a test can tell whether saving kept it.
    page.SetHits(7);
    return page;
}

QStringList Column(QTreeWidget *list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.append(list->topLevelItem(i)->text(column));
    return texts;
}

// A main frame that keeps the addresses it is asked to open.
class OpenRecorder : public MessageRecorder
{
public:
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        // A message with a non-zero lParam is taken to carry a text record that now belongs to
        // this window: the text is copied out and the record released.
        if (auto *text = reinterpret_cast<ObjectWrapperEx::CStringEx *>(lParam)) {
            opened.append(text->GetString());
            text->Release();
        }
        // The base class gets 0 in place of the record, which is already released.
        return MessageRecorder::messageProc(msg, wParam, 0);
    }
    QStringList opened;
};

// The web windows' owner: keeps what it is asked to open, and refuses from
// the refusal on.
struct OpeningOwner : StandInWebWindows
{
    bool open(const OpenAddressRequest &request) override
    {
        // Kept before the answer is worked out, so a refused request is in the list too. With
        // refuseFrom at 1 the first request makes the size 1, and 1 < 1 refuses it.
        requests.append(request);
        return requests.size() < refuseFrom;
    }
    QList<OpenAddressRequest> requests;
    // High enough that no request is refused unless a test lowers it.
    qsizetype refuseFrom = 100;
};

} // namespace

// Each test starts in an empty home of its own and writes the session files it needs.
class SessionDialogsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void previousSessionOfferedOnlyWithDefaultTal();
    void promptChoices();
    void propertiesRoundTrip();
    void propertiesUnchangedLeaveTheFile();
    void propertiesOpenWebAndFileAddressesInOrder();

private:
    // Valid only between init() and cleanup(), while the home exists.
    QString SessionPath() const { return m_home->path() + QStringLiteral("/s.tal"); }
    void WriteSession();

    std::unique_ptr<TestHome> m_home;
};

void SessionDialogsTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
}

void SessionDialogsTest::cleanup()
{
    m_home.reset();
}

void SessionDialogsTest::WriteSession()
{
    CSessionFile session;
    session.AddUrl(Page(QStringLiteral("A"), QStringLiteral("http://a.example/"), QStringLiteral("a.example")));
    session.AddUrl(Page(QStringLiteral("B"), QStringLiteral("http://b.example/"), QStringLiteral("b.example")));
    session.AddUrl(Page(QStringLiteral("C"), QStringLiteral("http://c.example/"), QStringLiteral("c.example")));
    QVERIFY(session.Save(SessionPath()));
}

void SessionDialogsTest::previousSessionOfferedOnlyWithDefaultTal()
{
    const QString previous = CSessionFile::GetDefaultSessionPath();
    // The first half needs the previous session to be missing, whatever was there before.
    QFile::remove(previous);
    {
        // This prompt lives in its own block and sees no file; the state with a file is checked on
        // a new prompt made after the save.
        CStartupPromptDlg prompt;
        QVERIFY(!prompt.Choice(2)->isEnabled());
        QVERIFY(prompt.Choice(0)->isChecked());
        QCOMPARE(prompt.GetChoice(), 0);
    }
    QVERIFY(!CStartupPromptDlg::ShouldPrompt(false));
    CSessionFile session;
    session.AddUrl(Page(QStringLiteral("A"), QStringLiteral("http://a.example/"), {}));
    QVERIFY(session.Save(previous));
    CStartupPromptDlg prompt;
    QVERIFY(prompt.Choice(2)->isEnabled());
    // The file alone is not enough: the argument true rules the prompt out, and so does the
    // environment variable below.
    QVERIFY(!CStartupPromptDlg::ShouldPrompt(true));
    qputenv("TALIRO_NO_STARTUP_PROMPT", "1");
    QVERIFY(!CStartupPromptDlg::ShouldPrompt(false));
    // Taken back at once, since it would hold for the whole process and also spoil the next check.
    qunsetenv("TALIRO_NO_STARTUP_PROMPT");
    QVERIFY(CStartupPromptDlg::ShouldPrompt(false));
}

void SessionDialogsTest::promptChoices()
{
    CStartupPromptDlg prompt;
    prompt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prompt));
    // Choice 0 is checked at the start, so it comes last and each click changes something. Choice
    // 2 is left out because it needs a previous session.
    for (int choice : {3, 1, 0}) {
        // A radio button reacts only on its mark and text, and the middle of a wide one may lie
        // beyond both, so the click goes near the left edge.
        QTest::mouseClick(prompt.Choice(choice), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(prompt.GetChoice(), choice);
    }
    QVERIFY(!prompt.IsDoNotPrompt());
}

void SessionDialogsTest::propertiesRoundTrip()
{
    WriteSession();
    CSessionPropertiesDlg dialog;
    QVERIFY(dialog.Prepare(SessionPath()));
    // The file's order, kept by a save (a new page goes first).
    QCOMPARE(Column(dialog.List(), 0), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    dialog.AddPage(QStringLiteral("D"), QStringLiteral("http://d.example/"));
    // With D added in front the rows are D, A, B, C, so row 2 is B and row 3, selected below, is
    // C.
    dialog.ModifyPage(dialog.List()->topLevelItem(2), QStringLiteral("B2"), QStringLiteral("http://b2.example/"));
    dialog.List()->clearSelection();
    dialog.List()->topLevelItem(3)->setSelected(true);
    // False asks for the selected pages only.
    QCOMPARE(dialog.Addresses(false), QStringList{QStringLiteral("http://c.example/")});
    dialog.RemoveSelected();
    QVERIFY(dialog.IsModified());
    QVERIFY(dialog.SavePages());

    CSessionFile saved;
    QVERIFY(saved.Open(SessionPath()));
    QStringList labels;
    for (const TalUrl &page : saved.GetUrlList().GetList())
        labels.append(page.GetLabel());
    QCOMPARE(labels, (QStringList{QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("B2")}));
    // Pages keep what the dialog does not show.
    const TalUrl &kept = *std::next(saved.GetUrlList().GetList().begin());
    QCOMPARE(kept.GetDomain(), QStringLiteral("a.example"));
    QCOMPARE(kept.GetHits(), 7);
    // B2 has a new address, so the domain of the old one must not stay with it.
    QCOMPARE(saved.GetUrlList().GetList().back().GetDomain(), QString());
    QCOMPARE(saved.GetUrlList().GetList().front().GetDomain(), QString());
}

void SessionDialogsTest::propertiesUnchangedLeaveTheFile()
{
    WriteSession();
    const QDateTime before = QFileInfo(SessionPath()).lastModified();
    // A save without changes must not write at all: the file is read-only, and its time is
    // compared afterwards.
    QFile::setPermissions(SessionPath(), QFile::ReadOwner);
    CSessionPropertiesDlg dialog;
    QVERIFY(dialog.Prepare(SessionPath()));
    QVERIFY(dialog.SavePages());
    QCOMPARE(QFileInfo(SessionPath()).lastModified(), before);

    // A write that fails is said, and the dialog stays.
    QStringList boxes;
    // The hook answers in place of the box, which would otherwise wait for a person.
    CMessageBox::SetAnswerHook([&boxes](const QString &text, int) {
        boxes.append(text);
        return IDOK;
    });
    dialog.AddPage(QStringLiteral("D"), QStringLiteral("http://d.example/"));
    QVERIFY(QFile::remove(SessionPath()));
    // A directory under the file's name makes the write fail whatever the permissions are.
    QVERIFY(QDir().mkdir(SessionPath()));
    QVERIFY(!dialog.SavePages());
    // The hook refers to the local list, so it is removed before that list goes.
    CMessageBox::SetAnswerHook(nullptr);
    QCOMPARE(boxes.size(), 1);
}

void SessionDialogsTest::propertiesOpenWebAndFileAddressesInOrder()
{
    CSessionFile session;
    session.AddUrl(Page(QStringLiteral("A"), QStringLiteral("http://a.example/"), {}));
    // A script address in the middle must be passed over without ending the run, so F still
    // follows A.
    session.AddUrl(Page(QStringLiteral("S"), QStringLiteral("javascript:alert(1)"), {}));
    session.AddUrl(Page(QStringLiteral("F"), QStringLiteral("file:///tmp/f.html"), {}));
    QVERIFY(session.Save(SessionPath()));
    OpenRecorder frame;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, frame.handle());
    OpeningOwner owner;
    CSessionPropertiesDlg dialog;
    QVERIFY(dialog.Prepare(SessionPath()));
    // True takes all pages; nothing is selected here.
    dialog.OpenPages(true);
    const QList<OpenAddressRequest> opened{
        {QStringLiteral("http://a.example/"), AddressKind::Unclassified, OpenTarget::NewWindow},
        {QStringLiteral("file:///tmp/f.html"), AddressKind::Unclassified, OpenTarget::NewWindow}};
    QCOMPARE(owner.requests, opened);
    QCOMPARE(owner.requests.size(), 2);

    // A refused page (the window limit) ends the run.
    owner.requests.clear();
    owner.refuseFrom = 1;
    dialog.OpenPages(true);
    // The refused request itself is listed, and the file address after it is never asked for.
    QCOMPARE(owner.requests, opened.mid(0, 1));
    // Lets any posted message arrive first, so that the empty frame below proves something.
    QCoreApplication::processEvents();
    // Cleared while the frame still exists, so the place never points to a window that is gone.
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, frame.handle());
    // Nothing went by message.
    QVERIFY(frame.opened.isEmpty());
    QCOMPARE(frame.count(Message::MainFrame::OpenRequest), 0);
}

TALIRO_TEST_MAIN(SessionDialogsTest)
#include "tst_sessiondialogs.moc"
