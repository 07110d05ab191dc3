#pragma once

#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QList>
#include <QPair>
#include <QString>

// The English texts of the dialogs' buttons in the language table, as the
// program shows them: a person reads them and presses a button by its first
// letter. True when the table took them.
inline bool LoadButtonTexts()
{
    CStringTable &table = GetStringTable();
    SetLangDatabaseTags(table);
    const QList<QPair<int, const char *>> texts = {
        {Text::Ok, "OK"},         {Text::Cancel, "Cancel"}, {Text::Abort, "Abort"},
        {Text::Retry, "Retry"},   {Text::Ignore, "Ignore"}, {Text::Yes, "Yes"},
        {Text::No, "No"},         {Text::YesToAll, "Yes To All"}, {Text::NoToAll, "No To All"},
    };
    XmlObj::Lines::List lines{QStringLiteral("<database id=\"101\" guid=\"en\">")};
    for (const auto &[id, label] : texts)
        lines.push_back(QStringLiteral("<obj id=\"%1\" label=\"%2\" tip=\"\"/>").arg(id).arg(QLatin1String(label)));
    lines.push_back(QStringLiteral("</database>"));
    XmlObj::Lines document;
    document.Assign(lines);
    return table.LoadLines(document, QString());
}
