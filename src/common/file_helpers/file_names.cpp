// The rules of file names, and how a reply's name is made on each system.
#include "common/file_helpers/file_names.hpp"

#include "common/text/strconv.hpp"

namespace file_helpers {

namespace {

// The printable characters no Windows file name holds.
constexpr std::string_view kWindowsRefused = "?*\"<>|";

// Taking an unsigned char matters: as a signed char, the bytes of a multi-byte UTF-8 letter would
// be negative and pass for control characters.
bool controlCharacter(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A byte that starts no valid sequence decodes as a one-byte error.
bool validUTF8(std::string_view name) {
  while (!name.empty()) {
    const text::DecodedRune decoded = text::DecodeRune(name);
    // The width is tested too because a name may hold the error rune itself, correctly encoded in
    // more than one byte.
    if (decoded.rune == text::kRuneError && decoded.width == 1) return false;
    name.remove_prefix(decoded.width);
  }
  return true;
}

}  // namespace

std::string UpperForCompare(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
    if (c == 0xC4 && next == 0xB1) {
      out += 'I';
      ++i;
    } else if (c == 0xC5 && next == 0xBF) {
      out += 'S';
      ++i;
    } else {
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    }
  }
  return out;
}

bool NamesADevice(std::string_view name) {
  // Only the part before the first dot counts, less its final blanks: "nul.tar.gz" gives "NUL" and
  // "con .txt" gives "CON".
  std::string stem = UpperForCompare(name.substr(0, name.find('.')));
  while (stem.ends_with(' ')) stem.pop_back();
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (stem == device) return true;
  }
  if (!stem.starts_with("COM") && !stem.starts_with("LPT")) return false;
  // The prefix test ensures three characters, so substr cannot throw. "COM" leaves an empty number
  // and "COM10" two digits, and neither matches.
  const std::string_view number = std::string_view(stem).substr(3);
  if (number.size() == 1) return number[0] >= '0' && number[0] <= '9';
  // The superscript digits one, two and three (U+00B9, U+00B2, U+00B3).
  return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

// The first fault found wins, so "nul." is reported for its final dot, not as a device. That same
// test catches "." and "..".
NameFault PlainNameFault(std::string_view name) {
  if (name.empty()) return NameFault::kEmpty;
  if (name.find_first_of("/\\:") != std::string_view::npos) return NameFault::kSeparator;
  if (name.ends_with('.') || name.ends_with(' ')) return NameFault::kFinalDotOrBlank;
  for (char c : name) {
    if (controlCharacter(static_cast<unsigned char>(c)) || kWindowsRefused.find(c) != std::string_view::npos) {
      return NameFault::kRefusedCharacter;
    }
  }
  if (!validUTF8(name)) return NameFault::kNotUTF8;
  if (NamesADevice(name)) return NameFault::kDevice;
  return NameFault::kNone;
}

// Outside Windows, backslashes, colons, final dots and invalid UTF-8 all pass.
NameFault FolderEntryFault(std::string_view name, NamingSystem system) {
  if (system == NamingSystem::kWindows) return PlainNameFault(name);
  if (name.empty()) return NameFault::kEmpty;
  if (name.find('/') != std::string_view::npos) return NameFault::kSeparator;
  if (name == "." || name == "..") return NameFault::kFolderItself;
  for (char c : name) {
    if (controlCharacter(static_cast<unsigned char>(c))) return NameFault::kRefusedCharacter;
  }
  return NameFault::kNone;
}

// Separators, control characters, final dots and device names stay, so the result can still have a
// fault. Different names can also meet: "a?" and "a*" both become "a_".
std::string FolderEntryName(std::string_view name, NamingSystem system) {
  std::string made(name);
  if (system == NamingSystem::kWindows) {
    for (char& c : made) {
      if (kWindowsRefused.find(c) != std::string_view::npos) c = '_';
    }
  }
  return made;
}

NameFault PlainNameFaultIn(const std::string& folder, std::string_view name) {
  const NameFault own = PlainNameFault(name);
  // The folder is consulted only for a name with no fault of its own.
  return own == NameFault::kNone && NamesAnotherEntry(folder, name) ? NameFault::kAlias : own;
}

NameFault FolderEntryFaultIn(const std::string& folder, std::string_view name) {
  const NameFault own = FolderEntryFault(name);
  return own == NameFault::kNone && NamesAnotherEntry(folder, name) ? NameFault::kAlias : own;
}

}  // namespace file_helpers
