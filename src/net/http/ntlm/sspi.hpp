// The Windows security support provider: its published records and function table, and the
// NTLM authenticator over that table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "net/http/ntlm/ntlm.hpp"

namespace net::http::ntlm {

// Records laid out field for field as the provider publishes them (sspi.h). The provider's
// "unsigned long" is 32 bits wide; its wide characters are UTF-16 code units. On x86-64 each system
// has one calling convention, so the table's entries need no convention of their own.
struct SecHandle {
  std::uintptr_t dwLower = 0;
  std::uintptr_t dwUpper = 0;
};

struct SecBuffer {
  std::uint32_t cbBuffer = 0;
  std::uint32_t BufferType = 0;
  void* pvBuffer = nullptr;
};

struct SecBufferDesc {
  std::uint32_t ulVersion = 0;
  std::uint32_t cBuffers = 0;
  SecBuffer* pBuffers = nullptr;
};

struct TimeStamp {
  std::uint32_t LowPart = 0;
  std::int32_t HighPart = 0;
};

using SecurityStatus = std::int32_t;
using SecGetKeyFn = void(*)(void*, void*, std::uint32_t, void**, SecurityStatus*);

/// The wide-character function table that "InitSecurityInterfaceW" returns, from dwVersion to
/// DecryptMessage. Only five entries are called; the others are kept as untyped slots.
struct SecurityFunctionTable {
  std::uint32_t dwVersion;
  void* EnumerateSecurityPackages;
  void* QueryCredentialsAttributes;
  SecurityStatus(* AcquireCredentialsHandle)(char16_t* principal, char16_t* package, std::uint32_t credentialUse,
                                                         void* logonId, void* authData, SecGetKeyFn getKeyFn,
                                                         void* getKeyArgument, SecHandle* credential, TimeStamp* expiry);
  SecurityStatus(* FreeCredentialsHandle)(SecHandle* credential);
  void* Reserved2;
  SecurityStatus(* InitializeSecurityContext)(SecHandle* credential, SecHandle* context, char16_t* targetName,
                                                          std::uint32_t contextReq, std::uint32_t reserved1,
                                                          std::uint32_t targetDataRep, SecBufferDesc* input,
                                                          std::uint32_t reserved2, SecHandle* newContext,
                                                          SecBufferDesc* output, std::uint32_t* contextAttr,
                                                          TimeStamp* expiry);
  void* AcceptSecurityContext;
  SecurityStatus(* CompleteAuthToken)(SecHandle* context, SecBufferDesc* token);
  SecurityStatus(* DeleteSecurityContext)(SecHandle* context);
  void* ApplyControlToken;
  void* QueryContextAttributes;
  void* ImpersonateSecurityContext;
  void* RevertSecurityContext;
  void* MakeSignature;
  void* VerifySignature;
  void* FreeContextBuffer;
  void* QuerySecurityPackageInfo;
  void* Reserved3;
  void* Reserved4;
  void* ExportSecurityContext;
  void* ImportSecurityContext;
  void* AddCredentials;
  void* Reserved8;
  void* QuerySecurityContextToken;
  void* EncryptMessage;
  void* DecryptMessage;
};

inline constexpr std::uint32_t kSecpkgCredOutbound = 2;
inline constexpr std::uint32_t kContextRequirements = 0x81d;  // delegate, replay, sequence, confidentiality, connection
inline constexpr std::uint32_t kSecurityNetworkDrep = 0;
inline constexpr std::uint32_t kSecbufferVersion = 0;
inline constexpr std::uint32_t kSecbufferToken = 2;
inline constexpr std::uint32_t kTokenBufferSize = 12000;
inline constexpr SecurityStatus kSecEOk = 0;
inline constexpr SecurityStatus kSecIContinueNeeded = 0x90312;
inline constexpr SecurityStatus kSecICompleteNeeded = 0x90313;
inline constexpr SecurityStatus kSecICompleteAndContinue = 0x90314;

/// NTLM through the security support provider with the logged-on user's credentials: no
/// identity is passed to the provider (explicit credentials are not supported, so Domain,
/// UserName and Password stay empty), and Service is the target name.
class SSPIAuth : public NtlmAuthenticator {
 public:
  /// Over `table`, which must outlive the authenticator.
  explicit SSPIAuth(const SecurityFunctionTable* table);
  ~SSPIAuth() override = default;

  errs::Result<std::string> GetNegotiateBytes() override;
  errs::Result<std::string> GetResponseBytes(std::string_view challenge) override;
  void ReleaseContext() override;

  std::string Domain;
  std::string UserName;
  std::string Password;
  std::string Service;

 private:
  const SecurityFunctionTable* table_;
  SecHandle cred_;
  SecHandle ctxt_;
};

}  // namespace net::http::ntlm
