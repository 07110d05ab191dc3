/*
 * Packs a database id and a backup generation into one integer and unpacks them again.
 */
#include "core/storage/BackupGenerations.h"

QString BackupGenerations::fileName(const QString &atRestName, int generation)
{
    return generation <= 1 ? atRestName : atRestName + QLatin1Char('.') + QString::number(generation);
}

int BackupGenerations::restoreArgument(int databaseId, int generation)
{
    // 1229 at generation 2 gives 11229.
    return databaseId + (generation - 1) * Step;
}

int BackupGenerations::databaseId(int argument)
{
    return argument >= 0 ? argument % Step : argument;
}

int BackupGenerations::generation(int argument)
{
    // 31229 gives 4, past Count, so it becomes 0.
    const int generation = argument >= 0 ? argument / Step + 1 : 0;
    return generation <= Count ? generation : 0;
}
