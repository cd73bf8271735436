// Certificates of Cloud Foundry domains: their fields, the upload body and a domain's certificate chain.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "common/jsonrec/fields.hpp"
#include "common/jsonrec/list.hpp"

namespace models {

/// A certificate's distinguished name as text. Read from JSON as an object of strings ("CN=leaf, O=x",
/// empty values dropped) or as a plain string; written as a string (see models/json.hpp).
struct RDNSequence {
  std::string Value;

  const std::string& String() const { return Value; }
  bool operator==(const RDNSequence&) const = default;
};

struct CertificateFields {
  std::string Version;
  std::string SerialNumber;
  std::string SignatureAlgorithm;
  std::string SubjectPublicKeyAlgorithm;
  std::string SubjectPublicKeyBitLength;
  std::string NotBefore;
  std::string NotAfter;
  RDNSequence Subject;
  RDNSequence Issuer;

  static constexpr auto JSONFields() {
    using C = CertificateFields;
    return jsonrec::Fields{jsonrec::Field{"Version", &C::Version},
                           jsonrec::Field{"SerialNumber", &C::SerialNumber},
                           jsonrec::Field{"SignatureAlgorithm", &C::SignatureAlgorithm},
                           jsonrec::Field{"SubjectPublicKeyAlgorithm", &C::SubjectPublicKeyAlgorithm},
                           jsonrec::Field{"SubjectPublicKeyBitLength", &C::SubjectPublicKeyBitLength},
                           jsonrec::Field{"NotBefore", &C::NotBefore},
                           jsonrec::Field{"NotAfter", &C::NotAfter},
                           jsonrec::Field{"Subject", &C::Subject},
                           jsonrec::Field{"Issuer", &C::Issuer}};
  }
};

/// The body of a certificate upload.
struct CertificateParams {
  std::string PrivateKey;
  std::string Domain;
  std::string Certificate;
  std::string Password;
  std::string IntermediateCertificate;
  bool ClientVerification = false;
  std::string TrustStore;

  static constexpr auto JSONFields() {
    using P = CertificateParams;
    return jsonrec::Fields{jsonrec::Field{"key", &P::PrivateKey},
                           jsonrec::Field{"hostname", &P::Domain},
                           jsonrec::Field{"certificate", &P::Certificate},
                           jsonrec::Field{"password", &P::Password, jsonrec::kOmitEmpty},
                           jsonrec::Field{"intermediateCertificate", &P::IntermediateCertificate},
                           jsonrec::Field{"requestClientCert", &P::ClientVerification},
                           jsonrec::Field{"trustStore", &P::TrustStore, jsonrec::kOmitEmpty}};
  }
};

/// A domain's certificate chain. The intermediates keep an absent or null list apart from [].
struct DomainCertificate {
  CertificateFields Cert;
  jsonrec::List<CertificateFields> Intermediates;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"cert", &DomainCertificate::Cert},
                           jsonrec::Field{"intermediate", &DomainCertificate::Intermediates}};
  }
};

}  // namespace models
