// The XML-RPC form of wire values: method calls written, method responses and faults read.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/source.hpp"
#include "infra/datatypes/value.hpp"

namespace datatypes {

/// `<?xml version="1.0" encoding="UTF-8"?><methodCall>...` with one param per value. Nulls are
/// empty value elements; integers within 32 bits "int" (signed) or "i4" (unsigned), larger ones
/// "i8", unsigned ones beyond the signed 64-bit range their decimal text as "string"; doubles in
/// their shortest form; times "dateTime.iso8601" in UTC (20180307T09:05:03); bytes "base64".
/// The null, empty-array and empty-record members of a record struct are left out. With
/// maskSecrets, values marked secret are written as the string kMasked.
std::string EncodeMethodCall(std::string_view method, const std::vector<Value>& params, bool maskSecrets = false);

/// The XML-RPC text with the value of every struct member named in `names` (at any depth, in any
/// letter case, blanks around the name aside) replaced by the string kMasked, for the debug log of a
/// reply. A text that holds no such member comes back unchanged; one that does not read as XML (cut
/// off, say) has the value after each such name masked, to its end or the text's end.
std::string MaskXmlRpcMembers(std::string_view xml, std::span<const std::string_view> names);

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

/// Reads a methodResponse document: the one methodResponse element holds either params with one param of one
/// value, or a fault of one value; any other shape (no params nor fault, a param without value, an element
/// beside them) is "xmlrpc: invalid response: ...". Structs become tables, "int"/"i4"/"i8" Int, a value without a
/// type element a string, "dateTime.iso8601" a Time (read as UTC unless it carries an offset).
errs::Result<MethodResponse> DecodeMethodResponse(std::string_view xml);

/// A methodResponse read for decoding in place: its fault, or its value, which it keeps read.
class MethodReply {
 public:
  MethodReply();
  MethodReply(MethodReply&&) noexcept;
  MethodReply& operator=(MethodReply&&) noexcept;
  ~MethodReply();

  std::optional<datatypes::Fault> Fault;
  /// The response's value as DecodeMethodResponse reads it (null for a fault); valid while the reply
  /// lives.
  Source Result() const;

 private:
  friend errs::Result<MethodReply> ReadMethodResponse(std::string_view xml);
  struct Data;
  std::unique_ptr<Data> data_;
};

/// Reads a methodResponse document as DecodeMethodResponse does: the same errors, for every value
/// in it, before anything is decoded.
errs::Result<MethodReply> ReadMethodResponse(std::string_view xml);

}  // namespace datatypes
