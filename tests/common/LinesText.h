#pragma once

#include "core/storage/XmlLine.h"

#include <QString>
#include <QStringList>

// Documents written as "a|b|c" for the lines a, b and c, which keeps them
// readable in test tables.
inline XmlObj::Lines LinesOf(const QString &text, Qt::SplitBehavior parts = Qt::KeepEmptyParts)
{
    XmlObj::Lines lines;
    if (text.isEmpty())
        return lines;
    for (const QString &line : text.split(QLatin1Char('|'), parts))
        lines.Insert(line, -1);
    return lines;
}

inline QString TextOf(const XmlObj::Lines &lines)
{
    return QStringList(lines.GetList().begin(), lines.GetList().end()).join(QLatin1Char('|'));
}
