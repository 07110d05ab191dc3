#include "core/storage/SafeFileName.h"

#include <QDir>
#include <QFileInfo>

namespace {

// File systems take names of at most 255 bytes (not characters); this
// leaves room for the suffix a transfer adds while it runs.
constexpr qsizetype kMaxNameBytes = 200;
// A longer ending after the last dot is not kept as the extension.
constexpr qsizetype kMaxSuffixLength = 16;

qsizetype utf8Size(QStringView text)
{
    return QStringView(text).toUtf8().size();
}

// The longest start of the text within the bytes, never half a character.
QString leftBytes(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype step = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const qsizetype size = utf8Size(QStringView(text).sliced(end, step));
        if (used + size > bytes)
            break;
        used += size;
        end += step;
    }
    return text.left(end);
}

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
    if (utf8Size(name) <= kMaxNameBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = dot > 0 && name.size() - dot <= kMaxSuffixLength ? name.mid(dot) : QString();
    return leftBytes(name.left(name.size() - suffix.size()), kMaxNameBytes - utf8Size(suffix)) + suffix;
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
    // Cut first: what follows only shortens the name, and a cut that left
    // ".." or a trailing dot is mended with the rest.
    name = shortened(name);
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("."));
    // A leading dot would hide the file; a trailing one some systems drop.
    const auto loose = [](QChar c) { return c == u'.' || c.isSpace(); };
    while (!name.isEmpty() && loose(name.front()))
        name.remove(0, 1);
    while (!name.isEmpty() && loose(name.back()))
        name.chop(1);
    return name;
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
