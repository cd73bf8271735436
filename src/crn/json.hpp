// The JSON form of a CRN (a JSON string of its text form). Include only in .cpp files.
#pragma once

#include "common/jsonrec/codec.hpp"
#include "crn/crn.hpp"

template <>
struct jsonrec::Codec<crn::CRN> {
  static void Encode(const crn::CRN& value, Json& out);
  /// Written straight as its text, as Encode makes it.
  template <class Write>
  static void WriteAs(const crn::CRN& value, Write&& write) {
    write(value.String());
  }
  /// A string is parsed; a parse failure stores the zero CRN and is returned. Any other kind of value
  /// fails and leaves the CRN as it was.
  static errs::Result<> Decode(const Json& in, crn::CRN& value);
  /// null reads as the empty text: the zero CRN.
  static errs::Result<> DecodeNull(crn::CRN& value);
  /// As Decode of the parsed value (null as DecodeNull), from the value's text.
  static errs::Result<> DecodeText(std::string_view text, crn::CRN& value);
};
