#pragma once

#include "core/records/TalUrl.h"

#include <QString>

// Saves a window list as a session file: at the path, or (empty path) where
// the user chooses, adding the windows to a session file already there.
// False when cancelled (nothing said) or when the file cannot be read or
// written (said in a box); the sessions panel reloads after a save. The
// chooser offers the suggested name, when there is one.
bool SaveSessionFile(const WinMsgCom::TalUrlList &windows, const QString &path = {},
                     const QString &suggestedName = {});
