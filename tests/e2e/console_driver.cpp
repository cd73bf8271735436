// Raises a console event while a program runs on the console, for the Windows console tests under Wine:
//   e2e_console_driver [--hidden] TEXT EVENT PROGRAM [ARGUMENT...]
// starts PROGRAM with the arguments on this console (its streams are this program's), waits until the
// console shows TEXT (with --hidden, also until the console's input echo is off: a hidden read has begun),
// then raises EVENT:
//   ctrl-c      Ctrl+C, to every process of the console (the driver itself lets it pass);
//   ctrl-break  Ctrl+Break, to PROGRAM and every process it started (the processes of the console but the
//               driver): the system's control routine is started in each as the console starts it (Wine's
//               console raises no Ctrl+Break itself);
//   ctrl-close  the console's closing, to PROGRAM, by its control routine as for ctrl-break (a terminal
//               cannot close Wine's console);
//   eof         Ctrl+Z and Enter typed on the console: the end of input.
// When PROGRAM has ended, writes one line: "exit=<its 32-bit exit code> input=<mode> output=<mode> end", each
// mode "kept" when the console's input (output) mode is the one it had before PROGRAM started, else
// "<before>-><after>" in hexadecimal (the last word tells a reader of the screen that the line is whole);
// exits 0 (1 when PROGRAM cannot be started or the text never shows).
#include <windows.h>
// After <windows.h>, which it needs.
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

BOOL WINAPI letPass(DWORD) { return TRUE; }

std::wstring widen(const char* text) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
  if (n > 1) ::MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), n);
  return wide;
}

// The command line of the program and its arguments: each word quoted (the tests' words hold no quote).
std::wstring commandLine(int argc, char** argv, int first) {
  std::wstring line;
  for (int i = first; i < argc; ++i) {
    if (!line.empty()) line += L' ';
    line += L'"' + widen(argv[i]) + L'"';
  }
  return line;
}

bool screenShows(HANDLE output, const std::wstring& text) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(output, &info)) return false;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  std::wstring screen(cells, L' ');
  DWORD read = 0;
  if (!::ReadConsoleOutputCharacterW(output, screen.data(), cells, COORD{0, 0}, &read)) return false;
  screen.resize(read);
  return screen.find(text) != std::wstring::npos;
}

void typeEndOfInput(HANDLE input) {
  INPUT_RECORD keys[4] = {};
  auto key = [&](int i, wchar_t c, WORD virtualKey, bool down, DWORD state) {
    keys[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& k = keys[i].Event.KeyEvent;
    k.bKeyDown = down;
    k.wRepeatCount = 1;
    k.wVirtualKeyCode = virtualKey;
    k.uChar.UnicodeChar = c;
    k.dwControlKeyState = state;
  };
  key(0, 0x1A, 'Z', true, LEFT_CTRL_PRESSED);
  key(1, 0x1A, 'Z', false, LEFT_CTRL_PRESSED);
  key(2, L'\r', VK_RETURN, true, 0);
  key(3, L'\r', VK_RETURN, false, 0);
  DWORD written = 0;
  ::WriteConsoleInputW(input, keys, 4, &written);
}

// Starts the system's control routine for `event` in the process, as the console starts it.
bool raiseIn(DWORD processId, DWORD event) {
  auto* routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
  if (routine == nullptr) return false;
  HANDLE process = ::OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                     PROCESS_VM_READ | PROCESS_VM_WRITE,
                                 FALSE, processId);
  if (process == nullptr) return false;
  HANDLE thread = ::CreateRemoteThread(process, nullptr, 0, routine, reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0, nullptr);
  ::CloseHandle(process);
  if (thread == nullptr) return false;
  ::CloseHandle(thread);
  return true;
}

// The process and every process it started, and those started by them, that still run.
std::vector<DWORD> withDescendants(DWORD root) {
  std::vector<DWORD> found = {root};
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  std::vector<PROCESSENTRY32W> all;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) all.push_back(entry);
  ::CloseHandle(snapshot);
  for (size_t i = 0; i < found.size(); ++i) {
    for (const auto& e : all) {
      if (e.th32ParentProcessID == found[i] && e.th32ProcessID != found[i] &&
          std::find(found.begin(), found.end(), e.th32ProcessID) == found.end()) {
        found.push_back(e.th32ProcessID);
      }
    }
  }
  return found;
}

std::string modeChange(DWORD before, DWORD after) {
  if (before == after) return "kept";
  char text[32];
  std::snprintf(text, sizeof text, "%lx->%lx", static_cast<unsigned long>(before), static_cast<unsigned long>(after));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const bool hidden = argc > 1 && std::string(argv[1]) == "--hidden";
  const int first = hidden ? 2 : 1;
  if (argc < first + 3) {
    std::fprintf(stderr, "usage: e2e_console_driver [--hidden] TEXT EVENT PROGRAM [ARGUMENT...]\n");
    return 1;
  }
  const std::wstring awaited = widen(argv[first]);
  const std::string event = argv[first + 1];
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD inputBefore = 0;
  DWORD outputBefore = 0;
  ::GetConsoleMode(input, &inputBefore);
  ::GetConsoleMode(output, &outputBefore);
  ::SetConsoleCtrlHandler(letPass, TRUE);  // a handler, not the inherited "ignore" flag

  std::wstring line = commandLine(argc, argv, first + 2);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
    std::fprintf(stderr, "e2e_console_driver: cannot start the program (%lu)\n", ::GetLastError());
    return 1;
  }
  // The tests' hang limit (tests/support/hang_limit.hpp): a loaded machine is slow, never this slow.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  auto ready = [&] {
    DWORD mode = 0;
    return screenShows(output, awaited) && (!hidden || (::GetConsoleMode(input, &mode) && (mode & ENABLE_ECHO_INPUT) == 0));
  };
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline || ::WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0) {
      DWORD mode = 0;
      ::GetConsoleMode(input, &mode);
      std::fprintf(stderr, "e2e_console_driver: the console never showed the text%s (input mode %lx)\n",
                   hidden ? " with its echo off" : "", static_cast<unsigned long>(mode));
      ::TerminateProcess(child.hProcess, 1);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  bool raised = true;
  if (event == "ctrl-c") {
    raised = ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
  } else if (event == "ctrl-break") {
    // PROGRAM's own must be raised; one that has just ended takes none.
    const std::vector<DWORD> processes = withDescendants(child.dwProcessId);
    raised = raiseIn(processes.front(), CTRL_BREAK_EVENT);
    for (size_t i = 1; i < processes.size(); ++i) (void)raiseIn(processes[i], CTRL_BREAK_EVENT);
  } else if (event == "ctrl-close") {
    raised = raiseIn(child.dwProcessId, CTRL_CLOSE_EVENT);
  } else if (event == "eof") {
    typeEndOfInput(input);
  } else {
    raised = false;
  }
  if (!raised) {
    std::fprintf(stderr, "e2e_console_driver: cannot raise %s (%lu)\n", event.c_str(), ::GetLastError());
    ::TerminateProcess(child.hProcess, 1);
    return 1;
  }
  ::WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(child.hProcess, &code);
  DWORD inputAfter = 0;
  DWORD outputAfter = 0;
  ::GetConsoleMode(input, &inputAfter);
  ::GetConsoleMode(output, &outputAfter);
  std::printf("\nexit=%lu input=%s output=%s end\n", static_cast<unsigned long>(code),
              modeChange(inputBefore, inputAfter).c_str(), modeChange(outputBefore, outputAfter).c_str());
  std::fflush(stdout);
  return 0;
}
