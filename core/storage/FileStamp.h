#pragma once

#include <QString>

#include <optional>

// A regular file's identity and state when it was looked at: replacing the
// file or writing to it changes the stamp.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;

    bool operator==(const FileStamp &) const = default;

    // Nothing for a missing path or one that is not a regular file.
    static std::optional<FileStamp> of(const QString &path);
};
