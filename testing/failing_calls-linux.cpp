/*
 * Writes a small BPF program and installs it as the process's seccomp filter. The kernel runs it
 * from the top at every system call: first the architecture check, then one block for each
 * FailingCall, then a final "allow". A block that matches returns its answer at once, so the first
 * of two entries for the same call wins.
 */
#include "testing/failing_calls-linux.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t kOwnArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kOwnArchitecture = AUDIT_ARCH_AARCH64;
#elif defined(__i386__)
constexpr std::uint32_t kOwnArchitecture = AUDIT_ARCH_I386;
#else
constexpr std::uint32_t kOwnArchitecture = 0;  // none known: no filter
#endif

sock_filter statement(std::uint16_t code, std::uint32_t k) {
  return {code, 0, 0, k};
}
// Goes on to the next statement when the loaded value equals `k`, otherwise skips that many
// statements.
sock_filter jumpIfEqual(std::uint32_t k, std::uint8_t skipWhenDifferent) {
  return {BPF_JMP | BPF_JEQ | BPF_K, 0, skipWhenDifferent, k};
}

}  // namespace

bool failCalls(std::initializer_list<FailingCall> calls) {
  if (kOwnArchitecture == 0) return false;
  constexpr std::uint16_t kLoad = BPF_LD | BPF_W | BPF_ABS;
  constexpr std::uint16_t kReturn = BPF_RET | BPF_K;
  std::vector<sock_filter> program = {
      // Another architecture's calls have other numbers: let them be.
      statement(kLoad, offsetof(seccomp_data, arch)),
      {BPF_JMP | BPF_JEQ | BPF_K, 1, 0, kOwnArchitecture},
      statement(kReturn, SECCOMP_RET_ALLOW),
  };
  for (const FailingCall& call : calls) {
    // The errno travels in the low 16 bits of the filter's answer; the mask keeps it from touching
    // the action bits above.
    std::uint32_t answer =
        call.error == 0
            ? SECCOMP_RET_TRAP
            : SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(call.error) & SECCOMP_RET_DATA);
    // Loaded afresh in each block, since the block before may have left an argument in the
    // accumulator.
    program.push_back(statement(kLoad, offsetof(seccomp_data, nr)));
    // The skip must land on the next block: 3 passes the argument's load, its comparison and the
    // return, 1 passes the return alone. A statement added to the block changes these numbers.
    program.push_back(
        jumpIfEqual(static_cast<std::uint32_t>(call.call), call.firstArgument ? 3 : 1));
    if (call.firstArgument) {
      // The low half of the argument: a descriptor's all.
      program.push_back(statement(kLoad, offsetof(seccomp_data, args[0])));
      program.push_back(jumpIfEqual(*call.firstArgument, 1));
    }
    program.push_back(statement(kReturn, answer));
  }
  program.push_back(statement(kReturn, SECCOMP_RET_ALLOW));
  sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  // Without no-new-privileges the kernel refuses a filter from an unprivileged process, so it is
  // set first.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}
