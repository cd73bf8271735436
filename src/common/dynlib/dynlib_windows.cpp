// Run-time loading through the system's loader (LoadLibraryW, GetProcAddress).
#include <windows.h>

#include "common/dynlib/dynlib.hpp"
#include "common/platform/windows.hpp"

namespace dynlib {
namespace {

// The system's message for the last error, without its line end.
std::string loaderReason() {
  const DWORD code = ::GetLastError();
  wchar_t* text = nullptr;
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "error " + std::to_string(code);
  std::string reason = platform::windows::Narrow(std::wstring_view(text, length));
  ::LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

}  // namespace

errs::Result<Library> Library::Open(const std::string& file) {
  HMODULE handle = ::LoadLibraryW(platform::windows::Widen(file).c_str());
  if (handle == nullptr) return errs::Fail(file + ": " + loaderReason());
  return Library(reinterpret_cast<void*>(handle), file);
}

errs::Result<void*> Library::Symbol(const char* name) const {
  FARPROC address = ::GetProcAddress(reinterpret_cast<HMODULE>(handle_), name);
  if (address == nullptr) return errs::Fail(file_ + ": " + loaderReason());
  return reinterpret_cast<void*>(address);
}

}  // namespace dynlib
