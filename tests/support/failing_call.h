// One system call made to fail, for a child process that must meet what
// no file system here does on demand: one that keeps no locks, a file that
// cannot be cut, a directory that cannot be opened for want of memory. Two
// such calls may be failed one after the other; the filters stack.
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace drevalon::testing {

// Which calls of that number fail: those whose argument `argument` (from 0)
// has one of the bits of `bits` set, or with `without` none of them; every
// call when `bits` is 0.
struct CallsWith {
    unsigned argument = 0;
    std::uint32_t bits = 0;
    bool without = false;
};

// From now on, for the rest of this process, the system call `number`
// fails with `error` without running. There is no way back: call it in a
// child only. Aborts where the kernel refuses the filter.
inline void failSystemCall(long number, int error, CallsWith which = {}) {
    const bool testsBits = which.bits != 0;
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        // Another call: on to the last instruction, which lets it run.
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0,
                 static_cast<unsigned char>(testsBits ? 3 : 1)),
    };
    if (testsBits) {
        // The argument's low half, which holds the flags.
        const auto low = offsetof(seccomp_data, args) + which.argument * sizeof(std::uint64_t);
        filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<unsigned>(low)));
        // Past the next instruction, which fails the call, when it is to run.
        const unsigned char withBits = which.without ? 1 : 0;
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, which.bits, withBits,
                                  static_cast<unsigned char>(1 - withBits)));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        std::abort();
}

}  // namespace drevalon::testing
