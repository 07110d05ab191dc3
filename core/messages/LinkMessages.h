#pragma once

#include <QtGlobal>

// The messages that cross between the programs and from the download workers.
namespace Message::Link {

enum : quint32 {
    // The launcher's posted command: wParam the code, lParam its argument.
    Command = 1124,
    DownloadProgress = 1136,
};

} // namespace Message::Link
