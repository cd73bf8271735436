// text::Value lookups, template truth, type names and the "%v" text.
#include "common/text/value.hpp"

#include <charconv>
#include <mutex>

#include "common/text/strconv.hpp"

namespace text {
namespace {

template <class N>
void appendNumber(std::string& out, N n) {
  // Large enough for any 64-bit integer: the longest, "-9223372036854775808", has 20 characters,
  // so the error code needs no check.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, res.ptr);
}

// Appends to one shared buffer and recurses into lists and maps. Nested strings are not quoted, so
// a list of 1 and "a b" prints as [1 a b].
void appendValue(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Nil: out += "<nil>"; return;
    case Value::Kind::Bool: out += v.AsBool() ? "true" : "false"; return;
    case Value::Kind::Int: appendNumber(out, v.AsInt()); return;
    case Value::Kind::Uint: appendNumber(out, v.AsUint()); return;
    case Value::Kind::Float: out += FormatFloat(v.AsFloat(), 'g', -1); return;
    case Value::Kind::String: out += v.AsString(); return;
    case Value::Kind::List: {
      out += '[';
      bool first = true;
      for (const Value& e : v.AsList()) {
        if (!first) out += ' ';
        first = false;
        appendValue(out, e);
      }
      out += ']';
      return;
    }
    case Value::Kind::Map: {
      out += "map[";
      bool first = true;
      for (const auto& [k, e] : v.AsMap()) {
        if (!first) out += ' ';
        first = false;
        out += k;
        out += ':';
        appendValue(out, e);
      }
      out += ']';
      return;
    }
  }
}

}  // namespace

// Copies of a deferred Value share this cell through their shared_ptr, so make runs once for all
// of them.
struct Value::Lazy {
  std::function<Value()> make;
  std::once_flag once;
  Value made;
};

Value Value::Deferred(std::function<Value()> make) {
  Value v;
  auto cell = std::make_shared<Lazy>();
  cell->make = std::move(make);
  v.v_ = std::move(cell);
  return v;
}

const Value& Value::force() const {
  Lazy& cell = *std::get<std::shared_ptr<Lazy>>(v_);
  // If make throws, the flag stays unset and make is kept, so the next look tries again. make must
  // not look at the deferred value it is making, since that would enter call_once on the same
  // flag.
  std::call_once(cell.once, [&cell] {
    Value made = cell.make();
    // Frees whatever the function captured, which is no longer needed.
    cell.make = nullptr;
    cell.made = made.resolved();  // a deferred value that makes another deferred one is flattened
  });
  return cell.made;
}

// A key that holds nil gives a pointer to a nil Value, so it differs from a missing key. The
// pointer lives as long as some Value shares the map.
const Value* Value::Find(std::string_view name) const {
  if (kind() != Kind::Map) return nullptr;
  const Map& m = AsMap();
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

// NaN is true, as it compares unequal to 0; -0.0 is false. Asking makes a deferred value.
bool Value::Truthy() const {
  switch (kind()) {
    case Kind::Nil: return false;
    case Kind::Bool: return AsBool();
    case Kind::Int: return AsInt() != 0;
    case Kind::Uint: return AsUint() != 0;
    case Kind::Float: return AsFloat() != 0;
    case Kind::String: return !AsString().empty();
    case Kind::List: return !AsList().empty();
    case Kind::Map: return !AsMap().empty();
  }
  return false;
}

std::string Value::TypeName() const {
  switch (kind()) {
    case Kind::Nil: return "<nil>";
    case Kind::Bool: return "bool";
    case Kind::Int: return "int";
    case Kind::Uint: return "uint";
    case Kind::Float: return "float64";
    case Kind::String: return "string";
    case Kind::List: return "[]interface {}";
    case Kind::Map: return "map[string]interface {}";
  }
  return "<nil>";
}

std::string Value::String() const {
  // Saves the pass through appendValue; the text is the same.
  if (kind() == Kind::String) return AsString();
  std::string out;
  appendValue(out, *this);
  return out;
}

}  // namespace text
