// Operating-system specifics for Linux (and the Windows names where they differ); the home folder and the
// folders are made by folders_${TC_OS}.cpp.
#include "common/platform/platform.hpp"

#include <cstdlib>
#include <vector>

#include "common/text/strings.hpp"

namespace platform {

namespace {

// Windows takes the slash as a separator too; Clean writes the backslash.
bool isSeparator(char c) { return c == kSeparator || (kSeparator == '\\' && c == '/'); }

// The end of the element that starts at `from` (the next separator or the end).
size_t elementEnd(std::string_view path, size_t from) {
  while (from < path.size() && !isSeparator(path[from])) ++from;
  return from;
}

}  // namespace

std::string_view ExecutableSuffix() {
#ifdef _WIN32
  return ".exe";
#else
  return "";
#endif
}

std::string_view PlatformName() {
#if defined(_WIN32) && (defined(_M_X64) || defined(__x86_64__))
  return "win64";
#elif defined(__linux__) && defined(__x86_64__)
  return "linux64";
#else
  return "";
#endif
}

std::string_view OSName() {
#if defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "darwin";
#else
  return "linux";
#endif
}

std::string_view ArchName() {
#if defined(__x86_64__) || defined(_M_X64)
  return "amd64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return "arm64";
#elif defined(__i386__) || defined(_M_IX86)
  return "386";
#else
  return "unknown";
#endif
}

size_t VolumeLength(std::string_view path) {
  if (kSeparator != '\\') return 0;
  if (path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    return 2;
  }
  if (path.size() < 2 || !isSeparator(path[0]) || !isSeparator(path[1])) return 0;
  if (path.size() == 2) return 2;  // a share's prefix, its server still to come
  if (isSeparator(path[2])) return 0;
  if ((path[2] == '?' || path[2] == '.') && (path.size() == 3 || isSeparator(path[3]))) {
    if (path.size() <= 4) return path.size();
    const size_t device = elementEnd(path, 4);
    if (!text::EqualFoldASCII(path.substr(4, device - 4), "UNC") || device == path.size()) return device;
    const size_t server = elementEnd(path, device + 1);
    return server == path.size() ? server : elementEnd(path, server + 1);
  }
  const size_t server = elementEnd(path, 2);
  return server == path.size() ? server : elementEnd(path, server + 1);
}

std::string Clean(std::string_view path) {
  if (path.empty()) return ".";
  const size_t volume = VolumeLength(path);
  std::string out;
  for (char c : path.substr(0, volume)) out.push_back(isSeparator(c) ? kSeparator : c);
  const std::string_view rest = path.substr(volume);
  // A share or device volume is a root of its own: what follows it is rooted under it.
  const bool unc = volume > 0 && isSeparator(path.front());
  if (rest.empty()) return unc ? out : out + ".";
  const bool rooted = isSeparator(rest.front()) || unc;
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && isSeparator(rest[i])) ++i;
    size_t start = i;
    while (i < rest.size() && !isSeparator(rest[i])) ++i;
    std::string_view part = rest.substr(start, i - start);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  if (rooted) out.push_back(kSeparator);
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out.push_back(kSeparator);
    out.append(parts[k]);
  }
  return out.empty() ? "." : out;
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string joined;
  bool any = false;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (any) joined.push_back(kSeparator);
    joined.append(part);
    any = true;
  }
  return any ? Clean(joined) : std::string();
}

std::string Dir(std::string_view path) {
  size_t last = path.find_last_of(kSeparator == '\\' ? std::string_view("\\/") : std::string_view("/"));
  if (last == std::string_view::npos) return ".";
  return Clean(path.substr(0, last + 1));
}

}  // namespace platform
