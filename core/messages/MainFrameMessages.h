#pragma once

#include "core/MessageIds.h"

// What the main frame reads its own way. It also takes the shared Message
// names: NewWindow, Navigate, Placement, OpenUrl, CommandState, Activated,
// the view registry (RegisterWebHandle ... QueryWebHandle), ShowFrame,
// MessageBox, ErrorMessage, MessageBoxRecord, SnapMove and Shortcut.
namespace Message::MainFrame {

enum : quint32 {
    // Command ids the frame also takes as messages.
    Exit = 2008,
    WindowClosed = 2017,
    CloseAll = 2018,
    Caption = 2031,
    ActivateVisible = 2038,
    CollectorEnded = 2039,
    OpenList = 2045,
    BarCommand = 2061,
    UpdateState = 2064,
    MaximizeAllFrame = 2067,
    Cascade = 2068,
    TileVertical = 2069,
    TileHorizontal = 2070,
    OpenRequest = 2086,
    BandValue = 2087,
    AdjustPopup = 2089,
    RunCommand = 2091,
    DesktopProperties = 2094,
    ClientMenu = 2095,
    ThreadPriority = 2104,
    FilesDownload = 2106,
    TrayAdd = 2109,
    TrayRestore = 2110,
    TrayCallback = 2111,
    TrayMenu = 2112,
    ShowBar = 2115,
    TrayToggle = 2120,
    FillWindowList = 2125,
    DownloadToFolder = 2129,
    OptionsPage = 2135,
    History = 2139,
    Relayout = 2140,
    FavoritesStartup = 2141,
    Lock = 2142,
    LayoutBands = 2148,
    AutoExit = 2149,
    FrameCaptions = 2155,
    IdleSave = 2156,
    FavoritesPanel = 2157,
    Sessions = 2158,
    TextSize = 2161,
    Refresh = 3005,
    RefreshAll = 3006,
    StopPage = 3009,
    StopAll = 3010,
};

} // namespace Message::MainFrame

// lParam kinds of UpdateState (2064) and wParam kinds of ShowFrame (2085)
// that the bars send.
namespace Message::MainFrame::State {

enum : qintptr {
    // The frame lays itself out again.
    Relayout = 10,
    // wParam 1: the file transfer panel's toolbar button is shown checked.
    TransferCheck = 20,
    // wParam 1: the side panels' toolbar button is shown checked.
    SidePanelsCheck = 21,
    // ShowFrame: restore the main window (from the tray too) and raise it.
    ShowRestore = 10,
};

} // namespace Message::MainFrame::State

// wParam of FavoritesPanel (2157), passed on as the favourites panel's
// AddFavorite (4632): lParam one page (TalUrl) or a list of pages (TalUrlList).
namespace Message::MainFrame::Favourites {

enum : qintptr {
    OnePage = 1,
    PageList = 2,
};

} // namespace Message::MainFrame::Favourites

// wParam of Sessions (2158): lParam a list of windows (TalUrlList) or a
// named session (CSessionObj) whose name the file chooser offers.
namespace Message::MainFrame::SessionKind {

enum : qintptr {
    Windows = 0,
    Named = 1,
};

} // namespace Message::MainFrame::SessionKind
