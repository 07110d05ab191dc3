#pragma once

#include "core/program/ProgramEnd.h"

// Puts the program's end where a test needs it: back to running, or
// tearing down as the close's steps do, asked by the program itself.
inline void SetTearingDown(bool on)
{
    ProgramEnd::Reset();
    if (!on)
        return;
    ProgramEnd::Ask(ProgramEnd::Asker::Program);
    ProgramEnd::BeginTearDown();
}
