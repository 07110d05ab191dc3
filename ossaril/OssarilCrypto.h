#pragma once

#include "ossaril/CTalCrypto.h"

#include <atomic>

// The cipher component handed out by the library's entry point. Reference
// counted; safe to use from several threads once initialised.
class OssarilCrypto final : public CTalCrypto
{
public:
    OssarilCrypto() = default;

    TalResult QueryInterface(const TalGuid &iid, void **out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    int32_t Initialise(const char *acceptanceText) override;
    int32_t CipherText(const char *input, uint32_t inputSize, const char *key, int32_t mode, char *output,
                       uint32_t *outputSize) override;
    CipherFileResult CipherFile(const char *sourcePath, const char *destinationPath, const char *key,
                                int32_t mode) override;

private:
    ~OssarilCrypto() = default;

    std::atomic<uint32_t> m_references{1};
    std::atomic<bool> m_accepted{false};
};
