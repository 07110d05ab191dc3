#include "core/CXmlFileStream.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace {

QString DecodeUtf16Le(const QByteArray &bytes)
{
    // A damaged file may end in half a character; that byte is dropped.
    const qsizetype count = bytes.size() / 2;
    QString text(count, Qt::Uninitialized);
    qFromLittleEndian<quint16>(bytes.constData(), count, text.data());
    return text;
}

void AppendUtf16Le(QByteArray &out, const QString &text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size() * 2);
    qToLittleEndian<quint16>(text.constData(), text.size(), out.data() + at);
}

std::list<QString> SplitLines(const QString &text)
{
    std::list<QString> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        const qsizetype length = (end > start && text.at(end - 1) == QLatin1Char('\r')) ? end - start - 1 : end - start;
        lines.push_back(text.mid(start, length));
        start = next;
    }
    return lines;
}

} // namespace

CXmlFileStream::CXmlFileStream(bool autoDelete) : ObjectEx(autoDelete) {}

CXmlFileStream::CXmlFileStream(const CXmlFileStream &other) : ObjectEx(false)
{
    CXmlFileStream::Copy(other);
}

CXmlFileStream &CXmlFileStream::operator=(const CXmlFileStream &other)
{
    Copy(other);
    return *this;
}

void CXmlFileStream::Copy(const CXmlFileStream &other)
{
    m_lines = other.m_lines;
    m_unicode = other.m_unicode;
}

void CXmlFileStream::Clear()
{
    m_lines.RemoveAll();
}

bool CXmlFileStream::Load(const QString &path, bool unicode)
{
    m_lines.RemoveAll();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    const bool wide = unicode || m_unicode;
    m_lines.Assign(SplitLines(wide ? DecodeUtf16Le(bytes) : QString::fromLocal8Bit(bytes)));
    return true;
}

bool CXmlFileStream::Save(const QString &path, bool unicode) const
{
    const bool wide = unicode || m_unicode;
    const auto &lines = m_lines.GetList();
    QByteArray out;
    if (wide) {
        qsizetype size = 0;
        for (const QString &line : lines)
            size += (line.size() + 2) * 2;
        out.reserve(size);
    }
    for (const QString &line : lines) {
        if (wide) {
            AppendUtf16Le(out, line);
            out.append("\r\0\n\0", 4);
        } else {
            out += line.toLocal8Bit();
            out += "\r\n";
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void CXmlFileStream::CreateDefault(const QString &beginTag, const QString &itemText, const QString &endTag)
{
    const QLatin1Char tab('\t');
    m_lines.Assign({
        QStringLiteral("<program name=\"Taliro Pro\" version=\"1.0.1026\">"),
        QStringLiteral("\t<maker years=\"2005-2026\" name=\"Moravel\" site=\"https://www.moravel.example/\">"),
        QStringLiteral("\t\t<support email=\"support@moravel.example\"/>"),
        QStringLiteral("\t\t<feedback email=\"feedback@moravel.example\"/>"),
        QStringLiteral("\t</maker>"),
        tab + beginTag,
        QString(tab) + tab + itemText + QLatin1String("/>"),
        tab + endTag,
        QStringLiteral("</program>"),
    });
}
