#include "ossaril/StreamCipher.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using Stream = crypto_secretstream_xchacha20poly1305_state;
using Header = std::array<unsigned char, StreamCipher::kHeaderSize>;

const unsigned char *const kMagicBytes = reinterpret_cast<const unsigned char *>(StreamCipher::kMagic.data());
constexpr std::size_t kMagicSize = StreamCipher::kMagic.size();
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

// The input of a decipher. A block read across the end of a segment holds
// the start of the next one: it is handed back and read again first.
class SegmentInput
{
public:
    explicit SegmentInput(const StreamCipher::Reader &read) : m_read(read) {}

    // Reads until `size` bytes, the end or an error (-1).
    std::ptrdiff_t read(unsigned char *data, std::size_t size)
    {
        const std::size_t carried = std::min(size, m_carried.size() - m_at);
        std::memcpy(data, m_carried.data() + m_at, carried);
        m_at += carried;
        const std::ptrdiff_t rest = readFull(m_read, data + carried, size - carried);
        return rest < 0 ? -1 : static_cast<std::ptrdiff_t>(carried) + rest;
    }

    void handBack(const unsigned char *data, std::size_t size)
    {
        m_carried.erase(m_carried.begin(), m_carried.begin() + static_cast<std::ptrdiff_t>(m_at));
        m_carried.insert(m_carried.begin(), data, data + size);
        m_at = 0;
    }

private:
    const StreamCipher::Reader &m_read;
    std::vector<unsigned char> m_carried;
    std::size_t m_at = 0;
};

struct Chunk
{
    unsigned long long plainSize = 0;
    unsigned char tag = 0;
};

// Opens one sealed chunk; the stream moves on only when it authenticates.
bool openChunk(Stream &stream, const unsigned char *sealed, std::size_t size, const Header *boundHeader,
               unsigned char *plain, Chunk &chunk)
{
    Stream attempt = stream;
    const bool opened = crypto_secretstream_xchacha20poly1305_pull(
                            &attempt, plain, &chunk.plainSize, &chunk.tag, sealed, static_cast<unsigned long long>(size),
                            boundHeader ? boundHeader->data() : nullptr, boundHeader ? boundHeader->size() : 0)
                        == 0;
    if (opened)
        stream = attempt;
    sodium_memzero(&attempt, sizeof attempt);
    return opened;
}

// Whether the block holds the start of a header at `at` (all of the magic
// that fits before the block's end).
bool magicStartsAt(const unsigned char *block, std::size_t at, std::size_t size)
{
    return std::memcmp(block + at, kMagicBytes, std::min(kMagicSize, size - at)) == 0;
}

// A segment's final chunk has no stored length and is shorter than a block,
// so a block that does not authenticate as a whole may be that chunk with the
// next segment after it. Only a final tag proves such an end. Returns the
// final chunk's size, or 0 when the block is damaged.
std::size_t findSegmentEnd(Stream &stream, const unsigned char *block, std::size_t size, const Header *boundHeader,
                           unsigned char *plain, Chunk &chunk)
{
    for (std::size_t end = crypto_secretstream_xchacha20poly1305_ABYTES; end < size; ++end) {
        if (!magicStartsAt(block, end, size))
            continue;
        Stream attempt = stream;
        Chunk candidate;
        const bool final = openChunk(attempt, block, end, boundHeader, plain, candidate)
                           && candidate.tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
        if (final)
            stream = attempt;
        sodium_memzero(&attempt, sizeof attempt);
        if (final) {
            chunk = candidate;
            return end;
        }
    }
    return 0;
}

enum class Segment { Deciphered, NoMore, Failed };

// Deciphers one segment (a header, its chunks and the final chunk), or finds
// that the input ended cleanly before another one.
Segment decipherSegment(SegmentInput &input, const StreamCipher::Writer &write, std::string_view key,
                        std::vector<unsigned char> &sealed, std::vector<unsigned char> &plain)
{
    Header header{};
    const std::ptrdiff_t headerSize = input.read(header.data(), header.size());
    if (headerSize == 0)
        return Segment::NoMore;
    if (headerSize != std::ptrdiff_t(header.size()) || !StreamCipher::hasHeader(header.data(), header.size()))
        return Segment::Failed;

    const DerivedKey derived(key, &header[kSaltOffset]);
    Stream stream;
    if (!derived.ok()
        || crypto_secretstream_xchacha20poly1305_init_pull(&stream, &header[kStreamOffset], derived.data()) != 0)
        return Segment::Failed;

    Segment result = Segment::Failed;
    bool first = true;
    for (;;) {
        const std::ptrdiff_t got = input.read(sealed.data(), sealed.size());
        if (got < std::ptrdiff_t(crypto_secretstream_xchacha20poly1305_ABYTES))
            break; // an error, or the data ended before the final chunk
        const std::size_t size = static_cast<std::size_t>(got);
        const Header *boundHeader = first ? &header : nullptr;
        first = false;
        Chunk chunk;
        if (!openChunk(stream, sealed.data(), size, boundHeader, plain.data(), chunk)) {
            const std::size_t end = findSegmentEnd(stream, sealed.data(), size, boundHeader, plain.data(), chunk);
            if (end == 0)
                break;
            input.handBack(sealed.data() + end, size - end);
        }
        if (chunk.tag != 0 && chunk.tag != crypto_secretstream_xchacha20poly1305_TAG_FINAL)
            break;
        if (!write(plain.data(), static_cast<std::size_t>(chunk.plainSize)))
            break;
        if (chunk.tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
            result = Segment::Deciphered;
            break;
        }
    }
    sodium_memzero(&stream, sizeof stream);
    return result;
}

} // namespace

bool StreamCipher::encipher(const Reader &read, const Writer &write, std::string_view key)
{
    Header header{};
    std::memcpy(header.data(), kMagicBytes, kMagicSize);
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
    SegmentInput input(read);
    std::vector<unsigned char> sealed(kSealedChunk);
    std::vector<unsigned char> plain(kChunkSize);
    // An input without a single segment is no enciphered file.
    Segment result = decipherSegment(input, write, key, sealed, plain);
    bool ok = result == Segment::Deciphered;
    while (result == Segment::Deciphered)
        result = decipherSegment(input, write, key, sealed, plain);
    ok = ok && result == Segment::NoMore;
    sodium_memzero(plain.data(), plain.size());
    return ok;
}

bool StreamCipher::hasHeader(const unsigned char *data, std::size_t size)
{
    return size >= kHeaderSize && std::memcmp(data, kMagicBytes, kMagicSize) == 0 && data[8] == kVersion
           && data[9] == kKdfBlake2b && data[10] == 0 && data[11] == 0;
}

std::size_t StreamCipher::encipheredSize(std::size_t plainSize)
{
    const std::size_t chunks = plainSize / kChunkSize + 1;
    return kHeaderSize + plainSize + chunks * crypto_secretstream_xchacha20poly1305_ABYTES;
}
