// Operating-system specifics for Linux (and the Windows names where they differ); folders are made by
// folders_${TC_OS}.cpp.
#include "common/platform/platform.hpp"

#include <cstdlib>
#include <vector>

#include "common/platform/environment.hpp"

namespace platform {

namespace {

std::string getenvText(const char* name) {
  return GetEnv(name).value_or("");
}

// Windows takes the slash as a separator too; Clean writes the backslash.
bool isSeparator(char c) { return c == kSeparator || (kSeparator == '\\' && c == '/'); }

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

std::string UserHomeDir() {
  std::string home = getenvText("HOMEDRIVE") + getenvText("HOMEPATH");
  if (!home.empty()) return home;
  home = getenvText("USERPROFILE");
  if (!home.empty()) return home;
  return getenvText("HOME");
}

std::string Clean(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = isSeparator(path.front());
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && isSeparator(path[i])) ++i;
    size_t start = i;
    while (i < path.size() && !isSeparator(path[i])) ++i;
    std::string_view part = path.substr(start, i - start);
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
  std::string out;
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
