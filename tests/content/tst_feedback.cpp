/*
 * Tests the feedback dialog and the relay mailing behind it against two local servers: a TLS web
 * server that hands out an enciphered list of relay accounts, and a mail server that keeps the
 * mails it accepts. initTestCase points the relay settings at the web server and installs a hook
 * that gathers message box texts in m_boxes instead of opening boxes. A list that was fetched with
 * success is kept for later mails, so the order of the slots matters: failing fetches come first,
 * then a test that loads three accounts, then the tests that use them. Mails and requests add up
 * over the whole run, so the checks compare with earlier counts.
 */
#include "content/mail/CFeedbackDlg.h"
#include "content/mail/MailRelay.h"
#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/program/CRegistry.h"
#include "core/security/CCryptoInterface.h"
#include "core/security/CipherSettings.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "platform/Registry.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/LocalSmtpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestCertificates.h"
#include "tests/common/TestProgram.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using TalServer::RegMail;
using namespace Qt::StringLiterals;

class FeedbackTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void subjectLine_data();
    void subjectLine();
    void relayRecordReader_data();
    void relayRecordReader();
    // Has to run before any test that loads a usable list. Once accounts are held, a mail no
    // longer fetches the list, and the failures provoked here would not occur.
    void unusableRelayListsSendNothing();
    void feedbackArrivesByteExact();
    // Sends with the accounts that feedbackArrivesByteExact loaded, so it cannot run without that
    // test before it.
    void successiveMailsUseEveryAccount();
    void rejectedLoginIsReported();
    void shortMessageIsNotSent();

private:
    QByteArray relayList(const QString &key, int accounts);
    void fillDialog(CFeedbackDlg &dialog, int subject, const QString &email, const QString &message) const;

    TestCertificates m_certificates;
    LocalHttpServer m_relayServer;
    LocalSmtpServer m_mailServer;
    CCryptoInterface m_crypto;
    // The key stored in the RelayKey setting. A list enciphered with another key yields no
    // account.
    QString m_relayKey;
    // The texts of the message boxes answered since the last init(), oldest first.
    QStringList m_boxes;
};

void FeedbackTest::initTestCase()
{
    CRegistry::LoadPaths();
    QVERIFY(Databases().InitDatabases());
    // The certificates come first because both servers below are started with them.
    QVERIFY2(m_certificates.make(), qPrintable(m_certificates.errorText()));
    QVERIFY(m_relayServer.startTls(m_certificates.certificate(), m_certificates.key()));
    QVERIFY2(m_mailServer.start(LocalSmtpServer::StartTls, m_certificates.certificateFile(), m_certificates.keyFile()),
             qPrintable(m_mailServer.errorText()));
    QVERIFY2(m_crypto.Init(CCryptoInterface::libraryPath()), qPrintable(m_crypto.errorText()));
    m_relayKey = CipherSettings::makeKey();
    // The relay list and the mail server are trusted through the CA setting only.
    qputenv("TALIRO_CA_FILE", QFile::encodeName(m_certificates.caFile()));
    const QString key = TalServer::RelaySettingsKey();
    // The setting needs the port the server listens on, so it is written only after the server has
    // started.
    QVERIFY(Platform::Registry::setText(key, QStringLiteral("RelayServer"),
                                        QStringLiteral("127.0.0.1:%1").arg(m_relayServer.port())));
    QVERIFY(Platform::Registry::setText(key, QStringLiteral("RelayPath"), QStringLiteral("/relay.xml")));
    QVERIFY(Platform::Registry::setText(key, QStringLiteral("RelayKey"), m_relayKey));
    // Answering IDOK at once keeps a box from waiting for a user. The hook captures this object,
    // so cleanupTestCase has to remove it.
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes.append(text);
        return IDOK;
    });
}

void FeedbackTest::cleanupTestCase()
{
    // The hook refers to this test object and must not stay installed once the object is gone.
    CMessageBox::SetAnswerHook(nullptr);
    qunsetenv("TALIRO_CA_FILE");
}

void FeedbackTest::init()
{
    // This slot hides the init() of the base class, so the base version has to be called by name.
    TaliroTestCase::init();
    m_boxes.clear();
    // rejectedLoginIsReported switches rejection on and does not switch it back; this line does
    // that for the test that follows.
    m_mailServer.setRejectLogins(false);
}

