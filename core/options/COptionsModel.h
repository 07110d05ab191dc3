#pragma once

#include "core/options/AutoCompleteOptions.h"
#include "core/options/AutoUpdateOptions.h"
#include "core/options/BrowserLockOptions.h"
#include "core/options/CClockOption.h"
#include "core/options/CacheOptions.h"
#include "core/options/DownloadsOptions.h"
#include "core/options/GeneralOptions.h"
#include "core/options/HistoryOptions.h"
#include "core/options/PopupControlOptions.h"
#include "core/options/SessionsOptions.h"
#include "core/options/TaskbarOptions.h"
#include "core/options/URLFilteringOptions.h"
#include "core/options/UserAgentOptions.h"
#include "core/options/WebSearchOptions.h"
#include "core/options/WindowsOptions.h"

#include <vector>

// Every program-wide options record, in one place. Load-all and save-all
// walk one list, so a record is either in both or in neither. The
// auto-complete and cache records are in neither: their pages are never
// shown, so they hold their defaults for the whole run, and a section of
// theirs left in a database (by an older run) changes nothing. The options
// pages edit the records and hand them back through Commit, which saves the
// record and tells its readers (COptionsRecord::Notifier).
class COptionsModel
{
public:
    COptionsModel() = default;
    COptionsModel(const COptionsModel &) = delete;
    COptionsModel &operator=(const COptionsModel &) = delete;

    // Every record load-all and save-all take, in their order.
    std::vector<COptionsRecord *> Records();
    // The records neither loaded nor saved with the others.
    std::vector<COptionsRecord *> Unstored();

    // Loads every record from its database; a missing section keeps the
    // record's defaults.
    void LoadAll();
    // Writes every record into its database and writes those databases;
    // false when one of them failed. Nothing is saved while the program starts.
    bool SaveAll();
    // Saves one record after it was changed (nothing while the program
    // starts) and emits its changed(); the result is the save's.
    bool Commit(COptionsRecord &record);

    GeneralOptions &General() { return m_general; }
    AutoUpdateOptions &AutoUpdate() { return m_autoUpdate; }
    TaskbarOptions &Taskbar() { return m_taskbar; }
    CClockOption &Clock() { return m_clock; }
    PopupControlOptions &PopupControl() { return m_popupControl; }
    URLFilteringOptions &URLFilter() { return m_urlFilter; }
    WebSearchOptions &WebSearch() { return m_webSearch; }
    SessionsOptions &Sessions() { return m_sessions; }
    HistoryOptions &History() { return m_history; }
    BrowserLockOptions &BrowserLock() { return m_browserLock; }
    UserAgentOptions &UserAgent() { return m_userAgent; }
    WindowsOptions &Windows() { return m_windows; }
    DownloadsOptions &Downloads() { return m_downloads; }
    AutoCompleteOptions &AutoComplete() { return m_autoComplete; }
    CacheOptions &Cache() { return m_cache; }

private:
    GeneralOptions m_general;
    AutoUpdateOptions m_autoUpdate;
    TaskbarOptions m_taskbar;
    CClockOption m_clock;
    PopupControlOptions m_popupControl;
    URLFilteringOptions m_urlFilter;
    WebSearchOptions m_webSearch;
    SessionsOptions m_sessions;
    HistoryOptions m_history;
    BrowserLockOptions m_browserLock;
    UserAgentOptions m_userAgent;
    WindowsOptions m_windows;
    DownloadsOptions m_downloads;
    AutoCompleteOptions m_autoComplete;
    CacheOptions m_cache;
};

// The program's options, made at the first use (the start-up load).
COptionsModel &GetOptionsModel();
