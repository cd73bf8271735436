// The wire value of the infrastructure API: what records, arguments and replies become between
// the typed world and the JSON and XML-RPC texts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "infra/datatypes/time.hpp"

namespace datatypes {

using Bytes = std::vector<std::uint8_t>;

class Value;
using Array = std::vector<Value>;
/// Members by name; JSON writes them in ascending name order, XML-RPC in no particular order.
using Members = std::map<std::string, Value, std::less<>>;

/// A dynamic value. A struct remembers whether it was made from a record: XML-RPC leaves out the
/// null, empty-array and empty-record members of a record, but writes every entry of a table.
class Value {
 public:
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
  enum class Kind { Null, Bool, Int, Uint, Double, String, Time, Bytes, Array, Struct };
#pragma GCC diagnostic pop

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(std::int64_t i) : v_(i) {}
  Value(std::uint64_t u) : v_(u) {}
  Value(int i) : v_(static_cast<std::int64_t>(i)) {}
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(datatypes::Time t) : v_(t) {}
  Value(datatypes::Bytes b) : v_(std::move(b)) {}
  Value(datatypes::Array a) : v_(std::move(a)) {}

  /// A struct made from a record (see the class comment).
  static Value Record(Members members = {});
  /// A struct made from a table (headers, masks, filter documents).
  static Value Table(Members members = {});
  /// A list argument left out: null in JSON, an empty array in XML-RPC.
  static Value MissingList() {
    Value v;
    v.missingList_ = true;
    return v;
  }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool IsNull() const { return kind() == Kind::Null; }
  bool IsRecord() const { return kind() == Kind::Struct && record_; }
  bool IsMissingList() const { return kind() == Kind::Null && missingList_; }

  bool AsBool() const { return std::get<bool>(v_); }
  std::int64_t AsInt() const { return std::get<std::int64_t>(v_); }
  std::uint64_t AsUint() const { return std::get<std::uint64_t>(v_); }
  double AsDouble() const { return std::get<double>(v_); }
  const std::string& AsString() const { return std::get<std::string>(v_); }
  const datatypes::Time& AsTime() const { return std::get<datatypes::Time>(v_); }
  const datatypes::Bytes& AsBytes() const { return std::get<datatypes::Bytes>(v_); }
  const datatypes::Array& AsArray() const { return std::get<datatypes::Array>(v_); }
  datatypes::Array& AsArray() { return std::get<datatypes::Array>(v_); }
  const Members& AsStruct() const { return std::get<Members>(v_); }
  Members& AsStruct() { return std::get<Members>(v_); }

  /// The struct member of that name, or nullptr (also when this is not a struct).
  const Value* Find(std::string_view name) const;

  /// An argument that carries a password or a one-time code: masked in the debug log.
  bool Secret() const { return secret_; }
  Value& MarkSecret() {
    secret_ = true;
    return *this;
  }

  /// "string", "number", "bool", "array", "object", "null", "time" or "bytes", for messages.
  std::string_view KindName() const;

  friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_ && a.record_ == b.record_; }

 private:
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, datatypes::Time,
               datatypes::Bytes, datatypes::Array, Members>
      v_;
  bool record_ = false;
  bool secret_ = false;
  bool missingList_ = false;
};

}  // namespace datatypes
