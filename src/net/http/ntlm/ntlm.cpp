// The authenticator contract and the proxy's challenge; the default-credentials authenticator of
// each system is in ntlm_posix.cpp and ntlm_windows.cpp.
#include "net/http/ntlm/ntlm.hpp"

#include "common/encoding/encoding.hpp"
#include "common/text/strconv.hpp"

namespace net::http::ntlm {

NtlmAuthenticator::~NtlmAuthenticator() = default;

errs::Result<std::string> ParseChallengeResponse(std::string_view value) {
  if (value.size() < 6) return errs::Fail("Invalid NTLM challenge response: " + text::Quote(value));
  return encoding::Base64StdDecode(value.substr(5));
}

}  // namespace net::http::ntlm
