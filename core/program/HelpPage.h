#pragma once

#include <QString>

// The address Help opens: the language text of the help page, with the
// data folder in place of "<appdir>". The help page that comes with the
// program is put in the data folder's help folder first, when it is not
// there as this build has it, so the address answers without a network.
class HelpPage
{
public:
    static QString Address();
    // Where the program's own help page goes.
    static QString LocalPath();
};
