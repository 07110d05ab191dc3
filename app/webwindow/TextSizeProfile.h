#pragma once

#include <QString>

// The program-wide text size (1 to 5, 3 by default) and whether web windows
// keep their text sizes in step, kept in the profile section
// "International\Scripts\3" of the program's registry key. The stored
// number is the size minus one, the form the web control's own settings use.
class TextSizeProfile
{
public:
    static constexpr int MinSize = 1;
    static constexpr int MaxSize = 5;
    static constexpr int DefaultSize = 3;

    // The size for a stored number; a missing value reads as the default.
    static int SizeFromStored(quint32 stored);
    // The number stored for a size; sizes out of range store the default.
    static quint32 StoredFromSize(int size);

    // "HKEY_CURRENT_USER\...\International\Scripts\3".
    static QString Key();

    // Reads both values into the program-wide ones.
    static void Load();
    // Writes both values and the font values that go with them; false when
    // the registry cannot be written.
    static bool Save();
};

// The program-wide values the web views read and set (thread-safe).
int GetProgramTextSize();
void SetProgramTextSize(int size);
bool IsSynchText();
void SetSynchText(bool on);
