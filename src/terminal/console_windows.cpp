// The console layer on Windows consoles: a descriptor is a console when its handle has a console mode;
// text goes to a console as UTF-16 characters (WriteConsoleW, ReadConsoleW) and to anything else as bytes;
// colours through the console's virtual-terminal processing, or as its text attributes where that cannot be
// turned on; a no-echo line read in UTF-16, and a control handler that gives the console its mode back on
// Ctrl+C, Ctrl+Break or close; the standard consoles' modes and attributes given back on every way out.
#include "terminal/console_windows.hpp"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>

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
  bool color = false;                // virtual-terminal processing is on
  std::optional<DWORD> savedMode;    // the mode PrepareConsoles found, given back at the end
  std::optional<WORD> initial;       // the attributes the client found: what the reset gives back
  WORD attributes = 0;               // the attributes of what this handle writes next
  bool attributesSet = false;        // the client has set attributes on this console
  std::string cutOut;  // the start of a UTF-8 or escape sequence that the next write completes
  std::string lineIn;  // the part of a console line not handed out yet
};

std::mutex& consoleStateLock() {
  static std::mutex lock;
  return lock;
}

// The states of the console handles met; consoleStateLock() held.
std::deque<ConsoleHandleState>& consoleStates() {
  static auto* states = new std::deque<ConsoleHandleState>();  // references stay valid as it grows
  return *states;
}

// The state of `handle`; consoleStateLock() held.
ConsoleHandleState& consoleStateOf(HANDLE handle) {
  for (auto& state : consoleStates()) {
    if (state.handle == handle) return state;
  }
  ConsoleHandleState& added = consoleStates().emplace_back();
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

// The attributes the client found on the console output handle, read once.
WORD initialAttributes(ConsoleHandleState& state) {
  if (!state.initial) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    state.initial = ::GetConsoleScreenBufferInfo(state.handle, &info) ? info.wAttributes : WORD{0x07};
    state.attributes = *state.initial;
  }
  return *state.initial;
}

// The console attributes last set, and on which handle: stdout and stderr usually share one screen
// buffer, so a handle's colour is set again when the other set one meanwhile. consoleStateLock() held.
struct LastAttributes {
  HANDLE handle = nullptr;
  WORD attributes = 0;
};
LastAttributes gLastAttributes;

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

// Writes text whose colour sequences the console does not take: each piece in its attributes.
bool writeWithAttributes(ConsoleHandleState& state, std::string_view text) {
  const WORD initial = initialAttributes(state);
  for (const auto& piece : windows::ColorPieces(text, state.attributes, initial)) {
    if (gLastAttributes.handle != state.handle || gLastAttributes.attributes != piece.Attributes) {
      ::SetConsoleTextAttribute(state.handle, piece.Attributes);
      gLastAttributes = {state.handle, piece.Attributes};
      state.attributesSet = true;
    }
    if (!piece.Text.empty() && !writeConsoleText(state.handle, Widen(piece.Text))) return false;
  }
  return true;
}

