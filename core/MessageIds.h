#pragma once

#include <QtGlobal>

// The program's own window and thread messages: one run from WM_USER + 1000
// (2024) to 2163 without 2144, then four spaced members. A number may mean
// different things to different receivers; the names give the common use.
namespace Message {

enum : quint32 {
    WM_USER_FIRST = 2024,
    WM_USER_PREPARE_TO_CLOSE = 2025,
    WM_USER_NEW_WINDOW = 2026,
    WM_USER_CLOSE_WINDOW = 2028,
    WM_USER_NAVIGATE = 2029,
    WM_USER_PLACEMENT = 2030,
    WM_USER_STATUS = 2031,
    WM_USER_OPEN_URL = 2034,
    WM_USER_WATCH_STOP = 2037,
    WM_USER_WATCH_START = 2038,
    WM_USER_STOP = 2039,
    WM_USER_COMMAND_STATE = 2042,
    WM_USER_IN_USE = 2046,
    WM_USER_WATCH_NOT_STARTED = 2049,
    WM_USER_WATCH_FAILED = 2050,
    WM_USER_ADD_ITEM = 2053,
    WM_USER_ADD_ITEMS = 2054,
    WM_USER_REMOVE_ITEM = 2055,
    WM_USER_REMOVE_ITEMS = 2056,
    WM_USER_WINDOW_STATE = 2057,
    WM_USER_ACTIVATED = 2063,
    WM_USER_QUERY_STATE = 2071,
    WM_USER_TICK = 2072,
    WM_USER_REGISTER_WEB_HANDLE = 2073,
    WM_USER_UNREGISTER_WEB_HANDLE = 2074,
    WM_USER_QUERY_WEB_HANDLE = 2075,
    WM_USER_SHOW_MAIN_FRAME = 2085,
    WM_USER_MENU_ENABLE = 2100,
    WM_USER_MENU_CHECK = 2101,
    WM_USER_MENU_RADIO = 2102,
    WM_USER_MESSAGE_BOX = 2105,
    WM_USER_SNAP_MOVE = 2128,
    WM_USER_ERROR_MESSAGE = 2130,
    WM_USER_MESSAGE_BOX_RECORD = 2131,
    WM_USER_SHORTCUT = 2154,
    WM_USER_RUN_LAST = 2163,
    WM_USER_1200 = 2224,
    WM_USER_1228 = 2252,
    WM_USER_1500 = 2524,
    WM_USER_1800 = 2824,
};

// Whether the number is a member of the program's enumeration.
constexpr bool IsProgramMessage(quint32 msg)
{
    if (msg >= WM_USER_FIRST && msg <= WM_USER_RUN_LAST)
        return msg != 2144;
    return msg == WM_USER_1200 || msg == WM_USER_1228 || msg == WM_USER_1500 || msg == WM_USER_1800;
}

} // namespace Message
