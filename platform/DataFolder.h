#pragma once

#include <QString>

namespace Platform {

// Sets the organisation and application names both programs share, so that
// they resolve the same per-user folders.
void setApplicationIdentity();

// Files and folders the program creates from now on are the user's alone
// (umask 077): the data folder holds the user's databases, keys and logins.
void keepNewFilesPrivate();

// A relative $TALIRO_HOME is made absolute against the working folder, in
// this process's environment: the programs it starts run in other folders
// and must find the same data folder. Called first thing in main.
void anchorDataFolder();

// The user's data folder: $TALIRO_HOME when set, otherwise the per-user
// application data folder. Created with mode 0700 when missing, and set to
// 0700 when it is there with another mode.
QString dataFolder();

// Takes every right of others away from the folder and what it holds
// (links inside it are neither followed nor changed): folders become 0700,
// files keep only their owner's rights.
void restrictToOwner(const QString &folder);

// A file or folder name inside the data folder.
QString dataPath(const QString &name);

// Creates the folder (and its parents) and restricts it to the user.
bool makePrivateFolder(const QString &path);

// Creates a file only the user can read, holding the data. The file appears
// whole or not at all, and an existing file is never replaced: false then.
bool createPrivateFile(const QString &path, const QByteArray &data);

} // namespace Platform
