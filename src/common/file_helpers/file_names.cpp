// The rules of file names that every system keeps as they are.
#include "common/file_helpers/file_names.hpp"

namespace file_helpers {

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
  std::string stem = UpperForCompare(name.substr(0, name.find('.')));
  while (stem.ends_with(' ')) stem.pop_back();
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (stem == device) return true;
  }
  if (!stem.starts_with("COM") && !stem.starts_with("LPT")) return false;
  const std::string_view number = std::string_view(stem).substr(3);
  if (number.size() == 1) return number[0] >= '0' && number[0] <= '9';
  // The superscript digits one, two and three (U+00B9, U+00B2, U+00B3).
  return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

}  // namespace file_helpers
