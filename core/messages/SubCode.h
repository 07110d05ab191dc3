#pragma once

#include "platform/MessageTypes.h"

#include <type_traits>

// A message's sub-code travels as a plain wParam or lParam; its receiver
// names the codes in an enum class beside the message. These turn a name
// into the number that travels and a number that arrived back into a name.
namespace Message {

template<typename E>
concept SubCodeEnum = std::is_enum_v<E>;

template<SubCodeEnum E>
constexpr Platform::WParam WParamOf(E code)
{
    return Platform::WParam(static_cast<std::underlying_type_t<E>>(code));
}

template<SubCodeEnum E>
constexpr Platform::LParam LParamOf(E code)
{
    return Platform::LParam(static_cast<std::underlying_type_t<E>>(code));
}

// A number no name stands for comes back as it is, for a switch's default.
template<SubCodeEnum E, typename P>
    requires std::is_integral_v<P>
constexpr E CodeOf(P value)
{
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(value));
}

} // namespace Message
