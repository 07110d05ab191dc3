#include "transfer/TransferOptions.h"

#include <atomic>

namespace TransferOptions {

namespace {

std::atomic_bool promptComplete = true;

} // namespace

StartMode GetStartMode()
{
    return InPanel;
}

bool IsPromptComplete()
{
    return promptComplete;
}

void SetPromptComplete(bool on)
{
    promptComplete = on;
}

} // namespace TransferOptions
