#pragma once

#include "core/messages/SubCode.h"
#include "platform/MessageTypes.h"

#include <QtGlobal>

#include <type_traits>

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

// A message sent with lParam pointing at an R its sender keeps: a container
// the receiver fills with its answer, or what the sender asks about. Nothing
// changes hands, so the receiver never releases it; sending and reading it
// derive the type from the message, as for a record handed over.
template<typename R>
struct Asking {
    using Asked = R;
    quint32 id;

    constexpr operator quint32() const { return id; }
};

// What lParam holds with a sub-code that hands over no record (a number,
// or nothing at all).
struct NoRecord;

// What lParam holds with a sub-code that lends the sender's R, as Asking.
template<typename R>
struct Lent;

// One line of a message's sub-code map: with wParam Code, lParam holds R.
template<auto Code, typename R>
struct When {
    static constexpr auto code = Code;
    using Record = R;
};

// A message given together with its sub-code: the wParam that travels and
// the record that goes with it.
template<typename R>
struct CodedCarrying {
    using Record = R;
    quint32 id;
    Platform::WParam wParam;

    constexpr operator quint32() const { return id; }
};

// The same for a sub-code that lends the sender's R.
template<typename R>
struct CodedAsking {
    using Asked = R;
    quint32 id;
    Platform::WParam wParam;

    constexpr operator quint32() const { return id; }
};

namespace Detail {

template<auto Code, typename... Lines>
struct RecordOfCode {
};

template<auto Code, typename Line, typename... Lines>
struct RecordOfCode<Code, Line, Lines...> : RecordOfCode<Code, Lines...> {
};

template<auto Code, typename Line, typename... Lines>
    requires(Line::code == Code)
struct RecordOfCode<Code, Line, Lines...> {
    using Record = typename Line::Record;
};

template<typename R>
struct CodedOf {
    using Type = CodedCarrying<R>;
};

template<typename R>
struct CodedOf<Lent<R>> {
    using Type = CodedAsking<R>;
};

} // namespace Detail

// A message whose lParam depends on its sub-code (wParam, an enum class E):
// each line names a code and what goes with it, a record handed over, the
// sender's record lent (Lent<R>) or nothing (NoRecord). A code the map
// leaves out has no form, so a record that does not go with its code does
// not compile:
//     PostRecord(to, AddItem.With<Item::Window>(), window);
//     TakenRecord window(AddItem.With<Item::Window>(), lParam);
//     Ask(to, Request.With<Kind::Rows>(), rows);
template<SubCodeEnum E, typename... Lines>
struct CarryingBy {
    using Code = E;
    quint32 id;

    constexpr operator quint32() const { return id; }

    template<E C>
        requires requires { typename Detail::RecordOfCode<C, Lines...>::Record; }
    constexpr typename Detail::CodedOf<typename Detail::RecordOfCode<C, Lines...>::Record>::Type With() const
    {
        return {id, WParamOf(C)};
    }
};

// The name of such a map whose codes only lend (or carry nothing).
template<SubCodeEnum E, typename... Lines>
using AskingBy = CarryingBy<E, Lines...>;

} // namespace Message
