#pragma once

#include <QString>

// Texts the controls show, by language-table id. Part 0 is the label,
// part 1 the tip. Falls back to the shipped English text for the ids the
// controls use when the table gives nothing.
class ControlsText
{
public:
    static QString get(int id, int part = 0);
};
