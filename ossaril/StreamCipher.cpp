#include "ossaril/StreamCipher.h"

#include <sodium.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Stream = crypto_secretstream_xchacha20poly1305_state;
using Header = std::array<unsigned char, StreamCipher::kHeaderSize>;

constexpr unsigned char kMagic[8] = {'O', 'S', 'S', 'A', 'R', 'I', 'L', 0x1A};
constexpr unsigned char kVersion = 1;
constexpr unsigned char kKdfBlake2b = 1;
constexpr std::size_t kSaltOffset = 12;
constexpr std::size_t kSaltSize = crypto_generichash_blake2b_SALTBYTES;
constexpr std::size_t kStreamOffset = kSaltOffset + kSaltSize;
constexpr std::size_t kSealedChunk = StreamCipher::kChunkSize + crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr unsigned char kPersonal[crypto_generichash_blake2b_PERSONALBYTES] = {'o', 's', 's', 'a', 'r', 'i', 'l', '-',
                                                                              'f', 'i', 'l', 'e', '-', 'k', 'e', 'y'};

static_assert(kStreamOffset + crypto_secretstream_xchacha20poly1305_HEADERBYTES == StreamCipher::kHeaderSize);

// Reads until `size` bytes, the end or an error (-1).
std::ptrdiff_t readFull(const StreamCipher::Reader &read, unsigned char *data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const std::ptrdiff_t got = read(data + done, size - done);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::ptrdiff_t>(done);
}

// The file key: BLAKE2b of the key text with the file's random salt. Keys
// are long random texts, so a slow password hash would add start-up time
// (every database file is deciphered at each start) without adding strength.
class DerivedKey
{
public:
    DerivedKey(std::string_view text, const unsigned char *salt)
    {
        m_ok = crypto_generichash_blake2b_salt_personal(m_key, sizeof m_key,
                                                        reinterpret_cast<const unsigned char *>(text.data()),
                                                        text.size(), nullptr, 0, salt, kPersonal)
               == 0;
    }
    ~DerivedKey() { sodium_memzero(m_key, sizeof m_key); }
    DerivedKey(const DerivedKey &) = delete;
    DerivedKey &operator=(const DerivedKey &) = delete;

    bool ok() const { return m_ok; }
    const unsigned char *data() const { return m_key; }

private:
    unsigned char m_key[crypto_secretstream_xchacha20poly1305_KEYBYTES];
    bool m_ok = false;
};

bool headerIsOurs(const Header &header)
{
    return std::memcmp(header.data(), kMagic, sizeof kMagic) == 0 && header[8] == kVersion
           && header[9] == kKdfBlake2b && header[10] == 0 && header[11] == 0;
}

} // namespace

bool StreamCipher::encipher(const Reader &read, const Writer &write, std::string_view key)
{
    Header header{};
    std::memcpy(header.data(), kMagic, sizeof kMagic);
    header[8] = kVersion;
    header[9] = kKdfBlake2b;
    randombytes_buf(&header[kSaltOffset], kSaltSize);

    const DerivedKey derived(key, &header[kSaltOffset]);
    if (!derived.ok())
        return false;
    Stream stream;
    crypto_secretstream_xchacha20poly1305_init_push(&stream, &header[kStreamOffset], derived.data());
    if (!write(header.data(), header.size()))
        return false;

    std::vector<unsigned char> plain(kChunkSize);
    std::vector<unsigned char> sealed(kSealedChunk);
    bool first = true;
    for (;;) {
        const std::ptrdiff_t got = readFull(read, plain.data(), plain.size());
        if (got < 0)
            return false;
        const bool last = static_cast<std::size_t>(got) < kChunkSize;
        const unsigned char tag = last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0;
        unsigned long long sealedSize = 0;
        crypto_secretstream_xchacha20poly1305_push(&stream, sealed.data(), &sealedSize, plain.data(),
                                                   static_cast<unsigned long long>(got),
                                                   first ? header.data() : nullptr, first ? header.size() : 0, tag);
        first = false;
        if (!write(sealed.data(), static_cast<std::size_t>(sealedSize)))
            return false;
        if (last)
            break;
    }
    sodium_memzero(plain.data(), plain.size());
    sodium_memzero(&stream, sizeof stream);
    return true;
}

bool StreamCipher::decipher(const Reader &read, const Writer &write, std::string_view key)
{
    Header header{};
    if (readFull(read, header.data(), header.size()) != std::ptrdiff_t(header.size()) || !headerIsOurs(header))
        return false;

    const DerivedKey derived(key, &header[kSaltOffset]);
    Stream stream;
    if (!derived.ok()
        || crypto_secretstream_xchacha20poly1305_init_pull(&stream, &header[kStreamOffset], derived.data()) != 0)
        return false;

    std::vector<unsigned char> sealed(kSealedChunk);
    std::vector<unsigned char> plain(kChunkSize);
    bool first = true;
    bool ok = false;
    for (;;) {
        const std::ptrdiff_t got = readFull(read, sealed.data(), sealed.size());
        if (got < std::ptrdiff_t(crypto_secretstream_xchacha20poly1305_ABYTES))
            break; // an error, or the data ended before the final chunk
        unsigned long long plainSize = 0;
        unsigned char tag = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(&stream, plain.data(), &plainSize, &tag, sealed.data(),
                                                       static_cast<unsigned long long>(got),
                                                       first ? header.data() : nullptr, first ? header.size() : 0)
            != 0)
            break;
        first = false;
        if (tag != 0 && tag != crypto_secretstream_xchacha20poly1305_TAG_FINAL)
            break;
        if (!write(plain.data(), static_cast<std::size_t>(plainSize)))
            break;
        // The final chunk is always shorter than a full one, so bytes after
        // it would have been read with it and broken its tag.
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
            ok = true;
            break;
        }
    }
    sodium_memzero(plain.data(), plain.size());
    sodium_memzero(&stream, sizeof stream);
    return ok;
}

std::size_t StreamCipher::encipheredSize(std::size_t plainSize)
{
    const std::size_t chunks = plainSize / kChunkSize + 1;
    return kHeaderSize + plainSize + chunks * crypto_secretstream_xchacha20poly1305_ABYTES;
}
