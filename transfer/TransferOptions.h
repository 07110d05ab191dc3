#pragma once

// What the downloads options say about how transfers show themselves.
namespace TransferOptions {

// How a new HTTP download shows: in the panel, in a status window of its own,
// or not at all.
enum StartMode { InPanel = 0, InDialog = 1, Silent = 2 };
StartMode GetStartMode();
// Tell the user when a transfer ends.
bool IsPromptComplete();
void SetPromptComplete(bool on);

} // namespace TransferOptions
