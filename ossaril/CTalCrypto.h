#pragma once

#include "ossaril/CTalUnknown.h"

#include <cstddef>

// What a cipher of a file came to (kCipherDone, kCipherFailed...), with the
// system's error of the read or write that failed, taken at that call; 0
// when none did (a file that does not decipher, another key).
struct CipherFileResult
{
    int32_t result;
    int32_t error;
};

// The cipher component's interface. Entry 3 initialises, entry 4 ciphers a
// text, entry 5 ciphers a file. Texts are 8-bit: callers hand over UTF-8.
class CTalCrypto : public CTalUnknown
{
public:
    // Accepts the caller when the text is the library's acceptance text.
    // Non-zero when accepted; every other entry refuses until then.
    virtual int32_t Initialise(const char *acceptanceText) = 0;

    // Mode 1 enciphers `input` into base64 text; mode 0 deciphers such text.
    // *outputSize holds the capacity of `output` and receives the bytes
    // written. Returns kCipherDone, kCipherFailed, or kCipherNeedsRoom with
    // the capacity needed in *outputSize.
    virtual int32_t CipherText(const char *input, uint32_t inputSize, const char *key, int32_t mode, char *output,
                               uint32_t *outputSize) = 0;

    // Mode 1 enciphers the source file into the destination, mode 0
    // deciphers it. The destination is replaced only when the whole result
    // is written; otherwise it stays as it was. Non-zero on success.
    // Mode 2 only checks that the source deciphers with the key and writes
    // nothing (the destination may be null): kCipherDone when it does,
    // kCipherForeign when the source is no file this library enciphered,
    // kCipherFailed otherwise. Mode 3 checks the same way and, when the
    // source deciphers, writes the kCipherDigestSize-byte digest of its plain
    // bytes into the buffer `destinationPath` points to: two files that hold
    // the same text have the same digest, whatever their cipher bytes.
    // Every mode answers kCipherReadFailed, with the read's error, when the
    // source could not be opened or read: that says nothing of what the
    // file holds. A write that failed gives kCipherFailed with its error.
    virtual CipherFileResult CipherFile(const char *sourcePath, const char *destinationPath, const char *key,
                                        int32_t mode) = 0;

protected:
    ~CTalCrypto() = default;
};

inline constexpr int32_t kCipherFailed = 0;
inline constexpr int32_t kCipherDone = 1;
inline constexpr int32_t kCipherNeedsRoom = 2;
inline constexpr int32_t kCipherForeign = 3;
inline constexpr int32_t kCipherReadFailed = 4;

inline constexpr int32_t kCipherDecipher = 0;
inline constexpr int32_t kCipherEncipher = 1;
inline constexpr int32_t kCipherCheck = 2;
inline constexpr int32_t kCipherDigest = 3;
inline constexpr std::size_t kCipherDigestSize = 32;

inline constexpr TalGuid kClsidTalCrypto = {0xC413E45E, 0xF6CC, 0x4A52, {0x98, 0xB2, 0x88, 0xBD, 0xEB, 0x25, 0xDF, 0xA5}};
// A new id whenever an entry changes: a library of another build is refused
// at QueryInterface, never called through entries it does not have.
inline constexpr TalGuid kIidTalCrypto = {0xB39CC1E2, 0x905A, 0x4D74, {0xB2, 0x8A, 0x76, 0x6F, 0x12, 0x88, 0xC0, 0x95}};

// The text the library accepts its callers by. Not a secret (any local
// process can load the library); it keeps a caller and a library that do
// not belong together apart. Clients read it from a setting with this default.
inline constexpr char kOssarilAcceptanceText[] = "OSSARIL_ACCEPT_TALIRO_PRO_2F6B0C1E_93A4_4D7E_8B15_C0D2E9A7F3419_H_";
static_assert(sizeof(kOssarilAcceptanceText) == 67, "the acceptance text has 66 characters");
