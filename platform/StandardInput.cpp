#include "platform/StandardInput.h"

#include <cerrno>
#include <unistd.h>

namespace Platform {

QByteArray readStandardInput()
{
    if (::isatty(STDIN_FILENO))
        return {};
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // The end, or no input to read (closed, or not readable).
        if (got <= 0)
            return bytes;
        bytes.append(buffer, got);
    }
}

} // namespace Platform
