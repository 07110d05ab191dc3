#pragma once

#include "core/options/COptionsRecord.h"

#include <QString>

// The update settings: how and whether the browser asks the launcher to look
// for updates. One program-wide record, stored in the gui database's
// <options_auto_update> section; the options page edits it as its Options.
class AutoUpdateOptions : public COptionsRecord
{
public:
    enum UpdateCheck : int { PeriodicCheck = 0, CheckAtStart = 1 };

    explicit AutoUpdateOptions(bool autoDelete = false);
    AutoUpdateOptions(const AutoUpdateOptions &other);
    AutoUpdateOptions &operator=(const AutoUpdateOptions &other);

    // The three stored fields; the manual-check flag stays as it is.
    virtual void Copy(const AutoUpdateOptions &other);
    void Reset() override;

    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

    int GetUpdateCheck() const { return m_updateCheck; }
    void SetUpdateCheck(int check) { m_updateCheck = check == PeriodicCheck ? PeriodicCheck : CheckAtStart; }
    bool IsAutoInstall() const { return m_autoInstall; }
    void SetAutoInstall(bool on) { m_autoInstall = on; }
    bool IsAutoUpdate() const { return m_autoUpdate; }
    void SetAutoUpdate(bool on) { m_autoUpdate = on; }
    // Set while a check the user asked for runs: its answers are shown even
    // when updates install without asking. Never stored.
    bool IsManualCheck() const { return m_manualCheck; }
    void SetManualCheck(bool on) { m_manualCheck = on; }

    // The launcher's update request for a check: check and install, or only check.
    int CheckRequest() const;

    static constexpr int CheckOnlyRequest = 1094;
    static constexpr int CheckAndInstallRequest = 1325;

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    int m_updateCheck = PeriodicCheck;
    bool m_autoInstall = true;
    bool m_autoUpdate = true;
    bool m_manualCheck = false;
};

AutoUpdateOptions &GetAutoUpdateOptions();
// Resets the program-wide record and reads it from the gui database.
bool LoadAutoUpdateOptions();
// Commits the record (COptionsModel::Commit): into its database's lines,
// nothing during start-up; the database's own save writes the file.
bool SaveAutoUpdateOptions();
