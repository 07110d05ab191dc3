#pragma once

#include "core/security/DLL.h"
#include "ossaril/CTalCrypto.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The client of the cipher library: loads it by path, has it accept this
// program, and enciphers or deciphers files and texts through it. Paths go
// to the library in the file system's encoding, keys and texts as UTF-8.
class CCryptoInterface
{
public:
    enum Mode { Decipher = 0, Encipher = 1 };
    // What a check of an enciphered file found: it deciphers with the key,
    // it does not (another key, or damaged), it is no file the library
    // enciphered at all, or the disk failed a read of it (which says
    // nothing of what it holds).
    enum class Check { Deciphers, Refused, NotEnciphered, ReadFailed };
    // What a cipher of a file came to: done, a read of the source the disk
    // failed (the file may be good), or any other failure.
    enum class Result { Done, ReadFailed, Failed };
    // Each with the system's error of the read or write that failed in the
    // library (ENOSPC, EIO...); 0 where none did (a file that does not
    // decipher, another key).
    struct Ciphered
    {
        Result result = Result::Failed;
        int error = 0;
    };
    struct Checked
    {
        Check check = Check::Refused;
        int error = 0;
    };
    // What the file deciphers to, hashed; nothing when it does not
    // decipher. readFailed: the disk failed a read of it, which then says
    // nothing of what it holds.
    struct Digest
    {
        std::optional<QByteArray> bytes;
        bool readFailed = false;
        int error = 0;
    };

    CCryptoInterface() = default;
    virtual ~CCryptoInterface() = default;
    CCryptoInterface(const CCryptoInterface &) = delete;
    CCryptoInterface &operator=(const CCryptoInterface &) = delete;

    // Loads the library and initialises its component with the acceptance
    // text setting. The interface is kept even when it refuses the text.
    bool Init(const QString &libraryPath);

    // Mode 1 enciphers the source into the destination, mode 0 deciphers it.
    // Done when the library wrote the whole destination. On failure an
    // existing destination is left exactly as it was.
    virtual Ciphered Cipher(const QString &source, const QString &destination, const QString &key, int mode);
    // The same, true when done.
    bool CipherFile(const QString &source, const QString &destination, const QString &key, int mode)
    {
        return Cipher(source, destination, key, mode).result == Result::Done;
    }
    // The launcher's name for the same operation.
    bool CryptFile(const QString &source, const QString &destination, const QString &key, int mode)
    {
        return CipherFile(source, destination, key, mode);
    }
    // Deciphers the file into nothing: nothing is written anywhere.
    Checked CheckFile(const QString &source, const QString &key);
    // A digest of what the file deciphers to, read into nothing as the
    // check is. Files that hold the same text have the same digest, though
    // their cipher bytes differ.
    Digest PlainDigest(const QString &source, const QString &key);

    // A text enciphered with the key, as base64; empty on failure.
    QString EncipherText(const QString &plain, const QString &key);
    // Deciphers text made by EncipherText. Mode 0 takes the input as it is
    // (the only mode there is). True when the output is not empty.
    bool DecipherText(const QString &input, const QString &key, int mode, QString &output);

    QString errorText() const { return m_loader.errorText(); }

    static bool FileExists(const QString &path);
    // Hexadecimal groups joined by dashes, e.g. for temporary file names:
    // the first group holds two numbers, the last three, the others one.
    static QString MakeRandomName(int groups);
    // The library beside the running program.
    static QString libraryPath();

private:
    QByteArray cipherText(const QByteArray &input, const QString &key, int mode);

    DLL<CTalCrypto> m_loader;
    CTalCrypto *m_crypto = nullptr;
};
