// The C runtime has no memory streams: the text is copied into a temporary file that the runtime removes
// when the stream is closed.
#include "common/platform/text_stream.hpp"

#include <windows.h>

#include <cerrno>
#include <cstdio>

namespace platform {

std::FILE* OpenTextStream(std::string_view text) {
  wchar_t folder[MAX_PATH + 1];
  wchar_t path[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(folder, L"tc", 0, path) == 0) {
    errno = EIO;
    return nullptr;
  }
  // "T": kept in memory where the system can, "D": deleted when closed.
  std::FILE* file = ::_wfopen(path, L"w+bTD");
  if (file == nullptr) {
    ::DeleteFileW(path);
    return nullptr;
  }
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0 ||
      std::fseek(file, 0, SEEK_SET) != 0) {
    const int code = errno;
    std::fclose(file);
    errno = code;
    return nullptr;
  }
  return file;
}

}  // namespace platform
