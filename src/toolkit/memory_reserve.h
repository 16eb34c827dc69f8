// Address space held back for the day memory runs out. The first allocation
// that fails (an address-space limit reached, say) gets the reserve back
// and is tried again, so that it does not fail inside Qt: Qt's code is not
// safe for exceptions, and one thrown through it leaves its locks held and
// its painters half done, which hangs or crashes the "Program Error" box.
// What is left of the reserve is room for the error log's entry and the box.
#pragma once

namespace drevalon::toolkit {

// Maps the reserve, with no access and no pages behind it: it counts
// towards the address-space limit, not towards the memory in use.
void holdMemoryReserve();

// Unmaps it; later calls do nothing. For a fault that may have come of
// memory running out where no allocation asked for the reserve first.
void releaseMemoryReserve();

// Whether a failed allocation has taken the reserve; true once.
bool takeMemoryShortage();

}  // namespace drevalon::toolkit
