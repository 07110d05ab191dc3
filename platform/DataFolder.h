#pragma once

#include <QString>

namespace Platform {

// Sets the organisation and application names both programs share, so that
// they resolve the same per-user folders.
void setApplicationIdentity();

// The user's data folder: $TALIRO_HOME when set, otherwise the per-user
// application data folder. Created with mode 0700 when missing.
QString dataFolder();

// A file or folder name inside the data folder.
QString dataPath(const QString &name);

// Creates the folder (and its parents) and restricts it to the user.
bool makePrivateFolder(const QString &path);

// Creates a file only the user can read, holding the data. The file appears
// whole or not at all, and an existing file is never replaced: false then.
bool createPrivateFile(const QString &path, const QByteArray &data);

} // namespace Platform
