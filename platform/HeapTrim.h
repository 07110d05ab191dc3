#pragma once

namespace Platform {

// Hands the free pages of the heap back to the system once the program has
// been at rest for a moment. The allocator gives back only the top of its
// heap by itself, so what start-up and page loads freed below live blocks
// stays with the process otherwise. Main thread only.
class HeapTrim
{
public:
    // How long the program must stay at rest before the trim.
    static constexpr int RestMs = 1000;
    // Blocks up to this size come from the heap, not from a mapping of their own.
    static constexpr int HeapBlockBytes = 32 * 1024 * 1024;
    // Free memory up to this size stays at the heap's top until the rest.
    static constexpr int BusyTopBytes = 32 * 1024 * 1024;

    // Each drawing of a window takes and frees blocks the size of the
    // window; by itself the allocator maps such a block afresh, or hands the
    // heap's top back when it is freed, and every drawing faults all its
    // pages in again. From here those blocks are reused while the program
    // works; the trim at rest still hands them back. Call once, first thing.
    static void KeepBlocksWhileBusy();

    // The program has come to rest: the trim runs once it has stayed so for RestMs.
    static void AtRest();
    // Work has begun again: no trim until the next rest.
    static void Busy();
};

} // namespace Platform
