// The UTF-16 command line, split by CommandLineToArgvW, and the standard streams' translation modes.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "common/platform/startup.hpp"
#include "common/platform/windows.hpp"

namespace platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) args.push_back(windows::Narrow(wide[i]));
  ::LocalFree(wide);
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

}  // namespace platform
