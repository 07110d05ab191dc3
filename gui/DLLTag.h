#pragma once

#include "gui/GUIitem.h"

// A GUI item that names a plug-in library. It is only read: writing adds
// nothing, so the library list is never rewritten by the program.
class DLLTag : public GUIitem
{
public:
    explicit DLLTag(bool autoDelete = false);
    DLLTag(const DLLTag &other);
    DLLTag &operator=(const DLLTag &other);

    using GUIitem::CopyFrom;
    virtual void CopyFrom(const DLLTag &other);
    bool Read(const QString &line) override;
    // Appends nothing and reports false.
    bool Write(QString &out) const override;
    void Reset() override;
    QString Dump() const override { return {}; }

    const QString &GetPath() const { return m_path; }
    void SetPath(const QString &path) { m_path = path; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

private:
    bool m_enabled = false;
    QString m_path;
};
