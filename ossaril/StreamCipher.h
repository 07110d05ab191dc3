#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// The library's cipher format: a header (magic, version, key-derivation
// kind, a random salt, the stream header) followed by the data in
// 64 KiB chunks, each sealed with XChaCha20-Poly1305 in one secret stream.
// The header is bound to the first chunk and the last chunk carries the
// final tag, so a foreign, tampered or truncated input is refused.
// Enciphered inputs may be appended to one another: a decipher yields their
// plain data in order, and refuses the whole input when any of them does not
// authenticate to its final tag or bytes follow the last one.
class StreamCipher
{
public:
    // Fills up to `size` bytes; returns the count (0 at the end) or -1.
    using Reader = std::function<std::ptrdiff_t(unsigned char *data, std::size_t size)>;
    using Writer = std::function<bool(const unsigned char *data, std::size_t size)>;

    static constexpr std::size_t kChunkSize = 64 * 1024;
    static constexpr std::size_t kHeaderSize = 52;
    // The bytes each enciphered input, and so each appended one, begins with.
    static constexpr std::string_view kMagic{"OSSARIL\x1A", 8};

    static bool encipher(const Reader &read, const Writer &write, std::string_view key);
    static bool decipher(const Reader &read, const Writer &write, std::string_view key);
    // Whether the bytes begin with this format's header (magic, version and
    // key-derivation kind), whatever key enciphered them.
    static bool hasHeader(const unsigned char *data, std::size_t size);

    // The exact size of the enciphered form of `plainSize` bytes.
    static std::size_t encipheredSize(std::size_t plainSize);
};
