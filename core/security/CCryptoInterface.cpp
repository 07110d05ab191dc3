#include "core/security/CCryptoInterface.h"

#include "core/security/CipherSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>

#include <limits>

namespace {

QString hexNumber()
{
    return QString::number(QRandomGenerator::global()->generate(), 16).toUpper();
}

} // namespace

bool CCryptoInterface::Init(const QString &libraryPath)
{
    m_crypto = m_loader.LoadDLL(kClsidTalCrypto, kIidTalCrypto, libraryPath);
    if (!m_crypto)
        return false;
    return m_crypto->Initialise(CipherSettings::acceptanceText().constData()) != 0;
}

CCryptoInterface::Ciphered CCryptoInterface::Cipher(const QString &source, const QString &destination,
                                                    const QString &key, int mode)
{
    if (!m_crypto || !FileExists(source))
        return {};
    // The library replaces the destination only with a complete result, so
    // a failure keeps what was there; its answer, not the file's presence,
    // tells whether this call wrote it.
    const CipherFileResult ciphered = m_crypto->CipherFile(QFile::encodeName(source).constData(),
                                                           QFile::encodeName(destination).constData(),
                                                           key.toUtf8().constData(), mode);
    if (ciphered.result == kCipherReadFailed)
        return {Result::ReadFailed, ciphered.error};
    if (ciphered.result == kCipherDone && FileExists(destination))
        return {Result::Done, 0};
    return {Result::Failed, ciphered.error};
}

CCryptoInterface::Checked CCryptoInterface::CheckFile(const QString &source, const QString &key)
{
    if (!m_crypto || !FileExists(source))
        return {};
    const CipherFileResult checked =
        m_crypto->CipherFile(QFile::encodeName(source).constData(), nullptr, key.toUtf8().constData(), kCipherCheck);
    switch (checked.result) {
    case kCipherDone:
        return {Check::Deciphers, 0};
    case kCipherForeign:
        return {Check::NotEnciphered, 0};
    case kCipherReadFailed:
        return {Check::ReadFailed, checked.error};
    default:
        return {Check::Refused, checked.error};
    }
}

CCryptoInterface::Digest CCryptoInterface::PlainDigest(const QString &source, const QString &key)
{
    if (!m_crypto || !FileExists(source))
        return {};
    QByteArray digest(qsizetype(kCipherDigestSize), '\0');
    const CipherFileResult result = m_crypto->CipherFile(QFile::encodeName(source).constData(), digest.data(),
                                                         key.toUtf8().constData(), kCipherDigest);
    if (result.result != kCipherDone)
        return {std::nullopt, result.result == kCipherReadFailed, result.error};
    return {digest, false, 0};
}

QString CCryptoInterface::EncipherText(const QString &plain, const QString &key)
{
    return QString::fromLatin1(cipherText(plain.toUtf8(), key, Encipher));
}

bool CCryptoInterface::DecipherText(const QString &input, const QString &key, int mode, QString &output)
{
    output.clear();
    if (mode != 0)
        return false;
    output = QString::fromUtf8(cipherText(input.toUtf8(), key, Decipher));
    return !output.isEmpty();
}

QByteArray CCryptoInterface::cipherText(const QByteArray &input, const QString &key, int mode)
{
    // The library counts sizes in 32 bits; texts this large are never ciphered.
    if (!m_crypto || input.size() > std::numeric_limits<int32_t>::max() / 2)
        return {};
    const QByteArray keyBytes = key.toUtf8();
    // Deciphered text is shorter than its input; enciphered text grows by a
    // third plus a header, and the library asks for more room if needed.
    uint32_t size = uint32_t(mode == Encipher ? input.size() / 3 * 4 + 4096 : input.size());
    QByteArray output(qsizetype(size), Qt::Uninitialized);
    int32_t result = m_crypto->CipherText(input.constData(), uint32_t(input.size()), keyBytes.constData(), mode,
                                          output.data(), &size);
    if (result == kCipherNeedsRoom) {
        output.resize(qsizetype(size));
        result = m_crypto->CipherText(input.constData(), uint32_t(input.size()), keyBytes.constData(), mode,
                                      output.data(), &size);
    }
    if (result != kCipherDone)
        return {};
    output.resize(qsizetype(size));
    return output;
}

bool CCryptoInterface::FileExists(const QString &path)
{
    if (path.isEmpty() || path.contains(u'?'))
        return false;
    return QFileInfo::exists(path);
}

QString CCryptoInterface::MakeRandomName(int groups)
{
    groups = qMax(groups, 2);
    QString name = hexNumber() + hexNumber() + u'-';
    for (int i = 2; i < groups; ++i)
        name += hexNumber() + u'-';
    return name + hexNumber() + hexNumber() + hexNumber();
}

QString CCryptoInterface::libraryPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libossaril.so");
}