// A feed whose items are relay accounts enciphered with the key, all on the local mail server.
QByteArray FeedbackTest::relayList(const QString &key, int accounts)
{
    // The feed opens with the three bytes of a UTF-8 byte order mark, so the list reader has to
    // cope with one before the XML declaration.
    QByteArray feed = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>Relays</title>\n";
    for (int i = 1; i <= accounts; ++i) {
        // The attribute is spelled "reciever" because that is the name the record reader looks
        // for; the correct spelling would leave the receiver empty. The account number appears in
        // the user name, sender and receiver, so a received mail shows which account sent it.
        const QString account = QStringLiteral("<relay username=\"relay-user-%1\" password=\"%2\" "
                                               "sender=\"relay%1@maker.example\" reciever=\"feedback%1@maker.example\" "
                                               "server=\"127.0.0.1\" port=\"%3\"/>")
                                    .arg(i)
                                    .arg(QString::fromLatin1(LocalSmtpServer::password()))
                                    .arg(m_mailServer.port());
        // Only the description is enciphered, as one whole relay record. The title stays a plain
        // number.
        feed += "<item><title>" + QByteArray::number(i) + "</title><description>"
                + m_crypto.EncipherText(account, key).toLatin1()
                + "</description></item>\n";
    }
    return feed + "</channel></rss>\n";
}

void FeedbackTest::fillDialog(CFeedbackDlg &dialog, int subject, const QString &email, const QString &message) const
{
    // The casts are unchecked, so each id has to belong to a control of exactly that type.
    static_cast<QComboBox *>(dialog.GetDlgItem(CFeedbackDlg::IDC_SUBJECT))->setCurrentIndex(subject);
    static_cast<QLineEdit *>(dialog.GetDlgItem(CFeedbackDlg::IDC_EMAIL))->setText(email);
    static_cast<QPlainTextEdit *>(dialog.GetDlgItem(CFeedbackDlg::IDC_MESSAGE))->setPlainText(message);
}

void FeedbackTest::subjectLine_data()
{
    QTest::addColumn<int>("subject");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("expected");
    QTest::newRow("general comments") << 0 << u"me@user.example"_s
                                      << u"<feedback subj=\"general_comments\" email=\"me@user.example\" date=\"1700000000\"/>"_s;
    QTest::newRow("bugs report") << 1 << u"me@user.example"_s
                                 << u"<feedback subj=\"bugs_report\" email=\"me@user.example\" date=\"1700000000\"/>"_s;
    QTest::newRow("feature requests") << 2 << u""_s
                                      << u"<feedback subj=\"feature_requests\" email=\"\" date=\"1700000000\"/>"_s;
    // Subjects run from 0 to 2. A number outside them, such as 7, falls back to general_comments.
    QTest::newRow("unknown subject") << 7 << u""_s << u"<feedback subj=\"general_comments\" email=\"\" date=\"1700000000\"/>"_s;
    // The typed quotes come out as &quot;, so the whole input stays inside the email attribute and
    // the line still has a single subj.
    QTest::newRow("a quote cannot add attributes")
        << 0 << u"a\" subj=\"x"_s << u"<feedback subj=\"general_comments\" email=\"a&quot; subj=&quot;x\" date=\"1700000000\"/>"_s;
}

void FeedbackTest::subjectLine()
{
    QFETCH(int, subject);
    QFETCH(QString, email);
    QFETCH(QString, expected);
    // The time is passed in, so the date attribute is the same on every run.
    QCOMPARE(CFeedbackDlg::SubjectLine(subject, email, 1700000000), expected);
}

