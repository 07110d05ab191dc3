#include "platform/Link.h"

#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/LinkFrame.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// Longest path a local socket address holds.
constexpr qsizetype MaxSocketPath = 107;
// "/" + 16 hex digits + ".sock"
constexpr qsizetype SocketNameLength = 22;

QString shortHash(const QString &text, int digits)
{
    const QByteArray hash = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(hash.left(digits));
}

// A folder only this user can enter: made 0700 when missing, refused when it
// is a link or someone else's.
bool privateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

// The folder's owner, for the message when it is not this user.
QString ownerText(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("unknown");
    return QStringLiteral("uid %1").arg(info.st_uid);
}

// The record, in the data folder, of the private folder made when the shared
// one in /tmp was taken: every process of this data folder reads it.
QString recordPath()
{
    return dataPath(QStringLiteral("link-folder"));
}

QString readRecord()
{
    QFile file(recordPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine(4096)).trimmed();
}

bool isRecordedFolder(const QString &path)
{
    return path.startsWith(QStringLiteral("/tmp/taliro-link-")) && privateFolder(path);
}

// A fresh folder under an unpredictable name, recorded for the other
// processes; a record another process wrote meanwhile wins.
QString freshFolder()
{
    QLockFile lock(recordPath() + QStringLiteral(".lock"));
    if (!lock.tryLock(Link::ConnectTimeoutMs))
        return {};
    const QString recorded = readRecord();
    if (isRecordedFolder(recorded))
        return recorded;
    QByteArray name("/tmp/taliro-link-XXXXXX");
    if (!::mkdtemp(name.data()))
        return {};
    const QString made = QFile::decodeName(name);
    if (AtomicFile::write(recordPath(), name + '\n') == 0)
        return made;
    // An unrecorded folder would never be found again.
    ::rmdir(name.constData());
    return {};
}

bool ownedByUser(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::geteuid();
}

std::optional<QByteArray> exchange(const QString &title, const QByteArray &frame, qsizetype replySize, int timeoutMs)
{
    const QString path = Link::socketPath(title);
    if (path.isEmpty())
        return std::nullopt;
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs));
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(Link::ConnectTimeoutMs))
        return std::nullopt;
    socket.write(frame);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(Link::ConnectTimeoutMs))
            return std::nullopt;
    }
    QByteArray reply;
    while (reply.size() < replySize) {
        reply += socket.read(replySize - reply.size());
        if (reply.size() == replySize)
            break;
        const int wait = deadline.isForever() ? -1 : int(qMax<qint64>(0, deadline.remainingTime()));
        if (deadline.hasExpired() || !socket.waitForReadyRead(wait))
            return std::nullopt;
    }
    socket.disconnectFromServer();
    return reply;
}

} // namespace

QString Link::folder()
{
    const QString name = QStringLiteral("/taliro-link-") + shortHash(dataFolder(), 12);
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && ownedByUser(runtime)) {
        const QString path = runtime + name;
        if (path.size() + SocketNameLength <= MaxSocketPath && privateFolder(path))
            return path;
    }
    const QString fallback = QStringLiteral("/tmp/taliro-link-%1-%2").arg(::geteuid()).arg(shortHash(dataFolder(), 12));
    if (privateFolder(fallback))
        return fallback;
    // Someone else made the folder first (its name can be guessed): it is
    // never used, and the programs meet in a fresh private one instead.
    QString chosen = readRecord();
    if (!isRecordedFolder(chosen))
        chosen = freshFolder();
    static std::once_flag told;
    std::call_once(told, [&] {
        qWarning("Link: the folder %s is not this user's private folder (owner %s); using %s instead",
                 qPrintable(fallback), qPrintable(ownerText(fallback)),
                 chosen.isEmpty() ? "none: no private folder can be made" : qPrintable(chosen));
    });
    return chosen;
}

QString Link::socketPath(const QString &title)
{
    const QString base = folder();
    if (base.isEmpty())
        return {};
    return base + QLatin1Char('/') + shortHash(title, 16) + QStringLiteral(".sock");
}

bool Link::exists(const QString &title)
{
    const QString path = socketPath(title);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    const bool connected = socket.waitForConnected(ConnectTimeoutMs);
    socket.abort();
    return connected;
}

bool Link::post(const QString &title, const LinkMessage &message)
{
    return exchange(title, LinkFrame::encode(LinkFrame::Post, message), 0, ConnectTimeoutMs).has_value();
}

std::optional<qint64> Link::send(const QString &title, const LinkMessage &message, int timeoutMs)
{
    const std::optional<QByteArray> reply =
        exchange(title, LinkFrame::encode(LinkFrame::Send, message), LinkFrame::ReplySize, timeoutMs);
    if (!reply)
        return std::nullopt;
    return LinkFrame::decodeReply(*reply);
}

} // namespace Platform
