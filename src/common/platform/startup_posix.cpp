// POSIX systems hand the arguments over as bytes and never change what is written; an ignored SIGCHLD is undone.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/platform/startup.hpp"

namespace platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void PrepareStandardStreams() {
  // A closed standard descriptor would be the next one the process opens (a pipe, a socket, a file), and
  // what is written to the stream, or read from it, would reach that instead: each closed one is the null
  // device, so output goes nowhere and input is at its end.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened < 0) return;
    if (opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

void PrepareSignals() {
  struct sigaction current {};
  if (::sigaction(SIGCHLD, nullptr, &current) != 0 || current.sa_handler != SIG_IGN) return;
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(SIGCHLD, &byDefault, nullptr);
}

}  // namespace platform
