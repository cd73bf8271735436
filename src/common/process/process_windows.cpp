// The system launcher over CreateProcessW, PATH lookup with the executable suffixes, the own executable and
// the interrupt scope on Windows. Windows has no signals to pass on: a child that must not outlive the
// client is put into a job that ends it when the client's last handle to the job closes, and, being a copy
// of the client, also watches the client's process through a handle it inherits and ends itself with it.
#include "common/process/process.hpp"
#include "common/process/process_windows.hpp"

#include <windows.h>

#include <shlwapi.h>
// <windows.h> makes CopyFile a macro for its own call; the one called here is file_helpers::CopyFile.
#undef CopyFile

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/environment.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/utf8_path.hpp"
#include "common/platform/windows.hpp"
#include "common/process/program_image.hpp"
#include "common/text/strings.hpp"
#include "configuration/saves.hpp"

namespace process {
namespace {

using platform::windows::FromSystemError;
using platform::windows::Narrow;
using platform::windows::Widen;

// Closes a handle on scope exit.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  HANDLE* out() {
    reset();
    return &h_;
  }
  void reset() {
    if (h_ != nullptr && h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

bool hasSeparator(std::string_view path) { return path.find_first_of("/\\:") != std::string_view::npos; }

bool isFile(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The suffixes that make a file a command (PATHEXT, lower case).
std::vector<std::string> executableSuffixes() {
  const std::string value = platform::GetEnv("PATHEXT").value_or(std::string());
  std::string_view rest = !value.empty() ? std::string_view(value) : ".com;.exe;.bat;.cmd";
  std::vector<std::string> out;
  while (!rest.empty()) {
    const size_t semicolon = rest.find(';');
    std::string part(rest.substr(0, semicolon));
    if (!part.empty()) out.push_back(text::ToLowerASCII(part.front() == '.' ? part : "." + part));
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  return out;
}

// The file a command path names: the path itself when it ends in a command suffix, else the path with
// the first suffix that names a file.
std::optional<std::string> commandFile(const std::string& path, const std::vector<std::string>& suffixes) {
  const std::string lowered = text::ToLowerASCII(path);
  for (const std::string& suffix : suffixes) {
    if (lowered.ends_with(suffix) && isFile(path)) return path;
  }
  for (const std::string& suffix : suffixes) {
    if (isFile(path + suffix)) return path + suffix;
  }
  return std::nullopt;
}

// One argument as the C runtime's parser reads it back: quoted when it holds a space, a tab or a quote,
// backslashes doubled before a quote and before the closing quote.
void appendArgument(std::wstring& line, const std::wstring& arg) {
  if (!line.empty()) line.push_back(L' ');
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line.push_back(L'"');
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line.push_back(c);
  }
  line.append(backslashes * 2, L'\\');
  line.push_back(L'"');
}

// Whether the program is the command processor told to run a command ("cmd /c ..."). It reads the rest of
// its command line as a command of its own: unquoted, & | < > ^ ( ) @ , ; = ! and spaces would split or
// redirect it, and "%" expands even inside quotes.
bool isCommandProcessor(const Program& program) {
  std::string_view name = program.Path;
  if (const size_t slash = name.find_last_of("/\\:"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const std::string lowered = text::ToLowerASCII(name);
  return (lowered == "cmd" || lowered == "cmd.exe") && !program.Args.empty() && text::ToLowerASCII(program.Args[0]) == "/c";
}

// The command processor's line: `cmd /c "<command>"`, the arguments after "/c" making the command, each
// quoted as a whole when it holds a blank or one of the processor's characters, backslashes before a closing
// quote doubled for the started program's parser. The processor removes the outer pair of quotes; the
// program, always quoted, makes more than two quotes, so it never keeps them to look for a program named by
// the whole text between them. An argument with a quote, "%", a carriage return or a line feed cannot pass
// unchanged and is refused.
errs::Result<std::wstring> commandProcessorLine(const Program& program) {
  std::wstring line;
  appendArgument(line, Widen(program.Path));
  line += L" " + Widen(program.Args[0]) + L" \"";
  for (size_t i = 1; i < program.Args.size(); ++i) {
    const std::string& arg = program.Args[i];
    if (arg.find_first_of("\"%\r\n") != std::string::npos) {
      return errs::Fail("cannot hand the argument " + arg + " to " + program.Path + " " + program.Args[0] +
                        ": it holds a quote, a percent sign or a line break");
    }
    if (i > 1) line.push_back(L' ');
    const std::wstring wide = Widen(arg);
    if (i > 1 && !arg.empty() && arg.find_first_of(" \t&|<>^()@,;=!") == std::string::npos) {
      line += wide;
      continue;
    }
    line.push_back(L'"');
    line += wide;
    const size_t lastOther = wide.find_last_not_of(L'\\');
    line.append(wide.size() - (lastOther == std::wstring::npos ? 0 : lastOther + 1), L'\\');
    line.push_back(L'"');
  }
  line.push_back(L'"');
  return line;
}

bool sameName(std::wstring_view entry, const std::wstring& name) {
  if (entry.size() <= name.size() || entry[name.size()] != L'=') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (std::towupper(entry[i]) != std::towupper(name[i])) return false;
  }
  return true;
}

// The inherited environment with the program's changes (names compare without case), as the block
// CreateProcessW takes.
std::wstring environmentBlock(const Program& program) {
  std::vector<std::wstring> vars;
  if (wchar_t* block = ::GetEnvironmentStringsW(); block != nullptr) {
    for (const wchar_t* at = block; *at != L'\0'; at += std::wcslen(at) + 1) vars.emplace_back(at);
    ::FreeEnvironmentStringsW(block);
  }
  for (const auto& [name, value] : program.Env) {
    const std::wstring wide = Widen(name);
    std::erase_if(vars, [&](const std::wstring& entry) { return sameName(entry, wide); });
    if (value) vars.push_back(wide + L"=" + Widen(*value));
  }
  std::wstring out;
  for (const std::wstring& var : vars) out += var + L'\0';
  out.push_back(L'\0');
  return out;
}

HANDLE inheritable(HANDLE h) {
  if (h != nullptr && h != INVALID_HANDLE_VALUE) ::SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return h;
}

HANDLE openNull(bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(L"NUL", write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       OPEN_EXISTING, 0, nullptr);
}

struct Started {
  Handle process;
  Handle job;
};

errs::Result<std::unique_ptr<Started>> spawn(const Program& program, bool detached, HANDLE captureOutput = nullptr) {
  std::wstring line;
  if (isCommandProcessor(program)) {
    auto command = commandProcessorLine(program);
    if (!command) return errs::Fail(command.error());
    line = std::move(*command);
  } else {
    appendArgument(line, Widen(program.Path));
    for (const std::string& arg : program.Args) appendArgument(line, Widen(arg));
  }
  std::string path = program.Path;
  if (!hasSeparator(path)) {
    auto found = LookPath(path);
    if (!found) return errs::Fail(found.error());
    path = *found;
  } else if (auto file = commandFile(path, executableSuffixes())) {
    path = *file;
  }
  Handle nullIn;
  Handle nullOut;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  // A program started on its own without streams inherits no handle of the client: none (the client's
  // standard streams among them) stays open in a program that outlives the client, keeping a reader of
  // the client's output waiting.
  const bool inheritsNothing = detached && program.Streams == Stdio::Null && captureOutput == nullptr;
  if (inheritsNothing) {
    startup.dwFlags = 0;
  } else if (program.Streams == Stdio::Null || captureOutput != nullptr) {
    *nullIn.out() = openNull(false);
    *nullOut.out() = openNull(true);
    startup.hStdInput = nullIn.get();
    startup.hStdOutput = captureOutput != nullptr ? captureOutput : nullOut.get();
    startup.hStdError = nullOut.get();
  } else {
    startup.hStdInput = inheritable(::GetStdHandle(STD_INPUT_HANDLE));
    startup.hStdOutput = inheritable(::GetStdHandle(STD_OUTPUT_HANDLE));
    startup.hStdError = inheritable(::GetStdHandle(STD_ERROR_HANDLE));
  }
  DWORD flags = CREATE_UNICODE_ENVIRONMENT;
  if (detached) flags |= DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP;
  auto started = std::make_unique<Started>();
  if (program.EndWithParent && !detached) {
    *started->job.out() = ::CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (started->job.get() == nullptr ||
        !::SetInformationJobObject(started->job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      return errs::Fail(FromSystemError(::GetLastError(), "fork/exec " + path));
    }
    flags |= CREATE_SUSPENDED;
  }
  std::wstring environment = environmentBlock(program);
  PROCESS_INFORMATION info{};
  const std::wstring widePath = Widen(path);
  const unsigned long failed = StartRetryingSetupFailures([&] {
    return ::CreateProcessW(widePath.c_str(), line.data(), nullptr, nullptr, inheritsNothing ? FALSE : TRUE, flags,
                            environment.data(), nullptr, &startup, &info) != FALSE;
  });
  if (failed != 0) return errs::Fail(FromSystemError(failed, "fork/exec " + path));
  *started->process.out() = info.hProcess;
  Handle thread(info.hThread);
  if (started->job.get() != nullptr) {
    // A child outside the job would outlive a killed client: it does not start.
    if (!::AssignProcessToJobObject(started->job.get(), info.hProcess)) {
      const DWORD code = ::GetLastError();
      ::TerminateProcess(info.hProcess, 1);
      ::WaitForSingleObject(info.hProcess, INFINITE);
      return errs::Fail(FromSystemError(code, "fork/exec " + path));
    }
    ::ResumeThread(info.hThread);
  }
  return started;
}

// The child's 32-bit exit code, its bits kept in the int (a code of 2^31 or more reads back as unsigned);
// a child that cannot be waited for or read is an error.
errs::Result<int> waitFor(HANDLE process, const std::string& path) {
  DWORD code = 0;
  if (::WaitForSingleObject(process, INFINITE) == WAIT_FAILED || !::GetExitCodeProcess(process, &code)) {
    return errs::Fail(FromSystemError(::GetLastError(), "wait " + path));
  }
  return static_cast<int>(code);
}

class WindowsLauncher final : public Launcher {
 public:
  errs::Result<int> Run(const Program& program) override {
    configuration::FlushSaves();  // the child may read the configuration
    auto started = spawn(program, false);
    if (!started) return errs::Fail(started.error());
    return waitFor((*started)->process.get(), program.Path);
  }

  errs::Result<> Start(const Program& program) override {
    configuration::FlushSaves();
    auto started = spawn(program, true);
    if (!started) return errs::Fail(started.error());
    return {};
  }
};

std::string timedOut(std::chrono::milliseconds timeout) {
  return "timed out after " + std::to_string(timeout.count() / 1000) + " s";
}

}  // namespace

unsigned long StartRetryingSetupFailures(const std::function<bool()>& start, int attempts) {
  for (int attempt = 1;; ++attempt) {
    if (start()) return 0;
    const DWORD code = ::GetLastError();
    if (code != ERROR_INTERNAL_ERROR || attempt >= attempts) return code;
    std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
  }
}

Launcher& SystemLauncher() {
  static WindowsLauncher launcher;
  return launcher;
}

errs::Result<> OpenURL(const std::string& url, Launcher& launcher) {
  // The shell's URL handler opens the default browser.
  return launcher.Start({"rundll32", {"url.dll,FileProtocolHandler", url}, {}, Stdio::Null});
}

errs::Result<Captured> RunAndCapture(const Program& program, std::chrono::milliseconds timeout, size_t maxOutput) {
  configuration::FlushSaves();
  Handle readEnd;
  Handle writeEnd;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!::CreatePipe(readEnd.out(), writeEnd.out(), &inherit, 0)) {
    return errs::Fail(FromSystemError(::GetLastError(), "pipe"));
  }
  ::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
  auto started = spawn(program, false, writeEnd.get());
  writeEnd.reset();
  if (!started) return errs::Fail(started.error());
  HANDLE process = (*started)->process.get();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Captured out;
  std::optional<std::string> failure;
  std::optional<CaptureLimitError::Limit> passed;
  char buffer[64 * 1024];
  for (;;) {
    if (std::chrono::steady_clock::now() >= deadline) {
      failure = timedOut(timeout);
      passed = CaptureLimitError::Limit::Time;
      break;
    }
    DWORD available = 0;
    if (!::PeekNamedPipe(readEnd.get(), nullptr, 0, nullptr, &available, nullptr)) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_BROKEN_PIPE) break;  // the program closed its output
      failure = FromSystemError(code, "read").Text();
      break;
    }
    if (available == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    DWORD got = 0;
    const DWORD want = std::min<DWORD>(available, sizeof buffer);
    if (!::ReadFile(readEnd.get(), buffer, want, &got, nullptr)) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_BROKEN_PIPE) break;
      failure = FromSystemError(code, "read").Text();
      break;
    }
    if (out.Output.size() + got > maxOutput) {
      failure = "output larger than " + std::to_string(maxOutput) + " bytes";
      passed = CaptureLimitError::Limit::Output;
      break;
    }
    out.Output.append(buffer, got);
  }
  if (!failure) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (::WaitForSingleObject(process, static_cast<DWORD>(std::max<long long>(left.count(), 0))) != WAIT_OBJECT_0) {
      failure = timedOut(timeout);
      passed = CaptureLimitError::Limit::Time;
    }
  }
  if (failure) {
    ::TerminateProcess(process, 1);
    ::WaitForSingleObject(process, INFINITE);
    if (passed) return errs::Fail(errs::Make<CaptureLimitError>(*passed, program.Path + ": " + *failure));
    return errs::Fail(program.Path + ": " + *failure);
  }
  auto code = waitFor(process, program.Path);
  if (!code) return errs::Fail(code.error());
  out.ExitCode = *code;
  return out;
}

