#include "core/SafeFileName.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Longest name most file systems take, in characters, with room to spare
// for the suffix a transfer adds while it runs.
constexpr qsizetype kMaxNameLength = 200;

QString withoutControls(const QString &name)
{
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            continue;
        clean.append(c == u'/' || c == u'\\' ? u'_' : c);
    }
    return clean;
}

QString shortened(const QString &name)
{
    if (name.size() <= kMaxNameLength)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    return name.left(kMaxNameLength - suffix.size()) + suffix;
}

} // namespace

namespace SafeFileName {

QString LastSegment(const QUrl &url)
{
    // Split the encoded path, so an encoded "/" stays inside its segment.
    const QString path = url.path(QUrl::FullyEncoded);
    const QString segment = path.mid(path.lastIndexOf(u'/') + 1);
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

QString Clean(const QString &suggested, const QUrl &url)
{
    QString name = withoutControls(suggested).trimmed();
    if (name.isEmpty())
        name = withoutControls(LastSegment(url)).trimmed();
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("."));
    // A leading dot would hide the file; a trailing one some systems drop.
    while (name.startsWith(u'.') || name.endsWith(u'.'))
        name = name.startsWith(u'.') ? name.mid(1) : name.chopped(1);
    return shortened(name.trimmed());
}

QString PathInFolder(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty() || Clean(name) != name)
        return {};
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(base + u'/' + name);
    if (QFileInfo(path).absolutePath() != base)
        return {};
    return path;
}

} // namespace SafeFileName
