// Cloud resource names: the record, its one-line text form and parsing.
#pragma once

#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace crn {

/// A cloud resource name: "crn:version:cname:ctype:service-name:region:scope:service-instance:resource-type:resource".
struct CRN {
  std::string Scheme;
  std::string Version;
  std::string CName;
  std::string CType;
  std::string ServiceName;
  std::string Region;
  std::string ScopeType;
  std::string Scope;
  std::string ServiceInstance;
  std::string ResourceType;
  std::string Resource;

  /// The ten segments joined by ":"; the zero CRN prints as the empty text, so that it parses back.
  std::string String() const;
  /// "ScopeType/Scope", or Scope alone when there is no scope type.
  std::string ScopeSegment() const;

  bool operator==(const CRN&) const = default;
};

/// The errors of Parse ("malformed CRN", "malformed scope in CRN"); compare with ==.
const errs::Error& ErrMalformedCRN();
const errs::Error& ErrMalformedScope();

/// A CRN of scheme "crn", version "v1" and the given cloud; the other segments empty.
CRN New(std::string cloudName, std::string cloudType);

/// Parses the text form. The empty text gives the zero CRN.
errs::Result<CRN> Parse(std::string_view text);

}  // namespace crn
