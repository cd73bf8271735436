// NTLM authentication of proxy connections: the authenticator contract, the default-credentials
// authenticator of this platform, and the reading of the proxy's challenge.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace net::http::ntlm {

/// One NTLM exchange with the security provider, used for a single proxy connection.
class NtlmAuthenticator {
 public:
  virtual ~NtlmAuthenticator();
  /// Acquires the credentials and produces the negotiate (type 1) message.
  virtual errs::Result<std::string> GetNegotiateBytes() = 0;
  /// Produces the authenticate (type 3) message from the proxy's challenge (type 2), on the
  /// context that GetNegotiateBytes created.
  virtual errs::Result<std::string> GetResponseBytes(std::string_view challenge) = 0;
  /// Releases the context and the credentials that GetNegotiateBytes acquired.
  virtual void ReleaseContext() = 0;
};

/// A new authenticator for the logged-on user's credentials. On Windows it works through the
/// security support provider (SSPIAuth); elsewhere through GSS-API's NTLMSSP mechanism
/// (GssNtlmAuth). An error is the "not ok" answer: the provider or the mechanism is not
/// available, and the error says which.
errs::Result<std::unique_ptr<NtlmAuthenticator>> GetDefaultCredentialsAuth();

/// The challenge bytes of a "Proxy-Authenticate" value: the first five characters (the scheme
/// "NTLM " by convention) are skipped unchecked and the rest is decoded as padded standard base64.
/// A value shorter than six characters fails with `Invalid NTLM challenge response: "..."`; a
/// decoding failure is the base64 decoder's error.
errs::Result<std::string> ParseChallengeResponse(std::string_view value);

}  // namespace net::http::ntlm
