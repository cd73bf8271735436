// A fake identity service and the repositories the locator builds over it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "api/repository_locator.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"
#include "terminal/color.hpp"

namespace api {

class IAMFixture : public ::testing::Test {
 protected:
  IAMFixture() {
    terminal::SetNoColor(true);
    config_->SetIAMEndpoint(server_.URL());
    config_->SetIAMToken("Bearer iam-token");
    locator_ = NewRepositoryLocator(config_.get(), rest::NewClient());
  }

  /// The last request the server received.
  test_support::RecordedRequest lastRequest() const {
    auto requests = server_.Requests();
    EXPECT_FALSE(requests.empty());
    return requests.empty() ? test_support::RecordedRequest{} : requests.back();
  }

  /// The last request went out as `method path` with `body`, no query, the stored token and `headers`
  /// ("" as a value: the header must be absent).
  void expectLastRequest(const std::string& method, const std::string& path, const std::string& body,
                         const std::map<std::string, std::string>& headers) const {
    const test_support::RecordedRequest sent = lastRequest();
    EXPECT_EQ(sent.Method, method);
    EXPECT_EQ(sent.Path, path);
    EXPECT_EQ(sent.Query, "");
    EXPECT_EQ(sent.Body, body);
    EXPECT_EQ(sent.Header("Authorization"), "Bearer iam-token");
    for (const auto& [name, value] : headers) {
      if (value.empty()) {
        EXPECT_FALSE(sent.HasHeader(name)) << name;
      } else {
        EXPECT_EQ(sent.Header(name), value) << name;
      }
    }
  }

  test_support::ScopedEnv env_{"IAM_ENDPOINT", std::nullopt};
  test_support::FakeServer server_;
  test_support::TempConfig config_;
  std::shared_ptr<RepositoryLocator> locator_;
};

}  // namespace api
