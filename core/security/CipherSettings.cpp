#include "core/security/CipherSettings.h"

#include "ossaril/CTalCrypto.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"

#include <QRandomGenerator>
#include <QRegularExpression>


namespace {

const QString kCipherSettingsKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Moravel\\Taliro Pro\\Cipher");

} // namespace

QByteArray CipherSettings::acceptanceText()
{
    const QString fallback = QString::fromLatin1(kOssarilAcceptanceText);
    return Platform::Registry::text(kCipherSettingsKey, QStringLiteral("AcceptanceText"), fallback).toLatin1();
}

QString CipherSettings::databaseKeyPath()
{
    return Platform::dataPath(QStringLiteral("cipher.key"));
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
