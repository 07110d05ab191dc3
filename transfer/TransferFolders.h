#pragma once

#include <QString>

// Where downloads go when the user names no place.
namespace TransferFolders {

// The default download folder of the downloads options.
QString DefaultFolder();
// Where files downloaded to be opened go: a private folder of the data folder.
QString OpenFolder();

} // namespace TransferFolders
