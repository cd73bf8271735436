// JSON forms of RawMessage, Number, Time and text::Value (any JSON value, numbers as doubles). Include only
// in .cpp files that encode or decode records holding them.
#pragma once

#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/raw.hpp"
#include "common/jsonrec/time.hpp"
#include "common/text/value.hpp"

template <>
struct jsonrec::Codec<jsonrec::RawMessage> {
  /// The stored text as a value; empty (or text that is not JSON) is null.
  static void Encode(const RawMessage& value, Json& out);
  /// Keeps the compact text of the value.
  static errs::Result<> Decode(const Json& in, RawMessage& value);
  /// Keeps the text "null".
  static errs::Result<> DecodeNull(RawMessage& value);
  static bool IsEmpty(const RawMessage& value) { return value.empty(); }
};

template <>
struct jsonrec::Codec<jsonrec::Number> {
  static void Encode(const Number& value, Json& out);
  static errs::Result<> Decode(const Json& in, Number& value);
  static bool IsEmpty(const Number& value) { return value.empty(); }
};

template <>
struct jsonrec::Codec<jsonrec::Time> {
  static void Encode(const Time& value, Json& out);
  /// Written straight as its text, as Encode makes it.
  template <class Write>
  static void WriteAs(const Time& value, Write&& write) {
    write(value.String());
  }
  /// A JSON string of strict RFC 3339 text; anything else fails.
  static errs::Result<> Decode(const Json& in, Time& value);
  /// As Decode of the parsed value (null leaves the time as it is), from the value's text.
  static errs::Result<> DecodeText(std::string_view text, Time& value);
};

/// Any value: null, bool, number (always a double, integers included, read as ParseFreeForm reads it),
/// string, list or map (written with its keys in byte order).
template <>
struct jsonrec::Codec<text::Value> {
  static void Encode(const text::Value& value, Json& out);
  static errs::Result<> Decode(const Json& in, text::Value& value);
  static errs::Result<> DecodeText(std::string_view text, text::Value& value);
  static errs::Result<> DecodeNull(text::Value& value);
  static bool IsEmpty(const text::Value& value) { return value.IsNil(); }
};
