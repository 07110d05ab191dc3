#pragma once

#include <QString>

#include <functional>

// Non-blocking error reports for the main window's error list. The main window
// installs the handler; until then reports go to the log.
using ErrorMsgHandler = std::function<void(const QString &text, void *data)>;

void SetErrorMsgHandler(ErrorMsgHandler handler);
void PostErrorMsg(const QString &text, void *data = nullptr);
