/*
 * Marks a running browser with an empty file in the data folder; a process-wide flag lets Clear
 * remove that file only after a successful Set here.
 */
#include "core/program/RunMark.h"

#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"

#include <QFile>

namespace {

bool g_setHere = false;

QString markPath()
{
    return Platform::dataPath(QStringLiteral("running"));
}

} // namespace

bool RunMark::WasLeft()
{
    return QFile::exists(markPath());
}

bool RunMark::Set()
{
    g_setHere = Platform::AtomicFile::write(markPath(), QByteArray()) == 0;
    return g_setHere;
}

void RunMark::Clear()
{
    if (!g_setHere)
        return;
    QFile::remove(markPath());
    g_setHere = false;
}
