#pragma once

#include "content/mail/RegMail.h"

#include <QString>

// The maker's mail relays: the list of relay accounts, fetched once per
// process over HTTPS as a feed whose items are enciphered with the relay
// key, and mail sent through one of them.
namespace TalServer {

// The settings of the relay list, each with its built-in default: the server
// (text 11508), the list's path on it (text 11510) and the relay key.
QString RelaySettingsKey();
QString RelayServer();
QString RelayListPath();
QString RelayKey();

// Fills `account` with one account of the relay list, picked at random,
// fetching the list first when this process has none yet. False, with the
// reason in `error` when given, when there is no account to pick.
bool FetchRelayAccount(RegMail &account, QString *error = nullptr);

// Mails the body with the subject through the account, or through one from
// FetchRelayAccount when none is given. 0 when the server took the mail, 1
// otherwise (the reason in `error` when given). Blocks: worker threads only.
int SendMailThroughRelay(const QString &body, const QString &subject, const RegMail *account = nullptr,
                         QString *error = nullptr);

} // namespace TalServer
