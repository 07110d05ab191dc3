#pragma once

#include "core/options/COptionsRecord.h"

#include <QString>
#include <QStringList>

// The popup control: which new windows a page may open, how popups are
// shown, and the sites allowed to open them. One program-wide record stored
// as the popup_allowed section of the URL database, which also carries the
// page-content switches of core/PageContent.h. The options page edits it as
// its Options (`using Options = PopupControlOptions;`).
class PopupControlOptions : public COptionsRecord
{
public:
    enum Mode : int { AllowAll = 0, BlockUnrequested = 1, BlockAll = 2 };

    // What the opener knows when a page asks for a new window.
    struct NewWindowRequest
    {
        // A left click (the engine's user gesture) asked for the window.
        bool leftClick = false;
        // The page context menu's open-in-new-window command asked for it.
        bool menuRequest = false;
        bool ctrlDown = false;
        // The opener is the active web window.
        bool activeView = false;
        // The opener page's domain, unreduced; empty for none or a local file.
        QString domain;
    };

    struct NewWindowDecision
    {
        bool allowed = false;
        // The new window counts as opened by the user.
        bool userInitiated = false;
        // The pending menu request is used up (or refused for good).
        bool clearMenuRequest = false;
        // The new window starts minimised.
        bool minimize = false;
    };

    explicit PopupControlOptions(bool autoDelete = false);
    PopupControlOptions(const PopupControlOptions &other);
    PopupControlOptions &operator=(const PopupControlOptions &other);

    // Copies the settings; a temporary block stays with its record.
    virtual void Copy(const PopupControlOptions &other);
    // The settings to their defaults; a temporary block stays.
    void Reset() override;

    // The mode in force: block-all while a temporary block runs.
    int GetMode() const { return m_blockDepth > 0 ? BlockAll : m_mode; }
    // The mode the user chose, the one stored; any value is kept.
    int GetChosenMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }

    // restore false blocks all popups until the matching restore and returns
    // the mode in force before; restore true ends one block and returns 1.
    // Blocks nest; the chosen mode is never changed by them, and a restore
    // without a block does nothing.
    int BlockAllTemporarily(bool restore);
    bool IsBlockedTemporarily() const { return m_blockDepth > 0; }

    NewWindowDecision DecideNewWindow(const NewWindowRequest &request) const;
    // Whether a popup opens minimised.
    bool ShouldMinimize(bool userInitiated) const;

    QStringList &GetAllowedSites() { return m_sites; }
    const QStringList &GetAllowedSites() const { return m_sites; }

    bool IsAllowTopmost() const { return m_allowTopmost; }
    void SetAllowTopmost(bool on) { m_allowTopmost = on; }
    bool IsAllowManualPopup() const { return m_allowManualPopup; }
    void SetAllowManualPopup(bool on) { m_allowManualPopup = on; }
    bool IsMinimizeAutoPopup() const { return m_minimizeAutoPopup; }
    void SetMinimizeAutoPopup(bool on) { m_minimizeAutoPopup = on; }
    bool IsMinimizeAllPopup() const { return m_minimizeAllPopup; }
    void SetMinimizeAllPopup(bool on) { m_minimizeAllPopup = on; }
    bool IsBlockWebpageDialog() const { return m_blockWebpageDialog; }
    void SetBlockWebpageDialog(bool on) { m_blockWebpageDialog = on; }
    bool IsNoPopupNotify() const { return m_noPopupNotify; }
    void SetNoPopupNotify(bool on) { m_noPopupNotify = on; }

    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

    // Whether the domain holds one of the allowed-site patterns.
    bool IsAllowedSite(const QString &domain) const;

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    int m_mode = BlockUnrequested;
    int m_blockDepth = 0;
    QStringList m_sites;
    bool m_allowTopmost = false;
    bool m_allowManualPopup = true;
    bool m_minimizeAutoPopup = true;
    bool m_minimizeAllPopup = false;
    bool m_blockWebpageDialog = true;
    bool m_noPopupNotify = false;
};

PopupControlOptions &GetPopupControlOptions();
bool LoadPopupControlOptions();
// Commits the record (COptionsModel::Commit): into its database's lines,
// nothing during start-up; the database's own save writes the file.
bool SavePopupControlOptions();
// The allowed sites searched as SiteEntryList::Find does; additions go through SiteEntryList::Add on GetAllowedSites.
qsizetype FindAllowedSite(const QString &text, bool substring, int *index = nullptr);
