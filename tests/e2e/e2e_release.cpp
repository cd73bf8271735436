// A release of the client as the self-update tests publish it, in the form its build names
// (TC_RELEASE_FORM): one that tells its version, one that writes nothing, one whose "--version" fails and
// one that never ends. Linked, by the build, also against an interpreter or a library that is not there.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#define TC_RELEASE_VERSION 0
#define TC_RELEASE_SILENT 1
#define TC_RELEASE_FAILS 2
#define TC_RELEASE_HANGS 3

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
#endif
}
