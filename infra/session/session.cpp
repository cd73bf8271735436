// The session: transport choice, copies with one setting changed, and the user agent.
#include "infra/session/session.hpp"

#include <mutex>

#include <string>

#include "common/platform/platform.hpp"
#include "infra/session/secret_arguments.hpp"

namespace session {

namespace {

std::string toolchain() {
#if defined(__clang__)
  return "clang" + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
         std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
  return "gcc" + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
         std::to_string(__GNUC_PATCHLEVEL__);
#else
  return "c++";
#endif
}

}  // namespace

TransportHandler::~TransportHandler() = default;

std::string getDefaultUserAgent() {
  return "dravine-go/" + dv::Version().String() + " (" + toolchain() + ";" + std::string(platform::ArchName()) + ";" +
         std::string(platform::OSName()) + ")";
}

#ifndef TC_INFRA_REST_HOST
#error "TC_INFRA_REST_HOST is a build setting"
#endif

std::string_view DefaultRestHost() { return TC_INFRA_REST_HOST; }

std::string_view DefaultRestEndpoint() { return "https://" TC_INFRA_REST_HOST "/rest/v3"; }

std::shared_ptr<TransportHandler> getDefaultTransport(std::string_view endpoint) {
  if (endpoint.find("/xmlrpc/") != std::string_view::npos) return std::make_shared<XmlRpcTransport>();
  return std::make_shared<RestTransport>();
}

errs::Result<> Session::DoRequest(std::string_view service, std::string_view method,
                                  const std::vector<datatypes::Value>& args, const dv::Options& options,
                                  datatypes::Out result) {
  // Several threads may share one session (the VLAN options command lists routers so): the first
  // call's choices, the transport and the default user agent, are made once, under a lock.
  std::shared_ptr<session::TransportHandler> handler;
  {
    static std::mutex firstCall;
    std::lock_guard<std::mutex> lock(firstCall);
    if (!TransportHandler) TransportHandler = getDefaultTransport(Endpoint);
    UserAgent();
    handler = TransportHandler;
  }
  // The arguments the API description marks secret, and the secret members of the records it declares them
  // as, are masked in the debug log, whoever calls and whatever values the caller built. A call of a service
  // or method the description does not know has every text masked: which of them are secrets cannot be told.
  if (args.empty()) return handler->DoRequest(*this, service, method, args, options, result);
  const SecretTable& secrets = DescriptionSecrets();
  const SecretArguments* entry = FindSecretArguments(secrets.methods, service, method);
  return handler->DoRequest(*this, service, method,
                            entry != nullptr ? MarkSecretArguments(secrets, *entry, args) : MarkEveryText(args),
                            options, result);
}

Session Session::SetTimeout(std::chrono::nanoseconds timeout) const {
  Session copy = *this;
  copy.Timeout = timeout;
  return copy;
}

Session Session::SetRetries(std::int64_t retries) const {
  Session copy = *this;
  copy.Retries = retries;
  return copy;
}

Session Session::SetRetryWait(std::chrono::nanoseconds wait) const {
  Session copy = *this;
  copy.RetryWait = wait;
  return copy;
}

void Session::AppendUserAgent(std::string_view text) {
  if (userAgent_.empty()) userAgent_ = getDefaultUserAgent();
  if (!text.empty()) userAgent_ += " " + std::string(text);
}

void Session::ResetUserAgent() { userAgent_ = getDefaultUserAgent(); }

const std::string& Session::UserAgent() {
  if (userAgent_.empty()) userAgent_ = getDefaultUserAgent();
  return userAgent_;
}

}  // namespace session
