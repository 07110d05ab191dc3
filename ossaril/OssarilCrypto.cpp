/*
 * Implements the cipher component as a thin layer around StreamCipher: CipherText and CipherFile
 * check their arguments, wrap a buffer or a descriptor in reader and writer callbacks, and turn
 * the outcome into result codes. Text passes through memory and base64, while a file passes
 * through TempFileWriter, or through checkFile when no destination file is wanted. Both refuse to
 * work until Initialise has accepted the caller. The object starts with one reference and deletes
 * itself when the last one is released.
 */
#include "ossaril/OssarilCrypto.h"

#include "ossaril/StreamCipher.h"
#include "ossaril/TempFileWriter.h"

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool validMode(int32_t mode)
{
    return mode == kCipherEncipher || mode == kCipherDecipher || mode == kCipherCheck || mode == kCipherDigest;
}

// An empty key protects nothing: nothing is ever enciphered under one.
bool usableKey(const char *key, int32_t mode)
{
    // A null key is refused in every mode, an empty one only for mode 1; mode 0 with "" goes on
    // and is judged by whether the data authenticates.
    return key && (mode != kCipherEncipher || *key != '\0');
}

// Reads from a descriptor, retrying interrupted calls; a read the disk
// failed leaves its error in `failed`.
StreamCipher::Reader fileReader(int fd, int &failed)
{
    // `failed` is captured by reference, so the caller's variable must outlive the reader. The
    // descriptor stays the caller's to close.
    return [fd, &failed](unsigned char *data, std::size_t size) -> std::ptrdiff_t {
        for (;;) {
            const ssize_t got = ::read(fd, data, size);
            if (got >= 0)
                return got;
            if (errno != EINTR) {
                // Saved at once: StreamCipher only reports false, and a later system call could
                // overwrite errno.
                failed = errno;
                return got;
            }
        }
    };
}

CipherFileResult answer(int32_t result, int error = 0)
{
    return {result, error};
}

// A read the disk failed is told apart from a file that does not decipher.
CipherFileResult readFailed(int error)
{
    return answer(kCipherReadFailed, error);
}

StreamCipher::Reader memoryReader(const std::vector<unsigned char> &bytes)
{
    // The position lives in the closure, the bytes do not, so the vector must outlive the reader.
    // With 100000 bytes and 65536 asked for each time, the reads give 65536, 34464 and then 0,
    // which readFull takes as the end.
    return [&bytes, at = std::size_t(0)](unsigned char *data, std::size_t size) mutable -> std::ptrdiff_t {
        const std::size_t count = std::min(size, bytes.size() - at);
        std::memcpy(data, bytes.data() + at, count);
        at += count;
        return static_cast<std::ptrdiff_t>(count);
    };
}

StreamCipher::Writer memoryWriter(std::vector<unsigned char> &bytes)
{
    return [&bytes](const unsigned char *data, std::size_t size) {
        bytes.insert(bytes.end(), data, data + size);
        return true;
    };
}

bool toBase64(const std::vector<unsigned char> &bytes, std::vector<unsigned char> &text)
{
    // The encoded length counts a terminating zero: 3 bytes need 5 characters here, and 4 remain
    // after the trim below.
    const std::size_t length = sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(length);
    sodium_bin2base64(reinterpret_cast<char *>(text.data()), length, bytes.data(), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.resize(length - 1); // without the terminating zero
    return true;
}

bool fromBase64(const char *text, std::size_t size, std::vector<unsigned char> &bytes)
{
    // An upper bound, cut to the decoded length afterwards: 8 characters reserve 9 bytes and
    // decode to at most 6.
    bytes.resize(size / 4 * 3 + 3);
    std::size_t length = 0;
    const char *end = nullptr;
    // No characters are ignored, so a space or line break stops the decoding. Because `end` is
    // passed, libsodium leaves it to the caller to notice leftover text, hence the comparison with
    // the end of the input.
    if (sodium_base642bin(bytes.data(), bytes.size(), text, size, nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL)
            != 0
        || end != text + size)
        return false;
    bytes.resize(length);
    return true;
}

// Deciphers into nothing: the plain data is only looked at, never kept.
// With a digest, the plain bytes are hashed as they pass.
CipherFileResult checkFile(int source, const char *key, unsigned char *digest = nullptr)
{
    unsigned char header[StreamCipher::kHeaderSize];
    // pread leaves the file offset at the start, so the decipher below still reads the header
    // itself.
    const ssize_t got = ::pread(source, header, sizeof header, 0);
    if (got < 0)
        return readFailed(errno);
    // Decided before the key is used: a source shorter than the 52-byte header is foreign, not
    // failed.
    if (!StreamCipher::hasHeader(header, std::size_t(got)))
        return answer(kCipherForeign);
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, kCipherDigestSize);
    const auto hash = [&state](const unsigned char *data, std::size_t size) {
        return crypto_generichash_update(&state, data, size) == 0;
    };
    int failed = 0;
    // `failed` stays 0 unless a read went wrong, which separates a disk error from a wrong key or
    // damaged data.
    if (!StreamCipher::decipher(fileReader(source, failed), hash, key))
        return failed ? readFailed(failed) : answer(kCipherFailed);
    // Written only after the whole input has authenticated; on any failure the caller's buffer is
    // left untouched.
    if (digest)
        crypto_generichash_final(&state, digest, kCipherDigestSize);
    return answer(kCipherDone);
}

} // namespace

