#pragma once

#include <Qt>

// The key codes stored hot keys and shortcut messages carry, and their Qt keys.
class VirtualKey
{
public:
    enum : int {
        Back = 0x08,
        Tab = 0x09,
        Return = 0x0D,
        Shift = 0x10,
        Control = 0x11,
        Menu = 0x12,
        Escape = 0x1B,
        Space = 0x20,
        End = 0x23,
        Home = 0x24,
        Left = 0x25,
        Up = 0x26,
        Right = 0x27,
        Down = 0x28,
        Insert = 0x2D,
        Delete = 0x2E,
        Digit0 = 0x30,
        LetterA = 0x41,
        Numpad0 = 0x60,
        F1 = 0x70,
        F5 = 0x74,
        F12 = 0x7B,
    };

    // The code of a pressed Qt key; keypad digits get their own codes. 0 when
    // the key has none.
    static int FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers);
    // The Qt key of a named key code (not a letter or digit); 0 when none.
    static int ToQtKey(int code);
    // With Ctrl, a text size: 1 to 5 on either row of digits, or one step
    // larger (Up) or smaller (Down).
    static constexpr bool IsTextSizeKey(int key)
    {
        return (key >= Digit0 + 1 && key <= Digit0 + 5) || (key >= Numpad0 + 1 && key <= Numpad0 + 5) || key == Up
            || key == Down;
    }
};
