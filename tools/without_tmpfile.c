/* Runs a program as on a file system that cannot make unnamed files: every
 * open asking for O_TMPFILE fails with EOPNOTSUPP, as such a file system
 * answers, and every other call goes through. A seccomp filter does it, so
 * it holds for the program and everything it starts, under a tracer too.
 *
 * Usage: without_tmpfile PROGRAM [ARGUMENT...] */
#define _GNU_SOURCE /* O_TMPFILE */
#include <errno.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__x86_64__)
#define OWN_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define OWN_ARCH AUDIT_ARCH_AARCH64
#else
#error "no seccomp architecture known for this machine"
#endif

/* The kernel's BPF_STMT and BPF_JUMP, with every field given. */
#define STMT(code, k) \
  { (code), 0, 0, (k) }
#define JUMP(code, k, jt, jf) \
  { (code), (jt), (jf), (k) }

/* O_TMPFILE is two bits (__O_TMPFILE | O_DIRECTORY): both must be set. */
#define ANSWER_TMPFILE(flags_arg)                                                 \
  STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[flags_arg])), \
      STMT(BPF_ALU | BPF_AND | BPF_K, O_TMPFILE),                                 \
      JUMP(BPF_JMP | BPF_JEQ | BPF_K, O_TMPFILE, 0, 1),                           \
      STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)), \
      STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: without_tmpfile PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  struct sock_filter filter[] = {
      STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      JUMP(BPF_JMP | BPF_JEQ | BPF_K, OWN_ARCH, 1, 0),
      STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 5),
      ANSWER_TMPFILE(2),
#ifdef SYS_open
      JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_open, 0, 5),
      ANSWER_TMPFILE(1),
#endif
      STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {sizeof filter / sizeof filter[0], filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    perror("without_tmpfile: seccomp");
    return 125;
  }
  execvp(argv[1], argv + 1);
  perror("without_tmpfile: exec");
  return 127;
}
