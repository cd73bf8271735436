// Joining a base URL and a path.
#include "api/url.hpp"

#include "net/url/url.hpp"

namespace api {

std::string CleanPath(std::string_view path) { return net::url::CleanRequestPath(path); }

std::string GetFullURL(std::string_view base, std::string_view path) {
  if (base.empty()) return std::string(path);
  return std::string(base) + CleanPath(path);
}

}  // namespace api
