#include "core/storage/SafeFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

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

// The parameters of a header value ("attachment; filename=\"a b.txt\""), by
// lower-case name; a quoted value loses its quotes and escapes.
QHash<QByteArray, QByteArray> headerParameters(const QByteArray &header)
{
    QHash<QByteArray, QByteArray> parameters;
    qsizetype at = header.indexOf(';');
    while (at >= 0 && at < header.size()) {
        ++at;
        const qsizetype equals = header.indexOf('=', at);
        const qsizetype semicolon = header.indexOf(';', at);
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            at = semicolon;
            continue;
        }
        const QByteArray key = header.mid(at, equals - at).trimmed().toLower();
        at = equals + 1;
        while (at < header.size() && header.at(at) == ' ')
            ++at;
        QByteArray value;
        if (at < header.size() && header.at(at) == '"') {
            for (++at; at < header.size() && header.at(at) != '"'; ++at) {
                if (header.at(at) == '\\' && at + 1 < header.size())
                    ++at;
                value.append(header.at(at));
            }
            at = header.indexOf(';', at);
        } else {
            const qsizetype end = header.indexOf(';', at);
            value = header.mid(at, end < 0 ? -1 : end - at).trimmed();
            at = end;
        }
        if (!parameters.contains(key))
            parameters.insert(key, value);
    }
    return parameters;
}

// "UTF-8''report%20one.txt": the charset, an optional language and the
// encoded name.
QString extendedValue(const QByteArray &value)
{
    const qsizetype first = value.indexOf('\'');
    const qsizetype second = first < 0 ? -1 : value.indexOf('\'', first + 1);
    if (second < 0)
        return {};
    const QByteArray charset = value.left(first).toLower();
    const QByteArray bytes = QByteArray::fromPercentEncoding(value.mid(second + 1));
    if (charset == "utf-8")
        return QString::fromUtf8(bytes);
    if (charset == "iso-8859-1")
        return QString::fromLatin1(bytes);
    return {};
}

} // namespace

namespace SafeFileName {

QString FromContentDisposition(const QByteArray &header)
{
    const QHash<QByteArray, QByteArray> parameters = headerParameters(header);
    const QString extended = Clean(extendedValue(parameters.value("filename*")));
    if (!extended.isEmpty())
        return extended;
    return Clean(QString::fromUtf8(parameters.value("filename")));
}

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