void FeedbackTest::relayRecordReader_data()
{
    QTest::addColumn<QString>("line");
    // The order is user name, password, sender, receiver, server, and relayRecordReader builds its
    // list in the same order.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("security");
    // Entities in values are decoded, so p&amp;q is read as p&q. Port 587 with no security
    // attribute means STARTTLS.
    QTest::newRow("all fields")
        << u"<relay username=\"u\" password=\"p&amp;q\" sender=\"s@x\" reciever=\"r@x\" server=\"mail.x\" port=\"587\"/>"_s
        << QStringList{u"u"_s, u"p&q"_s, u"s@x"_s, u"r@x"_s, u"mail.x"_s} << 587 << int(RegMail::StartTls);
    // An absent port reads as 0, and the security is then STARTTLS as well.
    QTest::newRow("missing fields are empty") << u"<relay server=\"mail.x\"/>"_s << QStringList{u""_s, u""_s, u""_s, u""_s, u"mail.x"_s}
                                              << 0 << int(RegMail::StartTls);
    QTest::newRow("port 465 is TLS from the start") << u"<relay server=\"m\" port=\"465\"/>"_s
                                                    << QStringList{u""_s, u""_s, u""_s, u""_s, u"m"_s} << 465 << int(RegMail::ImplicitTls);
    // A security attribute overrides what the port implies: 2525 alone would give STARTTLS.
    QTest::newRow("security given") << u"<relay server=\"m\" port=\"2525\" security=\"tls\"/>"_s
                                    << QStringList{u""_s, u""_s, u""_s, u""_s, u"m"_s} << 2525 << int(RegMail::ImplicitTls);
    // The number is read up to the first character that is not a digit, so "25x" gives 25 and not
    // 0.
    QTest::newRow("port leading digits") << u"<relay port=\"25x\" username=\"a\"/>"_s << QStringList{u"a"_s, u""_s, u""_s, u""_s, u""_s}
                                         << 25 << int(RegMail::StartTls);
    // The sender's value decodes to server="evil". A reader that merely searched the line for
    // server= would find that text first.
    QTest::newRow("a name inside a value is not the attribute")
        << u"<relay sender=\"server=&quot;evil&quot;\" server=\"good\"/>"_s
        << QStringList{u""_s, u""_s, u"server=\"evil\""_s, u""_s, u"good"_s} << 0 << int(RegMail::StartTls);
}

void FeedbackTest::relayRecordReader()
{
    QFETCH(QString, line);
    QFETCH(QStringList, texts);
    QFETCH(int, port);
    QFETCH(int, security);
    RegMail account;
    // Read has to overwrite every field, also those the line does not name. The row without a
    // server attribute expects an empty server, which fails if "left over" survives.
    account.SetServer(QStringLiteral("left over"));
    QVERIFY(account.Read(line));
    QCOMPARE((QStringList{account.GetUserName(), account.GetPassword(), account.GetSender(), account.GetReceiver(),
                          account.GetServer()}),
             texts);
    QCOMPARE(account.GetPort(), port);
    QCOMPARE(int(account.GetSecurity()), security);
    // The copy constructor is checked on one text and one number.
    RegMail copy(account);
    QCOMPARE(copy.GetServer(), account.GetServer());
    QCOMPARE(copy.GetPort(), port);
}

// Each failed fetch leaves the list empty, so the next mail fetches again.
void FeedbackTest::unusableRelayListsSendNothing()
{
    QString error;
    // This list is well formed and arrives with status 200, but it is enciphered with a fresh key
    // and not the one in the settings, so no account can be read from it.
    m_relayServer.setResponse("/relay.xml", 200, relayList(CipherSettings::makeKey(), 2));
    // SendMailThroughRelay answers 1 when it fails and 0 when the mail was accepted; the reason
    // goes into error.
    QCOMPARE(TalServer::SendMailThroughRelay(QStringLiteral("body"), QStringLiteral("subject"), nullptr, &error), 1);
    QVERIFY2(error.contains(QLatin1String("no account")), qPrintable(error));

    // The body is a usable list this time, so only the status 404 can be the cause of the failure.
    m_relayServer.setResponse("/relay.xml", 404, relayList(m_relayKey, 2));
    QCOMPARE(TalServer::SendMailThroughRelay(QStringLiteral("body"), QStringLiteral("subject"), nullptr, &error), 1);
    QVERIFY2(error.contains(QLatin1String("404")), qPrintable(error));
    // Two mails made two requests, so the first failure was not remembered as a list.
    QCOMPARE(m_relayServer.requestsFor("/relay.xml").size(), 2);

    // A plain HTTP server for the list is never asked.
    const QString key = TalServer::RelaySettingsKey();
    const QString server = Platform::Registry::text(key, QStringLiteral("RelayServer"));
    QVERIFY(Platform::Registry::setText(key, QStringLiteral("RelayServer"), QStringLiteral("http://") + server));
    m_relayServer.setResponse("/relay.xml", 200, relayList(m_relayKey, 2));
    // The result is stored and the setting restored before anything is compared. A failing
    // QCOMPARE leaves the function at once and would otherwise leave the changed address to the
    // tests after it.
    const int plain = TalServer::SendMailThroughRelay(QStringLiteral("body"), QStringLiteral("subject"), nullptr, &error);
    QVERIFY(Platform::Registry::setText(key, QStringLiteral("RelayServer"), server));
    QCOMPARE(plain, 1);
    // The count is still 2, so the third attempt failed without sending a request, although a
    // usable list was waiting.
    QCOMPARE(m_relayServer.requestsFor("/relay.xml").size(), 2);
    QVERIFY(m_mailServer.mails().isEmpty());
}

