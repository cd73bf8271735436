// SHA-1, SHA-256 and HMAC-SHA256 from OpenSSL's libcrypto: the one linked in for libcurl's TLS where the
// build links libcurl (TC_CRYPTO_LINKED), so the process holds one libcrypto; otherwise the system's, opened
// by its soname (a build setting) when a digest is first asked for, as libcurl itself is then.
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

#include "common/dynlib/dynlib.hpp"
#include "common/encoding/encoding.hpp"

#ifndef TC_CRYPTO_SONAME
#define TC_CRYPTO_SONAME "libcrypto.so.3"
#endif

namespace encoding {

namespace {

struct cryptoApi {
  decltype(&::EVP_Digest) digest;
  decltype(&::EVP_sha1) sha1;
  decltype(&::EVP_sha256) sha256;
  decltype(&::HMAC) hmac;
};

errs::Result<cryptoApi> bindCrypto() {
#ifdef TC_CRYPTO_LINKED
  return cryptoApi{&::EVP_Digest, &::EVP_sha1, &::EVP_sha256, &::HMAC};
#else
  auto lib = dynlib::Library::Open(TC_CRYPTO_SONAME);
  if (!lib) return errs::Fail(lib.error());
  cryptoApi api{};
  const errs::Result<> checks[] = {
      lib->Bind(api.digest, "EVP_Digest"),
      lib->Bind(api.sha1, "EVP_sha1"),
      lib->Bind(api.sha256, "EVP_sha256"),
      lib->Bind(api.hmac, "HMAC"),
  };
  if (auto failed = dynlib::FirstFailure(checks); !failed) return errs::Fail(failed.error());
  return api;
#endif
}

// The bound functions; a system without libcrypto ends the run, as a failed allocation would.
const cryptoApi& crypto() {
  static const errs::Result<cryptoApi> bound = bindCrypto();
  if (!bound) throw std::runtime_error("encoding: libcrypto is not available: " + bound.error().Text());
  return *bound;
}

std::string digest(const EVP_MD* md, std::string_view data) {
  unsigned char buf[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  crypto().digest(data.data(), data.size(), buf, &len, md, nullptr);
  return std::string(reinterpret_cast<const char*>(buf), len);
}

}  // namespace

std::string SHA1(std::string_view data) { return digest(crypto().sha1(), data); }
std::string SHA256(std::string_view data) { return digest(crypto().sha256(), data); }

std::string HMACSHA256(std::string_view key, std::string_view data) {
  unsigned char buf[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  crypto().hmac(crypto().sha256(), key.data(), static_cast<int>(key.size()),
                reinterpret_cast<const unsigned char*>(data.data()), data.size(), buf, &len);
  return std::string(reinterpret_cast<const char*>(buf), len);
}

}  // namespace encoding
