#pragma once

#include "core/options/COptionsRecord.h"

// The sessions options: where session files are kept, or none at all.
// Stored as "<options_sessions>" in the gui database.
class SessionsOptions : public COptionsRecord
{
public:
    SessionsOptions();

    void Reset() override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

    // The sessions folder when the default is used, else the stored one.
    QString GetSessionPath() const;
    void SetSessionPath(const QString &path) { m_path = path; }
    bool IsDefaultFolder() const { return m_default; }
    void SetDefaultFolder(bool on) { m_default = on; }
    bool IsSessionsDisabled() const { return m_disabled; }
    void SetSessionsDisabled(bool on) { m_disabled = on; }

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    QString m_path;
    bool m_default = true;
    bool m_disabled = false;
};

// The program's record, held by the options model.
SessionsOptions &GetSessionsOptions();
