#pragma once

#include <cstdint>

// The component model shared by the cipher library and its clients: a class
// id and an interface id pick a component, whose interface starts with the
// three reference-counting entries. Both sides are built by this project, so
// the vtable layout is the compiler's own.

struct TalGuid
{
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];

    friend bool operator==(const TalGuid &, const TalGuid &) = default;
};

// Result codes: negative values are failures.
using TalResult = int32_t;
inline constexpr TalResult kTalOk = 0;
inline constexpr TalResult kTalFail = static_cast<TalResult>(0x80004005u);
inline constexpr TalResult kTalNoInterface = static_cast<TalResult>(0x80004002u);
inline constexpr TalResult kTalPointer = static_cast<TalResult>(0x80004003u);
inline constexpr TalResult kTalClassNotAvailable = static_cast<TalResult>(0x80040111u);

inline constexpr TalGuid kIidTalUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class CTalUnknown
{
public:
    virtual TalResult QueryInterface(const TalGuid &iid, void **out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    // Objects are destroyed by their last Release, never by a caller's delete.
    ~CTalUnknown() = default;
};

// The one function a component library exports, by the name below.
using TalGetClassObject = TalResult (*)(const TalGuid *classId, const TalGuid *interfaceId, void **out);
inline constexpr char kTalGetClassObjectName[] = "DllGetClassObject";
