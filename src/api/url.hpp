// Joining a service's base URL and a path, for repositories that build their URLs themselves.
#pragma once

#include <string>
#include <string_view>

namespace api {

/// The path with a leading slash, cleaned lexically (repeated slashes, "." and ".." elements and a
/// trailing slash removed); a query string or fragment is kept exactly as it is.
std::string CleanPath(std::string_view path);
/// The base followed by CleanPath of the path; the path unchanged when the base is empty.
std::string GetFullURL(std::string_view base, std::string_view path);

}  // namespace api
