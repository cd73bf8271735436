// JSON forms of the models' own leaf types (RDNSequence) and of the CRNs they hold. Include only in
// .cpp files that encode or decode these records.
#pragma once

#include "common/jsonrec/codec.hpp"
#include "crn/json.hpp"
#include "models/certificate.hpp"

template <>
struct jsonrec::Codec<models::RDNSequence> {
  static void Encode(const models::RDNSequence& value, Json& out);
  /// An object of strings gives "k=v" pairs (empty values dropped) joined by ", " in text order; a
  /// string is taken as it is; anything else fails as a string would and leaves the value unchanged.
  static errs::Result<> Decode(const Json& in, models::RDNSequence& value);
  /// null reads as an empty object: the empty text.
  static errs::Result<> DecodeNull(models::RDNSequence& value);
};
