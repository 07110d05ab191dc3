#include "transfer/CProgressObj.h"

QString CProgressObj::SiteText() const
{
    return host.startsWith(QLatin1String("www.")) ? host.mid(4) : host;
}
