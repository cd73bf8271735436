// The char8_t forms of std::filesystem::path convert from and to UTF-8 on every system.
#include "common/platform/utf8_path.hpp"

namespace platform {

std::filesystem::path PathFromUTF8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string PathToUTF8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace platform
