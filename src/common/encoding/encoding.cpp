// Base64 reading and writing, hexadecimal; the digests are the operating system's (digest_${TC_OS}.cpp).
#include "common/encoding/encoding.hpp"

#include <array>
#include <cstdint>

namespace encoding {

std::string CorruptInputError::Error() const { return "illegal base64 data at input byte " + std::to_string(offset_); }

namespace {

// The order matters: each value is the index of its map in decodeMap. kAny is for decoding; encode
// would write it with the standard symbols.
enum class Alphabet { kStd, kURL, kAny };

constexpr std::string_view kStdSymbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kURLSymbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Four symbols for each three bytes; a last group of one or two bytes gives two or three symbols and,
// padded, "==" or "=".
std::string encode(std::string_view data, Alphabet alphabet, bool padded) {
  const std::string_view symbols = alphabet == Alphabet::kURL ? kURLSymbols : kStdSymbols;
  std::string out;
  // Rounds up to whole groups, so 4 bytes reserve 8 symbols: exact when padded, an upper bound
  // when not.
  out.reserve((data.size() + 2) / 3 * 4);
  // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
  // other bytes of its group.
  auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(data[i])); };
  std::size_t at = 0;
  for (; at + 3 <= data.size(); at += 3) {
    // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu".
    const unsigned group = byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(symbols[(group >> shift) & 0x3F]);
  }
  const std::size_t rest = data.size() - at;
  if (rest == 0) return out;
  // The missing bytes count as zero bits. "M" becomes 0x4D0000, whose first two symbols are 19 and
  // 16: "TQ", then "==" when padded.
  const unsigned group = byte(at) << 16 | (rest == 2 ? byte(at + 1) << 8 : 0U);
  out.push_back(symbols[(group >> 18) & 0x3F]);
  out.push_back(symbols[(group >> 12) & 0x3F]);
  if (rest == 2) out.push_back(symbols[(group >> 6) & 0x3F]);
  if (padded) out.append(3 - rest, '=');
  return out;
}

const std::array<std::int8_t, 256>& decodeMap(Alphabet alphabet) {
  // Built once, on first use, with one map for each Alphabet value. -1 marks a byte that is no
  // symbol; kAny maps both pairs of characters to 62 and 63.
  static const auto maps = [] {
    std::array<std::array<std::int8_t, 256>, 3> m{};
    const std::string_view common = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (auto& one : m) one.fill(-1);
    for (std::size_t i = 0; i < common.size(); ++i) {
      for (auto& one : m) one[static_cast<unsigned char>(common[i])] = static_cast<std::int8_t>(i);
    }
    auto set = [&](Alphabet a, char c62, char c63) {
      m[static_cast<std::size_t>(a)][static_cast<unsigned char>(c62)] = 62;
      m[static_cast<std::size_t>(a)][static_cast<unsigned char>(c63)] = 63;
    };
    set(Alphabet::kStd, '+', '/');
    set(Alphabet::kURL, '-', '_');
    set(Alphabet::kAny, '+', '/');
    set(Alphabet::kAny, '-', '_');
    return m;
  }();
  return maps[static_cast<std::size_t>(alphabet)];
}

std::unexpected<errs::Error> corrupt(std::size_t offset) { return std::unexpected(errs::Make<CorruptInputError>(offset)); }

bool isNewline(char c) { return c == '\n' || c == '\r'; }

