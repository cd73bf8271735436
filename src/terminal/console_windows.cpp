// The console layer on Windows consoles: the console modes of the descriptor's handle, a no-echo line read
// in UTF-16, and a control handler that gives the console its mode back on Ctrl+C, Ctrl+Break or close.
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "common/platform/windows.hpp"
#include "terminal/console.hpp"

namespace terminal {

namespace {

HANDLE consoleHandle(int fd) { return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// The console and mode that the control handler restores; no handle while no hidden read runs.
std::atomic<HANDLE> gRestoreHandle{nullptr};
std::atomic<DWORD> gRestoreMode{0};

BOOL WINAPI onControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  if (const HANDLE console = gRestoreHandle.load(); console != nullptr) ::SetConsoleMode(console, gRestoreMode.load());
  ::ExitProcess(2);
}

// One hidden read at a time: the control handler is process-wide.
std::mutex& hiddenReadLock() {
  static std::mutex lock;
  return lock;
}

errs::Result<std::string> readLine(HANDLE console) {
  std::wstring line;
  for (;;) {
    wchar_t buffer[256];
    DWORD got = 0;
    if (!::ReadConsoleW(console, buffer, static_cast<DWORD>(std::size(buffer)), &got, nullptr)) {
      return errs::Fail(platform::windows::FromSystemError(::GetLastError(), "read"));
    }
    if (got == 0) {
      if (line.empty()) return errs::Fail("EOF");
      break;
    }
    line.append(buffer, got);
    if (line.find(L'\n') != std::wstring::npos) {
      line.erase(line.find(L'\n'));
      break;
    }
  }
  std::erase(line, L'\r');
  return platform::windows::Narrow(line);
}

}  // namespace

bool IsConsole(int fd) { return fd >= 0 && ::_isatty(fd) != 0; }

int ConsoleColumns(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!IsConsole(fd) || !::GetConsoleScreenBufferInfo(consoleHandle(fd), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

errs::Result<std::string> ReadPassword(int fd) {
  std::lock_guard guard(hiddenReadLock());
  const HANDLE console = consoleHandle(fd);
  DWORD saved = 0;
  if (!::GetConsoleMode(console, &saved)) return errs::Fail(platform::windows::FromSystemError(::GetLastError(), ""));
  const DWORD noEcho = (saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
  gRestoreMode.store(saved);
  gRestoreHandle.store(console);
  ::SetConsoleCtrlHandler(onControl, TRUE);
  auto line = [&]() -> errs::Result<std::string> {
    if (!::SetConsoleMode(console, noEcho)) return errs::Fail(platform::windows::FromSystemError(::GetLastError(), ""));
    return readLine(console);
  }();
  ::SetConsoleMode(console, saved);
  ::SetConsoleCtrlHandler(onControl, FALSE);
  gRestoreHandle.store(nullptr);
  return line;
}

}  // namespace terminal
