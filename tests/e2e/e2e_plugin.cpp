// A small installed plug-in for the end-to-end tests: answers "SendMetadata" and runs three commands.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

constexpr const char* kMetadata =
    R"({"Name":"e2e-plugin","Version":{"Major":1,"Minor":2,"Build":3},)"
    R"("Namespaces":[{"Name":"e2e","Description":"End-to-end test plug-in"}],)"
    R"("Commands":[)"
    R"({"Namespace":"e2e","Name":"echo","Description":"Print the arguments and the environment",)"
    R"("Usage":"${COMMAND_NAME} e2e echo [ARGS...]","Flags":[{"Name":"force","Description":"A switch"}]},)"
    R"({"Namespace":"e2e","Name":"exit","Description":"Exit with the given code","Usage":"${COMMAND_NAME} e2e exit CODE"},)"
    R"({"Namespace":"e2e","Name":"wait-interrupt","Description":"Wait for an interrupt, a termination or a hang-up, then exit with 42",)"
    R"("Usage":"${COMMAND_NAME} e2e wait-interrupt"}],)"
    R"("SDKVersion":{"Major":0,"Minor":2,"Build":0}})";

// With E2E_PLUGIN_QV set: two more commands, in a QV namespace of the client and in one it lacks.
constexpr const char* kQVCommands =
    R"({"Namespace":"qv vpc","Name":"vpc-echo","Description":"Echo under qv vpc","Usage":"${COMMAND_NAME} qv vpc vpc-echo"},)"
    R"({"Namespace":"qv nosuchkind","Name":"lost","Description":"Under a namespace the client lacks"},)";

volatile sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }

#ifdef _WIN32
// Ctrl+Break, which the C runtime under Wine passes to no signal handler.
BOOL WINAPI onBreak(DWORD event) {
  if (event != CTRL_BREAK_EVENT) return FALSE;
  interrupted = 1;
  return TRUE;
}
#endif

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "<unset>";
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // the tests compare the output byte for byte: no CR before a newline
#endif
  const std::string command = argc > 1 ? argv[1] : "";
  if (argc == 2 && command == "SendMetadata") {
    std::string metadata = kMetadata;
    if (std::getenv("E2E_PLUGIN_QV") != nullptr) {
      const std::string anchor = R"("Commands":[)";
      metadata.insert(metadata.find(anchor) + anchor.size(), kQVCommands);
    }
    std::fputs(metadata.c_str(), stdout);
    return 0;
  }
  if (command == "echo" || command == "vpc-echo") {
    std::string joined;
    for (int i = 1; i < argc; ++i) joined += std::string(i > 1 ? "|" : "") + argv[i];
    std::printf("args=%s\nns=%s\ncli=%s\ncfhome=%s\n", joined.c_str(), env("TALVANECLOUD_PLUGIN_NAMESPACE").c_str(),
                env("TALVANECLOUD_CLI").c_str(), env("CF_HOME").c_str());
    return 0;
  }
  // The code as an unsigned 32-bit number: a Windows code of 2^31 or more is passed in its bits.
  if (command == "exit" && argc > 2) return static_cast<int>(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
  if (command == "wait-interrupt") {
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
#ifdef SIGHUP  // POSIX only: the plug-in also builds for Windows
    std::signal(SIGHUP, onInterrupt);
#endif
#ifdef _WIN32
    ::SetConsoleCtrlHandler(onBreak, TRUE);
#endif
    std::puts("ready");
    std::fflush(stdout);
    // Up to the tests' hang limit (tests/support/hang_limit.hpp).
    for (int i = 0; i < 30000 && interrupted == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (interrupted == 0) return 3;
    std::puts("interrupted");
    return 42;
  }
  std::fprintf(stderr, "unknown command %s\n", command.c_str());
  return 64;
}
