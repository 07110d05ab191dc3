#pragma once

#include "core/program/ILauncherLink.h"

// A launcher link that takes every command.
class FakeLauncher : public ILauncherLink
{
public:
    int SendCommand(int, int, bool) override { return 1; }
};
