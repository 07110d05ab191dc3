#include "platform/LinkListener.h"

#include "platform/LinkFrame.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

namespace {

// A peer that connects and then says nothing must not hold up its own
// messages queued behind it for ever.
constexpr int StalledPeerMs = 5000;

} // namespace

LinkListener::LinkListener(const QString &title, QObject *parent)
    : QObject(parent)
    , m_title(title)
{
}

// Whoever owns the handler is going: what is still waiting is cut off.
LinkListener::~LinkListener()
{
    m_ready.clear();
    stopListening();
}

bool LinkListener::listen()
{
    if (isListening())
        return true;
    const QString path = Link::socketPath(m_title);
    if (path.isEmpty()) {
        qWarning("Link: no private folder for the window \"%s\"", qPrintable(m_title));
        return false;
    }
    // The lock is held while listening, so a second listener is refused even
    // before the first one's socket exists; a dead owner's lock is taken over.
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    if (Link::exists(m_title))
        return false;
    // Only a socket nobody answers on is a leftover.
    QFile::remove(path);
    auto server = new QLocalServer(this);
    if (!server->listen(path)) {
        qWarning("Link: cannot listen as \"%s\": %s", qPrintable(m_title), qPrintable(server->errorString()));
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &LinkListener::acceptConnections);
    m_server = server;
    m_lock = std::move(lock);
    return true;
}

void LinkListener::close()
{
    if (!m_server)
        return;
    takeAllSent();
    // A frame held behind an unfinished one of its process goes now too:
    // that one is cut off, and the others' senders were told they arrived.
    for (qsizetype i = 0; i < m_incoming.size();) {
        if (m_incoming.at(i).frame.size() == LinkFrame::MessageSize)
            ready(m_incoming.takeAt(i));
        else
            ++i;
    }
    stopListening();
    // The handler may close again, or end the program's loop: each frame is
    // taken from the list before it is handled.
    while (!m_ready.isEmpty())
        deliverNext();
}

void LinkListener::stopListening()
{
    if (!m_server)
        return;
    delete m_server;
    m_server = nullptr;
    // Taken out first: an aborted socket says it is disconnected, which would
    // read and change the list while it is walked here.
    const QList<Incoming> incoming = std::exchange(m_incoming, {});
    for (const Incoming &entry : incoming) {
        if (!entry.socket)
            continue;
        entry.socket->disconnect(this);
        entry.socket->abort();
    }
    m_lock.reset();
}

// The sockets' own signals are left out while this runs: each would walk the
// list being read.
void LinkListener::takeAllSent()
{
    for (;;) {
        bool timedOut = false;
        m_server->waitForNewConnection(0, &timedOut);
        if (timedOut || !m_server->isListening())
            break;
    }
    for (const Incoming &entry : std::as_const(m_incoming)) {
        if (!entry.socket)
            continue;
        const QSignalBlocker quiet(entry.socket);
        entry.socket->waitForReadyRead(0);
    }
    readFrames();
}

bool LinkListener::isListening() const
{
    return m_server && m_server->isListening();
}

void LinkListener::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        const std::optional<qint64> peer = peerOfSameUser(socket);
        if (!peer) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        auto stalled = new QTimer(socket);
        stalled->setSingleShot(true);
        connect(stalled, &QTimer::timeout, socket, &QLocalSocket::abort);
        stalled->start(StalledPeerMs);
        connect(socket, &QLocalSocket::readyRead, this, &LinkListener::readFrames);
        connect(socket, &QLocalSocket::disconnected, this, &LinkListener::readFrames);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        m_incoming.append(Incoming{socket, {}, *peer});
    }
    readFrames();
}

std::optional<qint64> LinkListener::peerOfSameUser(QLocalSocket *socket) const
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        qWarning("Link: refused a connection to \"%s\": the peer is unknown", qPrintable(m_title));
        return std::nullopt;
    }
    if (peer.uid == ::geteuid())
        return qint64(peer.pid);
    qWarning("Link: refused a connection to \"%s\" from uid %u (pid %d)", qPrintable(m_title), unsigned(peer.uid),
             int(peer.pid));
    return std::nullopt;
}

// Takes each process's frames in the order its connections were accepted, so
// one sender's messages are handled in the order it sent them; a frame still
// incomplete holds up only the later frames of its own process.
void LinkListener::readFrames()
{
    // Every socket is drained now: one that closes is gone before its turn.
    // A socket aborted for stalling has nothing left to read.
    for (Incoming &incoming : m_incoming) {
        if (incoming.socket && incoming.socket->bytesAvailable() > 0)
            incoming.frame += incoming.socket->read(LinkFrame::MessageSize - incoming.frame.size());
    }
    QList<qint64> waiting;
    for (qsizetype i = 0; i < m_incoming.size();) {
        const Incoming &entry = m_incoming.at(i);
        if (entry.frame.size() < LinkFrame::MessageSize) {
            if (entry.socket && entry.socket->state() == QLocalSocket::ConnectedState) {
                waiting.append(entry.peerPid);
                ++i;
            } else {
                m_incoming.removeAt(i);
            }
            continue;
        }
        if (waiting.contains(entry.peerPid)) {
            ++i;
            continue;
        }
        ready(m_incoming.takeAt(i));
    }
}

void LinkListener::ready(Incoming incoming)
{
    if (incoming.socket) {
        if (auto stalled = incoming.socket->findChild<QTimer *>())
            stalled->stop();
    }
    m_ready.append(std::move(incoming));
    // One event per frame: a handler that runs an event loop of its own (an
    // update task) still lets the frames behind it through.
    QMetaObject::invokeMethod(this, &LinkListener::deliverNext, Qt::QueuedConnection);
}

void LinkListener::deliverNext()
{
    if (m_ready.isEmpty())
        return;
    const Incoming next = m_ready.takeFirst();
    deliver(next.socket, next.frame);
}

void LinkListener::deliver(const QPointer<QLocalSocket> &socket, const QByteArray &frame)
{
    const auto decoded = LinkFrame::decode(frame);
    if (!decoded) {
        qWarning("Link: dropped a malformed message to \"%s\"", qPrintable(m_title));
        if (socket)
            socket->abort();
        return;
    }
    const auto &[kind, message] = *decoded;
    const std::optional<qint64> result = m_handler ? m_handler(message) : std::optional<qint64>(0);
    emit messageReceived(message.message, message.wParam, message.lParam);
    if (!socket)
        return;
    if (!result) {
        socket->abort();
        return;
    }
    if (kind == LinkFrame::Send && socket->state() == QLocalSocket::ConnectedState) {
        socket->write(LinkFrame::encodeReply(*result));
        socket->flush();
    }
    socket->disconnectFromServer();
}

} // namespace Platform
