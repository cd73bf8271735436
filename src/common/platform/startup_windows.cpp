// The UTF-16 command line, split by the system's rules, and the standard streams' translation modes.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "common/platform/startup.hpp"
#include "common/platform/windows.hpp"

namespace platform {

namespace windows {

std::vector<std::wstring> SplitCommandLine(std::wstring_view line) {
  std::vector<std::wstring> args;
  std::size_t at = 0;
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  // The program's name: up to the closing quote when it starts with one, else up to the first blank; no
  // backslash is special in it.
  std::wstring program;
  if (!line.empty() && line[0] == L'"') {
    const std::size_t end = line.find(L'"', 1);
    program = line.substr(1, end == std::wstring_view::npos ? std::wstring_view::npos : end - 1);
    at = end == std::wstring_view::npos ? line.size() : end + 1;
  } else {
    while (at < line.size() && !blank(line[at])) program.push_back(line[at++]);
  }
  args.push_back(std::move(program));
  for (;;) {
    while (at < line.size() && blank(line[at])) ++at;
    if (at >= line.size()) break;
    std::wstring arg;
    bool quoted = false;
    while (at < line.size() && (quoted || !blank(line[at]))) {
      if (line[at] == L'\\') {
        std::size_t slashes = 0;
        while (at < line.size() && line[at] == L'\\') ++slashes, ++at;
        if (at < line.size() && line[at] == L'"') {
          // 2n backslashes and a quote: n backslashes, the quote toggles; 2n+1: n backslashes and a quote.
          arg.append(slashes / 2, L'\\');
          if (slashes % 2 == 1) {
            arg.push_back(L'"');
            ++at;
          }
        } else {
          arg.append(slashes, L'\\');
        }
      } else if (line[at] == L'"') {
        ++at;
        if (quoted && at < line.size() && line[at] == L'"') {
          // Two quotes inside a quoted part: one quote, and the quoted part ends.
          arg.push_back(L'"');
          ++at;
        }
        quoted = !quoted;
      } else {
        arg.push_back(line[at++]);
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace windows

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  const wchar_t* line = ::GetCommandLineW();
  if (line == nullptr || *line == L'\0') return std::vector<std::string>(argv, argv + argc);
  const auto wide = windows::SplitCommandLine(line);
  std::vector<std::string> args;
  args.reserve(wide.size());
  for (const std::wstring& arg : wide) args.push_back(windows::Narrow(arg));
  return args;
}

void PrepareStandardStreams() {
  for (int fd : {0, 1, 2}) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || ::GetConsoleMode(handle, &mode)) continue;
    ::_setmode(fd, _O_BINARY);
  }
}

void PrepareSignals() {}

}  // namespace platform
