// SHA-1, SHA-256 and HMAC-SHA256 through the system's cryptography (CNG).
#include <windows.h>
// windows.h first: bcrypt.h uses its types.
#include <bcrypt.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

#include "common/encoding/encoding.hpp"

namespace encoding {

namespace {

// One hash of `data`, keyed (HMAC) when the provider was opened for it. CNG fails only on a broken
// system, which nothing can mend at run time.
std::string hash(const wchar_t* algorithm, bool keyed, std::string_view key, std::string_view data) {
  BCRYPT_ALG_HANDLE provider = nullptr;
  // CNG returns an NTSTATUS, negative on failure, hence the tests against 0 here and below. HMAC
  // has to be chosen at this call: the key given to BCryptCreateHash counts only for a provider
  // opened with the HMAC flag.
  if (::BCryptOpenAlgorithmProvider(&provider, algorithm, nullptr, keyed ? BCRYPT_ALG_HANDLE_HMAC_FLAG : 0) < 0) {
    throw std::runtime_error("the system has no hash provider");
  }
  std::string out;
  BCRYPT_HASH_HANDLE state = nullptr;
  DWORD size = 0;
  ULONG written = 0;
  auto* secret = reinterpret_cast<PUCHAR>(const_cast<char*>(key.data()));
  // The chain stops at the first call that fails, which leaves `state` null for the clean-up
  // below. `size` receives the digest's length, 20 for SHA-1 and 32 for SHA-256.
  bool done = ::BCryptGetProperty(provider, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&size), sizeof size,
                                  &written, 0) >= 0 &&
              ::BCryptCreateHash(provider, &state, nullptr, 0, keyed ? secret : nullptr,
                                 keyed ? static_cast<ULONG>(key.size()) : 0, 0) >= 0;
  // BCryptHashData takes a 32-bit length, so longer input goes in pieces: 5 GiB is one of
  // 4294967295 bytes and one of 1073741825. Empty data skips the loop and still gets a digest.
  for (std::size_t at = 0; done && at < data.size();) {
    const ULONG n = static_cast<ULONG>(std::min<std::size_t>(data.size() - at, std::numeric_limits<ULONG>::max()));
    done = ::BCryptHashData(state, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data() + at)), n, 0) >= 0;
    at += n;
  }
  if (done) {
    out.resize(size);
    done = ::BCryptFinishHash(state, reinterpret_cast<PUCHAR>(out.data()), size, 0) >= 0;
  }
  // The hash is destroyed before its provider is closed, and both before the throw, so a failed
  // call leaks no handle.
  if (state != nullptr) ::BCryptDestroyHash(state);
  ::BCryptCloseAlgorithmProvider(provider, 0);
  if (!done) throw std::runtime_error("the system's hash provider failed");
  return out;
}

}  // namespace

// The provider and hash of a SHA-1 given in parts; a failure is kept and thrown at Sum, as hash() throws.
struct SHA1Stream::state {
  BCRYPT_ALG_HANDLE provider = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  DWORD size = 0;
  // True while each call so far has succeeded; once false, Update does nothing and Sum throws.
  bool ok = false;
  ~state() {
    // Either handle can be null, as the constructor stops at the first call that fails.
    if (hash != nullptr) ::BCryptDestroyHash(hash);
    if (provider != nullptr) ::BCryptCloseAlgorithmProvider(provider, 0);
  }
};

SHA1Stream::SHA1Stream() : state_(std::make_unique<state>()) {
  state& s = *state_;
  ULONG written = 0;
  s.ok = ::BCryptOpenAlgorithmProvider(&s.provider, BCRYPT_SHA1_ALGORITHM, nullptr, 0) >= 0 &&
         ::BCryptGetProperty(s.provider, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&s.size), sizeof s.size,
                             &written, 0) >= 0 &&
         ::BCryptCreateHash(s.provider, &s.hash, nullptr, 0, nullptr, 0, 0) >= 0;
}

// Defaulted here because deleting through the unique_ptr needs the complete `state`, which the
// header only declares.
SHA1Stream::~SHA1Stream() = default;

void SHA1Stream::Update(std::string_view part) {
  state& s = *state_;
  for (std::size_t at = 0; s.ok && at < part.size();) {
    const ULONG n = static_cast<ULONG>(std::min<std::size_t>(part.size() - at, std::numeric_limits<ULONG>::max()));
    s.ok = ::BCryptHashData(s.hash, reinterpret_cast<PUCHAR>(const_cast<char*>(part.data() + at)), n, 0) >= 0;
    at += n;
  }
}

std::string SHA1Stream::Sum() {
  state& s = *state_;
  std::string out;
  if (s.ok) {
    out.resize(s.size);
    // Finishing closes the hash object to further data, which is why Sum is called once.
    s.ok = ::BCryptFinishHash(s.hash, reinterpret_cast<PUCHAR>(out.data()), s.size, 0) >= 0;
  }
  if (!s.ok) throw std::runtime_error("the system's hash provider failed");
  return out;
}

std::string SHA1(std::string_view data) { return hash(BCRYPT_SHA1_ALGORITHM, false, {}, data); }
std::string SHA256(std::string_view data) { return hash(BCRYPT_SHA256_ALGORITHM, false, {}, data); }
std::string HMACSHA256(std::string_view key, std::string_view data) {
  // The key goes in at any length: CNG itself hashes or pads it to the block.
  return hash(BCRYPT_SHA256_ALGORITHM, true, key, data);
}

}  // namespace encoding
