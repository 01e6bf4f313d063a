#include "Sandbox.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <vector>

namespace dvd::navigation {

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
#error "the navigation sandbox knows no system call table for this architecture"
#endif

constexpr std::uint32_t kDenied = SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA);

sock_filter Load(std::uint32_t offset) { return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset); }
sock_filter Answer(std::uint32_t action) { return BPF_STMT(BPF_RET | BPF_K, action); }
// Skips the next instruction unless the accumulator equals `value`.
sock_filter SkipUnless(std::uint32_t value) { return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 1); }

// The filter: system calls that reach out of the process are refused; opening a file
// for anything but reading is refused; everything else passes.
std::vector<sock_filter> Filter()
{
    std::vector<sock_filter> f;
    f.push_back(Load(offsetof(seccomp_data, arch)));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
    f.push_back(Answer(SECCOMP_RET_KILL_PROCESS));
    f.push_back(Load(offsetof(seccomp_data, nr)));
    for (const long call : {SYS_socket, SYS_connect, SYS_bind, SYS_listen, SYS_accept, SYS_accept4, SYS_execve,
                            SYS_execveat, SYS_ptrace, SYS_process_vm_writev, SYS_unlink, SYS_unlinkat, SYS_rename,
                            SYS_renameat, SYS_renameat2, SYS_mkdirat, SYS_truncate, SYS_ftruncate}) {
        f.push_back(SkipUnless(static_cast<std::uint32_t>(call)));
        f.push_back(Answer(kDenied));
    }
    // openat(dir, path, flags): the low word of the flags may ask for reading only.
    constexpr std::uint32_t kWriting = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND;
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3));
    f.push_back(Load(offsetof(seccomp_data, args) + 2 * sizeof(std::uint64_t)));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kWriting, 0, 1));
    f.push_back(Answer(kDenied));
#ifdef SYS_open
    f.push_back(Load(offsetof(seccomp_data, nr)));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_open, 0, 3));
    f.push_back(Load(offsetof(seccomp_data, args) + 1 * sizeof(std::uint64_t)));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kWriting, 0, 1));
    f.push_back(Answer(kDenied));
#endif
    f.push_back(Answer(SECCOMP_RET_ALLOW));
    return f;
}

} // namespace

bool EnterSandbox()
{
    // The player going away ends the process too; no core files of a damaged disc.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::vector<sock_filter> filter = Filter();
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace dvd::navigation
