#pragma once

#include <QtGlobal>

// The menu, toolbar and tray command ids: the wParam of CommandMessage and
// what the menus carry as their items' data. One name for each id, taken
// from its English menu label where it has one (the comment). First and Last
// names bound the ranges whose members the code computes.
namespace Command {

enum : quint32 {
    // The main window's own window menu
    AlwaysOnTop = 16, // Always on Top
    HideInTray = 19, // Hide in the Notification Area

    // File
    NewWindow = 2000, // New Window
    NewBlankWindow = 2001, // New Blank Window
    OpenAddress = 2002, // Open Address...
    OpenFile = 2003, // Open File...
    OpenSession = 2004, // Open Session...
    FtpLogin = 2005, // FTP Login...
    WorkOffline = 2006, // Work Offline
    Lock = 2007, // Lock Taliro Pro
    Exit = 2008, // Exit
    DuplicateWindow = 2009, // Duplicate Window
    SaveAs = 2010, // Save As...
    SaveSession = 2011,
    PageSetup = 2012, // Page Setup...
    PageProperties = 2013, // Page Properties
    Print = 2014, // Print...
    PageSetupDefault = 2015,
    PrintPreview = 2016, // Print Preview...
    CloseWindow = 2017,
    CloseAll = 2018,

    // Edit
    Undo = 2019, // Undo
    Cut = 2020, // Cut
    Copy = 2021, // Copy
    Paste = 2022, // Paste
    SelectAll = 2023, // Select All
    FindInPage = 2024, // Find in Page...

    // View: the bars and their style
    ClassicIcons = 2028, // Classic Icons
    ModernIcons = 2029, // Modern Icons
    BlackAndWhite = 2030, // Black and White
    ColourWhenSelected = 2031, // Colour When Selected
    FullColour = 2032, // Full Colour
    SmallIcons = 2033, // Small Icons
    LargeIcons = 2034, // Large Icons
    MenuBar = 2035, // Menu Bar
    AddressBar = 2036, // Address Bar
    SearchBar = 2037, // Search Bar
    Toolbar = 2038, // Toolbar
    TextOnTheRight = 2039, // Text on the Right
    TextBelow = 2040, // Text Below
    NoText = 2041, // No Text
    CustomizeToolbar = 2042, // Customize...
    SidePanels = 2043, // Side Panels
    CustomizePanels = 2044, // Customize Panels...
    FileTransfers = 2045, // File Transfers
    TransferBar = 2046, // Transfer Bar
    TaskBar = 2102, // Task Bar
    Clock = 2103, // Clock
    TaskBarOptions = 2104,
    TaliroTools = 2232, // Taliro Tools
    FullScreen = 2242, // Full Screen
    SynchTextSize = 2243, // Same Size in Every Window
    TextSmallest = 2244, // Smallest
    TextSmaller = 2245, // Smaller
    TextMedium = 2246, // Medium
    TextLarger = 2247, // Larger
    TextLargest = 2248, // Largest
    PageErrors = 2249, // Page Errors...

    // Favorites
    FirstFavoritesCommand = 2254,
    FavoritesPanel = 2255, // Favorites Panel
    AddToFavorites = 2256, // Add to Favorites...
    AddOpenWindowsToFavorites = 2257,
    OpenAllFavorites = 2258,
    OrganizeFavorites = 2259, // Organize Favorites...
    // The numbered entries of a list menu: the favorites folder's files in
    // the Favorites menu, a page's history in its Back or Forward drop-down.
    FirstListEntry = 2260,
    LastListEntry = 2560,
    LastFavoritesCommand = 2561,
    FirstClaimed = 2562,
    LastClaimed = 2564,

    // History: the recent addresses, then the panel
    FirstRecentUrl = 2570,
    LastRecentUrl = 2670,
    HistoryPanel = 2671, // History Panel
    History = 2672,
    LastHistoryCommand = 2675,

