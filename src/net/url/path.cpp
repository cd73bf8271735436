// Lexical cleaning of slash-separated paths.
#include <string>
#include <string_view>
#include <vector>

#include "net/url/url.hpp"

namespace net::url {

// Keeps the surviving elements as a stack of views into `path`: "/a/../../b" pushes "a", pops it,
// ignores the second ".." at the root and gives "/b".
std::string CleanPath(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path.front() == '/';
  std::vector<std::string_view> elements;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view element = path.substr(at, end - at);
    if (element == "..") {
      // A ".." already kept in a relative path cannot be cancelled by the next one, so "../.."
      // stays whole.
      if (!elements.empty() && elements.back() != "..") {
        elements.pop_back();
      } else if (!rooted) {
        elements.push_back(element);
      }
    } else if (!element.empty() && element != ".") {
      elements.push_back(element);
    }
    at = end + 1;
  }
  std::string out = rooted ? "/" : "";
  for (size_t k = 0; k < elements.size(); ++k) {
    if (k > 0) out += '/';
    out += elements[k];
  }
  return out.empty() ? "." : out;
}

std::string CleanRequestPath(std::string_view path) {
  const size_t cut = path.find_first_of("?#");
  // The added "/" makes the path rooted, so leading ".." elements vanish instead of being kept.
  std::string out = CleanPath("/" + std::string(path.substr(0, cut)));
  if (cut != std::string_view::npos) out += path.substr(cut);
  return out;
}

}  // namespace net::url
