// Raw JSON kept as text: a member read without decoding, and a number kept as its literal.
#pragma once

#include <string>

namespace jsonrec {

/// The compact JSON text of one value: reading stores the value's text
/// unchanged in meaning, writing emits it as it is; empty is written as null. Its JSON form is in
/// extra_codecs.hpp.
struct RawMessage {
  std::string Bytes;

  bool empty() const { return Bytes.empty(); }
  bool operator==(const RawMessage&) const = default;
};

/// A JSON number held as text: read from a number (or a string holding a valid
/// number); written as that number, 0 when empty. A number that JSON gave with a fraction or an
/// exponent keeps a fraction ("100.0"), so it never reads back as a whole number.
struct Number {
  std::string Text;

  bool empty() const { return Text.empty(); }
  bool operator==(const Number&) const = default;
};

}  // namespace jsonrec