// Writes to a console: through its virtual-terminal processing when `terminalColors` and it can be turned
// on, else with the colours as attributes. A UTF-8 or escape sequence cut at the end waits for the next write.
bool writeToConsole(HANDLE console, std::string_view bytes, bool terminalColors) {
  std::lock_guard guard(consoleStateLock());
  ConsoleHandleState& state = consoleStateOf(console);
  std::string text = std::move(state.cutOut);
  text.append(bytes);
  const size_t whole = wholeSequencesLength(text);
  state.cutOut = text.substr(whole);
  text.resize(whole);
  if (terminalColors && colorOn(state)) return writeConsoleText(console, Widen(text));
  if (state.cutOut.empty()) {
    const size_t escapes = windows::WholeEscapesLength(text);
    state.cutOut = text.substr(escapes);
    text.resize(escapes);
  }
  return writeWithAttributes(state, text);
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
  windows::RestoreConsoles();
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

// The last of the process's control handlers, taken before any other: the consoles get their modes back,
// then the process ends as the system's own handler ends it on Ctrl+C and Ctrl+Break (some hosts end it
// with 0 on Ctrl+Break) and as the system ends it on closing, log-off and shut-down.
BOOL WINAPI onEndEvent(DWORD event) {
  windows::RestoreConsoles();
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ::ExitProcess(STATUS_CONTROL_C_EXIT);
  return FALSE;
}

std::terminate_handler gPreviousTerminate = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER gPreviousFilter = nullptr;

[[noreturn]] void onTerminate() {
  windows::RestoreConsoles();
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  std::abort();
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception) {
  windows::RestoreConsoles();
  return gPreviousFilter != nullptr ? gPreviousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

namespace windows {

namespace {

// The console colour of an ANSI colour number (0 black to 7 white: red 1, green 2, blue 4) as foreground bits.
WORD consoleColor(int ansi) {
  return static_cast<WORD>(((ansi & 1) != 0 ? FOREGROUND_RED : 0) | ((ansi & 2) != 0 ? FOREGROUND_GREEN : 0) |
                           ((ansi & 4) != 0 ? FOREGROUND_BLUE : 0));
}

constexpr WORD kForeground = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
constexpr WORD kBackground = BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE;

}  // namespace

WORD AttributesAfter(std::string_view codes, WORD current, WORD initial) {
  WORD attributes = current;
  size_t at = 0;
  do {
    const size_t end = std::min(codes.find(';', at), codes.size());
    int code = 0;
    for (const char c : codes.substr(at, end - at)) code = code * 10 + (c - '0');
    if (code == 0) {
      attributes = initial;
    } else if (code == 1) {
      attributes |= FOREGROUND_INTENSITY;
    } else if (code >= 30 && code <= 37) {
      attributes = static_cast<WORD>((attributes & ~kForeground) | consoleColor(code - 30));
    } else if (code == 39) {
      attributes = static_cast<WORD>((attributes & ~kForeground) | (initial & kForeground));
    } else if (code >= 40 && code <= 47) {
      attributes = static_cast<WORD>((attributes & ~kBackground) | (consoleColor(code - 40) << 4));
    } else if (code == 49) {
      attributes = static_cast<WORD>((attributes & ~kBackground) | (initial & kBackground));
    }
    at = end + 1;
  } while (at <= codes.size());
  return attributes;
}

std::vector<AttributedText> ColorPieces(std::string_view text, WORD& current, WORD initial) {
  std::vector<AttributedText> pieces;
  const WORD start = current;
  auto add = [&](std::string_view part) {
    if (!pieces.empty() && pieces.back().Attributes == current) {
      pieces.back().Text += part;
    } else {
      pieces.push_back({std::string(part), current});
    }
  };
  size_t from = 0;
  for (size_t at = text.find('\x1b'); at != std::string_view::npos; at = text.find('\x1b', at + 1)) {
    const size_t length = detail::EscapeLength(text, at);
    if (length == 0) continue;
    if (at > from) add(text.substr(from, at - from));
    if (text[at + length - 1] == 'm') current = AttributesAfter(text.substr(at + 2, length - 3), current, initial);
    from = at + length;
    at = from - 1;
  }
  if (from < text.size()) add(text.substr(from));
  // The text ends in other attributes than it shows last in: a piece without text sets them.
  if (current != (pieces.empty() ? start : pieces.back().Attributes)) pieces.push_back({"", current});
  return pieces;
}

size_t WholeEscapesLength(std::string_view text) {
  const size_t at = text.rfind('\x1b');
  if (at == std::string_view::npos || text.size() - at > 7) return text.size();
  const std::string_view tail = text.substr(at);
  if (tail.size() == 1) return at;
  // A cut sequence is one that "m" or "0m" would complete.
  if (tail[1] != '[') return text.size();
  for (const std::string_view end : {"m", "0m"}) {
    if (detail::EscapeLength(std::string(tail).append(end), 0) == tail.size() + end.size()) return at;
  }
  return text.size();
}

bool WriteWithAttributes(int fd, std::string_view bytes) {
  return IsConsole(fd) && writeToConsole(consoleHandle(fd), bytes, false);
}

void RestoreConsoles() {
  // The process is ending: a write that holds the lock gets a moment to finish, one that never
  // finishes (this thread's own, when a failure ends the process inside it) does not keep the modes.
  std::unique_lock guard(consoleStateLock(), std::defer_lock);
  for (int tries = 0; tries < 100 && !guard.try_lock(); ++tries) ::Sleep(1);
  for (ConsoleHandleState& state : consoleStates()) {
    if (state.savedMode) ::SetConsoleMode(state.handle, *state.savedMode);
    if (state.attributesSet && state.initial) ::SetConsoleTextAttribute(state.handle, *state.initial);
    state.attributesSet = false;
  }
  gLastAttributes = {};
}

}  // namespace windows

bool IsConsole(int fd) { return fd >= 0 && hasConsoleMode(consoleHandle(fd)); }

void PrepareConsoles() {
  bool any = false;
  {
    std::lock_guard guard(consoleStateLock());
    for (const int fd : {0, 1, 2}) {
      const HANDLE handle = consoleHandle(fd);
      DWORD mode = 0;
      if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !::GetConsoleMode(handle, &mode)) continue;
      ConsoleHandleState& state = consoleStateOf(handle);
      if (!state.savedMode) state.savedMode = mode;
      if (fd > 0) initialAttributes(state);
      any = true;
    }
  }
  static std::once_flag registered;
  if (!any) return;
  std::call_once(registered, [] {
    ::SetConsoleCtrlHandler(onEndEvent, TRUE);
    std::atexit(windows::RestoreConsoles);
    gPreviousTerminate = std::set_terminate(onTerminate);
    gPreviousFilter = ::SetUnhandledExceptionFilter(onUnhandledException);
  });
}

bool WriteOut(int fd, std::string_view bytes) {
  if (!IsConsole(fd)) return file_helpers::WriteFully(fd, bytes) == 0;
  return writeToConsole(consoleHandle(fd), bytes, true);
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

errs::Result<std::string> ReadPassword(int fd, const std::function<void()>& ask) {
  std::lock_guard guard(hiddenReadLock());
  const HANDLE console = consoleHandle(fd);
  DWORD saved = 0;
  if (!::GetConsoleMode(console, &saved)) {
    const DWORD error = ::GetLastError();
    ask();
    return errs::Fail(platform::windows::FromSystemError(error, ""));
  }
  const DWORD noEcho = (saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
  gRestoreMode.store(saved);
  gRestoreHandle.store(console);
  ::SetConsoleCtrlHandler(onControl, TRUE);
  auto line = [&]() -> errs::Result<std::string> {
    const bool hidden = ::SetConsoleMode(console, noEcho) != 0;
    const DWORD error = hidden ? 0 : ::GetLastError();
    ask();
    if (!hidden) return errs::Fail(platform::windows::FromSystemError(error, ""));
    return readHiddenLine(console);
  }();
  ::SetConsoleMode(console, saved);
  ::SetConsoleCtrlHandler(onControl, FALSE);
  gRestoreHandle.store(nullptr);
  return line;
}

}  // namespace terminal
