#pragma once

#include "core/records/TalLogin.h"
#include "core/records/TalUrl.h"
#include "gui/GUIStyle.h"
#include "platform/MessageTypes.h"

#include <QString>

class QEvent;

// How code on any thread asks the main frame to open things. Every function
// finds the frame by its published handle and does nothing once it is gone.

// With viaThread a worker sends 2086 to the frame, so a view's thread never
// waits on a frame that may be waiting on that view; otherwise 2029 is posted.
// False when nothing was handed over.
bool OpenTalUrl(const WinMsgCom::TalUrl *url, bool viaThread);
// The worker sends 2086 with the login (OpenType::FtpLogin). The login is copied.
bool OpenFtpLoginAsync(const WinMsgCom::TalProperties::FtpLogin &login);
bool PostOpenUrl(const QString &text);
bool PostActivateNextWindow();
// Sends 2026 and answers the new window id, 0 when none (or the frame is gone).
Platform::LResult SendCreateWebFrame(bool flag, Platform::LParam parameter);
// The key filter of every web control site: 0 when the main frame took the
// key (2154 with wParam 0), else 1.
int TranslateHostAccelerator(const QEvent *key);

// The program-wide GUI style; callers get a copy.
GUIStyle GetCurrentGUIStyle();
void SetCurrentGUIStyle(const GUIStyle &style);
