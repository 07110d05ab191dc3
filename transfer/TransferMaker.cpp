/*
 * Builds the transfer object for a request and hands it to the caller, who then owns it. The
 * request's ftp flag alone picks the path: FTP requests are split into folder and name and given a
 * completed login, others go to the caller's maker or to the built-in HTTP client. Null means that
 * nothing was made, and a half-made transfer is deleted on the way out.
 */
#include "transfer/TransferMaker.h"

#include "transfer/CFtpDownload.h"
#include "transfer/CFtpLoginDlgManager.h"
#include "transfer/CFtpUpload.h"
#include "transfer/CHttpDownload.h"

#include <QDir>
#include <QUrl>

#include <memory>

namespace TransferMaker {

namespace {

// Our own client, for addresses no page has begun.
CTalOperation *makeHttp(const Request &request)
{
    // Held by a unique_ptr so that a failed Init deletes it; release passes it on only once all is
    // set.
    auto download = std::make_unique<CHttpDownload>();
    if (!download->Init(request.url, request.folder, request.name))
        return nullptr;
    download->SetLogin(request.userName, request.password);
    download->SetOpenWhenDone(request.openWhenDone);
    download->SetOverwrite(request.overwrite);
    return download.release();
}

// Our own FTP transfers: one file down into the folder under the request's
// name, or (restarting an upload) the local file up into the address's folder.
CTalOperation *makeFtp(const Request &request)
{
    const QUrl url(request.url.trimmed());
    const QString path = url.path();
    const QString name = path.section(u'/', -1);
    // An address that ends in a slash names a folder and has no file name, so it is refused before
    // any login is asked for.
    if (!url.isValid() || name.isEmpty())
        return nullptr;
    WinMsgCom::TalProperties::FtpLogin login;
    // The request's own user and password go before those written in the address, each on its own.
    const QString userName = request.userName.isEmpty() ? url.userName() : request.userName;
    const QString password = request.password.isEmpty() ? url.password() : request.password;
    if (!FtpLoginFor(url, userName, password, login))
        return nullptr;
    // "/pub/a.txt" gives "/pub"; "/a.txt" gives an empty text, which stands for the root and is
    // put as "/".
    QString remoteFolder = path.section(u'/', 0, -2);
    if (remoteFolder.isEmpty())
        remoteFolder = QStringLiteral("/");
    std::unique_ptr<CFtpOperation> operation;
    if (request.upload) {
        operation = std::make_unique<CFtpUpload>();
        // Folder and name point to the local source here, where for a download they are the
        // target; the address's file name is not used for the upload.
        const FtpItem item = CFtpUpload::ItemForPath(QDir(request.folder).filePath(request.name));
        operation->Init(login, remoteFolder, {item}, !request.overwrite);
    } else {
        operation = std::make_unique<CFtpDownload>();
        FtpItem item{.location = remoteFolder, .name = name, .localName = {}};
        item.localName = request.name.isEmpty() ? name : request.name;
        operation->Init(login, request.folder, {item}, !request.overwrite);
    }
    // An upload's file is already on this disk, so the wish to open it is dropped.
    operation->SetOpenWhenDone(request.openWhenDone && !request.upload);
    return operation.release();
}

} // namespace

bool FtpLoginFor(const QUrl &url, const QString &userName, const QString &password,
                 WinMsgCom::TalProperties::FtpLogin &login)
{
    using WinMsgCom::TalProperties::TalLogin;
    const QString scheme = url.scheme().toLower();
    const int type = scheme == QLatin1String("ftps")          ? TalLogin::Ftps
                     : scheme == QLatin1String("ftp-authssl") ? TalLogin::FtpAuthSsl
                                                              : TalLogin::Ftp;
    // Any scheme not known above was given the plain FTP type, so it is sorted out here: "http" is
    // refused, while "ftp" and an empty scheme pass. The login is still untouched at this point.
    if (url.host().isEmpty() || (type == TalLogin::Ftp && !scheme.isEmpty() && scheme != QLatin1String("ftp")))
        return false;
    // Clears what the caller's login held before, so no old field mixes with the new address.
    login.Reset();
    login.SetType(type);
    login.SetFtpHost(TalLogin::SchemeText(type) + QStringLiteral("//") + url.host());
    // A port in the address wins; otherwise the default of the chosen type is used.
    login.SetPort(quint16(url.port(TalLogin::DefaultPort(type))));
    login.SetAnonymous(userName.isEmpty());
    login.SetUsername(userName);
    login.SetPassword(password);
    login.SetAutoReconnect(false);
    return CFtpLoginDlgManager::CompletePassword(login, nullptr);
}

CTalOperation *Make(const Request &request, const Maker &httpMaker)
{
    if (request.ftp)
        return makeFtp(request);
    // A given HTTP maker has the last word: if it answers null, the built-in client is not tried.
    return httpMaker ? httpMaker(request) : makeHttp(request);
}

} // namespace TransferMaker
