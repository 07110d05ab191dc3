#include "core/storage/DatabaseWords.h"

#include <iterator>

namespace {

struct Held
{
    const char *stem;
    const char *words;
};

// By database number; 0 is unused. The stem begins each form of the file's
// name: "<stem>-dbu", "<stem>-db", and either with ".taldb".
constexpr Held kHeld[] = {
    {"", ""},
    {"gui", "the options"},
    {"components", "the side panels"},
    {"favorites", "the favourites"},
    {"history", "the history"},
    {"util", "other settings"},
    {"lang", "the program's texts"},
    {"address", "the typed addresses"},
    {"query", "the searches"},
    {"rss", "the feeds"},
    {"url", "the site filters"},
};

// The name without the plain file's ending and the database's form.
QString StemOf(QString name)
{
    if (name.endsWith(QLatin1String(".taldb")))
        name.chop(6);
    if (name.endsWith(QLatin1String("-dbu")))
        name.chop(4);
    else if (name.endsWith(QLatin1String("-db")))
        name.chop(3);
    return name;
}

} // namespace

namespace DatabaseWords {

QString OfDatabase(int type)
{
    if (type < 1 || type >= int(std::size(kHeld)))
        return {};
    return QLatin1String(kHeld[type].words);
}

QString OfFile(const QString &fileName)
{
    // The previous session: the windows open when the program last ended.
    if (fileName == QLatin1String("default") || fileName == QLatin1String("default.tal"))
        return QStringLiteral("the open windows");
    const QString stem = StemOf(fileName);
    if (stem == fileName || fileName.endsWith(QLatin1String(".tal")))
        return {};
    for (int type = 1; type < int(std::size(kHeld)); ++type) {
        if (stem == QLatin1String(kHeld[type].stem))
            return OfDatabase(type);
    }
    return {};
}

QStringList OfFiles(const QStringList &fileNames)
{
    QStringList words;
    for (const QString &name : fileNames) {
        const QString said = OfFile(name);
        const QString item = said.isEmpty() ? name : said;
        if (!words.contains(item))
            words.append(item);
    }
    return words;
}

QString Listed(const QStringList &items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

QString Capitalized(const QString &words)
{
    return words.isEmpty() ? words : words.at(0).toUpper() + words.mid(1);
}

} // namespace DatabaseWords
