#pragma once

#include <QString>

#include <functional>

class CTalOperation;

// Makes the transfer for an address the user asked to download (New
// Download, a saved target, a restart): HTTP addresses go to our own client,
// FTP addresses to the FTP maker, which the FTP transfers set once they are
// built. Downloads a page began run through the web engine instead.
namespace TransferMaker {

struct Request
{
    QString url;
    // The folder the file goes to and its name there.
    QString folder;
    QString name;
    bool ftp = false;
    bool openWhenDone = false;
    // The user agreed already to replace a file of that name.
    bool overwrite = false;
    QString userName;
    QString password;
};

// Answers the transfer, or null when no maker takes the request. Without an
// HTTP maker, HTTP addresses go to the program's own client.
using Maker = std::function<CTalOperation *(const Request &request)>;
void SetHttpMaker(Maker maker);
void SetFtpMaker(Maker maker);
bool CanMakeFtp();

// Null when the address is of no kind a maker takes.
CTalOperation *Make(const Request &request);

} // namespace TransferMaker
