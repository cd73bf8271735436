// SHA-1, SHA-256 and HMAC-SHA256 from OpenSSL's libcrypto.
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "common/encoding/encoding.hpp"

namespace encoding {

namespace {

std::string digest(const EVP_MD* md, std::string_view data) {
  unsigned char buf[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(data.data(), data.size(), buf, &len, md, nullptr);
  return std::string(reinterpret_cast<const char*>(buf), len);
}

}  // namespace

std::string SHA1(std::string_view data) { return digest(EVP_sha1(), data); }
std::string SHA256(std::string_view data) { return digest(EVP_sha256(), data); }

std::string HMACSHA256(std::string_view key, std::string_view data) {
  unsigned char buf[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
       data.size(), buf, &len);
  return std::string(reinterpret_cast<const char*>(buf), len);
}

}  // namespace encoding
