// Parsing and printing of cloud resource names, and their JSON form.
#include "crn/crn.hpp"

#include <array>

#include "common/text/strings.hpp"
#include "crn/json.hpp"

namespace crn {
namespace {

// Converts cloud resource names to text and back, and carries them through JSON as one string.
// Parse cuts a text at its colons into ten segments, and CRN::String joins the fields in the same
// order. The seventh segment, the scope, is cut once more at a slash into ScopeType and Scope. The
// JSON codec at the end goes through these two functions, so both forms follow the same rules.
constexpr std::size_t kSegments = 10;

}  // namespace

// Built on the first call and shared from then on, so it can be used even while other static
// objects are being set up.
const errs::Error& ErrMalformedCRN() {
  static const errs::Error kErr = errs::New("malformed CRN");
  return kErr;
}

const errs::Error& ErrMalformedScope() {
  static const errs::Error kErr = errs::New("malformed scope in CRN");
  return kErr;
}

std::string CRN::ScopeSegment() const {
  // Type "a" with scope "123" gives "a/123". Without a type, Parse reads back only "global" or an
  // empty scope.
  if (ScopeType.empty()) return Scope;
  return ScopeType + "/" + Scope;
}

std::string CRN::String() const {
  // Without this the zero CRN would print as nine colons, which Parse refuses because the first
  // segment is not "crn".
  if (*this == CRN{}) return "";
  std::string out;
  for (const std::string* part : {&Scheme, &Version, &CName, &CType, &ServiceName, &Region}) {
    out += *part;
    out += ':';
  }
  out += ScopeSegment();
  for (const std::string* part : {&ServiceInstance, &ResourceType, &Resource}) {
    out += ':';
    out += *part;
  }
  return out;
}

CRN New(std::string cloudName, std::string cloudType) {
  CRN c;
  c.Scheme = "crn";
  c.Version = "v1";
  c.CName = std::move(cloudName);
  c.CType = std::move(cloudType);
  return c;
}

errs::Result<CRN> Parse(std::string_view text) {
  if (text.empty()) return CRN{};
  // The segments between the colons, without a list of them: a listing parses two CRNs per record.
  std::array<std::string_view, kSegments> parts;
  std::size_t count = 0;
  for (std::size_t from = 0;;) {
    // Tested before the store below, so an eleventh segment fails instead of writing past the
    // array.
    if (count == kSegments) return errs::Fail(ErrMalformedCRN());
    const std::size_t colon = text.find(':', from);
    parts[count++] = text.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from);
    if (colon == std::string_view::npos) break;
    from = colon + 1;
  }
  if (count != kSegments || parts[0] != "crn") return errs::Fail(ErrMalformedCRN());

  CRN c;
  c.Scheme = parts[0];
  c.Version = parts[1];
  c.CName = parts[2];
  c.CType = parts[3];
  c.ServiceName = parts[4];
  c.Region = parts[5];
  c.ServiceInstance = parts[7];
  c.ResourceType = parts[8];
  c.Resource = parts[9];

  std::string_view scope = parts[6];
  if (scope == "global") {
    c.Scope = scope;
  } else if (!scope.empty()) {
    // Exactly one slash: the scope type before it, the scope after it.
    const std::size_t slash = scope.find('/');
    // "a/123" passes; "a" and "a/b/c" fail.
    if (slash == std::string_view::npos || scope.find('/', slash + 1) != std::string_view::npos) {
      return errs::Fail(ErrMalformedScope());
    }
    c.ScopeType = scope.substr(0, slash);
    c.Scope = scope.substr(slash + 1);
  }
  return c;
}

}  // namespace crn

void jsonrec::Codec<crn::CRN>::Encode(const crn::CRN& value, Json& out) { out = value.String(); }

errs::Result<> jsonrec::Codec<crn::CRN>::Decode(const Json& in, crn::CRN& value) {
  if (!in.is_string()) return errs::Fail(errs::Make<UnmarshalTypeError>(detail::KindName(in), "string"));
  auto parsed = crn::Parse(in.get_ref<const std::string&>());
  if (!parsed) {
    value = crn::CRN{};
    return std::unexpected(parsed.error());
  }
  value = std::move(*parsed);
  return {};
}

errs::Result<> jsonrec::Codec<crn::CRN>::DecodeText(std::string_view text, crn::CRN& value) {
  const auto plain = jsonrec::PlainString(text);
  if (!plain) {
    auto parsed = jsonrec::Parse(text);
    // Text that is not JSON leaves the value as it was, unlike a JSON string that is no CRN, which
    // resets it.
    if (!parsed) return std::unexpected(parsed.error());
    // Caught here because Decode takes strings only and would refuse null.
    if (parsed->is_null()) return DecodeNull(value);
    return Decode(*parsed, value);
  }
  auto crnValue = crn::Parse(*plain);
  if (!crnValue) {
    value = crn::CRN{};
    return std::unexpected(crnValue.error());
  }
  value = std::move(*crnValue);
  return {};
}

errs::Result<> jsonrec::Codec<crn::CRN>::DecodeNull(crn::CRN& value) {
  value = crn::CRN{};
  return {};
}
