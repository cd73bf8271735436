// A fake global catalog on 127.0.0.1 and the repository over the real catalog client pointed at it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/clients/service_clients.hpp"
#include "api/resource_catalog.hpp"
#include "errors/errors.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"

namespace api {

class CatalogTest : public ::testing::Test {
 protected:
  CatalogTest() : env_("RESOURCE_CATALOG_ENDPOINT", server_.URL()) {
    config_->SetIAMToken("bearer tok");
    client_ = clients::NewResourceCatalogClient(config_.get(), rest::NewClient());
    repo_ = NewResourceCatalogRepository(client_);
  }

  /// Answers GET `path` by its raw query string; any other query gets a 404.
  void serve(const std::string& path, std::map<std::string, test_support::Reply> byQuery) {
    server_.Route("GET", path, [byQuery = std::move(byQuery)](const test_support::RecordedRequest& r) {
      auto it = byQuery.find(r.Query);
      return it == byQuery.end() ? test_support::Reply{404, {}, "no page for " + r.Query} : it->second;
    });
  }

  static test_support::Reply ok(std::string body) { return {200, {}, std::move(body)}; }

  /// "GET /path?query" of every request so far; checks that each carried the token.
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    for (const auto& r : server_.Requests()) {
      EXPECT_EQ(r.Header("Authorization"), "bearer tok") << r.Path;
      out.push_back(r.Method + " " + r.Path + (r.Query.empty() ? "" : "?" + r.Query));
    }
    return out;
  }

  /// Fails unless `err` is a ModelNotFoundError of that type and name.
  static void expectNotFound(const errs::Error& err, const std::string& type, const std::string& name) {
    const auto* notFound = err.As<errors::ModelNotFoundError>();
    ASSERT_NE(notFound, nullptr) << err.Text();
    EXPECT_EQ(notFound->ModelType, type);
    EXPECT_EQ(notFound->ModelName, name);
  }

  /// Fails unless `err` is the decoded ServerError of that status and message.
  static void expectServerError(const errs::Error& err, int status, const std::string& message) {
    const auto* server = err.As<errors::ServerError>();
    ASSERT_NE(server, nullptr) << err.Text();
    EXPECT_EQ(server->StatusCode, status);
    EXPECT_EQ(server->Message, message);
  }

  test_support::FakeServer server_;
  test_support::ScopedEnv env_;
  test_support::TempConfig config_;
  std::shared_ptr<clients::APIClient> client_;
  std::shared_ptr<ResourceCatalogRepository> repo_;
};

}  // namespace api
