// Fuzz harness: arbitrary bytes as the proxy's "Proxy-Authenticate" value and as the challenge it carries. A
// value under six characters fails with the challenge error; otherwise the result is the standard base64
// decoding of what follows the scheme, and the bytes decoded write a text that decodes to them again; any
// bytes, written as base64 after "NTLM ", read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/encoding/encoding.hpp"
#include "common/text/strconv.hpp"
#include "net/http/ntlm/ntlm.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view value(reinterpret_cast<const char*>(data), size);
  auto challenge = net::http::ntlm::ParseChallengeResponse(value);
  if (size < 6) {
    if (challenge || challenge.error().Text() != "Invalid NTLM challenge response: " + text::Quote(value)) std::abort();
  } else {
    auto direct = encoding::Base64StdDecode(value.substr(5));
    if (challenge.has_value() != direct.has_value()) std::abort();
    if (challenge ? *challenge != *direct : challenge.error().Text() != direct.error().Text()) std::abort();
    if (challenge && !challenge->empty()) {  // nothing but line breaks decodes to no bytes, which no value carries
      auto again = net::http::ntlm::ParseChallengeResponse("NTLM " + encoding::Base64StdEncode(*challenge));
      if (!again || *again != *challenge) std::abort();
    }
  }
  auto carried = net::http::ntlm::ParseChallengeResponse("NTLM " + encoding::Base64StdEncode(value));
  if (size == 0 ? carried.has_value() : (!carried || *carried != value)) std::abort();
  return 0;
}
