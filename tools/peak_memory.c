/* peak_memory PROGRAM [ARGS...]: runs PROGRAM with its standard streams as
 * given and prints its peak resident memory in KiB, from the kernel's count,
 * then exits with its code. A program started straight from a large process
 * (a Python interpreter) would carry that process's peak into its own count;
 * started from this small one, what shows is its own. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return fprintf(stderr, "usage: peak_memory PROGRAM [ARGS...]\n"), 2;
  pid_t pid = fork();
  if (pid < 0) return perror("fork"), 1;
  if (pid == 0) {
    execv(argv[1], argv + 1);
    perror(argv[1]);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0) return perror("wait4"), 1;
  fprintf(stderr, "%ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