errs::Result<std::string> Executable() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return errs::Fail(FromSystemError(::GetLastError(), "GetModuleFileName"));
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  return EvalSymlinks(Narrow(buffer));
}

std::string OwnProgram(const std::string& argument0) {
  auto own = Executable();
  return own ? *own : argument0;
}

errs::Result<std::string> EvalSymlinks(const std::string& path) {
  auto resolved = platform::windows::FinalPath(path);
  if (!resolved) return errs::Fail(FromSystemError(::GetLastError(), "lstat " + path));
  return *resolved;
}

errs::Result<std::string> LookPath(const std::string& name) {
  auto notFound = [&] { return errs::Fail("exec: \"" + name + "\": executable file not found in $PATH"); };
  if (name.empty()) return notFound();
  const std::vector<std::string> suffixes = executableSuffixes();
  if (hasSeparator(name)) {
    if (auto file = commandFile(name, suffixes)) return *file;
    return notFound();
  }
  const std::string pathVar = platform::GetEnv("PATH").value_or(std::string());
  std::string_view rest = pathVar;
  while (true) {
    const size_t semicolon = rest.find(';');
    std::string dir(rest.substr(0, semicolon));
    if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
    if (dir.empty()) dir = ".";
    if (auto file = commandFile(dir + "\\" + name, suffixes)) return *file;
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  return notFound();
}

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Whether the path is a full one: a drive's root ("C:\\") or a share's ("\\\\server").
bool fullSpelling(std::wstring_view path) {
  return (path.size() >= 3 && path[1] == L':' && isSeparator(path[2])) ||
         (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]));
}

