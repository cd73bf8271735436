// A dynamic value for message placeholders, printf-style arguments and help templates.
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace text {

class Value;
using List = std::vector<Value>;
using Map = std::map<std::string, Value, std::less<>>;  // keys in byte order, as Go prints maps

class Value {
 public:
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"  // Kind::List and Kind::Map name the kinds of text::List and text::Map
  enum class Kind { Nil, Bool, Int, Uint, Float, String, List, Map };
#pragma GCC diagnostic pop

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  template <std::signed_integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
  Value(I i) : v_(static_cast<int64_t>(i)) {}
  template <std::unsigned_integral U>
    requires(!std::same_as<U, bool>)
  Value(U u) : v_(static_cast<uint64_t>(u)) {}
  Value(double d) : v_(d) {}
  Value(float f) : v_(static_cast<double>(f)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(List l) : v_(std::make_shared<const List>(std::move(l))) {}
  Value(Map m) : v_(std::make_shared<const Map>(std::move(m))) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool IsNil() const { return kind() == Kind::Nil; }

  bool AsBool() const { return std::get<bool>(v_); }
  int64_t AsInt() const { return std::get<int64_t>(v_); }
  uint64_t AsUint() const { return std::get<uint64_t>(v_); }
  double AsFloat() const { return std::get<double>(v_); }
  const std::string& AsString() const { return std::get<std::string>(v_); }
  const List& AsList() const { return *std::get<std::shared_ptr<const List>>(v_); }
  const Map& AsMap() const { return *std::get<std::shared_ptr<const Map>>(v_); }

  /// The map entry of that name, or nullptr (also when this is not a map).
  const Value* Find(std::string_view name) const;
  /// Go's template truth: false, 0, "", nil and empty lists and maps are false.
  bool Truthy() const;
  /// Go's type name of the value, for "%T": string, bool, int, uint, float64, []interface {}, map[string]interface {}, <nil>.
  std::string TypeName() const;
  /// The value as Go's "%v" prints it: [a b], map[k:v], <nil>, 1.5, 1e+21.
  std::string String() const;

 private:
  std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, std::shared_ptr<const List>,
               std::shared_ptr<const Map>>
      v_;
};

}  // namespace text
