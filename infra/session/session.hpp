// The infrastructure session: endpoint, credentials, HTTP and retry settings, user agent, and the
// one call every service binding makes, DoRequest.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/result.hpp"
#include "infra/datatypes/value.hpp"
#include "infra/dv/dv.hpp"
#include "net/http/http.hpp"

namespace session {

class Session;

/// Carries a session's calls. Implementations keep no state, so one serves any number of sessions.
class TransportHandler {
 public:
  virtual ~TransportHandler();
  virtual errs::Result<> DoRequest(Session& sess, std::string_view service, std::string_view method,
                                   const std::vector<datatypes::Value>& args, const dv::Options& options,
                                   datatypes::Out result) = 0;
};

/// REST with JSON bodies.
class RestTransport : public TransportHandler {
 public:
  errs::Result<> DoRequest(Session& sess, std::string_view service, std::string_view method,
                           const std::vector<datatypes::Value>& args, const dv::Options& options,
                           datatypes::Out result) override;
};

/// XML-RPC method calls.
class XmlRpcTransport : public TransportHandler {
 public:
  errs::Result<> DoRequest(Session& sess, std::string_view service, std::string_view method,
                           const std::vector<datatypes::Value>& args, const dv::Options& options,
                           datatypes::Out result) override;
};

/// Extra request headers. Copies share one table: a header set through one copy is seen by all.
class HeaderTable {
 public:
  std::string& operator[](const std::string& name) { return (*table_)[name]; }
  std::map<std::string, std::string>::const_iterator begin() const { return table_->begin(); }
  std::map<std::string, std::string>::const_iterator end() const { return table_->end(); }
  bool empty() const { return table_->empty(); }
  std::size_t size() const { return table_->size(); }
  /// Whether both are the same table.
  bool SharedWith(const HeaderTable& other) const { return table_ == other.table_; }

 private:
  std::shared_ptr<std::map<std::string, std::string>> table_ = std::make_shared<std::map<std::string, std::string>>();
};

/// Made empty and filled field by field; then AppendUserAgent with the user's product text.
class Session {
 public:
  std::string UserName;
  std::string APIKey;
  std::string Endpoint;  // base URL up to the service name; trailing "/" ignored
  std::int64_t UserId = 0;
  std::string AuthToken;
  bool Debug = false;
  std::shared_ptr<session::TransportHandler> TransportHandler;  // chosen by the first DoRequest when null
  std::shared_ptr<net::http::Client> HTTPClient;  // REST sends with it (its time-out set per call); null: a fresh one
  HeaderTable Headers;                            // extra request headers (REST only)
  std::chrono::nanoseconds Timeout{0};                          // 0: 120 seconds
  std::int64_t Retries = 0;                                     // largest number of attempts; counts from 2
  std::chrono::nanoseconds RetryWait{0};                        // 0: 3 seconds

  /// Chooses the transport on the first call (from Endpoint) and hands the call to it, with the arguments
  /// that the API description marks secret for the service and method, and the secret members of those it
  /// declares as records, marked (MarkSecretArguments); every text marked for a service or method the
  /// description does not know (MarkEveryText).
  errs::Result<> DoRequest(std::string_view service, std::string_view method, const std::vector<datatypes::Value>& args,
                           const dv::Options& options, datatypes::Out result);

  /// Copies of this session with one field replaced; the copy shares transport, client and headers.
  Session SetTimeout(std::chrono::nanoseconds timeout) const;
  Session SetRetries(std::int64_t retries) const;
  Session SetRetryWait(std::chrono::nanoseconds wait) const;

  /// Fills in the default user agent when empty, then appends " " + text when text is non-empty.
  void AppendUserAgent(std::string_view text);
  /// Back to the bare default user agent.
  void ResetUserAgent();
  /// The user agent, set to the default first when still empty.
  const std::string& UserAgent();

 private:
  std::string userAgent_;
};

/// A new XmlRpcTransport when the endpoint contains "/xmlrpc/", else a new RestTransport.
std::shared_ptr<TransportHandler> getDefaultTransport(std::string_view endpoint);

/// "dravine-go/v0.1.0-alpha (<toolchain>;<arch>;<os>)".
std::string getDefaultUserAgent();

/// The host of the default REST endpoint, a build setting.
std::string_view DefaultRestHost();
/// The whole default REST URL on that host.
std::string_view DefaultRestEndpoint();

}  // namespace session
