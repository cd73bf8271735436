// The proxy's half of NTLM through GSS-API's NTLMSSP acceptor, for tests against the real mechanism.
#pragma once

#include <string>

#include "support/fake_ntlm_proxy.hpp"

namespace ntlm_test {

/// Accepts contexts with the mechanism's default acceptor credentials (NTLM_USER_FILE); the
/// accepted source names are appended to `*accepted` under its own lock.
ServerSideFactory GssServerSide(std::shared_ptr<std::vector<std::string>> accepted);

/// Whether GSS-API offers the NTLMSSP mechanism in this process.
bool MechanismAvailable();

}  // namespace ntlm_test
