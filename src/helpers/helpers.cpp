// Version comparison by semantic-version precedence, file checksums and the platform name.
#include "helpers/helpers.hpp"

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/encoding/encoding.hpp"
#include "common/file_helpers/file_helpers.hpp"
#include "common/platform/platform.hpp"
#include "common/text/strings.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"
#include "veltric/env.hpp"

namespace helpers {

// Ranks version texts by semantic-version precedence, computes and checks SHA-1 digests of files,
// names the platform and refuses insecure download addresses. A version given by a caller is
// trimmed and padded by normalizeVersion, read by parse and ranked by precedence, which looks at
// pre-release identifiers only when the three numbers are equal. CompareVersion answers an
// unparsable text with a fixed result, while IsMinCLIVersion reads it as 0.0.0.
CommandFactory::~CommandFactory() = default;

namespace {

struct semver {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  // Empty for a release. Build metadata has no field, so it never affects the order.
  std::vector<std::string> pre;
};

bool isNumeric(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool isIdentifier(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    if (!ok) return false;
  }
  return true;
}

// A whole number without leading zeros.
std::optional<uint64_t> number(std::string_view s) {
  // "0" passes and "01" does not.
  if (!isNumeric(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Digits that do not fit in 64 bits are refused here, not wrapped around.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<semver> parse(std::string_view text) {
  semver v;
  // The build part goes first because it may contain dashes: in "1.0.0+a-b" the dash must not
  // start a pre-release.
  if (size_t plus = text.find('+'); plus != std::string_view::npos) {
    for (auto id : text::Split(text.substr(plus + 1), '.')) {
      if (!isIdentifier(id)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  if (size_t dash = text.find('-'); dash != std::string_view::npos) {
    for (auto id : text::Split(text.substr(dash + 1), '.')) {
      // "1.0.0-01" is refused but "1.0.0-0a" passes. Since every all-digit identifier kept here
      // also passes number(), comparePre can dereference its result without a check.
      if (!isIdentifier(id) || (isNumeric(id) && !number(id))) return std::nullopt;
      v.pre.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  auto core = text::Split(text, '.');
  if (core.size() != 3) return std::nullopt;
  auto major = number(core[0]);
  auto minor = number(core[1]);
  auto patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

std::string normalizeVersion(std::string_view version) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!version.empty() && isSpace(version.front())) version.remove_prefix(1);
  while (!version.empty() && isSpace(version.back())) version.remove_suffix(1);
  if (version.empty()) return "0.0.0";
  std::string out(version);
  // "2" has one part and becomes "2.0.0"; a text with three or more parts is left alone.
  for (size_t parts = text::Split(version, '.').size(); parts < 3; ++parts) out += ".0";
  return out;
}

int compare(uint64_t a, uint64_t b) { return a == b ? 0 : (a < b ? -1 : 1); }

int comparePre(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // A release ranks above its own pre-releases: 1.0.0 is greater than 1.0.0-rc.1.
  if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? 1 : -1);
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    bool an = isNumeric(a[i]);
    bool bn = isNumeric(b[i]);
    int c = 0;
    if (an && bn) {
      // Compared by value, so rc.2 comes before rc.11; as text it would come after.
      c = compare(*number(a[i]), *number(b[i]));
    } else if (an != bn) {
      // A numeric identifier ranks below one with letters: 1.0.0-1 is less than 1.0.0-alpha.
      c = an ? -1 : 1;
    } else {
      c = a[i] == b[i] ? 0 : (a[i] < b[i] ? -1 : 1);
    }
    if (c != 0) return c;
  }
  // With all shared identifiers equal, the longer list wins: alpha is less than alpha.1.
  return compare(a.size(), b.size());
}

int precedence(const semver& a, const semver& b) {
  // A zero result counts as false, so equal parts fall through to the next one.
  if (int c = compare(a.major, b.major)) return c;
  if (int c = compare(a.minor, b.minor)) return c;
  if (int c = compare(a.patch, b.patch)) return c;
  return comparePre(a.pre, b.pre);
}

}  // namespace

int CompareVersion(std::string_view a, std::string_view b) {
  auto left = parse(normalizeVersion(a));
  // The left side is tested first, so two unparsable texts give -1 in either order.
  if (!left) return -1;
  auto right = parse(normalizeVersion(b));
  if (!right) return 1;
  return precedence(*left, *right);
}

bool IsMinCLIVersion(std::string_view minimum) {
  // A client version that does not parse counts as 0.0.0 and so fails any minimum above that.
  const semver client = parse(veltric::kClientVersion).value_or(semver{});
  // Padded as CompareVersion pads: "1.0" is 1.0.0, not an unparsable text that counts as met.
  const semver wanted = parse(normalizeVersion(minimum)).value_or(semver{});
  return precedence(client, wanted) >= 0;
}

errs::Result<std::string> CalculateFileSha1(const std::string& path) {
  // A program's file: a regular file of any size, never a device or a named pipe, read in blocks.
  encoding::SHA1Stream digest;
  auto read = file_helpers::ReadUserFileBlocks(
      path,
      [&digest](std::string_view block) -> errs::Result<> {
        // The digest builds up block by block, so the whole file is never held here.
        digest.Update(block);
        return {};
      },
      std::numeric_limits<std::size_t>::max());
  if (!read) return errs::Fail(read.error());
  return digest.Sum();
}

bool CheckSha1(const std::string& path, std::string_view expected) {
  auto digest = CalculateFileSha1(path);
  // The digest is raw bytes, hence the conversion; a failed read stops before it is dereferenced.
  return digest && encoding::HexEncode(*digest) == expected;
}

std::string DeterminePlatform() { return std::string(platform::PlatformName()); }

errs::Result<> RequireSecureAddress(std::string_view address) {
  auto parsed = net::url::Parse(address);
  // An address that does not parse gets the same refusal as an insecure one.
  if (parsed && net::url::IsSecureOrLoopback(*parsed)) return {};
  return errs::Fail(i18n::T("Refusing the address '{{.URL}}': downloads that are run are only fetched over https.",
                            text::Map{{"URL", std::string(address)}}));
}

}  // namespace helpers
