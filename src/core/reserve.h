// What the program holds back for the day it runs out of memory or of file
// descriptors, so that the runtime-error path can still write its entry and
// show its box.
//
// Memory: address space, which counts towards an address-space limit
// (RLIMIT_AS, `ulimit -v`) but has no pages behind it. The first allocation
// through operator new that fails gets it back and is tried again, so that
// it does not fail inside Qt: Qt's code is not safe for exceptions, and one
// thrown through it leaves its locks held and its painters half done, which
// hangs or crashes the "Program Error" box. Against an out-of-memory kill by
// the kernel or a memory cgroup it does nothing: such a kill ends the
// program without an entry or a box.
//
// Descriptors: three of /dev/null, taken before anything else of the
// program's: the log needs one, and the box on X two more. Taken first,
// they have the lowest numbers, so a descriptor limit at the number the
// program holds still leaves their numbers below it once they are handed
// back.
//
// The runtime-error path hands back all that is left where it begins,
// whatever the failure (a create or write error, a fault, a failed call):
// what ran out may have run out where nothing asked for the reserve (a
// plain malloc of the C library's or Qt's, an open).
#pragma once

namespace drevalon {

// Maps the memory, opens the descriptors (close-on-exec) and has failed
// allocations through new ask for them. Whatever cannot be had is done
// without.
void holdReserve();

// Unmaps the memory and closes the descriptors; later calls do nothing. Safe
// on any thread.
void releaseReserve();

// Whether a failed allocation has taken the reserve since the last call;
// true once.
bool takeMemoryShortage();

// Forgets that a failed allocation took the reserve.
void clearMemoryShortage();

}  // namespace drevalon
