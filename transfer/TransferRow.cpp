#include "transfer/TransferRow.h"

QString TransferRow::SiteText() const
{
    return host.startsWith(QLatin1String("www.")) ? host.mid(4) : host;
}
