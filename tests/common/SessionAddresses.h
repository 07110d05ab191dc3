#pragma once

#include "panels/CSessionFile.h"

#include <QString>
#include <QStringList>

// The addresses a session file holds, in its order; none when it cannot be read.
inline QStringList SessionAddresses(const QString &path)
{
    CSessionFile session;
    STLContainerEx::ListEx<QString> addresses;
    if (!session.Open(path) || !session.GetAddressList(addresses))
        return {};
    return QStringList(addresses.GetList().begin(), addresses.GetList().end());
}
