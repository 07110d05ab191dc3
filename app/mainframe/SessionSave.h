#pragma once

#include "core/records/ListEx.h"
#include "core/records/TalUrl.h"

#include <QString>

// Saving a set of windows' addresses as a session file (".tal").

// Asks for a file (proposedName filled in) and saves there with SaveSessionTo.
// False when cancelled or the file could not be written.
bool SaveSessionAs(const STLContainerEx::ListEx<WinMsgCom::TalUrl> &windows, const QString &proposedName);
// Saves to the chosen path with ".tal" appended unless it ends with it, so
// no other file is ever replaced. When that session file exists the user
// chooses: the windows are appended (Yes), it is replaced (No) or kept (Cancel).
bool SaveSessionTo(const STLContainerEx::ListEx<WinMsgCom::TalUrl> &windows, const QString &chosenPath);
// Writes the windows, in order, as a new session file at path. A file that
// cannot be read or written is said in a box; false then.
bool WriteSessionFile(const STLContainerEx::ListEx<WinMsgCom::TalUrl> &windows, const QString &path);
