/*
 * Holds the auto-complete switches and the entry limit in memory, with plain accessors over
 * private fields. The setters neither save nor announce a change; a caller that edits the record
 * passes it to COptionsModel::Commit for both. Load goes through Reset and then ReadProperty, Save
 * through WriteItems.
 */
#pragma once

#include "core/options/COptionsRecord.h"

// The auto-complete options: which typed-in fields complete from earlier
// entries and whether remembered entries are cleared at exit. Stored as
// "<options_autocomplete>" in the gui database.
class AutoCompleteOptions : public COptionsRecord
{
public:
    AutoCompleteOptions();

    void Reset() override;
    // False only for a null output; the second parameter is not used.
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

    bool IsWebAddress() const { return m_webAddress; }
    void SetWebAddress(bool on) { m_webAddress = on; }
    bool IsWebSearch() const { return m_webSearch; }
    void SetWebSearch(bool on) { m_webSearch = on; }
    bool IsWebForm() const { return m_webForm; }
    void SetWebForm(bool on) { m_webForm = on; }
    bool IsUserNamePassword() const { return m_userNamePassword; }
    void SetUserNamePassword(bool on) { m_userNamePassword = on; }
    bool IsPromptSave() const { return m_promptSave; }
    void SetPromptSave(bool on) { m_promptSave = on; }
    bool IsFtpLogin() const { return m_ftpLogin; }
    void SetFtpLogin(bool on) { m_ftpLogin = on; }
    bool IsFavoriteHistoryQuery() const { return m_favoriteHistoryQuery; }
    void SetFavoriteHistoryQuery(bool on) { m_favoriteHistoryQuery = on; }
    int GetMaxEntries() const { return m_maxEntries; }
    // Takes the count as given, with no range check; zero and negative values are stored too.
    void SetMaxEntries(int count) { m_maxEntries = count; }
    bool IsAutoClearWhenExit() const { return m_autoClear; }
    void SetAutoClearWhenExit(bool on) { m_autoClear = on; }
    bool IsAutoCompleteDisabled() const { return m_disabled; }
    void SetAutoCompleteDisabled(bool on) { m_disabled = on; }

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    // Reset builds a new record and assigns it, so these initial values are the only place the
    // defaults are set.
    bool m_webAddress = true;
    bool m_webSearch = true;
    bool m_webForm = true;
    bool m_userNamePassword = true;
    bool m_promptSave = true;
    bool m_ftpLogin = true;
    bool m_favoriteHistoryQuery = true;
    int m_maxEntries = 500;
    bool m_autoClear = false;
    bool m_disabled = false;
};

// The program's record, held by the options model.
AutoCompleteOptions &GetAutoCompleteOptions();