void FeedbackTest::feedbackArrivesByteExact()
{
    // This list stays loaded for the tests that follow, with accounts 1 to 3.
    m_relayServer.setResponse("/relay.xml", 200, relayList(m_relayKey, 3));
    const qsizetype before = m_mailServer.mails().size();
    QWidget frame;
    CFeedbackDlg *dialog = CFeedbackDlg::ShowFeedback(&frame);
    QVERIFY(dialog->isVisible());
    QCOMPARE(static_cast<QComboBox *>(dialog->GetDlgItem(CFeedbackDlg::IDC_SUBJECT))->count(), 3);
    // The blanks around the address and message have to be trimmed. The line with a lone dot is
    // the hard case: SMTP ends a mail with such a line, so it must be escaped on the way and
    // arrive as a single dot.
    fillDialog(*dialog, CFeedbackDlg::BugsReport, QStringLiteral("  me@user.example "),
               QStringLiteral("  Hello\n.\nBye  "));
    // start and the end taken after the thank-you enclose the sending, so both times in the mail
    // have to lie between them.
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    QTest::mouseClick(dialog->GetDlgItem(1), Qt::LeftButton);
    // The dialog hides on the click itself; the outcome comes later as a message box.
    QVERIFY(!dialog->isVisible());
    // The thank-you follows the server's acceptance.
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1, 30000);
    QCOMPARE(m_boxes.first(), GetLangString(Text::FeedbackSent));
    const qint64 end = QDateTime::currentSecsSinceEpoch();

    QCOMPARE(m_mailServer.mails().size(), before + 1);
    const LocalSmtpServer::Mail mail = m_mailServer.mails().last();
    // Any of the three accounts may have been used, so its number is taken from the login. The
    // sender and recipient then have to carry the same number, which shows that the fields of
    // different accounts are not mixed.
    const QRegularExpressionMatch login = QRegularExpression(QStringLiteral("^relay-user-([123])$"))
                                              .match(QString::fromLatin1(mail.login));
    QVERIFY2(login.hasMatch(), mail.login.constData());
    const QByteArray n = login.captured(1).toLatin1();
    QCOMPARE(mail.sender, "relay" + n + "@maker.example");
    QCOMPARE(mail.recipients, QList<QByteArray>{"feedback" + n + "@maker.example"});

    // The first group takes the time of the Date header without its zone, the second the digits of
    // the date attribute in the subject. The \r\n alternative lets the match run across header
    // lines.
    const QRegularExpressionMatch times =
        QRegularExpression(QStringLiteral("^Date: (.*) \\+0000\r\n(?:.|\r\n)*date=\"(\\d+)\""))
            .match(QString::fromLatin1(mail.content));
    QVERIFY(times.hasMatch());
    // The header uses English day and month names, so it is read with the C locale and not that of
    // the machine.
    const QDateTime sent = QLocale::c().toDateTime(times.captured(1), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    QVERIFY(sent.isValid());
    // The parsed value carries no zone and would count as local time. Building it again as UTC
    // fits the +0000 that the pattern requires.
    const qint64 sentSeconds = QDateTime(sent.date(), sent.time(), Qt::UTC).toSecsSinceEpoch();
    QVERIFY(sentSeconds >= start && sentSeconds <= end);
    const qint64 stamp = times.captured(2).toLongLong();
    QVERIFY(stamp >= start && stamp <= end);
    // The whole mail is compared, with the two times filled in from the mail itself since their
    // range was checked above. The message "  Hello\n.\nBye  " has become "Hello\r\n.\r\nBye\r\n":
    // trimmed, with CRLF line ends and one at the close.
    QCOMPARE(mail.content, "Date: " + times.captured(1).toLatin1() + " +0000\r\n"
                               "From: relay-user-" + n + "\r\n"
                               "To: <feedback" + n + "@maker.example>\r\n"
                               "Subject: <feedback subj=\"bugs_report\" email=\"me@user.example\" date=\""
                               + QByteArray::number(stamp) + "\"/>\r\n"
                               "X-Mailer: Moravel Taliro Pro\r\n"
                               "MIME-Version: 1.0\r\n"
                               "Content-Type: text/html; charset=\"UTF-8\"\r\n"
                               "Content-Transfer-Encoding: 7bit\r\n"
                               "\r\n"
                               "Hello\r\n.\r\nBye\r\n");

    // The same window comes back with its fields as they were left.
    QCOMPARE(CFeedbackDlg::ShowFeedback(&frame), dialog);
    QVERIFY(dialog->isVisible());
    // The field still has its blanks: trimming applies to what is sent and not to what the user
    // typed.
    QCOMPARE(static_cast<QLineEdit *>(dialog->GetDlgItem(CFeedbackDlg::IDC_EMAIL))->text(),
             QStringLiteral("  me@user.example "));
    // Button 1 sends; button 2 closes the window without sending, so the number of mails does not
    // change.
    QTest::mouseClick(dialog->GetDlgItem(2), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_mailServer.mails().size(), before + 1);
}

