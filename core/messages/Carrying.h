#pragma once

#include <QtGlobal>

// A message whose lParam hands a record of type R (made with autoDelete)
// to its receiver. The record's type is declared once, with the message's
// name: posting, sending and taking the record derive it from the message,
// so neither side names the type or casts the pointer. The name still reads
// as its number wherever a number is wanted (a switch's case, a compare).
namespace Message {

template<typename R>
struct Carrying {
    using Record = R;
    quint32 id;

    constexpr operator quint32() const { return id; }
};

} // namespace Message
