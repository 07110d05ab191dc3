// The library's one exported function: hands out the cipher component when
// asked for its class and one of its interfaces.

#include "ossaril/OssarilCrypto.h"

#include <sodium.h>

extern "C" __attribute__((visibility("default"))) TalResult DllGetClassObject(const TalGuid *classId,
                                                                              const TalGuid *interfaceId, void **out)
{
    if (!out)
        return kTalPointer;
    *out = nullptr;
    if (!classId || !interfaceId)
        return kTalPointer;
    if (!(*classId == kClsidTalCrypto))
        return kTalClassNotAvailable;
    if (sodium_init() < 0)
        return kTalFail;
    auto *component = new OssarilCrypto;
    const TalResult result = component->QueryInterface(*interfaceId, out);
    component->Release();
    return result;
}
