// NTLM through GSS-API's NTLMSSP mechanism: the authenticator where the Windows provider is absent.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "net/http/ntlm/ntlm.hpp"

namespace net::http::ntlm {

/// Whether GSS-API offers the NTLMSSP mechanism (OID 1.3.6.1.4.1.311.2.2.10, installed by
/// gss-ntlmssp); the error says what is missing.
errs::Result<> NtlmMechanismAvailable();

/// NTLM through GSS-API with the mechanism's default credentials: the user that NTLMUSER (else
/// USER) names, with the password found through winbind or the file that NTLM_USER_FILE names.
/// The handshake's status codes in errors are GSS-API major status values.
class GssNtlmAuth : public NtlmAuthenticator {
 public:
  GssNtlmAuth();
  /// Releases what ReleaseContext has not.
  ~GssNtlmAuth() override;
  GssNtlmAuth(const GssNtlmAuth&) = delete;
  GssNtlmAuth& operator=(const GssNtlmAuth&) = delete;

  errs::Result<std::string> GetNegotiateBytes() override;
  errs::Result<std::string> GetResponseBytes(std::string_view challenge) override;
  void ReleaseContext() override;

  /// The target as a host-based service name ("HTTP@proxy.example"); empty means "HTTP", which
  /// the mechanism completes with the local host name.
  std::string Service;

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

}  // namespace net::http::ntlm
