// Address space held back for the day memory runs out. The first allocation
// through operator new that fails gets the reserve back and is tried again,
// so that it does not fail inside Qt: Qt's code is not safe for exceptions,
// and one thrown through it leaves its locks held and its painters half
// done, which hangs or crashes the "Program Error" box. What is left of the
// reserve is room for the error log's entry and the box.
//
// It covers an address-space limit (RLIMIT_AS, `ulimit -v`), where the
// mapping counts, and allocations through new; a plain malloc that fails
// (in the C library, in Qt) does not ask for it, so the roads that meet one
// (a failed look for the editor, a fault) hand it back themselves. Against
// an out-of-memory kill by the kernel or a memory cgroup it does nothing:
// such a kill ends the program without an entry or a box.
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
