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
    // nothing of what it holds; errno holds the error).
    enum class Check { Deciphers, Refused, NotEnciphered, ReadFailed };
    // What a cipher of a file came to: done, a read of the source the disk
    // failed (errno holds its error; the file may be good), or any other
    // failure (errno holds the error of a write that failed, if one did).
    enum class Result { Done, ReadFailed, Failed };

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
    virtual Result Cipher(const QString &source, const QString &destination, const QString &key, int mode);
    // The same, true when done.
    bool CipherFile(const QString &source, const QString &destination, const QString &key, int mode)
    {
        return Cipher(source, destination, key, mode) == Result::Done;
    }
    // The launcher's name for the same operation.
    bool CryptFile(const QString &source, const QString &destination, const QString &key, int mode)
    {
        return CipherFile(source, destination, key, mode);
    }
    // Deciphers the file into nothing: nothing is written anywhere.
    Check CheckFile(const QString &source, const QString &key);
    // A digest of what the file deciphers to, read into nothing as the
    // check is; nothing when it does not decipher. Files that hold the same
    // text have the same digest, though their cipher bytes differ. When
    // readFailed is given, it says whether the disk failed a read of the
    // file, which then says nothing of what it holds (errno holds the error).
    std::optional<QByteArray> PlainDigest(const QString &source, const QString &key, bool *readFailed = nullptr);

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
