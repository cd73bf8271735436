// The default-credentials authenticator of this platform and the proxy's challenge.
#include "net/http/ntlm/ntlm.hpp"

#include "common/encoding/encoding.hpp"
#include "common/text/strconv.hpp"
#include "net/http/ntlm/gss.hpp"
#include "net/http/ntlm/sspi.hpp"

namespace net::http::ntlm {

NtlmAuthenticator::~NtlmAuthenticator() = default;

errs::Result<std::unique_ptr<NtlmAuthenticator>> GetDefaultCredentialsAuth() {
#if defined(_WIN32)
  const SecurityFunctionTable* table = SecurityInterface();
  if (table == nullptr) return errs::Fail("NTLM proxy authentication is not available: secur32.dll has no security interface");
  return std::make_unique<SSPIAuth>(table);
#else
  auto available = NtlmMechanismAvailable();
  if (!available) return errs::Fail(available.error());
  return std::make_unique<GssNtlmAuth>();
#endif
}

errs::Result<std::string> ParseChallengeResponse(std::string_view value) {
  if (value.size() < 6) return errs::Fail("Invalid NTLM challenge response: " + text::Quote(value));
  return encoding::Base64StdDecode(value.substr(5));
}

}  // namespace net::http::ntlm
