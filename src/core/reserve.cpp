#include "reserve.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <new>

namespace drevalon {
namespace {

// The rest of the event being handled, the log's entry, and the box with
// its window and backing store need about 2 MiB on X; four times that.
constexpr std::size_t kMemorySize = 8u << 20;
constexpr int kDescriptorCount = 3;

// Every slot starts empty, however many there are: 0 would be a descriptor.
struct DescriptorSlot {
    std::atomic<int> fd{-1};
};

std::atomic<void*> memory{nullptr};
DescriptorSlot descriptors[kDescriptorCount];
std::atomic<bool> shortage{false};

// Called by operator new, on any thread, when the heap has nothing left:
// the allocation is tried again in the room the reserve leaves. Once the
// reserve is spent, operator new throws std::bad_alloc as it would
// without a handler.
void onAllocationFailed() {
    std::set_new_handler(nullptr);
    shortage = true;
    releaseReserve();
}

}  // namespace

void holdReserve() {
    for (DescriptorSlot& held : descriptors) held.fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    void* mapped =
        ::mmap(nullptr, kMemorySize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) return;
    memory = mapped;
    std::set_new_handler(onAllocationFailed);
}

void releaseReserve() {
    for (DescriptorSlot& held : descriptors)
        if (const int fd = held.fd.exchange(-1); fd >= 0) ::close(fd);
    if (void* mapped = memory.exchange(nullptr)) ::munmap(mapped, kMemorySize);
}

bool takeMemoryShortage() {
    return shortage.exchange(false);
}

void clearMemoryShortage() {
    shortage = false;
}

}  // namespace drevalon
