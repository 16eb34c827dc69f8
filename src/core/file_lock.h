// Copies of the program that share a working directory take turns at its
// files (the report, the error log) through an exclusive flock.
#pragma once

#include <chrono>

namespace drevalon {

enum class LockOutcome {
    Locked,     // held until unlocked or the descriptor is closed
    Held,       // another process still held it when the wait was over
    Unlockable  // the file system keeps no locks (or refused for another reason)
};

// Another copy holds one of the program's files only for the moment it
// takes to write it, which is far less than this.
inline constexpr std::chrono::milliseconds kLockWait{1000};

// Takes an exclusive lock on the open file, trying again every 10 ms until
// the deadline has passed; once at least, even past it.
LockOutcome lockBy(int fd, std::chrono::steady_clock::time_point deadline);

// Lets go of a lock that lockBy took, before the descriptor is closed.
void unlock(int fd);

}  // namespace drevalon
