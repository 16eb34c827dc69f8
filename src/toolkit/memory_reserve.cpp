#include "memory_reserve.h"

#include <sys/mman.h>

#include <atomic>
#include <cstddef>
#include <new>

namespace drevalon::toolkit {
namespace {

// The rest of the event being handled, the log's entry, and the box with
// its window and backing store need about 2 MiB on X; four times that.
constexpr std::size_t kReserveSize = 8u << 20;

std::atomic<void*> reserve{nullptr};
std::atomic<bool> shortage{false};

// Called by operator new, on any thread, when the heap has nothing left:
// the allocation is tried again in the room the reserve leaves. Once the
// reserve is spent, operator new throws std::bad_alloc as it would
// without a handler.
void onAllocationFailed() {
    std::set_new_handler(nullptr);
    shortage = true;
    releaseMemoryReserve();
}

}  // namespace

void holdMemoryReserve() {
    void* mapped = ::mmap(nullptr, kReserveSize, PROT_NONE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) return;
    reserve = mapped;
    std::set_new_handler(onAllocationFailed);
}

void releaseMemoryReserve() {
    if (void* mapped = reserve.exchange(nullptr)) ::munmap(mapped, kReserveSize);
}

bool takeMemoryShortage() {
    return shortage.exchange(false);
}

}  // namespace drevalon::toolkit
