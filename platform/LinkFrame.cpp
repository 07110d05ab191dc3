#include "platform/LinkFrame.h"

#include <QtEndian>

namespace Platform {

namespace {

template<typename T>
void append(QByteArray &bytes, T value)
{
    const T little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
}

template<typename T>
T take(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

} // namespace

QByteArray LinkFrame::encode(Kind kind, const LinkMessage &message)
{
    QByteArray bytes;
    bytes.reserve(MessageSize);
    append<quint32>(bytes, kind);
    append<quint32>(bytes, message.message);
    append<quint64>(bytes, message.wParam);
    append<qint64>(bytes, message.lParam);
    return bytes;
}

std::optional<std::pair<LinkFrame::Kind, LinkMessage>> LinkFrame::decode(const QByteArray &frame)
{
    if (frame.size() != MessageSize)
        return std::nullopt;
    const quint32 kind = take<quint32>(frame, 0);
    if (kind != Post && kind != Send)
        return std::nullopt;
    LinkMessage message;
    message.message = take<quint32>(frame, 4);
    message.wParam = take<quint64>(frame, 8);
    message.lParam = take<qint64>(frame, 16);
    return std::pair{Kind(kind), message};
}

QByteArray LinkFrame::encodeReply(qint64 result)
{
    QByteArray bytes;
    append<qint64>(bytes, result);
    return bytes;
}

qint64 LinkFrame::decodeReply(const QByteArray &reply)
{
    return take<qint64>(reply, 0);
}

} // namespace Platform
