#pragma once

#include "controls/CMessageBox.h"
#include "platform/MessageTypes.h"

#include <QString>

class QWidget;

// Message-box styles and button ids in their classic numbers, which callers
// pass and stored settings may hold.
inline constexpr int MB_OK = 0x0;
inline constexpr int MB_OKCANCEL = 0x1;
inline constexpr int MB_ABORTRETRYIGNORE = 0x2;
inline constexpr int MB_YESNOCANCEL = 0x3;
inline constexpr int MB_YESNO = 0x4;
inline constexpr int MB_RETRYCANCEL = 0x5;
inline constexpr int MB_TYPEMASK = 0xF;
inline constexpr int MB_ICONSTOP = 0x10;
inline constexpr int MB_ICONERROR = MB_ICONSTOP;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONEXCLAMATION = 0x30;
inline constexpr int MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int MB_ICONMASK = 0xF0;
inline constexpr int MB_DEFBUTTON1 = 0x0;
inline constexpr int MB_DEFBUTTON2 = 0x100;
inline constexpr int MB_DEFBUTTON3 = 0x200;
inline constexpr int MB_DEFMASK = 0xF00;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The program's own modal box, on the calling (main) thread, parented to the
// given window or else to the main frame.
int ShowMessageBox(const QString &text, int style, QWidget *parent = nullptr);
int ShowMessageBoxRecord(const CMessageBox::Msg &msg, int style, QWidget *parent = nullptr);
// The text followed by "\r\n" and the two further texts, each on a line of
// its own, with the program icon when iconFlag is set. The number is not shown.
int ShowMessageRecord(const QString &text, const QString &text2, const QString &text3, int number, int style,
                      QWidget *parent = nullptr, bool iconFlag = false);
// A box with a link button: the target opened as a folder (action 1), in a
// new web window (2) or as a document (any other).
int ShowLinkMessageBox(const QString &text, const QString &linkLabel, const QString &linkTarget, int linkAction,
                       int style, QWidget *parent = nullptr);
// "This action is not allowed." with the stop icon.
int ShowFixedStopMessage();

// From any thread: hands the box to the main frame (message 2105). With wait
// the answer is the button pressed, else whether the post succeeded. 0 while
// the program closes or without a main frame.
int MainFrameMessageBox(const QString &text, int style, bool wait);
// As above with the stop icon, waiting; while a box of this function is open
// another call shows nothing and answers at once.
int MainFrameMessageBoxOnce(const QString &text);

// Hands an entry to the main frame's download-message dialog (message 2130
// with wParam flag2): flag1 marks an update notice; other entries tell of a
// finished transfer, whose file the details name. False while closing or
// without a main frame.
bool PostDownloadMessage(const QString &text, const QString &details, bool flag1, bool flag2);

// The main frame's handlers of the messages above. Each releases the record.
// 2105: shows the text with the style in wParam; the button pressed, 0 without a record.
Platform::LResult OnMainFrameMessageBox(Platform::WParam style, Platform::LParam record);
// 2131: shows a ready CMessageBox::Msg record with the style in wParam.
Platform::LResult OnMainFrameMessageBoxRecord(Platform::WParam style, Platform::LParam record);
// 2130: wParam 0 the error-message dialog, 1 the download-message dialog;
// -1 while closing, 0 for other kinds or no entry, else 1.
Platform::LResult OnMainFrameErrorMessage(Platform::WParam kind, Platform::LParam entry);

// Routes core's PostErrorMsg to the main frame's error dialog and lets the
// error log know when the program is closing. Called once at start-up.
void InstallMessageBoxHandlers();
