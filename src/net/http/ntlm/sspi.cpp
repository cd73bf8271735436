// NTLM tokens through the security support provider's function table.
#include "net/http/ntlm/sspi.hpp"

#include <cstdio>
#include <vector>


namespace net::http::ntlm {
namespace {

// UTF-16 of UTF-8 text, NUL-terminated; bytes that do not form UTF-8 become U+FFFD.
std::u16string wide(std::string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    char32_t r = 0xFFFD;
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      n = 1;
    } else {
      r = n == 1 ? c : c & (0x7F >> n);
      for (size_t k = 1; k < n; ++k) {
        auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
          r = 0xFFFD;
          n = k;
          break;
        }
        r = (r << 6) | (cc & 0x3F);
      }
    }
    i += n;
    if (r >= 0x10000) {
      r -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (r >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (r & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(r));
    }
  }
  return out;
}

std::string hex(SecurityStatus status) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(status));
  return text;
}

}  // namespace

SSPIAuth::SSPIAuth(const SecurityFunctionTable* table) : table_(table) {}

errs::Result<std::string> SSPIAuth::GetNegotiateBytes() {
  std::u16string package = u"NTLM";
  TimeStamp expiry;
  SecurityStatus status = table_->AcquireCredentialsHandle(nullptr, package.data(), kSecpkgCredOutbound, nullptr, nullptr,
                                                           nullptr, nullptr, &cred_, &expiry);
  if (status != kSecEOk) return errs::Fail("AcquireCredentialsHandle failed " + hex(status));

  std::vector<char> buffer(kTokenBufferSize);
  SecBuffer out{kTokenBufferSize, kSecbufferToken, buffer.data()};
  SecBufferDesc outDesc{kSecbufferVersion, 1, &out};
  std::u16string target = wide(Service);
  std::uint32_t attributes = 0;
  status = table_->InitializeSecurityContext(&cred_, nullptr, target.data(), kContextRequirements, 0, kSecurityNetworkDrep,
                                             nullptr, 0, &ctxt_, &outDesc, &attributes, &expiry);
  if (status == kSecICompleteNeeded || status == kSecICompleteAndContinue) {
    table_->CompleteAuthToken(&ctxt_, &outDesc);
  } else if (status != kSecEOk && status != kSecIContinueNeeded) {
    table_->FreeCredentialsHandle(&cred_);
    return errs::Fail("InitialBytes InitializeSecurityContext failed " + hex(status));
  }
  return std::string(buffer.data(), out.cbBuffer);
}

errs::Result<std::string> SSPIAuth::GetResponseBytes(std::string_view challenge) {
  std::string input(challenge);
  SecBuffer in{static_cast<std::uint32_t>(input.size()), kSecbufferToken, input.data()};
  SecBufferDesc inDesc{kSecbufferVersion, 1, &in};
  std::vector<char> buffer(kTokenBufferSize);
  SecBuffer out{kTokenBufferSize, kSecbufferToken, buffer.data()};
  SecBufferDesc outDesc{kSecbufferVersion, 1, &out};
  std::u16string target = wide(Service);
  std::uint32_t attributes = 0;
  TimeStamp expiry;
  SecurityStatus status = table_->InitializeSecurityContext(&cred_, &ctxt_, target.data(), kContextRequirements, 0,
                                                            kSecurityNetworkDrep, &inDesc, 0, &ctxt_, &outDesc,
                                                            &attributes, &expiry);
  if (status == kSecICompleteNeeded || status == kSecICompleteAndContinue) {
    table_->CompleteAuthToken(&ctxt_, &outDesc);
  } else if (status != kSecEOk && status != kSecIContinueNeeded) {
    return errs::Fail("NextBytes InitializeSecurityContext failed " + hex(status));
  }
  return std::string(buffer.data(), out.cbBuffer);
}

void SSPIAuth::ReleaseContext() {
  table_->DeleteSecurityContext(&ctxt_);
  table_->FreeCredentialsHandle(&cred_);
}

}  // namespace net::http::ntlm