// Whether every name of a relative spelling reads as spelt: none but "." and ".." ends in "." or a blank,
// which the system drops.
bool namesKept(std::wstring_view path) {
  if (path.size() >= 2 && path[1] == L':') path.remove_prefix(2);
  while (!path.empty()) {
    size_t end = 0;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    const std::wstring_view name = path.substr(0, end);
    if (name != L"." && name != L".." && !name.empty() && (name.back() == L'.' || name.back() == L' ')) return false;
    path.remove_prefix(end < path.size() ? end + 1 : end);
  }
  return true;
}

// The full path's long form: its longest head that exists with each name spelt in full (a short "8.3"
// name as the long one it stands for), then the rest as given.
std::wstring longForm(const std::wstring& full) {
  std::wstring head = full;
  std::wstring tail;
  for (;;) {
    if (const DWORD size = ::GetLongPathNameW(head.c_str(), nullptr, 0); size != 0) {
      std::wstring spelt(size, L'\0');
      const DWORD n = ::GetLongPathNameW(head.c_str(), spelt.data(), size);
      if (n != 0 && n < size) {
        spelt.resize(n);
        return spelt + tail;
      }
    }
    const size_t cut = head.find_last_of(L"\\/");
    if (cut == std::wstring::npos || (cut == 2 && head[1] == L':' && head.size() == 3)) return full;
    std::wstring rest = head.substr(cut);
    head.erase(cut);
    if (head.size() == 2 && head[1] == L':') {
      head += rest.front();  // a drive's root keeps its separator
      rest.erase(0, 1);
    } else if (head.empty()) {
      return full;
    }
    tail = rest + tail;
  }
}

}  // namespace

