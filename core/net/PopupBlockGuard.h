#pragma once

#include "core/options/PopupControlOptions.h"

// Blocks every popup for its own lifetime, however the scope is left.
// Guards nest: popups stay blocked until the last one goes.
class PopupBlockGuard
{
public:
    explicit PopupBlockGuard(PopupControlOptions &options = GetPopupControlOptions()) : m_options(options)
    {
        m_options.BlockAllTemporarily(false);
    }
    ~PopupBlockGuard() { m_options.BlockAllTemporarily(true); }

    PopupBlockGuard(const PopupBlockGuard &) = delete;
    PopupBlockGuard &operator=(const PopupBlockGuard &) = delete;

private:
    PopupControlOptions &m_options;
};
