/*
 * Translates between Qt keys and the stored key codes. Digits, letters and F1 to F12 are computed
 * by their offset in a run of codes, and the remaining keys come from one table searched in both
 * directions.
 */
#include "gui/VirtualKey.h"

#include <array>
#include <utility>

namespace {

// Return stands twice so that both Enter keys give its code. ToQtKey takes the first match, so the
// Key_Return row must stay ahead of the Key_Enter row.
constexpr std::array<std::pair<int, int>, 14> kNamedKeys{{
    {VirtualKey::Back, Qt::Key_Backspace},
    {VirtualKey::Tab, Qt::Key_Tab},
    {VirtualKey::Return, Qt::Key_Return},
    {VirtualKey::Escape, Qt::Key_Escape},
    {VirtualKey::Space, Qt::Key_Space},
    {VirtualKey::End, Qt::Key_End},
    {VirtualKey::Home, Qt::Key_Home},
    {VirtualKey::Left, Qt::Key_Left},
    {VirtualKey::Up, Qt::Key_Up},
    {VirtualKey::Right, Qt::Key_Right},
    {VirtualKey::Down, Qt::Key_Down},
    {VirtualKey::Insert, Qt::Key_Insert},
    {VirtualKey::Delete, Qt::Key_Delete},
    {VirtualKey::Return, Qt::Key_Enter},
}};

} // namespace

int VirtualKey::FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The keypad modifier matters only for digits: 5 gives 0x35 on the main row and 0x65 on the
    // keypad.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        const int base = modifiers.testFlag(Qt::KeypadModifier) ? Numpad0 : Digit0;
        return base + (qtKey - Qt::Key_0);
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return LetterA + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return F1 + (qtKey - Qt::Key_F1);
    // Shift+Tab arrives as Backtab.
    if (qtKey == Qt::Key_Backtab)
        return Tab;
    for (const auto &[code, key] : kNamedKeys) {
        if (key == qtKey)
            return code;
    }
    return 0;
}

int VirtualKey::ToQtKey(int code)
{
    // Code 0x74 is 4 past F1 and gives Qt::Key_F5.
    if (code >= F1 && code <= F12)
        return Qt::Key_F1 + (code - F1);
    for (const auto &[named, key] : kNamedKeys) {
        if (named == code)
            return key;
    }
    return 0;
}
