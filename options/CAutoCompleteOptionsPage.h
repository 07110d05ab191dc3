#pragma once

#include "core/COptionsRecord.h"
#include "options/COptionsPage.h"

// The auto-complete options: which typed-in fields complete from earlier
// entries and whether remembered entries are cleared at exit. The sheet
// does not show this page, so the record keeps its defaults unless it is
// applied.
class CAutoCompleteOptionsPage : public COptionsPage
{
    Q_OBJECT

public:
    class Options : public COptionsRecord
    {
    public:
        Options();

        void Reset() override;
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
        void SetMaxEntries(int count) { m_maxEntries = count; }
        bool IsAutoClearWhenExit() const { return m_autoClear; }
        void SetAutoClearWhenExit(bool on) { m_autoClear = on; }
        bool IsAutoCompleteDisabled() const { return m_disabled; }
        void SetAutoCompleteDisabled(bool on) { m_disabled = on; }

    protected:
        void ReadProperty(const QString &id, const QString &line) override;

    private:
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

    enum { IDD = 197 };

    // Takes a copy of the record's values.
    explicit CAutoCompleteOptionsPage(QWidget *parent = nullptr);

    static Options &GetOptions();
    const Options &Values() const { return m_values; }
    // Writes the page's values into the record, saves it and tells the program.
    bool OnApply() override;

private:
    Options m_values;
};
