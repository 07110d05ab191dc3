#pragma once

#include <QtGlobal>

// The window id of the active web window, 0 when there is none. The web
// frames set it as they are activated and closed; the bars, the views and
// the shell read it.
quint32 ActiveWebWindowId();
// Stores the id, tells the listener and returns the previous id.
quint32 SetActiveWebWindowId(quint32 id);
// Stores the id and tells no one (the last window closed by the task bar).
quint32 ResetActiveWebWindowId(quint32 id);

// The task panel listens, so that the active window's tab is selected.
using ActiveWebWindowListener = void (*)(quint32 id);
void SetActiveWebWindowListener(ActiveWebWindowListener listener);
