// What the systems' file operations share: the refusal texts, the temporary files' names and the write's error.
#include "common/file_helpers/file_helpers.hpp"

#include <random>

#include "common/file_helpers/temp_name.hpp"

namespace file_helpers {

namespace detail {

std::string RandomTempSuffix() {
  static constexpr std::string_view kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 engine{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kChars.size() - 1);
  std::string out(6, ' ');
  for (char& c : out) c = kChars[pick(engine)];
  return out;
}

}  // namespace detail

std::string AtomicTempPrefix(std::string_view name, std::string_view tag) {
  return "." + std::string(name) + "." + std::string(tag) + "-";
}

errs::Result<> WriteAll(int fd, std::string_view bytes, const std::string& path) {
  if (const int code = WriteFully(fd, bytes); code != 0) return errs::Fail(errs::FromErrno(code, "write " + path));
  return {};
}

std::string RefusedFileError::Error() const {
  if (reason_ == Reason::NotRegular) return path_ + " is not a regular file.";
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::string size =
      limit_ % kMiB == 0 ? std::to_string(limit_ / kMiB) + " MiB" : std::to_string(limit_) + " bytes";
  return path_ + " is larger than " + size + ".";
}

}  // namespace file_helpers
