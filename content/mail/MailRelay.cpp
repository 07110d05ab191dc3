/*
 * Sends a mail through a relay account, either one given by the caller or one picked at random
 * from a list fetched over HTTPS. The list is a feed whose item descriptions are enciphered
 * accounts; they are deciphered once and kept for the rest of the process behind a mutex.
 * SendMailThroughRelay then sets up a CSmtpClient from the account and runs Connect, Send and
 * Disconnect on the calling thread. Server, path and key of the list come from the registry
 * settings.
 */
#include "content/mail/MailRelay.h"

#include "content/mail/CSmtpClient.h"
#include "core/net/DownloadUrlToFile.h"
#include "core/security/CCryptoInterface.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/feeds/FeedText.h"
#include "core/text/TextIds.h"
#include "platform/Registry.h"

#include <QList>
#include <QMutex>
#include <QRandomGenerator>
#include <QUrl>

namespace TalServer {

namespace {

// The key agreed with the publisher of the relay list.
const char BuiltInRelayKey[] = "{5C1E7A93-2B4D-4F60-A18-9D3E-C47B-0E62F5A8B19D}";
const char Mailer[] = "Moravel Taliro Pro";

// Callers may pass a null error when they do not need the reason.
void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The list's server as an HTTPS address: a bare host name gets the scheme,
// any other scheme is refused.
QString SecureServer(const QString &server)
{
    const QString trimmed = server.trimmed();
    if (!trimmed.contains(QLatin1String("://")))
        return QStringLiteral("https://") + trimmed;
    // An empty result marks a refused address; FillRelayAccounts turns it into an error before
    // anything is fetched.
    return QUrl(trimmed).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? trimmed : QString();
}

// Appends to accounts only after the cipher library, the address, the download and the channel
// have all worked, so an early failure leaves the list as it was.
bool FillRelayAccounts(QList<RegMail> &accounts, QString *error)
{
    CCryptoInterface crypto;
    if (!crypto.Init(CCryptoInterface::libraryPath())) {
        SetError(error, QStringLiteral("The cipher library could not be loaded: ") + crypto.errorText());
        return false;
    }
    const QString server = SecureServer(RelayServer());
    if (server.isEmpty()) {
        SetError(error, QStringLiteral("The relay list is fetched over HTTPS only."));
        return false;
    }
    QString text;
    const int result = DownloadUrlToFile(server, RelayListPath(), QString(), QString(), text);
    if (result != DownloadDone) {
        SetError(error, QStringLiteral("The relay list could not be fetched (%1).").arg(result));
        return false;
    }
    const QString channel = FeedText::ChannelText(text);
    if (channel.isEmpty()) {
        SetError(error, QStringLiteral("The relay list could not be read."));
        return false;
    }
    // Items are read here rather than by the feed reader, which shortens
    // long descriptions for display; an enciphered account must stay whole.
    const QString key = RelayKey();
    // An item that cannot be deciphered with the key is skipped and the rest still count; only a
    // list without one readable account is a failure.
    FeedText::TakeElements(channel, u"item", [&](const QString &item) {
        QString rest = item;
        QString description = FeedText::ExtractElement(rest, u"description");
        FeedText::StripMarkup(description);
        QString plain;
        if (!crypto.DecipherText(description, key, CCryptoInterface::Decipher, plain))
            return;
        RegMail account;
        account.Read(plain);
        accounts.append(account);
    });
    if (accounts.isEmpty())
        SetError(error, QStringLiteral("The relay list holds no account this program can read."));
    return !accounts.isEmpty();
}

} // namespace

QString RelaySettingsKey()
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Moravel\\Taliro Pro\\Mail");
}

QString RelayServer()
{
    return Platform::Registry::text(RelaySettingsKey(), QStringLiteral("RelayServer"),
                                    GetLangString(Text::RelayListServer));
}

QString RelayListPath()
{
    return Platform::Registry::text(RelaySettingsKey(), QStringLiteral("RelayPath"), GetLangString(Text::RelayListPath));
}

QString RelayKey()
{
    return Platform::Registry::text(RelaySettingsKey(), QStringLiteral("RelayKey"), QString::fromLatin1(BuiltInRelayKey));
}

bool FetchRelayAccount(RegMail &account, QString *error)
{
    // Two mails at once fetch the list only once.
    static QMutex mutex;
    // Filled once and never emptied, so later changes to the registry settings have no effect
    // until the program restarts. After a failed fetch it is still empty, and the next call tries
    // again.
    static QList<RegMail> accounts;
    // Held during the download too, so a second mail waits for it and then finds the list filled.
    QMutexLocker lock(&mutex);
    if (accounts.isEmpty() && !FillRelayAccounts(accounts, error))
        return false;
    // bounded(n) gives 0 to n - 1, so three accounts give index 0, 1 or 2. The list cannot be
    // empty here, and the copy is made while the lock is held.
    account.Copy(accounts.at(QRandomGenerator::global()->bounded(int(accounts.size()))));
    return true;
}

// Returns 0 when the server took the message and 1 otherwise, with the reason in error. A null
// account means one from the relay list.
int SendMailThroughRelay(const QString &body, const QString &subject, const RegMail *account, QString *error)
{
    RegMail fetched;
    if (!account) {
        if (!FetchRelayAccount(fetched, error))
            return 1;
        account = &fetched;
    }
    // Checked before the cast to quint16, which would turn 65561 into 25. Port 0 passes and lets
    // the client choose its default.
    if (account->GetPort() < 0 || account->GetPort() > 65535) {
        SetError(error, QStringLiteral("The relay account's port is not valid."));
        return 1;
    }
    CSmtpClient client;
    // Must come before Connect, which chooses the default port and the kind of handshake by it.
    // Any setting other than ImplicitTls means STARTTLS.
    client.SetSecurity(account->GetSecurity() == RegMail::ImplicitTls ? CSmtpClient::ImplicitTls
                                                                       : CSmtpClient::StartTls);
    if (!client.Connect(account->GetServer().toUtf8(), quint16(account->GetPort()))) {
        SetError(error, client.GetLastError());
        return 1;
    }
    client.SetFrom(account->GetUserName().toUtf8());
    client.SetSender(account->GetSender().toUtf8());
    client.SetMailer(Mailer);
    client.SetUserName(account->GetUserName().toUtf8());
    client.SetPassword(account->GetPassword().toUtf8());
    // The empty name makes the entry "<address>". An empty receiver adds nothing, and Send then
    // fails for want of a recipient.
    client.AddTo(account->GetReceiver().toUtf8(), QByteArray(), true);
    client.SetSubject(subject.toUtf8());
    client.SetBody(body.toUtf8());
    const bool sent = client.Send();
    // Read before Disconnect, because a failing QUIT would overwrite the client's error text.
    if (!sent)
        SetError(error, client.GetLastError());
    client.Disconnect();
    return sent ? 0 : 1;
}

} // namespace TalServer
