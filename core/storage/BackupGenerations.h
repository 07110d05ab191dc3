#pragma once

#include <QString>

// The backup folder "db-bk" of the data folder keeps the last three backups
// of each at-rest file: "<name>" is the newest, "<name>.2" and "<name>.3"
// the older ones. The restore command names a database and, past the
// newest, the generation to restore: the argument of generation 1 is the
// plain database id, so older callers keep working.
class BackupGenerations
{
public:
    static constexpr int Count = 3;

    static QString folderName() { return QStringLiteral("db-bk"); }
    // The backup's file name of an at-rest file's generation (1 to Count).
    static QString fileName(const QString &atRestName, int generation);

    static int restoreArgument(int databaseId, int generation);
    // The database id and generation of a restore argument; generation 0
    // when the argument names no generation (for instance a bare 1224).
    static int databaseId(int argument);
    static int generation(int argument);

private:
    static constexpr int Step = 10000;
};