void FeedbackTest::successiveMailsUseEveryAccount()
{
    QSet<QByteArray> logins;
    // The loop ends as soon as all three logins were seen. If the account is drawn evenly at
    // random, 60 mails miss one of them in fewer than one run in ten billion.
    for (int i = 0; i < 60 && logins.size() < 3; ++i) {
        QString error;
        // A result of 0 means the mail server has already taken the mail, so last() below is the
        // mail just sent.
        QCOMPARE(TalServer::SendMailThroughRelay(QStringLiteral("body"), QStringLiteral("subject"), nullptr, &error), 0);
        logins.insert(m_mailServer.mails().last().login);
    }
    // The three requests expected below are the two from unusableRelayListsSendNothing and the one
    // from feedbackArrivesByteExact; the mails of this loop add none.
    QCOMPARE(logins, (QSet<QByteArray>{"relay-user-1", "relay-user-2", "relay-user-3"}));
    // The list was fetched once for all of them.
    QCOMPARE(m_relayServer.requestsFor("/relay.xml").size(), 3);
}

void FeedbackTest::rejectedLoginIsReported()
{
    m_mailServer.setRejectLogins(true);
    const qsizetype before = m_mailServer.mails().size();
    CFeedbackDlg dialog;
    fillDialog(dialog, CFeedbackDlg::GeneralComments, QString(), QStringLiteral("Does this arrive?"));
    QTest::mouseClick(dialog.GetDlgItem(1), Qt::LeftButton);
    // The dialog is a local object, so this wait also keeps it alive until the result has been
    // reported.
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1, 30000);
    // The box starts with the general text and then gives the cause, so the two are checked
    // separately.
    QVERIFY2(m_boxes.first().startsWith(GetLangString(Text::FeedbackNotSent)),
             qPrintable(m_boxes.first()));
    QVERIFY2(m_boxes.first().contains(QLatin1String("refused the login")), qPrintable(m_boxes.first()));
    QCOMPARE(m_mailServer.mails().size(), before);
}

void FeedbackTest::shortMessageIsNotSent()
{
    CFeedbackDlg dialog;
    dialog.ShowDialog();
    // The message trims to "x", a single character, which is too short to send. The dialog still
    // closes and keeps the trimmed text in its record, but it reports nothing.
    fillDialog(dialog, CFeedbackDlg::GeneralComments, QStringLiteral("me@user.example"), QStringLiteral("  x \n"));
    QTest::mouseClick(dialog.GetDlgItem(1), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Record().message, QStringLiteral("x"));
    // One pass through the event loop lets a queued report arrive before the list of boxes is
    // checked.
    QCoreApplication::processEvents();
    QVERIFY(m_boxes.isEmpty());

    // The message field takes at most 1500 characters.
    static_cast<QPlainTextEdit *>(dialog.GetDlgItem(CFeedbackDlg::IDC_MESSAGE))->setPlainText(QString(1600, u'm'));
    // Text set by code is cut as typed text would be: of the 1600 characters, the first
    // MessageLimit remain.
    QCOMPARE(static_cast<QPlainTextEdit *>(dialog.GetDlgItem(CFeedbackDlg::IDC_MESSAGE))->toPlainText().size(),
             CFeedbackDlg::MessageLimit);
}

// This form of the macro creates an application object, which the dialogs need.
TALIRO_TEST_MAIN(FeedbackTest)
#include "tst_feedback.moc"
