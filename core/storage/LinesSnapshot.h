#pragma once

#include <QString>

#include <list>
#include <vector>

// A document's lines as they were once, to tell whether they changed since.
// It shares each line's text rather than copying it: a line still shared
// cannot have been changed in place (any change detaches it first), so
// comparing where the text lies settles most lines at once and only lines
// put there anew are compared by their characters.
class LinesSnapshot
{
public:
    LinesSnapshot() = default;
    explicit LinesSnapshot(const std::list<QString> &lines);

    bool Matches(const std::list<QString> &lines) const;
    const std::vector<QString> &Lines() const { return m_lines; }

private:
    std::vector<QString> m_lines;
};
