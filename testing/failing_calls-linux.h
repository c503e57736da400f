// Makes chosen system calls of the calling process fail from now on, with a
// seccomp filter, so a test can show what the host code does where the
// host fails a call that it rarely fails (a listing that breaks off, an
// fstat that cannot be had), or stop in a call to look at the process's
// state there. A filter stays for the process's life: install one only in
// a child (testing/child_answer-posix.h). Only Linux tests include this.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

struct FailingCall {
  long call;  // a SYS_ number
  // The errno it fails with; 0: it is not made and raises SIGSYS instead,
  // whose handler may look at the process (what the call then returns is
  // the architecture's business).
  int error = 0;
  // Only where its first argument (a descriptor, say) is this one.
  std::optional<std::uint32_t> firstArgument;
};

// False where the host takes no such filter (an emulator, an old kernel):
// the caller then has nothing to test.
bool failCalls(std::initializer_list<FailingCall> calls);
