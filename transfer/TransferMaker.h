#pragma once

#include "core/records/TalLogin.h"

#include <QString>

#include <functional>

class CTalOperation;
class QUrl;

// Makes the transfer for an address the user asked to download (New
// Download, a saved target, a restart): HTTP addresses go to our own client,
// FTP addresses to our FTP transfers (an upload when restarting one).
// Downloads a page began run through the web engine instead.
namespace TransferMaker {

struct Request
{
    QString url;
    // The folder the file goes to and its name there.
    QString folder;
    QString name;
    bool ftp = false;
    // FTP only: the local file goes up to the address.
    bool upload = false;
    bool openWhenDone = false;
    // The user agreed already to replace a file of that name.
    bool overwrite = false;
    QString userName;
    QString password;
};

// Answers the transfer, or null when no maker takes the request.
using Maker = std::function<CTalOperation *(const Request &request)>;

// Null when the address is of no kind a maker takes, or the user called
// off the login an FTP address needs. Without an HTTP maker, HTTP addresses
// go to the program's own client.
CTalOperation *Make(const Request &request, const Maker &httpMaker = {});

// The login for an FTP address ("ftp:", "ftps:" implicit TLS or
// "ftp-authssl:" explicit TLS): its host, port and user (anonymous without
// one). A password not given is taken from the stored login of that host
// and user, or asked for; false when the address names no server or the
// user called the login off.
bool FtpLoginFor(const QUrl &url, const QString &userName, const QString &password,
                 WinMsgCom::TalProperties::FtpLogin &login);

} // namespace TransferMaker
