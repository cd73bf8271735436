// Fuzz harness: arbitrary bytes as the proxy's "Proxy-Authenticate" value, checked against a second reader of
// the value written here from its layout: under six characters the challenge error; otherwise five characters
// of any kind, then standard base64 with "=" padding, line feeds and carriage returns anywhere ignored. The
// base64 reader below is a plain one (a table, whole quanta, padding only in the last), not the library's
// streaming decoder; the two agree on whether the value reads and on the bytes, and an error names a byte of
// the value. Any bytes written as base64 after "NTLM " read back unchanged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/encoding/encoding.hpp"
#include "common/text/strconv.hpp"
#include "net/http/ntlm/ntlm.hpp"

namespace {

// The challenge bytes of a value of six characters or more, or nullopt when the base64 is not valid.
std::optional<std::string> challengeBytes(std::string_view value) {
  std::string symbols;
  for (char c : value.substr(5)) {
    if (c != '\n' && c != '\r') symbols += c;
  }
  if (symbols.size() % 4 != 0) return std::nullopt;
  std::array<int, 256> digit{};
  digit.fill(-1);
  const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) digit[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  std::string bytes;
  for (std::size_t q = 0; q < symbols.size(); q += 4) {
    const bool last = q + 4 == symbols.size();
    const std::string_view quantum = std::string_view(symbols).substr(q, 4);
    // Padding: "xx==" or "xxx=", in the last quantum only.
    std::size_t data = 4;
    if (last && quantum.substr(2) == "==") data = 2;
    else if (last && quantum[3] == '=') data = 3;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int v = k < data ? digit[static_cast<unsigned char>(quantum[k])] : 0;
      if (v < 0) return std::nullopt;
      group = group << 6 | static_cast<std::uint32_t>(v);
    }
    for (std::size_t k = 0; k + 1 < data; ++k) bytes += static_cast<char>((group >> (16 - 8 * k)) & 0xFF);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view value(reinterpret_cast<const char*>(data), size);
  auto challenge = net::http::ntlm::ParseChallengeResponse(value);
  if (size < 6) {
    if (challenge || challenge.error().Text() != "Invalid NTLM challenge response: " + text::Quote(value)) std::abort();
  } else {
    auto expected = challengeBytes(value);
    if (challenge.has_value() != expected.has_value()) std::abort();
    if (challenge && *challenge != *expected) std::abort();
    if (!challenge) {
      // "illegal base64 data at input byte N", N an offset into what follows the scheme, its end included.
      constexpr std::string_view kPrefix = "illegal base64 data at input byte ";
      const std::string text = challenge.error().Text();
      if (!text.starts_with(kPrefix)) std::abort();
      const std::string offset = text.substr(kPrefix.size());
      if (offset.empty() || offset.find_first_not_of("0123456789") != std::string::npos || offset.size() > 10 ||
          std::stoull(offset) > size - 5) {
        std::abort();
      }
    }
    // The scheme's five characters are not looked at.
    auto other = net::http::ntlm::ParseChallengeResponse("xy\r\n\"" + std::string(value.substr(5)));
    if (other.has_value() != challenge.has_value() || (other ? *other != *challenge : other.error().Text() != challenge.error().Text())) {
      std::abort();
    }
  }
  auto carried = net::http::ntlm::ParseChallengeResponse("NTLM " + encoding::Base64StdEncode(value));
  if (size == 0 ? carried.has_value() : (!carried || *carried != value)) std::abort();
  return 0;
}
