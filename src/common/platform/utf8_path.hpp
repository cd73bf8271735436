// Paths of std::filesystem from the client's text, which is UTF-8 on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// The path named by UTF-8 text. A path made from a narrow string directly takes the system's code page on
/// Windows (the ANSI one, which holds few of the characters a name may have), so every path of
/// std::filesystem made from the client's text goes through this.
std::filesystem::path PathFromUTF8(std::string_view text);

/// The path as UTF-8 text (on Windows, not the ANSI text of path::string()).
std::string PathToUTF8(const std::filesystem::path& path);

}  // namespace platform
