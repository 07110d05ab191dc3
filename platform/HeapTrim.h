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

    // The program has come to rest: the trim runs once it has stayed so for RestMs.
    static void AtRest();
    // Work has begun again: no trim until the next rest.
    static void Busy();
};

} // namespace Platform
