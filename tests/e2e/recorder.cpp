// The tests' recording stand-in for a program the client starts (the Cloud Foundry tool, the usage
// collector, the URL handler, the release's installer): after TOOL_DELAY_MS milliseconds it writes its
// record, prints one line and exits with TOOL_EXIT. The record is one line "program=<the name it was started
// as>", one line "arg=<word>" per argument, then the three variables the client hands over to the Cloud
// Foundry tool; it goes to the file TOOL_RECORD, else to "record.txt" beside the program. On Windows, TOOL_HOLD
// names a file it holds open meanwhile, with the sharing TOOL_HOLD_SHARE names (see below).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <filesystem>
#endif

namespace {

std::string env(const char* name, const char* unset) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : unset;
}

// "record.txt" in the program's own folder.
std::string recordBeside() {
#ifdef _WIN32
  char self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return "";
  std::string folder(self, length);
#else
  std::error_code failed;
  std::string folder = std::filesystem::read_symlink("/proc/self/exe", failed).string();
  if (failed) return "";
#endif
  folder.erase(folder.find_last_of("\\/") + 1);
  return folder + "record.txt";
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // the tests compare the output byte for byte: no CR before a newline
#endif
  if (const int delay = std::atoi(env("TOOL_DELAY_MS", "0").c_str()); delay > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  }
#ifdef _WIN32
  // TOOL_HOLD: the file is held open for reading without sharing its deletion, as an editor or a scanner may,
  // from before the record is written until a file named as it with ".release" appended exists. TOOL_HOLD_SHARE
  // names the sharing instead, by its letters: "r" reading, "w" writing, "d" deletion.
  const std::string hold = env("TOOL_HOLD", "");
  HANDLE held = INVALID_HANDLE_VALUE;
  if (!hold.empty()) {
    DWORD share = 0;
    for (const char letter : env("TOOL_HOLD_SHARE", "rw")) {
      share |= letter == 'r' ? FILE_SHARE_READ : letter == 'w' ? FILE_SHARE_WRITE : letter == 'd' ? FILE_SHARE_DELETE : 0;
    }
    held = ::CreateFileA(hold.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 72;
  }
#endif
  std::string record = "program=" + std::string(argc > 0 ? argv[0] : "") + "\n";
  for (int i = 1; i < argc; ++i) record += "arg=" + std::string(argv[i]) + "\n";
  for (const char* name : {"CF_HOME", "CF_TRACE", "CF_COLOR"}) record += std::string(name) + "=" + env(name, "<unset>") + "\n";
  // Written whole under another name, then renamed: a reader never sees half a record.
  const std::string path = env("TOOL_RECORD", "").empty() ? recordBeside() : env("TOOL_RECORD", "");
  if (path.empty()) return 69;
  const std::string partial = path + ".partial";
  std::FILE* out = std::fopen(partial.c_str(), "wb");
  if (out == nullptr) return 70;
  std::fwrite(record.data(), 1, record.size(), out);
  std::fclose(out);
  std::remove(path.c_str());
  if (std::rename(partial.c_str(), path.c_str()) != 0) return 71;
#ifdef _WIN32
  if (held != INVALID_HANDLE_VALUE) {
    const std::string release = hold + ".release";
    while (::GetFileAttributesA(release.c_str()) == INVALID_FILE_ATTRIBUTES) ::Sleep(20);
    ::CloseHandle(held);
  }
#endif
  std::fputs("tool output\n", stdout);
  return std::atoi(env("TOOL_EXIT", "0").c_str());
}
