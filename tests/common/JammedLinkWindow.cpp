#include "tests/common/JammedLinkWindow.h"

#include "platform/Link.h"

#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

JammedLinkWindow::JammedLinkWindow(const QString &title) : m_path(Platform::Link::socketPath(title))
{
    const QByteArray path = QFile::encodeName(m_path);
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Nothing is ever accepted, and the queue holds a single connection.
    if (m_fd >= 0
        && (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(m_fd, 0) != 0)) {
        ::close(m_fd);
        m_fd = -1;
    }
}

JammedLinkWindow::~JammedLinkWindow()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    QFile::remove(m_path);
}
