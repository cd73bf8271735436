// The default-credentials authenticator of Windows: the security support provider's function table
// of "secur32.dll", fetched once per process.
#include "common/dynlib/dynlib.hpp"
#include "net/http/ntlm/ntlm.hpp"
#include "net/http/ntlm/sspi.hpp"

namespace net::http::ntlm {
namespace {

errs::Result<const SecurityFunctionTable*> loadSecurityInterface() {
  auto library = dynlib::Library::Open("secur32.dll");
  if (!library) return errs::Fail(library.error());
  SecurityFunctionTable* (*init)() = nullptr;
  if (auto bound = library->Bind(init, "InitSecurityInterfaceW"); !bound) return errs::Fail(bound.error());
  const SecurityFunctionTable* table = init();
  if (table == nullptr) return errs::Fail("secur32.dll: InitSecurityInterfaceW gave no function table");
  return table;
}

// Concurrent first uses wait for the one fetch.
const errs::Result<const SecurityFunctionTable*>& securityInterface() {
  static const errs::Result<const SecurityFunctionTable*> table = loadSecurityInterface();
  return table;
}

}  // namespace

errs::Result<std::unique_ptr<NtlmAuthenticator>> GetDefaultCredentialsAuth() {
  const auto& table = securityInterface();
  if (!table) return errs::Fail(errs::Wrap("NTLM proxy authentication is not available: ", table.error()));
  return std::make_unique<SSPIAuth>(*table);
}

}  // namespace net::http::ntlm
