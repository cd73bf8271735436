// Fuzz harness: arbitrary bytes as a reply's Content-Disposition value (up to the first newline) and the
// path of its URL (the rest). The name a download is saved under is one file name of this system: never
// empty, "." or "..", without a separator or a control character (on Windows also without a colon or another
// character Windows refuses, UTF-8, not ending with a dot or blank); joined to the folder it lies directly
// inside it. The header's name, as a plain second reading of the value finds it, wins whenever anything of it
// is usable. A name given by the caller passes only when it is such a name (on Windows and not a device's).
// Device names, and the names of a few replies, are checked against a table of known answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "common/downloader/downloader.hpp"
#include "common/text/strings.hpp"

namespace {

// Known answers: the name a reply is saved under, and whether a name given by the caller passes, on a POSIX
// system and on Windows.
struct Named {
  std::string_view disposition, urlPath, posix, windows;
};
constexpr Named kSaved[] = {
    {R"(attachment; filename="tool.bin")", "dl/other.exe", "tool.bin", "tool.bin"},
    {"attachment; filename=CON", "dl/setup.exe", "CON", "setup.exe"},
    {"attachment; filename=NUL .txt", "dl/com9.exe", "NUL .txt", "index.html"},
    {"attachment; filename=c:aux", "dl/auxiliary", "c:aux", "auxiliary"},
    {"attachment; filename=Lpt3.tar.gz", "dl/COM0", "Lpt3.tar.gz", "index.html"},
    {"attachment; filename=conout$", "dl/lpt\u00b2.exe", "conout$", "index.html"},
    {R"(attachment; filename="setup.exe:stream")", "dl/tool.exe", "setup.exe:stream", "tool.exe"},
    {R"(attachment; filename="x.exe::$DATA")", "dl/tool.exe", "x.exe::$DATA", "tool.exe"},
    {"attachment; filename=\xff\xfe.exe", "dl/tool.exe", "\xff\xfe.exe", "tool.exe"},
    {"attachment; filename=a*b.exe", "dl/tool.exe", "a*b.exe", "a_b.exe"},
    {"attachment; filename=x\x01.exe", "dl/tool.exe", "tool.exe", "tool.exe"},
    {"attachment; filename=com10", "dl/prn.txt", "com10", "com10"},
    {R"(attachment; filename="..\..\console.dll")", "", "console.dll", "console.dll"},
    {"inline", "dl/x/", "x", "x"},
    {"attachment; filename=. .", "", ". .", "index.html"},
    {"attachment; filename=..", "dl/..", "index.html", "index.html"},
    // The first piece that begins with "filename=" exactly gives the name, every quote off both its ends.
    {"attachment; filename=first.bin; filename=second.bin", "dl/u.bin", "first.bin", "first.bin"},
    {R"(attachment; filename=""two.bin"")", "dl/u.bin", "two.bin", "two.bin"},
    {"attachment; FILENAME=upper.bin", "dl/u.bin", "u.bin", "u.bin"},
    {"attachment; Filename=upper.bin; filename=lower.bin", "dl/u.bin", "lower.bin", "lower.bin"},
    {"attachment; filename*=UTF-8''ext.bin", "dl/u.bin", "u.bin", "u.bin"},
    {"attachment; filename = spaced.bin", "dl/u.bin", "u.bin", "u.bin"},
    {"attachment;filename=x.bin ;", "dl/u.bin", "x.bin", "x.bin"},
};
struct Given {
  std::string_view name;
  bool posix, windows;  // passes there
};
constexpr Given kGiven[] = {
    {"CON", true, false},         {"con.txt", true, false},     {"Aux  .log", true, false}, {"LPT1", true, false},
    {"com9.x.y", true, false},    {"nul.", true, false},        {"PRN", true, false},       {"COM0", true, false},
    {"com10", true, true},        {"lpt", true, true},          {"conin", true, true},      {"x.con", true, true},
    {"a/b", false, false},        {"..", false, false},         {".", false, false},        {"", false, false},
    {" ", true, false},           {"x.bin", true, true},        {"c:x", true, false},       {"CONIN$", true, false},
    {"conout$.log", true, false}, {"com\u00b9", true, false},   {"LPT\u00b3.x", true, false}, {"com\u00b4", true, true},
    {"caf\xe9.txt", true, false}, {"a<b.exe", true, false},     {"x?.exe", true, false},    {"p|ipe", true, false},
    {"x.exe ", true, false},      {"tab\t.x", false, false},    {"a\\b", true, false},
};

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

bool knownAnswersHold(const std::string& folder) {
  for (const Named& c : kSaved) {
    net::http::Response reply;
    reply.StatusCode = 200;
    reply.Header.Set("Content-Disposition", std::string(c.disposition));
    reply.URL = "http://127.0.0.1/" + std::string(c.urlPath);
    if (downloader::determinOutputName(reply) != (kWindows ? c.windows : c.posix)) return false;
  }
  for (const Given& c : kGiven) {
    if (downloader::SavePath(folder, std::string(c.name)).has_value() != (kWindows ? c.windows : c.posix)) return false;
  }
  return true;
}

// UTF-8 throughout: each sequence of the right length, no overlong form, surrogate or rune past U+10FFFF.
bool isUTF8(std::string_view name) {
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > name.size()) return false;
    char32_t rune = length == 1 ? c : c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(name[i + k]);
      if ((next >> 6) != 0x2) return false;
      rune = (rune << 6) | (next & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (rune < least[length] || rune > 0x10FFFF || (rune >= 0xD800 && rune <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// The header's name as a plain second reading: the value split at every ";", each piece trimmed of white
// space, the first that begins with "filename=" exactly, the rest with every double quote off both its ends.
std::string headerName(std::string_view disposition) {
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  for (std::size_t start = 0; start <= disposition.size();) {
    std::size_t semi = disposition.find(';', start);
    if (semi == std::string_view::npos) semi = disposition.size();
    std::string_view piece = disposition.substr(start, semi - start);
    start = semi + 1;
    while (!piece.empty() && space(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && space(piece.back())) piece.remove_suffix(1);
    if (piece.substr(0, 9) != "filename=") continue;
    piece.remove_prefix(9);
    while (!piece.empty() && piece.front() == '"') piece.remove_prefix(1);
    while (!piece.empty() && piece.back() == '"') piece.remove_suffix(1);
    return std::string(piece);
  }
  return "";
}

// A file name of this system, as spelt.
bool isPlain(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '/') return false;
    if (kWindows && std::string_view("\\:?*\"<>|").find(c) != std::string_view::npos) return false;
  }
  return !kWindows || (!name.ends_with('.') && !name.ends_with(' ') && isUTF8(name));
}

// The path is the folder's file of that name, and nothing above or beside the folder.
bool insideFolder(const std::string& folder, const std::string& name, const std::string& path) {
  const std::filesystem::path joined(path);
  return joined.parent_path() == std::filesystem::path(folder) && joined.filename() == std::filesystem::path(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string_view disposition = input.substr(0, newline);
  const std::string_view urlPath = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  const std::string folder = "/fuzz/save-dir";
  static const bool known = knownAnswersHold(folder);
  if (!known) std::abort();

  net::http::Response reply;
  reply.StatusCode = 200;
  reply.Header.Set("Content-Disposition", std::string(disposition));
  reply.URL = "http://127.0.0.1/" + std::string(urlPath);
  const std::string name = downloader::determinOutputName(reply);
  if (!isPlain(name)) std::abort();
  const std::string fromHeader = downloader::PlainFileName(headerName(disposition));
  if (!fromHeader.empty() && name != fromHeader) std::abort();
  auto path = downloader::SavePath(folder, name);
  if (!path || !insideFolder(folder, name, *path)) std::abort();

  // Any text as a plain name, and as a name given by the caller.
  const std::string plain = downloader::PlainFileName(input);
  if (!plain.empty() && (!isPlain(plain) || downloader::PlainFileName(plain) != plain)) std::abort();
  const std::string given(input);
  auto givenPath = downloader::SavePath(folder, given);
  // A name of plain form is refused only as one the reader takes for no file name (a device of Windows).
  if (givenPath ? !isPlain(given) : isPlain(given) && !downloader::PlainFileName(given).empty()) std::abort();
  if (givenPath && !insideFolder(folder, given, *givenPath)) std::abort();
  return 0;
}
