// The console layer on Windows consoles: a descriptor is a console when its handle has a console mode;
// text goes to a console as UTF-16 characters (WriteConsoleW, ReadConsoleW) and to anything else as bytes;
// colours through the console's virtual-terminal processing; a no-echo line read in UTF-16, and a control
// handler that gives the console its mode back on Ctrl+C, Ctrl+Break or close.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <string>
#include <deque>

#include "common/file_helpers/file_helpers.hpp"
#include "common/platform/windows.hpp"
#include "terminal/color.hpp"
#include "terminal/console.hpp"

namespace terminal {

namespace {

using platform::windows::Narrow;
using platform::windows::Widen;

HANDLE consoleHandle(int fd) { return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool hasConsoleMode(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode) != 0;
}

// What the console layer keeps of one console handle between calls.
struct ConsoleHandleState {
  HANDLE handle = nullptr;
  bool colorTried = false;
  bool color = false;
  std::string cutOut;  // the start of a UTF-8 sequence that the next write completes
  std::string lineIn;  // the part of a console line not handed out yet
};

std::mutex& consoleStateLock() {
  static std::mutex lock;
  return lock;
}

// The state of `handle`; consoleStateLock() held.
ConsoleHandleState& consoleStateOf(HANDLE handle) {
  static auto* states = new std::deque<ConsoleHandleState>();  // references stay valid as it grows
  for (auto& state : *states) {
    if (state.handle == handle) return state;
  }
  ConsoleHandleState& added = states->emplace_back();
  added.handle = handle;
  return added;
}

// Turns virtual-terminal processing on once for the console output handle; whether it is on.
bool colorOn(ConsoleHandleState& state) {
  if (!state.colorTried) {
    state.colorTried = true;
    DWORD mode = 0;
    if (::GetConsoleMode(state.handle, &mode)) {
      ::SetConsoleMode(state.handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
      state.color = ::GetConsoleMode(state.handle, &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    }
  }
  return state.color;
}

// The length of `text` without a UTF-8 sequence cut short at its end.
size_t wholeSequencesLength(std::string_view text) {
  const size_t n = text.size();
  for (size_t back = 1; back <= 4 && back <= n; ++back) {
    const auto c = static_cast<unsigned char>(text[n - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    const size_t needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return needed > back ? n - back : n;
  }
  return n;
}

bool writeConsoleText(HANDLE console, const std::wstring& text) {
  constexpr size_t kChunk = 8192;  // characters per call: large writes to a console can fail
  size_t at = 0;
  while (at < text.size()) {
    size_t count = std::min(kChunk, text.size() - at);
    // A surrogate pair stays in one call.
    if (count < text.size() - at && count > 1 && text[at + count - 1] >= 0xD800 && text[at + count - 1] < 0xDC00) --count;
    DWORD written = 0;
    if (!::WriteConsoleW(console, text.data() + at, static_cast<DWORD>(count), &written, nullptr) || written == 0) {
      errno = platform::windows::ErrnoOf(::GetLastError());
      return false;
    }
    at += written;
  }
  return true;
}

// Reads one line from the console, UTF-16 to UTF-8: "" at end of input or when the line starts with
// Ctrl+Z, nothing with errno set on a failure. An interrupted read is read again: the control handler in
// force decides what an interrupt does.
std::optional<std::string> readConsoleLine(HANDLE console) {
  wchar_t buffer[1024];
  DWORD got = 0;
  while (!::ReadConsoleW(console, buffer, static_cast<DWORD>(std::size(buffer)), &got, nullptr)) {
    const DWORD code = ::GetLastError();
    if (code != ERROR_OPERATION_ABORTED) {
      errno = platform::windows::ErrnoOf(code);
      return std::nullopt;
    }
    ::Sleep(10);
  }
  if (got == 0 || buffer[0] == 0x1A) return std::string();
  std::wstring line(buffer, got);
  // A surrogate pair cut by the buffer's end: its second half comes with the next call.
  if (line.back() >= 0xD800 && line.back() < 0xDC00) {
    DWORD more = 0;
    wchar_t low = 0;
    if (::ReadConsoleW(console, &low, 1, &more, nullptr) && more == 1) line.push_back(low);
  }
  return Narrow(line);
}

// The console and mode that the control handler restores; no handle while no hidden read runs.
std::atomic<HANDLE> gRestoreHandle{nullptr};
std::atomic<DWORD> gRestoreMode{0};

[[noreturn]] void restoreAndExit() {
  if (const HANDLE console = gRestoreHandle.load(); console != nullptr) ::SetConsoleMode(console, gRestoreMode.load());
  ::ExitProcess(2);
}

BOOL WINAPI onControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  restoreAndExit();
}

// One hidden read at a time: the control handler is process-wide.
std::mutex& hiddenReadLock() {
  static std::mutex lock;
  return lock;
}

// One hidden line. Ctrl+C or Ctrl+Break cut the read short (the control handler runs on a thread of its
// own): the mode is restored and the process ends here as it would there.
errs::Result<std::string> readHiddenLine(HANDLE console) {
  std::wstring line;
  for (;;) {
    wchar_t buffer[256];
    DWORD got = 0;
    if (!::ReadConsoleW(console, buffer, static_cast<DWORD>(std::size(buffer)), &got, nullptr)) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_OPERATION_ABORTED) restoreAndExit();
      return errs::Fail(platform::windows::FromSystemError(code, "read"));
    }
    if (got == 0 || (line.empty() && buffer[0] == 0x1A)) {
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
  return Narrow(line);
}

}  // namespace

bool IsConsole(int fd) { return fd >= 0 && hasConsoleMode(consoleHandle(fd)); }

bool ShowsColor(int fd) {
  const HANDLE console = consoleHandle(fd);
  if (!IsConsole(fd)) return false;
  std::lock_guard guard(consoleStateLock());
  return colorOn(consoleStateOf(console));
}

bool WriteOut(int fd, std::string_view bytes) {
  const HANDLE console = consoleHandle(fd);
  if (!IsConsole(fd)) return file_helpers::WriteFully(fd, bytes) == 0;
  std::lock_guard guard(consoleStateLock());
  ConsoleHandleState& state = consoleStateOf(console);
  std::string text = std::move(state.cutOut);
  text.append(bytes);
  const size_t whole = wholeSequencesLength(text);
  state.cutOut = text.substr(whole);
  text.resize(whole);
  if (!colorOn(state)) text = Decolorize(text);
  return writeConsoleText(console, Widen(text));
}

long ReadIn(int fd, char* buffer, std::size_t size) {
  const HANDLE console = consoleHandle(fd);
  if (!IsConsole(fd)) return ::_read(fd, buffer, static_cast<unsigned>(std::min<size_t>(size, 1u << 30)));
  if (size == 0) return 0;
  auto handOut = [&](ConsoleHandleState& state) {
    const size_t n = std::min(size, state.lineIn.size());
    state.lineIn.copy(buffer, n);
    state.lineIn.erase(0, n);
    return static_cast<long>(n);
  };
  {
    std::lock_guard guard(consoleStateLock());
    if (ConsoleHandleState& state = consoleStateOf(console); !state.lineIn.empty()) return handOut(state);
  }
  // Not under the lock: writes go on while the user types.
  auto line = readConsoleLine(console);
  if (!line) return -1;
  std::lock_guard guard(consoleStateLock());
  ConsoleHandleState& state = consoleStateOf(console);
  state.lineIn += *line;
  return handOut(state);
}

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
    return readHiddenLine(console);
  }();
  ::SetConsoleMode(console, saved);
  ::SetConsoleCtrlHandler(onControl, FALSE);
  gRestoreHandle.store(nullptr);
  return line;
}

}  // namespace terminal
