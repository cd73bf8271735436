// A plug-in and a release of the client in one program, for the tests of signals that reach the client while
// it waits for a program's answer: "SendMetadata" answers with the plug-in's metadata, "--version" with a
// version. With TC_E2E_SLOW_MARKER set it first starts a child that sleeps (in the program's process group),
// writes "<its own ID> <the child's ID>" to that file, and then waits up to the tests' hang limit before it
// answers; without it, it answers at once.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr const char* kMetadata =
    R"({"Name":"slow-answer","Version":{"Major":2,"Minor":0,"Build":1},)"
    R"("Namespaces":[{"Name":"slow","Description":"A plug-in slow to answer"}],)"
    R"("Commands":[{"Namespace":"slow","Name":"nothing","Description":"Does nothing"}],)"
    R"("SDKVersion":{"Major":0,"Minor":2,"Build":0}})";

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (const char* marker = std::getenv("TC_E2E_SLOW_MARKER"); marker != nullptr && *marker != '\0') {
    const pid_t child = ::fork();
    if (child == 0) {
      std::this_thread::sleep_for(std::chrono::seconds(300));
      ::_exit(0);
    }
    // Written under another name first: the test reads both IDs or none.
    const std::string part = std::string(marker) + ".part";
    std::ofstream(part) << ::getpid() << ' ' << child << '\n';
    std::rename(part.c_str(), marker);
    // Up to the tests' hang limit (tests/support/hang_limit.hpp).
    std::this_thread::sleep_for(std::chrono::seconds(300));
  }
  if (command == "SendMetadata") {
    std::fputs(kMetadata, stdout);
    return 0;
  }
  if (command == "--version") {
    std::puts("talvanecloud version 99.0.0+e2e");
    return 0;
  }
  std::fprintf(stderr, "unknown command %s\n", command.c_str());
  return 64;
}
