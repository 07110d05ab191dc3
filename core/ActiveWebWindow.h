#pragma once

#include <QtGlobal>

// The window id of the active web window, 0 when there is none. The web
// frames set it as they are activated and closed; the bars, the views and
// the shell read it.
quint32 ActiveWebWindowId();
// Stores the id and returns the previous one.
quint32 SetActiveWebWindowId(quint32 id);
