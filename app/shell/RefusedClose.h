#pragma once

#include "platform/DiskError.h"

#include <QString>
#include <QStringList>

// What a close kept when the disk refused its saves: what the person made
// that keeps its last saved state (the history, the open windows...), and
// how the disk refused, in words for the box of a close the person asked
// for and for the next start after one nobody could ask about (a signal, a
// logout).
class RefusedClose
{
public:
    // What the refused file holds, in the person's words.
    void Add(const QString &what, Platform::DiskError::Kind kind);
    bool IsEmpty() const { return m_kept.isEmpty(); }
    QStringList Kept() const { return m_kept; }

    // The box's text: what stays as it was, and Retry or Cancel.
    QString Question(const QString &folder) const;
    // What the next start tells.
    QString Report(const QString &folder) const;

private:
    QString KeptList() const;

    QStringList m_kept;
    // The first refusal names the disk's state.
    Platform::DiskError::Kind m_kind = Platform::DiskError::Failed;
};
