// The built-in template functions: not, len, index, eq, ne, lt, le, gt, ge, print, printf, println.
#include <string>

#include "common/text/format.hpp"
#include "common/text/template_node.hpp"

namespace text {
namespace {

using K = Value::Kind;

// Turns a function name into a Builtin, checks its argument count and computes its result.
// BuiltinArityError has to pass before CallBuiltin runs, because the latter reads its arguments by
// position. Ordering rests on two primitives, lt and eq: le combines them, and gt and ge negate le
// and lt. Signed and unsigned integers compare with each other by value, while any other mix of
// basic kinds is an error. Failures come back as errs::Result values and no state is kept between
// calls.
bool isBasic(K k) { return k == K::Bool || k == K::Int || k == K::Uint || k == K::Float || k == K::String; }

// True as soon as a equals one value of rest, trying them in order, so an error counts only if it
// comes before a match: for a = 3, the values 3, "x" give true, but "x", 3 fail.
errs::Result<bool> eq(const Value& a, std::span<const Value> rest) {
  if (rest.empty()) return errs::Fail("missing argument for comparison");
  K k1 = a.kind();
  for (const Value& b : rest) {
    K k2 = b.kind();
    // Stays false when just one side is nil, since the mixed-kind errors need two non-nil values.
    bool truth = false;
    if (k1 != k2) {
      if (k1 == K::Int && k2 == K::Uint) {
        // Testing the sign first keeps a negative int from wrapping in the cast: -1 would become
        // 18446744073709551615 and equal that uint.
        truth = a.AsInt() >= 0 && static_cast<uint64_t>(a.AsInt()) == b.AsUint();
      } else if (k1 == K::Uint && k2 == K::Int) {
        truth = b.AsInt() >= 0 && a.AsUint() == static_cast<uint64_t>(b.AsInt());
      } else if (!a.IsNil() && !b.IsNil()) {
        if (isBasic(k1) && isBasic(k2)) return errs::Fail("incompatible types for comparison");
        return errs::Fail("non-comparable types " + a.String() + ": " + a.TypeName() + ", " + b.TypeName() + ": " +
                          b.String());
      }
    } else {
      switch (k1) {
        case K::Nil: truth = true; break;
        case K::Bool: truth = a.AsBool() == b.AsBool(); break;
        case K::Int: truth = a.AsInt() == b.AsInt(); break;
        case K::Uint: truth = a.AsUint() == b.AsUint(); break;
        case K::Float: truth = a.AsFloat() == b.AsFloat(); break;
        case K::String: truth = a.AsString() == b.AsString(); break;
        case K::List:
        case K::Map: return errs::Fail("non-comparable type " + b.String() + ": " + b.TypeName());
      }
    }
    if (truth) return true;
  }
  return false;
}

// Bools pass the isBasic test but have no order here, so two of them fail in the default case.
errs::Result<bool> lt(const Value& a, const Value& b) {
  K k1 = a.kind();
  K k2 = b.kind();
  if (!isBasic(k1) || !isBasic(k2)) return errs::Fail("invalid type for comparison");
  if (k1 != k2) {
    if (k1 == K::Int && k2 == K::Uint) return a.AsInt() < 0 || static_cast<uint64_t>(a.AsInt()) < b.AsUint();
    if (k1 == K::Uint && k2 == K::Int) return b.AsInt() >= 0 && a.AsUint() < static_cast<uint64_t>(b.AsInt());
    return errs::Fail("incompatible types for comparison");
  }
  switch (k1) {
    case K::Int: return a.AsInt() < b.AsInt();
    case K::Uint: return a.AsUint() < b.AsUint();
    case K::Float: return a.AsFloat() < b.AsFloat();
    case K::String: return a.AsString() < b.AsString();
    default: return errs::Fail("invalid type for comparison");
  }
}

errs::Result<bool> le(const Value& a, const Value& b) {
  auto less = lt(a, b);
  // Returns early on an error as well as on a true lt, so eq runs only when equality still
  // decides.
  if (!less || *less) return less;
  return eq(a, std::span<const Value>(&b, 1));
}

// Applies the indexes left to right, each to the previous result: index m "a" 2 looks up "a" in m,
// then takes element 2 of what it found. With no indexes, item itself comes back.
errs::Result<Value> index(const Value& item, std::span<const Value> indexes) {
  if (item.IsNil()) return errs::Fail("index of untyped nil");
  Value cur = item;
  for (const Value& idx : indexes) {
    if (cur.IsNil()) return errs::Fail("index of nil pointer");
    Value next;
    switch (cur.kind()) {
      case K::List:
      case K::String: {
        int64_t x = 0;
        if (idx.kind() == K::Int) {
          x = idx.AsInt();
        } else if (idx.kind() == K::Uint) {
          // A uint above the int64 maximum turns negative here and is then rejected by the x < 0
          // test below.
          x = static_cast<int64_t>(idx.AsUint());
        } else if (idx.IsNil()) {
          return errs::Fail("cannot index slice/array with nil");
        } else {
          return errs::Fail("cannot index slice/array with type " + idx.TypeName());
        }
        size_t len = cur.kind() == K::List ? cur.AsList().size() : cur.AsString().size();
        if (x < 0 || static_cast<uint64_t>(x) >= len) return errs::Fail("index out of range: " + std::to_string(x));
        auto at = static_cast<size_t>(x);
        // A string is indexed by byte, not by character: the two-byte UTF-8 form of é yields 195
        // at index 0.
        next = cur.kind() == K::List ? cur.AsList()[at] : Value(static_cast<uint8_t>(cur.AsString()[at]));
        break;
      }
      case K::Map: {
        if (idx.IsNil()) return errs::Fail("value is nil; should be of type string");
        if (idx.kind() != K::String) return errs::Fail("value has type " + idx.TypeName() + "; should be string");
        // A missing key is not an error; next just keeps its default-constructed value.
        if (const Value* found = cur.Find(idx.AsString())) next = *found;
        break;
      }
      default: return errs::Fail("can't index item of type " + cur.TypeName());
    }
    cur = std::move(next);
  }
  return cur;
}

}  // namespace

Builtin BuiltinByName(std::string_view name) {
  static constexpr std::pair<std::string_view, Builtin> kBuiltins[] = {
      {"and", Builtin::And},     {"or", Builtin::Or},         {"not", Builtin::Not}, {"len", Builtin::Len},
      {"index", Builtin::Index}, {"eq", Builtin::Eq},         {"ne", Builtin::Ne},   {"lt", Builtin::Lt},
      {"le", Builtin::Le},       {"gt", Builtin::Gt},         {"ge", Builtin::Ge},   {"print", Builtin::Print},
      {"printf", Builtin::Printf}, {"println", Builtin::Println},
  };
  for (const auto& [n, b] : kBuiltins) {
    if (n == name) return b;
  }
  return Builtin::None;
}

// Returns a message when n breaks the rule for b, otherwise nullopt. Zero in exact or atLeast
// means that no such rule applies; print and println set neither, so they take any count, even
// none. For lt with 3 arguments the text ends in "want 2 got 3".
std::optional<std::string> BuiltinArityError(Builtin b, std::string_view name, size_t n) {
  size_t exact = 0;
  size_t atLeast = 0;
  switch (b) {
    case Builtin::Not:
    case Builtin::Len: exact = 1; break;
    case Builtin::Ne:
    case Builtin::Lt:
    case Builtin::Le:
    case Builtin::Gt:
    case Builtin::Ge: exact = 2; break;
    case Builtin::And:
    case Builtin::Or:
    case Builtin::Index:
    case Builtin::Eq:
    case Builtin::Printf: atLeast = 1; break;
    default: return std::nullopt;
  }
  std::string head = "wrong number of args for " + std::string(name) + ": want ";
  if (exact != 0 && n != exact) return head + std::to_string(exact) + " got " + std::to_string(n);
  if (atLeast != 0 && n < atLeast) return head + "at least " + std::to_string(atLeast) + " got " + std::to_string(n);
  return std::nullopt;
}

// Precondition: args satisfies BuiltinArityError for b. The cases use args[0], args[1] and
// subspan(1) without a size test, so a span that is too short would be undefined behaviour. And
// and Or have no case here and end in the default error.
errs::Result<Value> CallBuiltin(Builtin b, std::span<const Value> args) {
  auto asValue = [](const errs::Result<bool>& r) -> errs::Result<Value> {
    if (!r) return errs::Fail(r.error());
    return Value(*r);
  };
  switch (b) {
    case Builtin::Not: return Value(!args[0].Truthy());
    case Builtin::Len: {
      const Value& v = args[0];
      switch (v.kind()) {
        case K::Nil: return errs::Fail("len of nil pointer");
        case K::String: return Value(static_cast<int64_t>(v.AsString().size()));
        case K::List: return Value(static_cast<int64_t>(v.AsList().size()));
        case K::Map: return Value(static_cast<int64_t>(v.AsMap().size()));
        default: return errs::Fail("len of type " + v.TypeName());
      }
    }
    case Builtin::Index: return index(args[0], args.subspan(1));
    case Builtin::Eq: return asValue(eq(args[0], args.subspan(1)));
    case Builtin::Ne: {
      auto r = eq(args[0], args.subspan(1));
      if (!r) return errs::Fail(r.error());
      return Value(!*r);
    }
    case Builtin::Lt: return asValue(lt(args[0], args[1]));
    case Builtin::Le: return asValue(le(args[0], args[1]));
    case Builtin::Gt: {
      auto r = le(args[0], args[1]);
      if (!r) return errs::Fail(r.error());
      return Value(!*r);
    }
    case Builtin::Ge: {
      auto r = lt(args[0], args[1]);
      if (!r) return errs::Fail(r.error());
      return Value(!*r);
    }
    case Builtin::Print: return Value(SprintValues(args));
    case Builtin::Printf: return Value(SprintfValues(args[0].AsString(), args.subspan(1)));
    case Builtin::Println: return Value(SprintlnValues(args));
    default: return errs::Fail("unknown built-in function");
  }
}

}  // namespace text
