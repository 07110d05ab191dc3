/*
 * Keeps a document's lines and compares them later by position, so reordered lines count as a
 * change.
 */
#include "core/storage/LinesSnapshot.h"

LinesSnapshot::LinesSnapshot(const std::list<QString> &lines) : m_lines(lines.begin(), lines.end()) {}

bool LinesSnapshot::Matches(const std::list<QString> &lines) const
{
    if (lines.size() != m_lines.size())
        return false;
    auto kept = m_lines.begin();
    for (const QString &line : lines) {
        // The cheap pointer and length test comes first; equal text stored elsewhere still
        // matches.
        const bool same = (line.constData() == kept->constData() && line.size() == kept->size()) || line == *kept;
        if (!same)
            return false;
        ++kept;
    }
    return true;
}
