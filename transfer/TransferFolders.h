#pragma once

#include <QString>

// Where downloads go when the user names no place.
namespace TransferFolders {

// The default download folder of the downloads options.
QString DefaultFolder();
// True when downloads can go into the default folder: it is there, or it can
// be made on first use (a fresh home has none) under the nearest folder above
// it that is there and writable.
bool CanUseDefaultFolder();
// The default folder, made when missing; empty when it cannot be made.
QString MakeDefaultFolder();
// Where files downloaded to be opened go: a private folder of the data folder.
QString OpenFolder();

} // namespace TransferFolders
