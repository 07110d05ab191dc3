#include "transfer/TransferMaker.h"

namespace TransferMaker {

namespace {

Maker g_engine;
Maker g_http;
Maker g_ftp;

} // namespace

void SetEngineMaker(Maker maker)
{
    g_engine = std::move(maker);
}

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
    if (g_engine) {
        if (CTalOperation *taken = g_engine(request))
            return taken;
    }
    return g_http ? g_http(request) : nullptr;
}

} // namespace TransferMaker
