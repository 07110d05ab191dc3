#include "panels/CHistoryManager.h"

#include "core/CDatabaseManager.h"

CHistoryManager &CHistoryManager::Instance()
{
    static CHistoryManager manager;
    return manager;
}

bool CHistoryManager::Load()
{
    m_loaded = GetDatabase(CDatabaseManager::History) != nullptr;
    return m_loaded;
}

bool CHistoryManager::Write(bool save)
{
    if (!m_loaded)
        return false;
    return SaveDatabase(CDatabaseManager::History, save);
}
