#include "transfer/TransferMaker.h"

#include "transfer/CHttpDownload.h"

#include <memory>

namespace TransferMaker {

namespace {

Maker g_http;
Maker g_ftp;

// Our own client, for addresses no page has begun.
CTalOperation *makeHttp(const Request &request)
{
    auto download = std::make_unique<CHttpDownload>();
    if (!download->Init(request.url, request.folder, request.name))
        return nullptr;
    download->SetLogin(request.userName, request.password);
    download->SetOpenWhenDone(request.openWhenDone);
    download->SetOverwrite(request.overwrite);
    return download.release();
}

} // namespace

void SetHttpMaker(Maker maker)
{
    g_http = std::move(maker);
}

void SetFtpMaker(Maker maker)
{
    g_ftp = std::move(maker);
}

bool CanMakeFtp()
{
    return bool(g_ftp);
}

CTalOperation *Make(const Request &request)
{
    if (request.ftp)
        return g_ftp ? g_ftp(request) : nullptr;
    return g_http ? g_http(request) : makeHttp(request);
}

} // namespace TransferMaker
