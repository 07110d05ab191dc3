#pragma once

#include "core/CXmlFileStream.h"

// The program-wide history store over the history database (database 4).
// For now it loads and writes the database; the history items, their
// requests and the clean-up come later.
class CHistoryManager
{
public:
    static CHistoryManager &Instance();

    // Loads the history database when the start-up left it for later. True
    // when it is there to read.
    bool Load();
    bool IsLoaded() const { return m_loaded; }
    // Writes the history into its database document; saves the file only with save.
    bool Write(bool save);

private:
    CHistoryManager() = default;

    bool m_loaded = false;
};