    // Go, Tools and Window
    HomePage = 3002, // Home Page
    Back = 3003, // Back
    Forward = 3004, // Forward
    Refresh = 3005, // Refresh
    RefreshAllWindows = 3006, // Refresh All Windows
    AutoRefresh = 3008, // Auto Refresh...
    Stop = 3009, // Stop
    StopAllWindows = 3010, // Stop All Windows
    InternetOptions = 3011, // Internet Options...
    Options = 3012, // Options...
    ActiveXOn = 3018, // ActiveX Controls On
    ActiveXOff = 3019, // ActiveX Controls Off
    JavaOn = 3020, // Java Applets On
    JavaOff = 3021, // Java Applets Off
    ScriptsOn = 3022, // Scripts On
    ScriptsOff = 3023, // Scripts Off
    PrivacyOptions = 3030, // Privacy Options...
    PicturesOn = 3040, // Pictures On
    PicturesOff = 3041, // Pictures Off
    VideosOn = 3042, // Videos On
    VideosOff = 3043, // Videos Off
    SoundsOn = 3044, // Sounds On
    SoundsOff = 3045, // Sounds Off
    FlashOn = 3046, // Flash On
    FlashOff = 3047, // Flash Off
    FeedsPanel = 3060, // Feeds Panel
    LastOptionsCommand = 3441,
    OpenPageInNewWindow = 3442, // Open Page in New Window
    MinimizeAll = 3443, // Minimize All
    // The reserved ones are taken by a web window without an action.
    ReservedWindowCommand1 = 3444,
    RestoreAll = 3445, // Restore All
    CloseAllWindows = 3446, // Close All Windows
    Cascade = 3447, // Cascade
    CascadeVertically = 3448, // Cascade Vertically
    TileVertically = 3449, // Tile Vertically
    TileHorizontally = 3450, // Tile Horizontally
    ReservedWindowCommand2 = 3451,
    ReservedWindowCommand3 = 3452,
    // The task panel's list of the windows.
    WindowList = 3453,
    // The page goes on in a window of its own, the web window closes.
    PopOut = 3454,
    LastWindowCommand = 3590,
    MaximizeAll = 3591, // Maximize All
    AllowAllPopups = 3592, // Allow All Popups
    BlockAllPopups = 3593, // Block All Popups
    BlockUnrequestedPopups = 3594, // Block Unrequested Popups
    BlockPageDialogs = 3595, // Block Page Dialogs
    PopupOptions = 3596, // Popup Options...
    AllowPopupsFromSite = 3597, // Allow Popups from This Site...
    BlockedAddresses = 3598, // Blocked Addresses...

    // Help
    Help = 3600, // Help
    SendFeedback = 3603, // Send Feedback...
    CheckForUpdates = 3605, // Check for Updates
    AboutTaliro = 3606, // About Taliro Pro
    HelpClaimed = 3607,
    Restart = 3608, // Restart
    // The search panel as a bar the main frame shows (Message::MainFrame::ShowBar).
    SearchPanel = 3611,
    RepairAndRestart = 3619, // Repair and Restart
    UpdateOptions = 3620, // Update Options...
    DesktopProperties = 3871, // Desktop Properties...
    LockBars = 3872, // Lock the Toolbars

    // The notification area's menu
    TrayRestoreDefault = 4550,
    TrayRestore = 4551,
    TrayOpenAddress = 4552,
    TrayOpenSession = 4553,
    TrayFtpLogin = 4554,
    TrayAbout = 4555,
    TrayExit = 4556,
    TrayLockToggle = 4557,
    LastTrayCommand = 4600,

    // The address bar's own Open menu: the typed address here or in a new window.
    OpenTypedAddress = 4630,
    OpenTypedAddressInNewWindow = 4631,

    // Saves the windows as a session under the name in lParam (with RunCommand).
    SaveSessionAsNamed = 4660,

    // The main toolbar's buttons
    NewWindowButton = 5000, // New Window
    OpenButton = 5001, // Open
    PanelsButton = 5002, // Panels
    FavoritesButton = 5003, // Favorites
    HistoryButton = 5004, // History
    ToolsButton = 5005, // Tools
    MenuButton = 5006, // Menu
    WindowButton = 5007, // Window
    FullScreenButton = 5008, // Full Screen
    ArrangeButton = 5010, // Arrange
    OpenFileButton = 5012, // Open File
    FtpButton = 5013, // FTP
    PrintButton = 5014, // Print
    PrintPreviewButton = 5015, // Print Preview
    MaximizeAllButton = 5016, // Maximize All
    LockButton = 5017, // Lock
    WindowsButton = 5018, // Windows
    TextSizeButton = 5019, // Text Size
    EncodingButton = 5020, // Encoding
    FeedsButton = 5021, // Feeds
    SessionsButton = 5022, // Sessions
    FavoritesPanelButton = 5023, // Favorites Panel
    LastToolbarButton = 5049,
    // A web window's buttons
    SavePageButton = 5050, // Save
    PrintPageButton = 5051, // Print
    HomeButton = 5052, // Home
    BackButton = 5053, // Back
    ForwardButton = 5054, // Forward
    RefreshButton = 5055, // Refresh
    StopButton = 5056, // Stop
    PropertiesButton = 5057, // Properties (the button runs Find in Page)
    CutButton = 5058, // Cut
    CopyButton = 5059, // Copy
    PasteButton = 5060, // Paste
    FindButton = 5061, // Find
    SourceButton = 5062, // Source
    LastPageButton = 5099,

