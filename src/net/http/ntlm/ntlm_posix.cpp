// The default-credentials authenticator where the Windows security provider is absent: GSS-API's
// NTLMSSP mechanism.
#include "net/http/ntlm/gss.hpp"
#include "net/http/ntlm/ntlm.hpp"

namespace net::http::ntlm {

errs::Result<std::unique_ptr<NtlmAuthenticator>> GetDefaultCredentialsAuth() {
  auto available = NtlmMechanismAvailable();
  if (!available) return errs::Fail(available.error());
  return std::make_unique<GssNtlmAuth>();
}

}  // namespace net::http::ntlm
