#pragma once

// The browser's mark in the data folder ("running") while it runs. A run
// that ends by the browser's own road takes it away; one that stopped with
// its launcher (a power cut, both programs killed) leaves it, and nothing
// else is left to tell the next start of it.
class RunMark
{
public:
    // Whether the last run left its mark; read before this run sets its own.
    static bool WasLeft();
    // Set by the browser that holds the data folder; false when the disk
    // refused it (the next start then cannot tell such an end).
    static bool Set();
    // Takes away the mark this process set; one set by another browser stays.
    static void Clear();
};
