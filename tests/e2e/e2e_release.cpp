// A release of the client as the self-update tests publish it, in the form its build names
// (TC_RELEASE_FORM): one that tells its version, one that writes nothing, one whose "--version" fails and
// one that never ends, and one that tells its version but leaves a child holding its output (the child's
// process ID written to the file TC_E2E_RELEASE_CHILD_PID names); one whose "--version" makes the file
// TC_E2E_RELEASE_MARKER names and then waits to be ended, one that writes more than the 64 KiB a version may
// take and one that is killed by a signal. Linked, by the build, also against an interpreter or a library
// that is not there.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#define TC_RELEASE_VERSION 0
#define TC_RELEASE_SILENT 1
#define TC_RELEASE_FAILS 2
#define TC_RELEASE_HANGS 3
#define TC_RELEASE_LEAVES_CHILD 4
#define TC_RELEASE_MARKS 5
#define TC_RELEASE_FLOODS 6
#define TC_RELEASE_KILLED 7

#ifdef TC_RELEASE_LIBRARY
int e2eReleaseLibrary();  // defined in a library the release does not find
#endif

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
#ifdef TC_RELEASE_LIBRARY
  if (command == "library") return e2eReleaseLibrary();
#endif
#if TC_RELEASE_FORM == TC_RELEASE_VERSION
  if (command == "--version") std::puts("talvanecloud version 99.0.0+e2e");
  return 0;
#elif TC_RELEASE_FORM == TC_RELEASE_SILENT
  return 0;
#elif TC_RELEASE_FORM == TC_RELEASE_FAILS
  std::puts("talvanecloud version 99.0.0+e2e");
  return 3;
#elif TC_RELEASE_FORM == TC_RELEASE_HANGS
  // Up to the tests' hang limit (tests/support/hang_limit.hpp).
  std::this_thread::sleep_for(std::chrono::seconds(300));
  return 0;
#elif TC_RELEASE_FORM == TC_RELEASE_LEAVES_CHILD
  std::puts("talvanecloud version 99.0.0+e2e");
  std::fflush(stdout);
  if (::fork() == 0) {
    if (const char* file = std::getenv("TC_E2E_RELEASE_CHILD_PID")) std::ofstream(file) << ::getpid() << "\n";
    std::this_thread::sleep_for(std::chrono::seconds(300));
    ::_exit(0);
  }
  return 0;
#elif TC_RELEASE_FORM == TC_RELEASE_MARKS
  if (const char* file = std::getenv("TC_E2E_RELEASE_MARKER")) {
    // Written under another name first: the test that sees the file reads the ID whole.
    const std::string part = std::string(file) + ".part";
    std::ofstream(part) << ::getpid() << "\n";
    std::rename(part.c_str(), file);
  }
  std::this_thread::sleep_for(std::chrono::seconds(300));
  return 0;
#elif TC_RELEASE_FORM == TC_RELEASE_FLOODS
  const std::string line(1023, 'v');
  for (int i = 0; i < 65; ++i) std::puts(line.c_str());
  return 0;
#elif TC_RELEASE_FORM == TC_RELEASE_KILLED
  std::puts("talvanecloud version 99.0.0+e2e");
  std::fflush(stdout);
  ::kill(::getpid(), SIGKILL);
  return 0;
#endif
}
