#include "core/CipherSettings.h"

#include "ossaril/CTalCrypto.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kSettingsKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Moravel\\Taliro Pro\\Cipher");

enum class KeyFile { Missing, Valid, Damaged };

KeyFile readKey(const QString &path, QString &key)
{
    QFile file(path);
    if (!file.exists())
        return KeyFile::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return KeyFile::Damaged;
    key = QString::fromLatin1(file.read(128).trimmed());
    return CipherSettings::isKey(key) ? KeyFile::Valid : KeyFile::Damaged;
}

// Writes the key under a private temporary name (O_EXCL, 0600) and links it
// into place, so the key file appears only whole and never replaces one that
// another process made at the same moment.
bool createKey(const QString &path, const QString &key)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".new-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray line = key.toLatin1() + '\n';
    const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size() && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    const bool linked = written && closed && ::link(temp.constData(), target.constData()) == 0;
    ::unlink(temp.constData());
    return linked;
}

} // namespace

QByteArray CipherSettings::acceptanceText()
{
    const QString fallback = QString::fromLatin1(kOssarilAcceptanceText);
    return Platform::Registry::text(kSettingsKey, QStringLiteral("AcceptanceText"), fallback).toLatin1();
}

QString CipherSettings::databaseKeyPath()
{
    return Platform::dataPath(QStringLiteral("cipher.key"));
}

QString CipherSettings::databaseKey()
{
    const QString path = databaseKeyPath();
    QString key;
    switch (readKey(path, key)) {
    case KeyFile::Valid:
        return key;
    case KeyFile::Damaged:
        qWarning("the database key file %s is damaged; it is left as it is", qPrintable(path));
        return {};
    case KeyFile::Missing:
        break;
    }
    key = makeKey();
    if (createKey(path, key))
        return key;
    // Another process may have made it first.
    return readKey(path, key) == KeyFile::Valid ? key : QString();
}

QString CipherSettings::makeKey()
{
    static constexpr int groups[] = {8, 4, 4, 3, 4, 4, 12};
    QString key = QStringLiteral("{");
    for (const int digits : groups) {
        if (key.size() > 1)
            key += u'-';
        for (int i = 0; i < digits; ++i)
            key += QChar::fromLatin1("0123456789ABCDEF"[QRandomGenerator::system()->bounded(16)]);
    }
    return key + u'}';
}

bool CipherSettings::isKey(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{3}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"),
        QRegularExpression::CaseInsensitiveOption);
    return shape.match(text).hasMatch();
}
