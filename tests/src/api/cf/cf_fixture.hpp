// A fake Cloud Foundry service on 127.0.0.1 for the repository tests: replies chosen by method, path and
// raw query, the requests it saw, a configuration with a UAA token, and builders of v2 resources and pages.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/rest/rest.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"

namespace cf_test {

using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

inline Reply json(std::string body, int status = 200) {
  return Reply{.Status = status, .Headers = {}, .Body = std::move(body)};
}

/// {"metadata":{"guid":...},"entity":<entity>}.
inline std::string resource(const std::string& guid, const std::string& entity) {
  return R"({"metadata":{"guid":")" + guid + R"(","url":"/u"},"entity":)" + entity + "}";
}

/// A page of the given resources; `next` "" is a null "next_url".
inline std::string page(const std::vector<std::string>& items, const std::string& next = "") {
  std::string joined;
  for (const auto& item : items) joined += (joined.empty() ? "" : ",") + item;
  return R"({"next_url":)" + (next.empty() ? std::string("null") : "\"" + next + "\"") + R"(,"resources":[)" +
         joined + "]}";
}

inline std::string org(const std::string& guid, const std::string& name, const std::string& region = "") {
  return resource(guid, R"({"name":")" + name + R"(","region":")" + region +
                            R"(","billing_enabled":true,"status":"active","quota_definition_guid":"q-)" + guid +
                            R"(","spaces":[{"metadata":{"guid":"inner"}}],"unknown":1})");
}

inline std::string space(const std::string& guid, const std::string& name) {
  return resource(guid, R"({"NAME":")" + name +
                            R"(","organization_guid":"o1","space_quota_definition_guid":"sq","allow_ssh":true})");
}

inline std::string user(const std::string& guid, const std::string& username) {
  return resource(guid, R"({"name":"N )" + guid + R"(","admin":false,"active":true,"username":")" + username + "\"}");
}

/// A server whose replies are picked by method, path and raw query, over a configuration whose Cloud
/// Foundry half holds a UAA token.
class CFFixture : public ::testing::Test {
 protected:
  CFFixture() : rest_(rest::NewClient()) { config_->CFConfig()->SetUAAToken("bearer uaa-token"); }

  /// Serves `path` with the reply of the request's raw query; any other query gets 400.
  void serve(const std::string& method, const std::string& path, std::map<std::string, Reply> byQuery) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string key = method + " " + path;
    if (!replies_.contains(key)) {
      server_.Route(method, path, [this, key](const RecordedRequest& request) {
        std::lock_guard<std::mutex> held(mutex_);
        const auto& replies = replies_.at(key);
        auto hit = replies.find(request.Query);
        return hit != replies.end() ? hit->second : json("unexpected query " + request.Query, 400);
      });
    }
    replies_[key] = std::move(byQuery);
  }
  void serve(const std::string& method, const std::string& path, const std::string& query, Reply reply) {
    serve(method, path, std::map<std::string, Reply>{{query, std::move(reply)}});
  }

  /// "METHOD path?query" of every request, in order.
  std::vector<std::string> sent() const {
    std::vector<std::string> lines;
    for (const auto& r : server_.Requests()) lines.push_back(r.Method + " " + r.Path + (r.Query.empty() ? "" : "?" + r.Query));
    return lines;
  }

  std::mutex mutex_;
  std::map<std::string, std::map<std::string, Reply>> replies_;
  FakeServer server_;
  test_support::TempConfig config_;
  std::shared_ptr<rest::Client> rest_;
};

}  // namespace cf_test
