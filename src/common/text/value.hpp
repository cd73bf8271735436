// A dynamic value for message placeholders, printf-style arguments and help templates.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace text {

class Value;
using List = std::vector<Value>;
using Map = std::map<std::string, Value, std::less<>>;  // keys in byte order, the order "%v" prints them in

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

  /// A value made by `make` when it is first looked at (once, also across threads), for parts of a
  /// large value that a template may never reach. Its kind is the kind of what `make` returns.
  static Value Deferred(std::function<Value()> make);

  Kind kind() const { return static_cast<Kind>(resolved().v_.index()); }
  bool IsNil() const { return kind() == Kind::Nil; }

  bool AsBool() const { return std::get<bool>(resolved().v_); }
  int64_t AsInt() const { return std::get<int64_t>(resolved().v_); }
  uint64_t AsUint() const { return std::get<uint64_t>(resolved().v_); }
  double AsFloat() const { return std::get<double>(resolved().v_); }
  const std::string& AsString() const { return std::get<std::string>(resolved().v_); }
  const List& AsList() const { return *std::get<std::shared_ptr<const List>>(resolved().v_); }
  const Map& AsMap() const { return *std::get<std::shared_ptr<const Map>>(resolved().v_); }

  /// The map entry of that name, or nullptr (also when this is not a map).
  const Value* Find(std::string_view name) const;
  /// Template truth: false, 0, "", nil and empty lists and maps are false, everything else true.
  bool Truthy() const;
  /// The type name of the value, for "%T": string, bool, int, uint, float64, []interface {}, map[string]interface {}, <nil>.
  std::string TypeName() const;
  /// The value as "%v" prints it: [a b], map[k:v], <nil>, 1.5, 1e+21.
  std::string String() const;

 private:
  struct Lazy;
  /// This value, or the made value of a deferred one (never itself deferred).
  const Value& resolved() const {
    return v_.index() == kDeferredIndex ? force() : *this;
  }
  const Value& force() const;

  // The alternatives in the order of Kind, then the deferred cell.
  static constexpr size_t kDeferredIndex = 8;
  std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, std::shared_ptr<const List>,
               std::shared_ptr<const Map>, std::shared_ptr<Lazy>>
      v_;
};

}  // namespace text
