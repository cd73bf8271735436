// The XML-RPC form of wire values: method calls written, method responses and faults read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/value.hpp"

namespace datatypes {

/// `<?xml version="1.0" encoding="UTF-8"?><methodCall>...` with one param per value. Nulls are
/// empty value elements; integers within 32 bits "int" (signed) or "i4" (unsigned), larger ones
/// "i8", unsigned ones beyond the signed 64-bit range their decimal text as "string"; doubles in
/// their shortest form; times "dateTime.iso8601" in UTC (20180307T09:05:03); bytes "base64".
/// The null, empty-array and empty-record members of a record struct are left out. With
/// maskSecrets, values marked secret are written as the string kMasked.
std::string EncodeMethodCall(std::string_view method, const std::vector<Value>& params, bool maskSecrets = false);

/// An XML-RPC fault: the code as the reply types it (a string or an integer) and the text.
struct Fault {
  Value Code;
  std::string String;
};

/// A methodResponse: its one value, or its fault.
struct MethodResponse {
  Value Result;
  std::optional<datatypes::Fault> Fault;
};

/// Reads a methodResponse document. Structs become tables, "int"/"i4"/"i8" Int, a value without a
/// type element a string, "dateTime.iso8601" a Time (read as UTC unless it carries an offset).
errs::Result<MethodResponse> DecodeMethodResponse(std::string_view xml);

}  // namespace datatypes
