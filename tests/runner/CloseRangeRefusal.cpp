// A seccomp filter that answers close_range with EINVAL and lets every other call through.
#include "tests/runner/CloseRangeRefusal.h"

#include <cerrno>
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace
{

// The filter sees the system call numbers of this architecture only.
#if defined(__x86_64__)
const unsigned NATIVE_ARCHITECTURE = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
const unsigned NATIVE_ARCHITECTURE = AUDIT_ARCH_AARCH64;
#else
const unsigned NATIVE_ARCHITECTURE = 0;
#endif

} // namespace

bool refuseCloseRange()
{
    sock_filter instructions[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, NATIVE_ARCHITECTURE, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close_range, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EINVAL & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{sizeof instructions / sizeof instructions[0], instructions};
    // Without this flag only a process with CAP_SYS_ADMIN may install a filter.
    return NATIVE_ARCHITECTURE != 0 && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}
