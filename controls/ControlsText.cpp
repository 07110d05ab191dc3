/*
 * Looks a text up in the language table first and turns to a built-in English label if that is
 * empty.
 */
#include "controls/ControlsText.h"

#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QHash>

namespace {

QString englishDefault(int id)
{
    static const QHash<int, QString> texts = {
        {Text::WebPages, QStringLiteral("Web pages")},
        {Text::BitmapImages, QStringLiteral("Bitmaps")},
        {Text::AllFiles, QStringLiteral("All files")},
        {Text::TaliroFiles, QStringLiteral("Taliro files")},
        {Text::Open, QStringLiteral("&Open")},
        {Text::Save, QStringLiteral("&Save")},
        {Text::Cancel, QStringLiteral("Cancel")},
        {Text::ClearTransfer, QStringLiteral("Clear")},
    };
    return texts.value(id);
}

} // namespace

QString ControlsText::get(int id, int part)
{
    // The built-in texts are labels, so an empty result for another part is returned as it is; an
    // id without a default also gives an empty string.
    const QString text = GetLangString(id, part);
    if (!text.isEmpty() || part != 0)
        return text;
    return englishDefault(id);
}
