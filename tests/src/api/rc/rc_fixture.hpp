// A fake resource controller on 127.0.0.1 with the two controller clients and the four repositories.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/clients/service_clients.hpp"
#include "api/rc/rcv2/rcv2.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"

namespace rcv2 {

using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

/// The error of a result, or none.
template <class T>
std::optional<errs::Error> errorOf(const errs::Result<T>& result) {
  if (result) return std::nullopt;
  return result.error();
}

class ResourceControllerTest : public ::testing::Test {
 protected:
  ResourceControllerTest() {
    env_.Set("RESOURCE_CONTROLLER_ENDPOINT", server_.URL());
    config_->SetIAMToken("bearer tok");
    auto restClient = rest::NewClient();
    auto v2Client = NewV2ResourceControllerClient(config_.get(), restClient);
    instances_ = NewV2ServiceInstanceRepository(v2Client);
    aliases_ = NewV2ServiceAliasRepository(config_.get(), v2Client);
    bindings_ = NewV2ServiceBindingRepository(v2Client);
    keys_ = NewV2ServiceKeyRepository(clients::NewResourceControllerClient(config_.get(), restClient));
  }

  /// "METHOD path?query" of every request received, in order.
  std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const auto& r : server_.Requests()) {
      out.push_back(r.Method + " " + r.Path + (r.Query.empty() ? "" : "?" + r.Query));
    }
    return out;
  }

  /// The one request that `call` sends; fails the test when it sends none or several.
  RecordedRequest sentBy(const std::function<void()>& call) const {
    const size_t before = server_.Requests().size();
    call();
    auto requests = server_.Requests();
    EXPECT_EQ(requests.size(), before + 1) << "requests sent by one call";
    return requests.size() > before ? requests.back() : RecordedRequest{};
  }

  /// A page of the controller's collections with the given records and next page.
  static Reply page(const std::string& resources, const std::string& next = "") {
    std::string body = R"({"resources":[)" + resources + "]";
    if (!next.empty()) body += R"(,"next_url":")" + next + "\"";
    return Reply{200, {}, body + "}"};
  }

  FakeServer server_;
  test_support::ScopedEnv env_;
  test_support::TempConfig config_;
  std::shared_ptr<V2ServiceInstanceRepository> instances_;
  std::shared_ptr<V2ServiceAliasRepository> aliases_;
  std::shared_ptr<V2ServiceBindingRepository> bindings_;
  std::shared_ptr<V2ServiceKeyRepository> keys_;
};

}  // namespace rcv2
