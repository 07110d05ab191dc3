#pragma once

#include <QByteArray>

namespace Platform {

// All the process's standard input holds, up to its end: what a parent
// hands its child through a pipe it writes and closes, so that it stands
// neither on the command line nor on the disk. A terminal gives nothing at
// once, so that a start from a shell never waits for a person to type.
QByteArray readStandardInput();

} // namespace Platform
