#include "file_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <thread>

namespace drevalon {

LockOutcome lockWithin(int fd, std::chrono::milliseconds wait) {
    constexpr auto kRetry = std::chrono::milliseconds(10);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return LockOutcome::Unlockable;
        if (std::chrono::steady_clock::now() >= deadline) return LockOutcome::Held;
        std::this_thread::sleep_for(kRetry);
    }
    return LockOutcome::Locked;
}

}  // namespace drevalon
