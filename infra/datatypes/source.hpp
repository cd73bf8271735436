// What records and results are read from: a wire Value, or a value inside a JSON document or an
// XML-RPC response that was read for decoding in place, without building Values first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "infra/datatypes/time.hpp"
#include "infra/datatypes/value.hpp"

namespace datatypes {

namespace detail {
struct Token;
}

/// A value to decode, of one of the kinds of Value, with the accessors of Value. Made implicitly
/// from a Value, which must outlive it; a reply's values are valid while its document lives.
class Source {
 public:
  Source(const Value& v) : value_(&v), kind_(v.kind()), inDocument_(false) {}  // NOLINT: implicit
  /// A value of a document read in place (see JsonDocument, MethodReply).
  explicit Source(const detail::Token* token);

  Value::Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Value::Kind::Null; }
  /// As Value::KindName.
  std::string_view KindName() const;

  // For the matching kind only.
  bool AsBool() const;
  std::int64_t AsInt() const;
  std::uint64_t AsUint() const;
  double AsDouble() const;
  std::string_view AsString() const;
  datatypes::Time AsTime() const;
  datatypes::Bytes AsBytes() const;
  /// The number of items of an array.
  std::size_t Size() const;

  /// The value as a Value (structs become tables, as the readers make them).
  Value ToValue() const;

 private:
  friend class Items;
  friend class Entries;
  union {
    const Value* value_;
    const detail::Token* token_;
  };
  Value::Kind kind_;
  bool inDocument_;  // token_, else value_
};

/// The items of an array, in order.
class Items {
 public:
  explicit Items(const Source& array);
  /// The next item into `item`; false past the last.
  bool Next(Source& item);

 private:
  Source array_;
  std::size_t index_ = 0;
  const detail::Token* at_ = nullptr;
};

/// The entries of a struct in ascending name order, each name once with the value of its last
/// entry, as a struct Value holds them. Nested structs may be read while one is open; open ones
/// close in the reverse order of opening, on their own thread (as objects on the stack do).
class Entries {
 public:
  explicit Entries(const Source& st);
  ~Entries();
  Entries(const Entries&) = delete;
  Entries& operator=(const Entries&) = delete;

  /// The next entry; false past the last.
  bool Next(std::string_view& name, Source& value);

 private:
  Source struct_;
  Members::const_iterator it_{};
  std::size_t begin_ = 0;  // into the thread's list of gathered entries
  std::size_t end_ = 0;
  std::size_t at_ = 0;
};

}  // namespace datatypes
