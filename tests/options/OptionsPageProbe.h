#pragma once

#include "controls/DialogTemplate.h"
#include "core/options/COptionsRecord.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"

#include <QStringList>
#include <QWidget>

// A page's control by its template id, as the type the test needs.
template<typename W>
W *item(QWidget *page, int id)
{
    return qobject_cast<W *>(DialogTemplate::item(page, id));
}

// The lines a record's section holds in the gui database now.
inline QStringList section(const COptionsRecord &record)
{
    XmlObj::Lines lines;
    XmlObj::ReadXmlSection(record.GetBeginTag(), record.GetEndTag(), GetDatabase(CDatabaseManager::Gui), &lines);
    return QStringList(lines.GetList().begin(), lines.GetList().end());
}