TalResult OssarilCrypto::QueryInterface(const TalGuid &iid, void **out)
{
    if (!out)
        return kTalPointer;
    *out = nullptr;
    if (!(iid == kIidTalCrypto) && !(iid == kIidTalUnknown))
        return kTalNoInterface;
    // This reference belongs to the caller, who must Release it. DllGetClassObject drops its own
    // afterwards, so a refused interface id takes the count from 1 to 0 and destroys the new
    // object.
    AddRef();
    *out = static_cast<CTalCrypto *>(this);
    return kTalOk;
}

uint32_t OssarilCrypto::AddRef()
{
    return ++m_references;
}

uint32_t OssarilCrypto::Release()
{
    // The decremented value is kept in a local: another thread may change the count in between,
    // and the member is gone after the delete.
    const uint32_t left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

int32_t OssarilCrypto::Initialise(const char *acceptanceText)
{
    constexpr std::size_t length = sizeof kOssarilAcceptanceText - 1;
    // The length is compared first so that sodium_memcmp never reads past the end of a shorter
    // text.
    const bool accepted = acceptanceText && std::strlen(acceptanceText) == length
                          && sodium_memcmp(acceptanceText, kOssarilAcceptanceText, length) == 0;
    // Stored on refusal too, so a later call with a wrong text withdraws an earlier acceptance.
    m_accepted = accepted;
    return accepted ? 1 : 0;
}

int32_t OssarilCrypto::CipherText(const char *input, uint32_t inputSize, const char *key, int32_t mode, char *output,
                                  uint32_t *outputSize)
{
    // A null input is valid with size 0. Enciphering it gives a 52-byte header and a 17-byte final
    // chunk, 69 bytes in all, or 92 characters of base64.
    if (!m_accepted || (!input && inputSize > 0) || !usableKey(key, mode) || !outputSize
        || !validMode(mode))
        return kCipherFailed;

    std::vector<unsigned char> result;
    if (mode == kCipherEncipher) {
        const std::vector<unsigned char> plain(input, input + inputSize);
        std::vector<unsigned char> sealed;
        if (!StreamCipher::encipher(memoryReader(plain), memoryWriter(sealed), key) || !toBase64(sealed, result))
            return kCipherFailed;
    } else {
        std::vector<unsigned char> sealed;
        if (!fromBase64(input, inputSize, sealed)
            || !StreamCipher::decipher(memoryReader(sealed), memoryWriter(result), key))
            return kCipherFailed;
    }
    // The result is complete by now, so the size reported is exact. A null output therefore serves
    // as a size query. Calling again enciphers anew under another salt, giving different text of
    // the same length. No terminating zero is written or counted.
    if (result.size() > *outputSize || !output) {
        *outputSize = static_cast<uint32_t>(result.size());
        // After a decipher this holds plain text, so it is wiped before the vector frees its
        // memory.
        sodium_memzero(result.data(), result.size());
        return kCipherNeedsRoom;
    }
    std::memcpy(output, result.data(), result.size());
    *outputSize = static_cast<uint32_t>(result.size());
    sodium_memzero(result.data(), result.size());
    return kCipherDone;
}

CipherFileResult OssarilCrypto::CipherFile(const char *sourcePath, const char *destinationPath, const char *key,
                                            int32_t mode)
{
    if (!m_accepted || !sourcePath || (!destinationPath && mode != kCipherCheck) || !usableKey(key, mode)
        || !validMode(mode))
        return answer(kCipherFailed);
    const int source = ::open(sourcePath, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return readFailed(errno);
    if (mode == kCipherCheck || mode == kCipherDigest) {
        // A digest's destination is the caller's buffer for it.
        auto *digest = mode == kCipherDigest ? reinterpret_cast<unsigned char *>(const_cast<char *>(destinationPath))
                                             : nullptr;
        const CipherFileResult checked = checkFile(source, key, digest);
        ::close(source);
        return checked;
    }
    int failed = 0;
    int refused = 0;
    bool done = false;
    {
        // The inner scope ends the writer's life before the function answers, which removes the
        // temporary file if commit did not succeed.
        TempFileWriter destination(destinationPath);
        const auto write = [&destination](const unsigned char *data, std::size_t size) {
            return destination.write(data, size);
        };
        // The order matters: plain chunks reach the temporary file before the final tag has been
        // checked, and commit runs only once the whole stream has succeeded.
        done = destination.isOpen()
               && (mode == kCipherEncipher ? StreamCipher::encipher(fileReader(source, failed), write, key)
                                           : StreamCipher::decipher(fileReader(source, failed), write, key))
               && destination.commit();
        refused = destination.error();
    }
    ::close(source);
    if (done)
        return answer(kCipherDone);
    // A read error takes precedence. Otherwise `refused` carries the writer's error, or 0 when the
    // source simply did not decipher.
    return failed ? readFailed(failed) : answer(kCipherFailed, refused);
}