// The decoder, one quantum of four symbols at a time; an error gives the offset of the offending byte.
errs::Result<std::string> decode(std::string_view src, Alphabet alphabet, bool padded) {
  const auto& map = decodeMap(alphabet);
  std::string out;
  out.reserve(src.size() / 4 * 3 + 3);
  std::size_t si = 0;
  while (si < src.size()) {
    // Zeroed for each quantum, so symbols missing from a short last one add no bits.
    std::array<unsigned, 4> dbuf{};
    int dlen = 4;
    for (int j = 0; j < 4; ++j) {
      if (si == src.size()) {
        // Only newlines followed the last full quantum, so the text ended properly.
        if (j == 0) return out;
        // One symbol holds 6 bits, too few for a byte, and padded text must fill its quantum. The
        // error points back j bytes from the end: padded "TWFuTQ" fails at 4, while the raw form
        // takes it and gives "ManM".
        if (j == 1 || padded) return corrupt(si - static_cast<std::size_t>(j));
        dlen = j;
        break;
      }
      char in = src[si++];
      std::int8_t v = map[static_cast<unsigned char>(in)];
      if (v >= 0) {
        dbuf[static_cast<std::size_t>(j)] = static_cast<unsigned>(v);
        continue;
      }
      if (isNewline(in)) {
        // Cancels the loop's ++j, so a newline takes no place in the quantum.
        --j;
        continue;
      }
      if (!padded || in != '=') return corrupt(si - 1);
      if (j < 2) return corrupt(si - 1);  // padding too early
      if (j == 2) {                        // "==" expected: the first is read
        while (si < src.size() && isNewline(src[si])) ++si;
        // Text that ends after the first "=" is reported at its end, "TQ=" at 3; another byte
        // there is reported one position before it, "TQ=x" at 2.
        if (si == src.size()) return corrupt(src.size());
        if (src[si] != '=') return corrupt(si - 1);
        ++si;
      }
      while (si < src.size() && isNewline(src[si])) ++si;
      // Padding ends the text, so two padded texts joined, "TQ==TQ==", fail at 4.
      if (si < src.size()) return corrupt(si);  // data after the padding
      dlen = j;
      break;
    }
    unsigned val = dbuf[0] << 18 | dbuf[1] << 12 | dbuf[2] << 6 | dbuf[3];
    const char bytes[3] = {static_cast<char>(val >> 16), static_cast<char>((val >> 8) & 0xFF),
                           static_cast<char>(val & 0xFF)};
    // A quantum of 4, 3 or 2 symbols gives 3, 2 or 1 bytes. Left-over low bits are dropped
    // unchecked: "TQ==" and "TR==" both give "M".
    out.append(bytes, static_cast<std::size_t>(dlen - 1));
  }
  return out;
}

}  // namespace

std::string Base64StdEncode(std::string_view data) { return encode(data, Alphabet::kStd, true); }
std::string Base64URLEncode(std::string_view data) { return encode(data, Alphabet::kURL, true); }
std::string Base64RawStdEncode(std::string_view data) { return encode(data, Alphabet::kStd, false); }
std::string Base64RawURLEncode(std::string_view data) { return encode(data, Alphabet::kURL, false); }

errs::Result<std::string> Base64StdDecode(std::string_view text) { return decode(text, Alphabet::kStd, true); }
errs::Result<std::string> Base64URLDecode(std::string_view text) { return decode(text, Alphabet::kURL, true); }
errs::Result<std::string> Base64RawStdDecode(std::string_view text) { return decode(text, Alphabet::kStd, false); }
errs::Result<std::string> Base64RawURLDecode(std::string_view text) { return decode(text, Alphabet::kURL, false); }

errs::Result<std::string> Base64DecodeAny(std::string_view text) {
  // Cuts the mixed "=" and newlines off the end without checking how many "=" there are; one left
  // further in is still an error for the raw decoder. Since only the tail goes, error offsets hold
  // for the caller's text too.
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == '=' || isNewline(text[end - 1]))) --end;
  return decode(text.substr(0, end), Alphabet::kAny, false);
}

std::string HexEncode(std::string_view data) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (char c : data) {
    // Unsigned, so that the shift gives an index of 0 to 15 for bytes from 0x80 up as well: 0xAF
    // becomes "af".
    auto b = static_cast<unsigned char>(c);
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0xF]);
  }
  return out;
}

std::string SHA1Hex(std::string_view data) { return HexEncode(SHA1(data)); }

}  // namespace encoding
