// Texts of the HTTP error kinds.
#include "net/http/errors.hpp"

namespace net::http {
namespace {

enum class Refusal { kNone, kUnknownAuthority, kExpired, kWrongName, kOther };

// OpenSSL's verification codes.
Refusal openSSLRefusal(long verifyResult) {
  switch (verifyResult) {
    case 2: case 18: case 19: case 20: case 21: return Refusal::kUnknownAuthority;
    case 9: case 10: return Refusal::kExpired;
    default: return Refusal::kNone;
  }
}

// Schannel's certificate verdicts, by the name or the code the message shows: those of the handshake's
// own check, and the chain errors of the check against a CA file.
Refusal schannelRefusal(std::string_view detail) {
  static constexpr struct {
    std::string_view name;
    std::string_view code;
    Refusal refusal;
  } kVerdicts[] = {
      {"SEC_E_UNTRUSTED_ROOT", "0x80090325", Refusal::kUnknownAuthority},
      {"CERT_E_UNTRUSTEDROOT", "0x800B0109", Refusal::kUnknownAuthority},
      {"CERT_E_CHAINING", "0x800B010A", Refusal::kUnknownAuthority},
      {"CERT_TRUST_IS_UNTRUSTED_ROOT", "", Refusal::kUnknownAuthority},
      {"CERT_TRUST_IS_PARTIAL_CHAIN", "", Refusal::kUnknownAuthority},
      {"SEC_E_CERT_EXPIRED", "0x80090328", Refusal::kExpired},
      {"CERT_E_EXPIRED", "0x800B0101", Refusal::kExpired},
      {"CERT_TRUST_IS_NOT_TIME_VALID", "", Refusal::kExpired},
      {"SEC_E_WRONG_PRINCIPAL", "0x80090322", Refusal::kWrongName},
      {"CERT_E_CN_NO_MATCH", "0x800B010F", Refusal::kWrongName},
      {"failed to match connection hostname", "", Refusal::kWrongName},
      {"SEC_E_CERT_UNKNOWN", "0x80090327", Refusal::kOther},
      {"CRYPT_E_REVOKED", "0x80092010", Refusal::kOther},
      {"CERT_TRUST_IS_REVOKED", "", Refusal::kOther},
  };
  for (const auto& v : kVerdicts) {
    if (detail.find(v.name) != std::string_view::npos) return v.refusal;
    if (!v.code.empty() && detail.find(v.code) != std::string_view::npos) return v.refusal;
  }
  return Refusal::kNone;
}

}  // namespace

OpError::OpError(std::string op, std::string net, std::string addr, std::string reason)
    : op_(std::move(op)), net_(std::move(net)), addr_(std::move(addr)), reason_(std::move(reason)) {}

std::string OpError::Error() const {
  std::string out = op_;
  if (!net_.empty()) out += " " + net_;
  if (!addr_.empty()) out += " " + addr_;
  return out + ": " + reason_;
}

std::optional<CertificateRefusalReason> CertificateRefusal(bool verificationFailed, long verifyResult,
                                                          std::string_view detail, std::string_view hostname) {
  Refusal refusal = verificationFailed ? openSSLRefusal(verifyResult) : Refusal::kNone;
  if (refusal == Refusal::kNone) refusal = schannelRefusal(detail);
  if (refusal == Refusal::kNone && verificationFailed) {
    refusal = detail.find("subject name") != std::string_view::npos ? Refusal::kWrongName : Refusal::kOther;
  }
  using V = CertificateVerdict;
  switch (refusal) {
    case Refusal::kNone: return std::nullopt;
    case Refusal::kUnknownAuthority: return CertificateRefusalReason{V::kUnknownAuthority, "x509: certificate signed by unknown authority"};
    case Refusal::kExpired: return CertificateRefusalReason{V::kExpired, "x509: certificate has expired or is not yet valid"};
    case Refusal::kWrongName:
      return CertificateRefusalReason{V::kWrongName, "x509: certificate is not valid for " + std::string(hostname)};
    case Refusal::kOther: break;
  }
  return CertificateRefusalReason{V::kOther, "x509: " + std::string(detail)};
}

}  // namespace net::http
