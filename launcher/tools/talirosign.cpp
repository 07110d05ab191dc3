// Makes the update signing key pair, signs update lists and prints file
// hashes for their lines.

#include "launcher/UpdateSignature.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstring>

namespace {

// Returns 2, so a script can tell a wrong call from a failed operation, for which fail returns 1.
int usage()
{
    QTextStream(stderr) << "usage: talirosign keygen <secret-key-file>\n"
                           "       talirosign sign <secret-key-file> <update-list> [<signature-file>]\n"
                           "       talirosign hash <file>\n";
    return 2;
}

// Returns the exit code along with printing the text, so a caller can end with "return fail(...)".
int fail(const QString &text)
{
    QTextStream(stderr) << "talirosign: " << text << '\n';
    return 1;
}

int writeFile(const QString &path, const QByteArray &data, Platform::AtomicFile::NewFile mode)
{
    // The write gives 0 on success and otherwise an error number, which strerror turns into the
    // text shown.
    if (const int error = Platform::AtomicFile::write(path, data, mode))
        return fail(QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    return 0;
}

int keygen(const QString &secretPath)
{
    // Overwriting would lose the old secret key, and lists signed with the new one would fail
    // against the public key already set in launchers.
    if (QFile::exists(secretPath))
        return fail(QStringLiteral("%1 exists; not replaced").arg(secretPath));
    QByteArray publicKey;
    QByteArray secretKey;
    if (!UpdateSignature::makeKeyPair(&publicKey, &secretKey))
        return fail(QStringLiteral("cannot make a key pair"));
    // The secret key is stored before the public key is printed, so a printed public key has its
    // secret on disk. The file holds base64 and a line end, readable as the Private mode allows.
    if (const int failed = writeFile(secretPath, secretKey.toBase64() + '\n', Platform::AtomicFile::NewFile::Private))
        return failed;
    // The public key is the launcher's "PublicKey" update setting.
    QTextStream(stdout) << publicKey.toBase64() << '\n';
    return 0;
}

int sign(const QString &secretPath, const QString &listPath, QString signaturePath)
{
    QFile secret(secretPath);
    QFile list(listPath);
    if (!secret.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(secretPath));
    if (!list.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(listPath));
    // The trim removes the line end keygen wrote. The signature covers the list's exact bytes, so
    // any later edit, even of a line end, calls for signing again. Text that does not decode to a
    // key of the right length gives an empty signature.
    const QByteArray signature = UpdateSignature::sign(list.readAll(), QByteArray::fromBase64(secret.readAll().trimmed()));
    if (signature.isEmpty())
        return fail(QStringLiteral("%1 is not a secret key").arg(secretPath));
    // Without a third argument, "list.txt" is signed into "list.txt.sig".
    if (signaturePath.isEmpty())
        signaturePath = listPath + QStringLiteral(".sig");
    // The signature is written as its 64 raw bytes, not as base64 like the keys.
    return writeFile(signaturePath, signature, Platform::AtomicFile::NewFile::Shared);
}

int hash(const QString &path)
{
    const QString digest = UpdateSignature::fileSha256(path);
    if (digest.isEmpty())
        return fail(QStringLiteral("cannot read %1").arg(path));
    QTextStream(stdout) << digest << '\n';
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args.at(0) == QLatin1String("keygen"))
        return keygen(args.at(1));
    // With three arguments, value(3) lies past the end and gives an empty string, which makes sign
    // choose the default name.
    if ((args.size() == 3 || args.size() == 4) && args.at(0) == QLatin1String("sign"))
        return sign(args.at(1), args.at(2), args.value(3));
    if (args.size() == 2 && args.at(0) == QLatin1String("hash"))
        return hash(args.at(1));
    return usage();
}
