#include "panels/CHistoryManager.h"

#include "core/CDatabaseManager.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHistoryManager, "taliro.history")

CHistoryManager &CHistoryManager::Instance()
{
    static CHistoryManager manager;
    return manager;
}

// The start-up leaves the history database for here, after the first
// pages are asked for.
bool CHistoryManager::Load()
{
    CDatabaseManager &databases = Databases();
    if (!databases.LoadDeferred())
        qCWarning(lcHistoryManager, "history not loaded: %s", qPrintable(databases.LastError()));
    m_loaded = databases.IsLoaded(CDatabaseManager::History);
    return m_loaded;
}

bool CHistoryManager::Write(bool save)
{
    if (!m_loaded)
        return false;
    return SaveDatabase(CDatabaseManager::History, save);
}
