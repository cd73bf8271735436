// Fuzz harness: arbitrary bytes as a stored access token and as the claims it carries. Reading never fails: a
// token whose claim segment does not decode gives the zero record; the claims of a well-formed token read as a
// plain reader of their JSON value reads them (each member into the field of its name, in any letter case; a
// null leaves the field; a member of another type gives the zero record); claims written back into a token
// read to the same record; a token of fewer than three segments gives the zero record, whatever its second
// segment holds; claims nested past the reader's depth limit give the zero record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "common/encoding/encoding.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/codec_impl.hpp"
#include "configuration/core_config/json_codecs.hpp"
#include "configuration/core_config/token_info.hpp"

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// Reads the members of `object` into the fields `into` names (text fields; `other` takes any other name and
// says whether it reads); false on a member of the wrong type, nullopt when two members name one field (which
// of them wins is the decoder's order, left out here).
template <class Other>
std::optional<bool> readMembers(const jsonrec::Json& object, const std::map<std::string, std::string*>& into, Other&& other) {
  if (object.is_null()) return true;
  if (!object.is_object()) return false;
  std::set<std::string> seen;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string key = lower(it.key());
    if (!seen.insert(key).second) return std::nullopt;
    const auto field = into.find(key);
    if (field == into.end()) {
      const std::optional<bool> read = other(key, it.value());
      if (read != true) return read;
      continue;
    }
    if (it.value().is_null()) continue;
    if (!it.value().is_string()) return false;
    *field->second = it.value().get<std::string>();
  }
  return true;
}

// The records the claims read to, by the plain reader; nullopt where it leaves them open.
std::optional<core_config::UAATokenInfo> plainUAA(const errs::Result<jsonrec::Json>& claims) {
  if (!claims) return core_config::UAATokenInfo{};
  core_config::UAATokenInfo info;
  const auto read = readMembers(*claims, {{"user_name", &info.Username}, {"email", &info.Email}, {"user_id", &info.UserGUID}},
                                [](const std::string&, const jsonrec::Json&) { return std::optional<bool>(true); });
  if (!read) return std::nullopt;
  return *read ? info : core_config::UAATokenInfo{};
}

std::optional<core_config::IAMTokenInfo> plainIAM(const errs::Result<jsonrec::Json>& claims) {
  if (!claims) return core_config::IAMTokenInfo{};
  core_config::IAMTokenInfo info;
  const std::map<std::string, std::string*> texts = {
      {"iam_id", &info.IAMID},         {"id", &info.ID},           {"realmid", &info.RealmID},
      {"identifier", &info.Identifier}, {"given_name", &info.Firstname}, {"family_name", &info.Lastname},
      {"name", &info.Fullname},        {"email", &info.UserEmail}, {"sub", &info.Subject},
      {"sub_type", &info.SubjectType}, {"iss", &info.Issuer},      {"grant_type", &info.GrantType},
      {"scope", &info.Scope}};
  const auto read = readMembers(*claims, texts, [&](const std::string& key, const jsonrec::Json& value) -> std::optional<bool> {
    if (key == "account") {
      return readMembers(value, {{"bss", &info.Accounts.AccountID}, {"orvid", &info.Accounts.OrvidAccountID}},
                         [](const std::string&, const jsonrec::Json&) { return std::optional<bool>(true); });
    }
    if (key != "exp" || value.is_null()) return true;
    if (!value.is_number_integer() || (value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX)) return false;
    info.Expiray = core_config::jsonTime(std::chrono::sys_seconds(std::chrono::seconds(value.get<std::int64_t>())));
    return true;
  });
  if (!read) return std::nullopt;
  return *read ? info : core_config::IAMTokenInfo{};
}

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
  const auto value = jsonrec::Parse(input);
  const std::optional<Info> plain = [&] {
    if constexpr (std::is_same_v<Info, core_config::IAMTokenInfo>) return plainIAM(value);
    else return plainUAA(value);
  }();
  if (plain && !(fromClaims == *plain)) std::abort();
  // A token of fewer than three segments carries no claims, and a fourth segment changes nothing.
  const std::string claimsSegment = encoding::Base64RawURLEncode(input);
  for (const std::string& short_ : {"bearer eyJhbGciOiJIUzI1NiJ9." + claimsSegment, "bearer " + claimsSegment + ".c2ln",
                                    claimsSegment}) {
    const Info read = [&] {
      if constexpr (std::is_same_v<Info, core_config::IAMTokenInfo>) return core_config::NewIAMTokenInfo(short_);
      else return core_config::NewUAATokenInfo(short_);
    }();
    if (!(read == Info{})) std::abort();
  }
  const Info fourSegments = [&] {
    if constexpr (std::is_same_v<Info, core_config::IAMTokenInfo>) return core_config::NewIAMTokenInfo(token + ".x");
    else return core_config::NewUAATokenInfo(token + ".x");
  }();
  if (!(fourSegments == fromClaims)) std::abort();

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
