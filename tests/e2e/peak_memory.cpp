// Runs the program of its arguments as its own child and writes the child's peak resident set, in KiB, to a
// file: "e2e_peak_memory <report> <program> [arguments...]", ending with the child's exit code. Started from a
// small process, the child's figure holds only its own pages (a child forked from a test that holds a large
// reply would count that test's pages until it starts its program).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: e2e_peak_memory REPORT PROGRAM [ARGUMENTS...]\n", stderr);
    return 64;
  }
  const pid_t child = ::fork();
  if (child < 0) return 70;
  if (child == 0) {
    ::execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  while (::wait4(child, &status, 0, &usage) < 0) {
  }
  std::ofstream(argv[1]) << usage.ru_maxrss << "\n";
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
