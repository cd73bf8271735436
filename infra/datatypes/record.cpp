// The record machinery: decoding state, records to and from structs, and the member and value
// conversions of the scalar kinds.
#include "infra/datatypes/record.hpp"

#include <limits>
#include <utility>

#include "common/encoding/encoding.hpp"
#include "common/jsonrec/errors.hpp"

namespace datatypes {

// The block is counted with its header, since that is what the box takes up on the heap. Only the
// first error is kept, so with one already held a new one is not built and Failures() stays as it
// was; the false alone makes Take leave the box absent.
bool detail::HoldBox(std::size_t size, DecodeState& st) {
  if (paging::Hold(size + paging::kBlockHeaderBytes)) return true;
  if (!st.Failed()) st.Fail(paging::TooManyItems());
  return false;
}

std::string_view TypePrefix() { return TC_INFRA_TYPE_PREFIX; }

std::string APITypeName(const Entity& record) { return std::string(TypePrefix()) + std::string(record.TypeName()); }

// The count rises even when the error is dropped. Take compares counts to tell whether its own
// value failed, which Failed() cannot say once an earlier member has failed.
void DecodeState::Fail(errs::Error error) {
  ++failures_;
  if (!error_) error_ = std::move(error);
}

// Returns before the message is built when an error is already kept. The message names only the
// innermost record and member; both are blank for a value read outside any record, such as a plain
// result.
void DecodeState::Mismatch(const Source& in, std::string_view type) {
  ++failures_;
  if (error_) return;
  const auto where = where_.empty() ? std::pair<std::string_view, std::string_view>() : where_.back();
  error_ = errs::New(jsonrec::UnmarshalText(codec_, in.KindName(), type, where.first, where.second));
}

errs::Result<> DecodeState::Result() const {
  if (error_) return std::unexpected(*error_);
  return {};
}

// Keeps views, not copies, so both names must stay alive until the matching Leave.
void DecodeState::Enter(std::string_view record, std::string_view member) { where_.emplace_back(record, member); }
void DecodeState::Leave() { where_.pop_back(); }

Value EncodeRecord(const Entity& record) {
  Members members;
  record.EncodeMembers(members);
  return Value::Record(std::move(members));
}

// A null leaves the record as it is. A bad member does not end the loop: the members after it are
// still read, and the first error stays in `st`.
void DecodeRecord(const Source& in, Entity& record, DecodeState& st) {
  if (in.IsNull()) return;
  if (in.kind() != Value::Kind::Struct) {
    st.Mismatch(in, record.TypeName());
    return;
  }
  const std::string_view name = record.TypeName();
  Entries entries(in);
  std::string_view key;
  for (Source value = in; entries.Next(key, value);) {
    st.Enter(name, key);
    // The result is dropped on purpose, since false only means the record has no such member.
    // Nested records enter and leave within this call, so Leave removes the entry made just above.
    record.DecodeMember(key, value, st);
    st.Leave();
  }
}

// ---- Scalars -----------------------------------------------------------------------------------

Value ToValue(const std::string& v) { return Value(v); }
// Without this overload a string literal would match the pointer template, which converts only
// what the pointer points to: one char.
Value ToValue(const char* v) { return Value(v); }
Value ToValue(std::int64_t v) { return Value(v); }
Value ToValue(std::uint64_t v) { return Value(v); }
Value ToValue(bool v) { return Value(v); }
Value ToValue(Float64 v) { return Value(v); }
Value ToValue(const Time& v) { return Value(v); }
Value ToValue(const Bytes& v) { return Value(v); }
Value ToValue(const Value& v) { return v; }

void FromValue(const Source& in, std::string& out, DecodeState& st) {
  if (in.IsNull()) return;
  if (in.kind() == Value::Kind::String) {
    // Copies the text, so the record does not depend on the document's storage.
    out.assign(in.AsString());
  } else {
    st.Mismatch(in, "string");
  }
}

// JSON integers arrive as Uint unless they have a minus sign, so both kinds are taken.
// 9223372036854775807 fits; 9223372036854775808 is a mismatch, as is 5.0, which is read as a
// Double. On a mismatch `out` keeps its value.
void FromValue(const Source& in, std::int64_t& out, DecodeState& st) {
  switch (in.kind()) {
    case Value::Kind::Null:
      return;
    case Value::Kind::Int:
      out = in.AsInt();
      return;
    case Value::Kind::Uint:
      if (in.AsUint() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        out = static_cast<std::int64_t>(in.AsUint());
        return;
      }
      break;
    default:
      break;
  }
  st.Mismatch(in, "int64");
}

void FromValue(const Source& in, std::uint64_t& out, DecodeState& st) {
  switch (in.kind()) {
    case Value::Kind::Null:
      return;
    case Value::Kind::Uint:
      out = in.AsUint();
      return;
    case Value::Kind::Int:
      // -1 would wrap to 18446744073709551615 in the cast, so negative values end as a mismatch.
      if (in.AsInt() >= 0) {
        out = static_cast<std::uint64_t>(in.AsInt());
        return;
      }
      break;
    default:
      break;
  }
  st.Mismatch(in, "uint64");
}

void FromValue(const Source& in, bool& out, DecodeState& st) {
  if (in.IsNull()) return;
  if (in.kind() == Value::Kind::Bool) {
    out = in.AsBool();
  } else {
    st.Mismatch(in, "bool");
  }
}

// Null has no case of its own and fails as malformed, which a null list item meets; Take handles a
// null member before calling this. Integers beyond 2^53 may be rounded: 9007199254740993 becomes
// 9007199254740992.
void FromValue(const Source& in, Float64& out, DecodeState& st) {
  switch (in.kind()) {
    case Value::Kind::Int:
      out = static_cast<double>(in.AsInt());
      return;
    case Value::Kind::Uint:
      out = static_cast<double>(in.AsUint());
      return;
    case Value::Kind::Double:
      out = in.AsDouble();
      return;
    case Value::Kind::String: {
      std::string quoted;
      // UnmarshalFloat64 gets the string with its quotes put back, hence two more bytes: 1.5 goes
      // in as five characters.
      quoted.reserve(in.AsString().size() + 2);
      quoted.append("\"").append(in.AsString()).append("\"");
      auto done = UnmarshalFloat64(quoted, out);
      if (!done) st.Fail(done.error());
      return;
    }
    default:
      st.Fail(errs::New("malformed data"));
  }
}

void FromValue(const Source& in, Time& out, DecodeState& st) {
  switch (in.kind()) {
    case Value::Kind::Null:
      return;
    case Value::Kind::Time:
      out = in.AsTime();
      return;
    case Value::Kind::String: {
      auto parsed = Time::Parse(in.AsString());
      if (parsed) {
        out = *parsed;
      } else {
        st.Fail(parsed.error());
      }
      return;
    }
    default:
      st.Fail(errs::New("Time.UnmarshalJSON: input is not a JSON string"));
  }
}

void FromValue(const Source& in, Bytes& out, DecodeState& st) {
  switch (in.kind()) {
    case Value::Kind::Null:
      // Null empties the bytes, where the string, integer, bool and time conversions leave the old
      // value.
      out.clear();
      return;
    case Value::Kind::Bytes:
      out = in.AsBytes();
      return;
    case Value::Kind::String: {
      auto decoded = encoding::Base64StdDecode(in.AsString());
      if (!decoded) {
        st.Fail(decoded.error());
        return;
      }
      out.assign(decoded->begin(), decoded->end());
      return;
    }
    default:
      st.Mismatch(in, "[]uint8");
  }
}

void FromValue(const Source& in, Value& out, DecodeState& st) {
  (void)st;
  out = in.ToValue();
}

// ---- Members -------------------------------------------------------------------------------------

void detail::PutValue(Members& out, std::string_view name, Value value) {
  // A name put twice keeps the later value.
  out.insert_or_assign(std::string(name), std::move(value));
}

void detail::PutNoItems(Members& out, std::string_view name, bool present, unsigned flags) {
  // Without the flag an absent list and an empty one look the same to the receiver: neither is
  // written.
  if ((flags & kWriteAlways) != 0) PutValue(out, name, present ? Value(Array{}) : Value());
}

// ---- Scalar members ------------------------------------------------------------------------------

template <ScalarMember T>
void Put(Members& out, std::string_view name, const std::optional<T>& member) {
  // Presence decides, not the value: a present 0, false or empty string is written.
  if (member) detail::PutValue(out, name, ToValue(*member));
}

template <ScalarMember T>
bool Take(const Source& in, std::optional<T>& member, DecodeState& st) {
  if (in.IsNull()) {
    member.reset();
    return true;
  }
  const std::size_t failuresBefore = st.Failures();
  // Starts from the current value, so a conversion that fails without touching `value` leaves a
  // present member unchanged.
  T value = member.value_or(T{});
  FromValue(in, value, st);
  // With 2 failures before, a bad value makes 3 and an absent member stays absent; a good value
  // after it finds 3 both times and is stored, though Failed() is true.
  if (member || st.Failures() == failuresBefore)
    member = std::move(value);  // a bad value keeps an absent member absent
  // True means the name was known, even if the value was bad; the failure is in `st`.
  return true;
}

// The header only declares Put and Take, so a type added to ScalarMember needs a line in both
// lists or its callers will not link.
template void Put<std::string>(Members&, std::string_view, const std::optional<std::string>&);
template void Put<std::int64_t>(Members&, std::string_view, const std::optional<std::int64_t>&);
template void Put<std::uint64_t>(Members&, std::string_view, const std::optional<std::uint64_t>&);
template void Put<bool>(Members&, std::string_view, const std::optional<bool>&);
template void Put<Float64>(Members&, std::string_view, const std::optional<Float64>&);
template void Put<Time>(Members&, std::string_view, const std::optional<Time>&);
template void Put<Bytes>(Members&, std::string_view, const std::optional<Bytes>&);
template bool Take<std::string>(const Source&, std::optional<std::string>&, DecodeState&);
template bool Take<std::int64_t>(const Source&, std::optional<std::int64_t>&, DecodeState&);
template bool Take<std::uint64_t>(const Source&, std::optional<std::uint64_t>&, DecodeState&);
template bool Take<bool>(const Source&, std::optional<bool>&, DecodeState&);
template bool Take<Float64>(const Source&, std::optional<Float64>&, DecodeState&);
template bool Take<Time>(const Source&, std::optional<Time>&, DecodeState&);
template bool Take<Bytes>(const Source&, std::optional<Bytes>&, DecodeState&);

errs::Result<> SetComplexTypeOf(Entity& record) {
  const std::string_view name = record.TypeName();
  if (name.starts_with("Container_Product_Order")) {
    DecodeState st;
    // Sets the member through the decoding hook, as Entity gives no direct access to it. A record
    // without complexType returns false and gets the same error as a wrong name.
    if (record.DecodeMember("complexType", Value(APITypeName(record)), st) && !st.Failed()) return {};
  }
  return errs::Fail("Did not pass a pointer to a product order: " + std::string(name));
}

}  // namespace datatypes
