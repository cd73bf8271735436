// SHA-1, SHA-256 and HMAC-SHA256 from OpenSSL's libcrypto: the one linked in for libcurl's TLS where the
// build links libcurl (TC_CRYPTO_LINKED), so the process holds one libcrypto; otherwise the system's, opened
// by its soname (a build setting) when a digest is first asked for, as libcurl itself is then.
// The digests use libcrypto's direct hash functions, not its EVP interface: those need no provider, whose
// one-time set-up (name maps, method tables, error texts, the clean-up at exit) costs more instructions than
// a whole start of the client, and every command that writes a usage record takes a digest.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <array>
#include <memory>
#include <stdexcept>

#include "common/dynlib/dynlib.hpp"
#include "common/encoding/encoding.hpp"

#ifndef TC_CRYPTO_SONAME
#define TC_CRYPTO_SONAME "libcrypto.so.3"
#endif

namespace encoding {

namespace {

// One hash's functions over its state record.
template <typename State>
struct hashApi {
  int (*init)(State*);
  int (*update)(State*, const void*, size_t);
  int (*final)(unsigned char*, State*);
};

struct cryptoApi {
  hashApi<SHA_CTX> sha1;
  hashApi<SHA256_CTX> sha256;
};

errs::Result<cryptoApi> bindCrypto() {
#ifdef TC_CRYPTO_LINKED
  return cryptoApi{{&::SHA1_Init, &::SHA1_Update, &::SHA1_Final},
                   {&::SHA256_Init, &::SHA256_Update, &::SHA256_Final}};
#else
  auto lib = dynlib::Library::Open(TC_CRYPTO_SONAME);
  if (!lib) return errs::Fail(lib.error());
  cryptoApi api{};
  const errs::Result<> checks[] = {
      lib->Bind(api.sha1.init, "SHA1_Init"),       lib->Bind(api.sha1.update, "SHA1_Update"),
      lib->Bind(api.sha1.final, "SHA1_Final"),     lib->Bind(api.sha256.init, "SHA256_Init"),
      lib->Bind(api.sha256.update, "SHA256_Update"), lib->Bind(api.sha256.final, "SHA256_Final"),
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

// The hash of the parts, one after the other.
template <typename State, size_t Size>
std::array<unsigned char, Size> hash(const hashApi<State>& api, std::initializer_list<std::string_view> parts) {
  State state;
  api.init(&state);
  for (std::string_view part : parts) api.update(&state, part.data(), part.size());
  std::array<unsigned char, Size> out;
  api.final(out.data(), &state);
  return out;
}

std::string_view view(const auto& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

constexpr size_t kSHA256Block = SHA256_CBLOCK;

}  // namespace

std::string SHA1(std::string_view data) {
  return std::string(view(hash<SHA_CTX, SHA_DIGEST_LENGTH>(crypto().sha1, {data})));
}

std::string SHA256(std::string_view data) {
  return std::string(view(hash<SHA256_CTX, SHA256_DIGEST_LENGTH>(crypto().sha256, {data})));
}

struct SHA1Stream::state {
  SHA_CTX context;
};

SHA1Stream::SHA1Stream() : state_(std::make_unique<state>()) { crypto().sha1.init(&state_->context); }
SHA1Stream::~SHA1Stream() = default;

void SHA1Stream::Update(std::string_view part) { crypto().sha1.update(&state_->context, part.data(), part.size()); }

std::string SHA1Stream::Sum() {
  std::array<unsigned char, SHA_DIGEST_LENGTH> out;
  crypto().sha1.final(out.data(), &state_->context);
  return std::string(view(out));
}

// H((K ^ opad) || H((K ^ ipad) || data)), K the key (hashed first when longer than a block) padded with zeros
// to a block.
std::string HMACSHA256(std::string_view key, std::string_view data) {
  const auto& api = crypto().sha256;
  std::array<unsigned char, kSHA256Block> inner{};
  std::array<unsigned char, kSHA256Block> outer{};
  if (key.size() > kSHA256Block) {
    const auto hashed = hash<SHA256_CTX, SHA256_DIGEST_LENGTH>(api, {key});
    std::copy(hashed.begin(), hashed.end(), inner.begin());
  } else {
    std::copy(key.begin(), key.end(), inner.begin());
  }
  for (size_t i = 0; i < kSHA256Block; ++i) {
    outer[i] = static_cast<unsigned char>(inner[i] ^ 0x5c);
    inner[i] = static_cast<unsigned char>(inner[i] ^ 0x36);
  }
  const auto innerHash = hash<SHA256_CTX, SHA256_DIGEST_LENGTH>(api, {view(inner), data});
  return std::string(view(hash<SHA256_CTX, SHA256_DIGEST_LENGTH>(api, {view(outer), view(innerHash)})));
}

}  // namespace encoding
