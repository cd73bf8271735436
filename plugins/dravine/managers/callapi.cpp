// Raw API calls.
#include "plugins/dravine/managers/callapi.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "infra/datatypes/json.hpp"
#include "infra/datatypes/records/forward.hpp"
#include "infra/datatypes/result.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace managers {
namespace {

// JSON numbers travel as floating-point numbers, objects as tables.
datatypes::Value asArgument(const datatypes::Value& value) {
  using Kind = datatypes::Value::Kind;
  switch (value.kind()) {
    case Kind::Int:
      return datatypes::Value(static_cast<double>(value.AsInt()));
    case Kind::Uint:
      return datatypes::Value(static_cast<double>(value.AsUint()));
    case Kind::Array: {
      datatypes::Array items;
      for (const auto& item : value.AsArray()) items.push_back(asArgument(item));
      return datatypes::Value(std::move(items));
    }
    case Kind::Struct: {
      datatypes::Members members;
      for (const auto& [name, member] : value.AsStruct()) members.emplace(name, asArgument(member));
      return datatypes::Value::Table(std::move(members));
    }
    default:
      return value;
  }
}

// Far beyond the decimal exponents of floating-point numbers, and far from overflowing.
constexpr long long kExponentLimit = 1'000'000'000;

// A decimal number as sign, significant digits (no leading or trailing zeros) and the power of ten
// that puts the decimal point in front of them: 120 and 1.2e2 are both {false, "12", 3}. Zero has no
// digits and counts as positive.
struct Decimal {
  bool negative = false;
  std::string digits;
  long long exponent = 0;
  bool operator==(const Decimal&) const = default;
};

// A JSON number's text as a Decimal; nothing when its exponent is beyond any floating-point number's.
std::optional<Decimal> decimalOf(std::string_view number) {
  Decimal out;
  std::size_t i = 0;
  if (i < number.size() && number[i] == '-') {
    out.negative = true;
    ++i;
  }
  long long point = 0;  // digits before the decimal point
  bool afterPoint = false;
  for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    if (number[i] == '.') {
      afterPoint = true;
      continue;
    }
    if (out.digits.empty() && number[i] == '0') {
      if (afterPoint) --point;  // a leading zero after the point moves it
      continue;
    }
    out.digits += number[i];
    if (!afterPoint) ++point;
  }
  long long exponent = 0;
  if (i < number.size()) {
    std::string_view text = number.substr(i + 1);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), exponent);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (exponent > kExponentLimit || exponent < -kExponentLimit) return std::nullopt;
  }
  while (!out.digits.empty() && out.digits.back() == '0') out.digits.pop_back();
  if (out.digits.empty()) return Decimal{};
  out.exponent = point + exponent;
  return out;
}

// Whether the number, sent as the floating-point number it is read as, is the very number written.
bool travelsExactly(std::string_view number) {
  double d = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), d);
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(d)) return false;
  char shortest[64];
  auto written = std::to_chars(shortest, shortest + sizeof shortest, d);
  if (written.ec != std::errc()) return false;
  const auto given = decimalOf(number);
  return given && given == decimalOf(std::string_view(shortest, static_cast<std::size_t>(written.ptr - shortest)));
}

// Whether every number of the JSON text travels exactly.
bool numbersTravelExactly(std::string_view json) {
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '"') {
      for (++i; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] == '\\') ++i;
      }
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) continue;
    const std::size_t start = i;
    while (i < json.size() && std::string_view("0123456789+-.eE").find(json[i]) != std::string_view::npos) ++i;
    if (!travelsExactly(json.substr(start, i - start))) return false;
    --i;
  }
  return true;
}

}  // namespace

CallAPIManager::~CallAPIManager() = default;

errs::Result<std::string> callAPIManager::CallAPI(const std::string& service, const std::string& method,
                                                  const dv::Options& options, const std::string& parameters) {
  std::vector<datatypes::Value> args;
  if (!parameters.empty()) {
    auto decoded = datatypes::DecodeJSON(parameters);
    if (!decoded || decoded->kind() != datatypes::Value::Kind::Array || !numbersTravelExactly(parameters)) {
      return errs::Fail(dravine::i18n::T("The parameters must be a JSON array, such as '[\"first\", 2]'."));
    }
    for (const auto& item : decoded->AsArray()) args.push_back(asArgument(item));
  }
  const std::string name = service.starts_with("Dravine") ? service : "Dravine_" + service;
  std::string reply;
  datatypes::Out out(reply);
  out.SecretMembers = datatypes::kSecretMemberNames;  // a raw reply may hold any record
  if (auto done = Session->DoRequest(name, method, args, options, out); !done) return std::unexpected(done.error());
  return reply;
}

std::shared_ptr<CallAPIManager> NewCallAPIManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<callAPIManager>();
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
