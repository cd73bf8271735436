// The tracing transport: writes each request and its response to the trace Logger, secrets masked.
#pragma once

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/http/http.hpp"

namespace trace {

/// Wraps a round-tripper; every exchange is dumped to Logger() as "REQUEST:" and, when the
/// exchange succeeded, "RESPONSE:" entries. While Logger() writes nothing the exchange passes
/// straight through; otherwise bodies are read into memory for the dumps. The request and the
/// response that the caller sees are unchanged.
class TraceLoggingTransport : public net::http::RoundTripper {
 public:
  explicit TraceLoggingTransport(std::shared_ptr<net::http::RoundTripper> rt);

  /// The wrapped transport's response and error, unchanged.
  errs::Result<net::http::Response> RoundTrip(net::http::Request& request) override;

 private:
  /// The secret values the request's dump masked.
  std::vector<std::string> dumpRequest(net::http::Request& request, std::chrono::system_clock::time_point start);
  /// `sent`: the secret values of the request, masked in the response too.
  void dumpResponse(const net::http::Response& response, std::chrono::system_clock::time_point start,
                    std::span<const std::string> sent);

  std::shared_ptr<net::http::RoundTripper> rt_;
};

/// The secret values a request sends: those Sanitize masks in its dump (its line, its fields and an in-memory body
/// that is not multipart) and in those of the requests whose redirects led to it (RedirectedFrom), as written
/// and as their readers read them. The trace masks them in the exchange's reply,
/// the REST client in the server's text of an error reply (text::MaskKnownValues).
std::vector<std::string> SentSecrets(const net::http::Request& request);

/// A TraceLoggingTransport around `rt`, or around net::http::DefaultTransport() when null.
std::shared_ptr<TraceLoggingTransport> NewTraceLoggingTransport(std::shared_ptr<net::http::RoundTripper> rt = nullptr);

/// A time as "2006-01-02T15:04:05+01:00" in the local zone ("Z" for a zero offset).
std::string FormatTime(std::chrono::system_clock::time_point t);

}  // namespace trace
