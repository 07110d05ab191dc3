#pragma once

// The language database's text ids that the code asks for by name, one name
// for each id (GetLangString(Text::Close)). The label beside each is its
// English text.
namespace Text {
enum : int {
    OpenFile = 10001, // Open
    Open = 10008, // Open
    OpenInNewWindow = 10009, // Open in new window
    AutoRefreshAddress = 10022, // Auto refresh address:
    AutoRefresh = 10026, // Auto Refresh
    Ok = 10031, // OK
    Cancel = 10032, // Cancel
    Browse = 10070, // Browse...
    PageGivenUp = 10076, // This page stopped loading and was given up:
    Loading = 10077, // Loading
    AddToFavorites = 10133, // Add to Favorites
    Print = 10135, // Print
    Copy = 10136, // Copy
    ViewSource = 10138, // View Source
    Refresh = 10139, // Refresh
    Properties = 10142, // Properties
    SaveTargetAs = 10143, // Save Target As
    ShowPicture = 10145, // Show Picture
    Cut = 10149, // Cut
    Paste = 10150, // Paste
    Undo = 10151, // Undo
    Delete = 10159, // Delete
    ChoosePicture = 10163, // Choose a picture
    ChooseValidOption = 10164, // Choose a valid option.
    Centred = 10165, // Centred
    Tiled = 10166, // Tiled
    Stretched = 10167, // Stretched
    Close = 10172, // Close
    AlwaysOnTop = 10173, // Always on top
    PopOut = 10174, // Pop out
    SaveAs = 10243, // Save As
    TypeSearchWord = 10260, // Type a word to search for.
    ShowMainWindow = 10263, // Show main window
    ConnectionNotSecure = 10458, // This connection is not secure.
    ConnectionSecure = 10459, // This connection is secure.
    SecureConnection = 10464, // Secure connection
    InternetSite = 10465, // Internet site
    Apply = 10624, // Apply
    Colour = 10626, // Color...
    NotFound = 10655, // Not found:
    PopupsBlocked = 10710, // popups blocked
    RefreshEvery = 10748, // Refresh the page every:
    FifteenSeconds = 10749, // 15 seconds
    ThirtySeconds = 10750, // 30 seconds
    OneMinute = 10751, // 1 minute
    OtherTime = 10752, // Other time
    Hours = 10753, // Hours
    Minutes = 10754, // Minutes
    Seconds = 10755, // Seconds
    On = 10756, // On
    Off = 10757, // Off
    TypeNumber = 10758, // Type a number.
    ShortestTime = 10759, // The shortest time is %d seconds.
    AddFeed = 10767, // Add Feed
    FindCaption = 10782, // Find
    FindWhat = 10783, // Find what:
    MatchWholeWord = 10784, // Match whole word only
    Find = 10785, // Find
    FindAll = 10786, // Find All
    PictureAsWallpaper = 10805, // Use this picture as wallpaper
    PictureDisplay = 10806, // Picture display
    AddressAsWallpaper = 10807, // Use this address as wallpaper
    ColourAsWallpaper = 10808, // Use this colour as wallpaper
    SystemDefault = 10809, // Use the system default
    DesktopProperties = 10810, // Desktop Properties
    DesktopSettingSkipped = 10811, // A desktop setting cannot be read and was skipped
    SavePictureAs = 10849, // Save Picture As
    CopyPicture = 10850, // Copy Picture
    CopyPictureAddress = 10851, // Copy Picture Address
    SelectAll = 10853, // Select All
    CopyLink = 10866, // Copy Link
    HideCaption = 10878, // Hide caption
    BlockedAddresses = 10898, // Blocked addresses
    ClickToOpen = 10908, // click to open
    FixScrolling = 10946, // Fix scrolling
    PageNotOpened = 12402, // This page could not be opened
    MatchCase = 12490, // Match case
    FindPrevious = 12491, // Find Previous
    MatchOfCount = 12492, // Match %1 of %2
    MatchesMarked = 12493, // %1 matches marked
    TryAgain = 12600, // Try Again
    ErrorCode = 12601, // Error code
};
} // namespace Text