    // The menus of the menu bar and of the buttons' drop-downs
    FileMenu = 5100, // &File
    EditMenu = 5101, // &Edit
    ViewMenu = 5102, // &View
    FavoritesMenu = 5103, // Fav&orites
    GoMenu = 5104, // &Go
    HelpMenu = 5107, // &Help
    LastMenuBarMenu = 5150,
    OpenMenu = 5200, // Open
    SaveAndPrintMenu = 5201, // Save and Print
    WindowMenu = 5208, // &Window
    RefreshMenu = 5210, // Refresh
    StopMenu = 5212, // Stop
    ToolsMenu = 5213, // &Tools
    BarsMenu = 5215, // Bars
    BarStyleMenu = 5216, // Bar Style
    AllWindowsMenu = 5218, // All Windows
    ArrangeMenu = 5219, // Arrange
    TextSizeMenu = 5220, // Text Size
    EncodingMenu = 5221,
    PopupWindowsMenu = 5222, // Popup Windows
    PageContentMenu = 5223, // Page Content

    // The entries of recently closed windows on the bars
    FirstLink = 5800,
    LastLink = 5899,
    LastLinkCommand = 5900,

    // The animated icons the bars' menu offers
    FirstAnimatedIcon = 6000,
    LastAnimatedIcon = 6100,

    // The favorites' items the Favorites menu numbers itself, and its More item
    FirstFavoriteItem = 7000,
    LastFavoriteItem = 8999,
    MoreFavorites = 9000,

    // The start page's command shares its id with the text of its address.
    StartPage = 10942,
    // The framework's about command.
    About = 57664,
};

} // namespace Command

// The task bar's menus: its window items, the commands on a group of
// windows (the group is the one whose menu was shown last) and on the bar.
namespace Command::TaskTabs {

enum : quint32 {
    OptionsPage = 2076,
    LockBands = 2127,
    FirstWindow = 2224,
    LastWindow = 2251,
    WindowList = 2252,
    RestoreActive = 3857,
    MinimizeActive = 3858,
    MaximizeActive = 3859,
    CloseActive = 3860,
    RestoreGroup = 3861,
    MinimizeGroup = 3862,
    MaximizeGroup = 3863,
    CascadeGroup = 3864,
    TileGroupVertically = 3865,
    TileGroupHorizontally = 3866,
    CloseGroup = 3867,
    SwitchKind = 3868,
    FlatButtons = 3869,
    StandardButtons = 3870,
    CascadeGroupVertically = 3875,
    RefreshGroup = 3876,
    ToggleGradient = 4647,
    KeepOpen = 10841,
    KeepGroupOpen = 10914,
    // The window menu's minimize, maximize and close.
    SysMinimize = 61472,
    SysMaximize = 61488,
    SysClose = 61536,
};

} // namespace Command::TaskTabs

// The page context menu's items: the engine's own edit and page commands
// below 100, the page menu's link and picture commands, and Refresh.
namespace Command::PageMenu {

enum : quint32 {
    Separator = 0,
    Copy = 15,
    Cut = 16,
    Delete = 17,
    Paste = 26,
    Print = 27,
    Properties = 28,
    SelectAll = 31,
    Undo = 43,
    OpenLink = 2136,
    OpenLinkInNewWindow = 2137,
    ViewSource = 2139,
    AddToFavorites = 2261,
    CopyShortcut = 2262,
    SaveTargetAs = 2268,
    ShowPicture = 2269,
    SavePictureAs = 2270,
    AddFeed = 2278,
    CopyPicture = 2288,
    CopyPictureAddress = 2289,
    Encoding = 2292,
    Refresh = 6042,
};

} // namespace Command::PageMenu

// The clock configuration's Format menu: ready-made formats and the parts
// of one. Each item's label is the language text of its own number.
namespace Command::ClockFormat {

enum : quint32 {
    First = 10551,
    DateAndTimeMenu = 10552,
    BeatTime = 10553,
    TimeLongDate = 10554,
    TimeShortDate = 10555,
    LongDateTime = 10556,
    ShortDateTime = 10557,
    TimeLongDateMonthFirst = 10558,
    TimeShortDateMonthFirst = 10559,
    LongDateMonthFirstTime = 10560,
    ShortDateMonthFirstTime = 10561,
    DateMenu = 10562,
    ShortDate = 10563,
    LongDate = 10564,
    ShortDateMonthFirst = 10565,
    LongDateMonthFirst = 10566,
    DayOfMonth = 10567,
    DayOfMonthTwoDigits = 10568,
    WeekdayShort = 10569,
    Weekday = 10570,
    MonthNumber = 10571,
    MonthNumberTwoDigits = 10572,
    MonthNameShort = 10573,
    MonthName = 10574,
    YearTwoDigits = 10575,
    YearFourDigits = 10576,
    TimeMenu = 10577,
    Time12 = 10578,
    Time24 = 10579,
    Hour12 = 10580,
    Hour12TwoDigits = 10581,
    Hour24 = 10582,
    Hour24TwoDigits = 10583,
    Minutes = 10584,
    MinutesTwoDigits = 10585,
    Seconds = 10586,
    SecondsTwoDigits = 10587,
    AmPm = 10588,
    Beat = 10589,
    Last = 10590,
    UpTime = 10909,
};

} // namespace Command::ClockFormat

