#pragma once

#include "core/records/CFileProperties.h"

#include <QPointer>
#include <QWidget>

class CFavouritesStore;

// Runs the two forms of the add-to-favourites dialog for one page: the user
// switches between the short and the expanded form, and the form used last
// comes up first the next time. One manager lasts for the program's run, so
// its choices and the forms' places carry over from one use to the next.
class CFavoritesDlgManager
{
public:
    enum Result { ResultOk = 1, ResultCancel = 2 };

    CFavoritesDlgManager() = default;
    virtual ~CFavoritesDlgManager() = default;

    static CFavoritesDlgManager &Instance();

    // Runs the forms for a copy of the record; afterwards GetRecord holds
    // what the user chose (the folder in its serial). ResultCancel for no record.
    int Run(const WinMsgCom::CFileProperties *record, QWidget *owner = nullptr, CFavouritesStore *store = nullptr);
    const WinMsgCom::CFileProperties &GetRecord() const { return m_record; }
    bool IsLastShort() const { return m_lastShort; }
    bool ShowsSiteIcon() const { return m_showSiteIcon; }
    // Back to the first use's choices (the expanded form, site icons shown).
    void Reset();

protected:
    virtual int RunShort();
    virtual int RunExpanded();

private:
    WinMsgCom::CFileProperties m_record;
    QPointer<QWidget> m_owner;
    CFavouritesStore *m_store = nullptr;
    bool m_lastShort = false;
    bool m_showSiteIcon = true;
};
