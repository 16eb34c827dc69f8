/*
 * Takes and releases the exclusive flock by which copies of the program share files, polling
 * non-blocking until a deadline instead of blocking.
 */
#include "file_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <thread>

namespace drevalon {

LockOutcome lockBy(int fd, std::chrono::steady_clock::time_point deadline) {
    constexpr auto kRetry = std::chrono::milliseconds(10);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return LockOutcome::Unlockable;
        // Checked only after a failed try, so a past deadline still gets one attempt.
        if (std::chrono::steady_clock::now() >= deadline) return LockOutcome::Held;
        std::this_thread::sleep_for(kRetry);
    }
    return LockOutcome::Locked;
}

void unlock(int fd) {
    ::flock(fd, LOCK_UN);
}

}  // namespace drevalon