// The sessions tree's context menu.
namespace Command::SessionsMenu {

enum : quint32 {
    Properties = 3871,
    Open = 4630,
    NewFolder = 4633,
    Delete = 4638,
    Rename = 4639,
    Import = 4642,
};

} // namespace Command::SessionsMenu

// The session properties dialog's menus, numbered after their texts.
namespace Command::SessionPagesMenu {

enum : quint32 {
    Open = 10008,
    Modify = 10034,
    Remove = 10035,
    Add = 10766,
    OpenAll = 10774,
};

} // namespace Command::SessionPagesMenu

// The window list's Options >> menu, numbered after its texts.
namespace Command::WindowListMenu {

enum : quint32 {
    AddToFavorites = 10133,
    SaveAsSession = 10278,
};

} // namespace Command::WindowListMenu

// The file transfer panel's context menu; each id is also its label's text id.
namespace Command::TransferMenu {

enum : quint32 {
    Open = 10008,
    CancelTransfer = 10032,
    Properties = 10142,
    RestartDownload = 10255,
    RestartUpload = 10256,
    OpenFolder = 10531,
    CancelAll = 10674,
    Clear = 10675,
    ClearFinished = 10676,
    NewDownload = 10900,
};

} // namespace Command::TransferMenu

// The local file list's item menu.
namespace Command::FileListMenu {

enum : quint32 {
    OpenInBrowser = 3801,
    OpenWithDesktop = 3802,
    AddToFavorites = 3803,
    RefreshFolder = 3805,
    Stop = 3814,
    Delete = 3815,
    Rename = 3816,
};

} // namespace Command::FileListMenu

// The feeds panel's context menu and the feed manager's Options >> menu.
namespace Command::FeedsMenu {

enum : quint32 {
    OpenAll = 3612,
    NewFeed = 3613,
    Refresh = 3614,
    DeleteFeed = 3615,
    FeedProperties = 3616,
    ShowDescription = 3871,
    Open = 4630,
    OpenInNewWindow = 4631,
    AddToFavorites = 4632,
    Rename = 4639,
    SaveAsSession = 4660,
};

} // namespace Command::FeedsMenu

// The favourites tree's context menu.
namespace Command::FavouritesMenu {

enum : quint32 {
    OpenAll = 2258,
    Properties = 3871,
    Open = 4630,
    OpenInNewWindow = 4631,
    AddCurrentPage = 4632,
    NewFolder = 4633,
    Delete = 4638,
    Rename = 4639,
    Import = 4640,
    Export = 4641,
    AddOpenWindows = 4646,
    OpenInPopup = 4751,
};

} // namespace Command::FavouritesMenu

// The history panel: its buttons and the commands of its view menu.
namespace Command::HistoryView {

enum : quint32 {
    ViewButton = 1111,
    Refresh = 1120,
    SearchButton = 1132,
    Options = 3871,
    ByMonth = 4648,
    ByDate = 4649,
    BySite = 4650,
    ByVisits = 4651,
    Today = 4652,
    ThisSession = 4653,
};

} // namespace Command::HistoryView

// The FTP file view's item menu; each id is also its label's text id.
namespace Command::FtpViewMenu {

enum : quint32 {
    AddToFavorites = 10133,
    Refresh = 10139,
    Stop = 10155,
    Delete = 10159,
    Rename = 10160,
    Download = 10203,
    Upload = 10205,
    NewFolder = 10211,
    Reopen = 10213,
    Disconnect = 10270,
    LoginManager = 10673,
};

} // namespace Command::FtpViewMenu

// The result menu of the tree panels' search box.
namespace Command::SearchResultsMenu {

enum : quint32 {
    Open = 4630,
    OpenInNewWindow = 4631,
    Export = 4641,
    SaveAsSession = 4660,
    Clear = 4661,
};

} // namespace Command::SearchResultsMenu
