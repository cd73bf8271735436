// Error kinds of HTTP exchanges and their texts ("Get \"url\": dial tcp ...: connection refused").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "net/url/url.hpp"

namespace net::http {

/// A failed exchange, as Client::Do returns it: `Get "https://x/y": <cause>`. Op is the method
/// with only its first letter upper case ("Get", "Post"); URL the request's URL with any password
/// shown as "***" (for a redirect failure, the redirect's Location). Test the cause's kind with
/// err.As<TimeoutError>(), err.As<CertificateError>(), err.As<OpError>().
using URLError = net::url::URLError;

/// A network operation that failed: "dial tcp 127.0.0.1:1: connect: connection refused",
/// "dial tcp: lookup nosuch.example: no such host", "read tcp 127.0.0.1:5000: connection reset by peer".
class OpError : public errs::ErrorBase {
 public:
  /// Op ("dial", "read", "write", "proxyconnect"), Net ("tcp"), Addr (may be ""), and the reason.
  OpError(std::string op, std::string net, std::string addr, std::string reason);
  std::string Error() const override;
  const std::string& Op() const { return op_; }
  const std::string& Addr() const { return addr_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string op_, net_, addr_, reason_;
};

/// A time limit that passed: the client's overall limit ("context deadline exceeded
/// (Client.Timeout exceeded while awaiting headers)") or a connection set-up limit
/// ("dial tcp 10.0.0.1:443: i/o timeout", made with `dial` set).
class TimeoutError : public errs::ErrorBase {
 public:
  explicit TimeoutError(std::string text, bool dial = false) : text_(std::move(text)), dial_(dial) {}
  std::string Error() const override { return text_; }
  /// The connection could not be set up in time.
  bool Dial() const { return dial_; }

 private:
  std::string text_;
  bool dial_;
};

/// Why a certificate was refused.
enum class CertificateVerdict { kUnknownAuthority, kExpired, kWrongName, kOther };

/// A refused certificate: the verdict and its reason, worded with an "x509: " prefix, such as
/// "x509: certificate signed by unknown authority".
struct CertificateRefusalReason {
  CertificateVerdict Verdict = CertificateVerdict::kOther;
  std::string Reason;
  bool operator==(const CertificateRefusalReason&) const = default;
};

/// The server's certificate was refused. Error() is the reason; Verdict() says why, whatever the wording.
class CertificateError : public errs::ErrorBase {
 public:
  CertificateError(std::string url, CertificateRefusalReason refusal)
      : url_(std::move(url)), refusal_(std::move(refusal)) {}
  std::string Error() const override { return refusal_.Reason; }
  const std::string& URL() const { return url_; }
  const std::string& Reason() const { return refusal_.Reason; }
  CertificateVerdict Verdict() const { return refusal_.Verdict; }

 private:
  std::string url_;
  CertificateRefusalReason refusal_;
};

/// The refusal for a CertificateError when a failed TLS handshake refused the server's certificate, else
/// nothing. `verificationFailed`: libcurl reported a failed peer verification (its other TLS failures
/// count only when the message names a certificate verdict); `verifyResult`: OpenSSL's verification
/// code; `detail`: libcurl's message, where Schannel names its verdict ("SEC_E_UNTRUSTED_ROOT
/// (0x80090325)", "CERT_TRUST_IS_UNTRUSTED_ROOT").
std::optional<CertificateRefusalReason> CertificateRefusal(bool verificationFailed, long verifyResult,
                                                          std::string_view detail, std::string_view hostname);

}  // namespace net::http
