#include "controls/ControlsText.h"

#include "core/CDatabaseManager.h"

#include <QHash>

namespace {

QString englishDefault(int id)
{
    static const QHash<int, QString> texts = {
        {10003, QStringLiteral("Web pages")},
        {10005, QStringLiteral("Bitmaps")},
        {10006, QStringLiteral("All files")},
        {10007, QStringLiteral("Taliro files")},
        {10008, QStringLiteral("&Open")},
        {10014, QStringLiteral("&Save")},
        {10032, QStringLiteral("Cancel")},
    };
    return texts.value(id);
}

} // namespace

QString ControlsText::get(int id, int part)
{
    const QString text = GetLangString(id, part);
    if (!text.isEmpty() || part != 0)
        return text;
    return englishDefault(id);
}
