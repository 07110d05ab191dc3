#pragma once

#include <QtGlobal>

// A web window's state (10 minimised, 11 normal, 12 or 13 maximised) as its
// frame answers a query, -1 when it does not answer: what the window list reads.
int QueryWindowState(quintptr id);
