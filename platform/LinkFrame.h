#pragma once

#include "platform/Link.h"

#include <QByteArray>

#include <optional>

namespace Platform {

// The bytes of one message on a link socket, and of the answer to a send.
// Each connection carries one message.
class LinkFrame
{
public:
    enum Kind : quint32 { Post = 1, Send = 2 };

    static constexpr qsizetype MessageSize = 4 + 4 + 8 + 8;
    static constexpr qsizetype ReplySize = 8;

    static QByteArray encode(Kind kind, const LinkMessage &message);
    // Nothing for a frame of the wrong size or kind.
    static std::optional<std::pair<Kind, LinkMessage>> decode(const QByteArray &frame);

    static QByteArray encodeReply(qint64 result);
    static qint64 decodeReply(const QByteArray &reply);
};

} // namespace Platform
