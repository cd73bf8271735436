// Fuzz harness: arbitrary bytes as a stored access token and as the claims it carries. Reading never fails: a
// token whose claim segment does not decode gives the zero record; claims written back into a token read to
// the same record; claims nested past the reader's depth limit give the zero record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/encoding/encoding.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/codec_impl.hpp"
#include "configuration/core_config/json_codecs.hpp"
#include "configuration/core_config/token_info.hpp"

namespace {

// A token carrying `claims` as its middle segment, unpadded URL-safe base64 as token services write it.
std::string tokenOf(std::string_view claims) {
  return "bearer eyJhbGciOiJIUzI1NiJ9." + encoding::Base64RawURLEncode(claims) + ".c2ln";
}

template <class Info>
void check(std::string_view input) {
  // The bytes as the whole token, and as the claims of a well-formed token.
  const Info fromToken = [&] {
    if constexpr (std::is_same_v<Info, core_config::IAMTokenInfo>) return core_config::NewIAMTokenInfo(input);
    else return core_config::NewUAATokenInfo(input);
  }();
  const std::string token = tokenOf(input);
  const Info fromClaims = [&] {
    if constexpr (std::is_same_v<Info, core_config::IAMTokenInfo>) return core_config::NewIAMTokenInfo(token);
    else return core_config::NewUAATokenInfo(token);
  }();
  Info direct;
  if (!jsonrec::Unmarshal(input, direct)) direct = Info{};
  if (jsonrec::Marshal(fromClaims) != jsonrec::Marshal(direct)) std::abort();

  for (const Info& info : {fromToken, fromClaims}) {
    const std::string claims = jsonrec::Marshal(info);
    const Info back = [&] {
      if constexpr (std::is_same_v<Info, core_config::IAMTokenInfo>) return core_config::NewIAMTokenInfo(tokenOf(claims));
      else return core_config::NewUAATokenInfo(tokenOf(claims));
    }();
    if (!(back == info)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  check<core_config::IAMTokenInfo>(input);
  check<core_config::UAATokenInfo>(input);

  // Past the depth limit nothing is read (once a run, with its first input: a document that deep takes long to
  // read).
  static bool deepChecked = false;
  if (!deepChecked) {
    deepChecked = true;
    std::string deep = R"({"email":"e@x","account":)" + std::string(jsonrec::kMaxParseDepth, '[') + std::string(input) +
                       std::string(jsonrec::kMaxParseDepth, ']') + "}";
    if (!(core_config::NewIAMTokenInfo(tokenOf(deep)) == core_config::IAMTokenInfo{})) std::abort();
    if (!(core_config::NewUAATokenInfo(tokenOf(deep)) == core_config::UAATokenInfo{})) std::abort();
  }
  return 0;
}