bool StartsFrom(const std::string& path) {
  std::wstring plain = Widen(path);
  if (plain.size() >= 4 && isSeparator(plain[0]) && isSeparator(plain[1]) && (plain[2] == L'?' || plain[2] == L'.') &&
      isSeparator(plain[3])) {
    plain.erase(0, 4);
    if (plain.size() >= 4 && text::EqualFoldASCII(platform::windows::Narrow(plain.substr(0, 4)), "UNC\\")) {
      plain = L"\\\\" + plain.substr(4);
    }
  }
  // A relative spelling is read from the current folder (of its drive): decided on the full path it reads as.
  const DWORD size = ::GetFullPathNameW(plain.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  std::wstring full(size, L'\0');
  const DWORD n = ::GetFullPathNameW(plain.c_str(), size, full.data(), nullptr);
  if (n == 0 || n >= size) return false;
  full.resize(n);
  if (fullSpelling(plain)) {
    if (!platform::windows::SpeltAlike(plain)) return false;
  } else if (!namesKept(plain) || !fullSpelling(full) || full.starts_with(L"\\\\.\\") ||
             full.starts_with(L"\\\\?\\")) {
    return false;
  }
  // The length of the long form, which the started program gets as its own path, its terminating null
  // included, and the two quotes the command processor reads it in.
  return longForm(full).size() + 1 + 2 <= MAX_PATH;
}

namespace {

// The folders a copy may go to, in turn: the system's temporary folder (none where the system gives none:
// "."), and the Windows folder's.
std::vector<std::string> copyFolders() {
  std::vector<std::string> folders;
  if (std::string temp = file_helpers::TempFolder(); temp != ".") folders.push_back(std::move(temp));
  wchar_t windows[MAX_PATH + 1];
  const UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH + 1);
  if (length > 0 && length <= MAX_PATH) {
    folders.push_back(platform::Join({Narrow(std::wstring_view(windows, length)), "Temp"}));
  }
  return folders;
}

void removeOldCopies(const std::string& folder, std::string_view prefix) {
  const auto cutoff = std::chrono::system_clock::now() - std::chrono::hours(24);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(platform::PathFromUTF8(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string entry = platform::PathToUTF8(it->path());
    if (!platform::PathToUTF8(it->path().filename()).starts_with(prefix)) continue;
    auto modified = file_helpers::ModifiedAt(entry);
    if (modified && *modified < cutoff) file_helpers::RemoveTree(entry);  // a link goes, not what it points to
  }
}

bool startsResolved(const std::string& path) {
  auto resolved = EvalSymlinks(path);
  return resolved && StartsFrom(*resolved);
}

}  // namespace

errs::Result<std::string> StartableCopy(const std::string& path, std::string_view prefix) {
  const std::vector<std::string> folders = copyFolders();
  for (const std::string& folder : folders) removeOldCopies(folder, prefix);
  if (startsResolved(path)) return path;
  const std::string name = path.substr(path.find_last_of("\\/") + 1);
  std::string failure = "no temporary folder takes a copy of " + path;
  for (const std::string& folder : folders) {
    // Decided on the folder's own path, which the copy's resolved path starts with.
    auto resolved = EvalSymlinks(folder);
    if (!resolved) continue;
    std::string copyFolder = platform::Join({*resolved, std::string(prefix) + "XXXXXX"});
    if (!StartsFrom(platform::Join({copyFolder, name}))) continue;
    if (!file_helpers::MakeUniqueFolder(copyFolder)) {
      failure = errs::FromErrno(errno, "mkdir " + copyFolder).Text();
      continue;
    }
    const std::string copy = platform::Join({copyFolder, name});
    if (auto copied = file_helpers::CopyFile(path, copy); !copied) {
      file_helpers::RemoveTree(copyFolder);
      return errs::Fail(copied.error());
    }
    return copy;
  }
  return errs::Fail(failure);
}

ImageKind SystemImage() { return kAMD64Image; }

errs::Error BadProgramFormat(const std::string& path) { return FromSystemError(ERROR_BAD_EXE_FORMAT, "fork/exec " + path); }

errs::Result<> SystemStarts(const std::string& path) {
  if (!StartsFrom(path)) return errs::Fail(FromSystemError(ERROR_FILENAME_EXCED_RANGE, "fork/exec " + path));
  if (!isFile(path)) return errs::Fail(FromSystemError(ERROR_FILE_NOT_FOUND, "fork/exec " + path));
  std::string_view name = path;
  if (const size_t separator = name.find_last_of("/\\:"); separator != std::string_view::npos) {
    name.remove_prefix(separator + 1);
  }
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot + 1 < name.size()) {
    const std::string suffix = text::ToLowerASCII(name.substr(dot));
    const std::vector<std::string> suffixes = executableSuffixes();
    if (std::find(suffixes.begin(), suffixes.end(), suffix) != suffixes.end()) {
      // A program's name (.exe, .com) on a file that holds no program: the command processor would end
      // without starting anything.
      if (suffix == ".exe" || suffix == ".com") return FileHoldsSystemProgram(path);
      return {};
    }
    // Another kind of file is opened by the program the system associates with it.
    DWORD size = 0;
    const HRESULT found = ::AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_COMMAND, Widen(suffix).c_str(),
                                              nullptr, nullptr, &size);
    if (found == S_OK || found == S_FALSE) return {};
  }
  return errs::Fail(FromSystemError(ERROR_NO_ASSOCIATION, "fork/exec " + path));
}

namespace {

// Ctrl+C and Ctrl+Break reach every process of the console; the waited-for child handles them itself.
// A handler, unlike the "ignore" attribute, is not inherited by the children.
BOOL WINAPI ignoreInterrupt(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

}  // namespace

struct IgnoreInterrupts::Saved {};

IgnoreInterrupts::IgnoreInterrupts() { ::SetConsoleCtrlHandler(ignoreInterrupt, TRUE); }

IgnoreInterrupts::~IgnoreInterrupts() { ::SetConsoleCtrlHandler(ignoreInterrupt, FALSE); }

}  // namespace process
