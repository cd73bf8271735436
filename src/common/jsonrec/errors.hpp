// Error kinds of the JSON codec: syntax errors of Parse and type mismatches of FromJson.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "common/errs/errs.hpp"

namespace jsonrec {

/// Bytes that are not one JSON value ("unexpected end of JSON input", "invalid character ...").
class SyntaxError : public errs::ErrorBase {
 public:
  SyntaxError(std::string text, std::size_t offset) : text_(std::move(text)), offset_(offset) {}
  std::string Error() const override { return text_; }
  /// Bytes read before the error.
  std::size_t Offset() const { return offset_; }

 private:
  std::string text_;
  std::size_t offset_;
};

/// A SyntaxError of nesting deeper than the reader takes ("invalid character '[' exceeded max depth").
class DepthError : public SyntaxError {
 public:
  using SyntaxError::SyntaxError;
};

/// The text of a value that does not fit where it was read, for every decoder of wire records:
/// "<codec>: cannot unmarshal string into field Record.member of type int64", or "... into value of
/// type int64" outside a record. `value` is the value's kind ("string", "number 1.5"); `field` may be
/// a dotted path.
std::string UnmarshalText(std::string_view codec, std::string_view value, std::string_view type,
                          std::string_view record = {}, std::string_view field = {});

/// A JSON value that does not fit the member it was meant for.
class UnmarshalTypeError : public errs::ErrorBase {
 public:
  /// value: "string", "number", "number 1.5", "bool", "array" or "object"; type: the member's type name ("string", "int64", "models.Account");
  /// structName and field (dotted path of JSON names) are empty outside a record. The text is
  /// UnmarshalText("json", ...).
  UnmarshalTypeError(std::string value, std::string type, std::string structName = {}, std::string field = {})
      : value_(std::move(value)), type_(std::move(type)), struct_(std::move(structName)), field_(std::move(field)) {}
  std::string Error() const override;

  const std::string& Value() const { return value_; }
  const std::string& Type() const { return type_; }
  const std::string& Struct() const { return struct_; }
  const std::string& Field() const { return field_; }

 private:
  std::string value_;
  std::string type_;
  std::string struct_;
  std::string field_;
};

}  // namespace jsonrec
