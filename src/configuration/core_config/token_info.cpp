// Decoding of the claim segment of stored access tokens.
#include "configuration/core_config/token_info.hpp"

#include <optional>
#include <vector>

#include "common/encoding/encoding.hpp"
#include "configuration/core_config/json_codecs.hpp"

namespace core_config {

namespace detail {

errs::Result<int64_t> DecodeInt64(const jsonrec::Json& in, std::string_view goType) {
  if (in.is_number_integer()) {
    if (in.is_number_unsigned() && in.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
      return errs::Fail(errs::Make<jsonrec::UnmarshalTypeError>(jsonrec::detail::NumberText(in), std::string(goType)));
    }
    return in.get<int64_t>();
  }
  std::string value = in.is_number() ? jsonrec::detail::NumberText(in) : jsonrec::detail::KindName(in);
  return errs::Fail(errs::Make<jsonrec::UnmarshalTypeError>(std::move(value), std::string(goType)));
}

}  // namespace detail

namespace {

// Puts back the "=" padding that token encoders leave out.
std::string restorePadding(std::string_view segment) {
  std::string padded(segment);
  switch (padded.size() % 4) {
    case 2:
      padded += "==";
      break;
    case 3:
      padded += "=";
      break;
    default:
      break;
  }
  return padded;
}

// Tokens use the URL-safe alphabet; either alphabet is accepted.
errs::Result<std::string> base64Decode(std::string_view segment) {
  return encoding::Base64DecodeAny(restorePadding(segment));
}

// The bytes of the claim segment; none (and no error) when the token has fewer than three segments.
errs::Result<std::optional<std::string>> decodeAccessToken(std::string_view token) {
  std::vector<std::string_view> segments;
  for (size_t start = 0;;) {
    size_t dot = token.find('.', start);
    segments.push_back(token.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (segments.size() < 3) return std::optional<std::string>();
  auto bytes = base64Decode(segments[1]);
  if (!bytes) return errs::Fail(bytes.error());
  return std::optional<std::string>(std::move(*bytes));
}

template <class Info>
Info decodeClaims(std::string_view token) {
  auto claims = decodeAccessToken(token);
  if (!claims || !claims->has_value()) return Info{};
  Info info;
  if (!jsonrec::Unmarshal(**claims, info)) return Info{};
  return info;
}

}  // namespace

IAMTokenInfo NewIAMTokenInfo(std::string_view token) { return decodeClaims<IAMTokenInfo>(token); }
UAATokenInfo NewUAATokenInfo(std::string_view token) { return decodeClaims<UAATokenInfo>(token); }

}  // namespace core_config
