// Byte encodings and digests: base64 (standard and URL alphabets, padded and raw), hex, SHA-1, SHA-256, HMAC.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace encoding {

/// A byte that does not belong in base64 text: "illegal base64 data at input byte N".
class CorruptInputError : public errs::ErrorBase {
 public:
  explicit CorruptInputError(std::size_t offset) : offset_(offset) {}
  std::string Error() const override;
  std::size_t Offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// Standard ("+", "/") and URL-safe ("-", "_") alphabets; the Raw forms have no "=" padding.
std::string Base64StdEncode(std::string_view data);
std::string Base64URLEncode(std::string_view data);
std::string Base64RawStdEncode(std::string_view data);
std::string Base64RawURLEncode(std::string_view data);

// Decoding skips "\r" and "\n" anywhere; the padded forms require the padding; an error names
// the offset of the first bad byte ("illegal base64 data at input byte 4").
errs::Result<std::string> Base64StdDecode(std::string_view text);
errs::Result<std::string> Base64URLDecode(std::string_view text);
errs::Result<std::string> Base64RawStdDecode(std::string_view text);
errs::Result<std::string> Base64RawURLDecode(std::string_view text);
/// Either alphabet (even mixed), with or without trailing "=" padding: for token segments.
errs::Result<std::string> Base64DecodeAny(std::string_view text);

/// Lower-case hexadecimal of the bytes.
std::string HexEncode(std::string_view data);

/// Raw digests (20 and 32 bytes).
std::string SHA1(std::string_view data);
std::string SHA256(std::string_view data);
/// SHA-1 of bytes given in parts, one after the other, none of them kept: the digest of the parts joined.
class SHA1Stream {
 public:
  SHA1Stream();
  ~SHA1Stream();
  SHA1Stream(const SHA1Stream&) = delete;
  SHA1Stream& operator=(const SHA1Stream&) = delete;
  void Update(std::string_view part);
  /// The raw digest (20 bytes) of every part given; call it once, after the last part.
  std::string Sum();

 private:
  struct state;
  std::unique_ptr<state> state_;
};
/// Lower-case hexadecimal SHA-1.
std::string SHA1Hex(std::string_view data);
/// HMAC-SHA256 of data under key: 32 raw bytes.
std::string HMACSHA256(std::string_view key, std::string_view data);

}  // namespace encoding
