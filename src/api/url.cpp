// Joining a base URL and a path.
#include "api/url.hpp"

#include "api/clients/api_client.hpp"

namespace api {

std::string CleanPath(std::string_view path) { return clients::cleanPath(path); }

std::string GetFullURL(std::string_view base, std::string_view path) {
  if (base.empty()) return std::string(path);
  return std::string(base) + CleanPath(path);
}

}  // namespace api
