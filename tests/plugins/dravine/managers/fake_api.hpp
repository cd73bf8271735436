// A fake infrastructure API on 127.0.0.1 for the manager tests: sessions on it over REST or
// XML-RPC, the options of a recorded REST call decoded, and paged list replies.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "infra/session/session.hpp"
#include "net/http/transport.hpp"
#include "net/url/url.hpp"
#include "support/dv_calls.hpp"
#include "support/fake_server.hpp"

namespace managers::testing {

using SentCall = test_support::DvCall;
inline SentCall Decode(const test_support::RecordedRequest& r) { return test_support::DecodeDvCall(r); }

/// The reply body of a call the API refuses.
inline const std::string kApiError = R"({"error":"Nope.","code":"Dravine_Exception_Public"})";
/// The REST path of the items of package 0.
inline const std::string kItems = "/rest/v3.1/Dravine_Product_Package/0/getItems.json";

class FakeAPI {
 public:
  /// A REST session ("/rest/v3.1") on the fake, with connections of its own.
  std::shared_ptr<session::Session> Rest() { return make("/rest/v3.1"); }
  std::shared_ptr<session::Session> XmlRpc() { return make("/xmlrpc/v3.1"); }

  static std::string Path(const std::string& service, const std::string& method, std::int64_t id = 0) {
    return test_support::DvRestPath(service, method, id);
  }

  /// A list of `total` records {"id": n} served by the page that resultLimit asks for.
  void Paged(const std::string& path, int total) {
    Server.Route("GET", path, [total](const test_support::RecordedRequest& r) {
      auto query = net::url::ParseQuery(r.Query);
      const std::string limit = query ? query->Get("resultLimit") : "";
      const auto comma = limit.find(',');
      const int offset = comma == std::string::npos ? 0 : std::stoi(limit.substr(0, comma));
      const int size = comma == std::string::npos ? total : std::stoi(limit.substr(comma + 1));
      nlohmann::json page = nlohmann::json::array();
      for (int i = offset; i < total && i < offset + size; ++i) page.push_back({{"id", i + 1}});
      return test_support::Reply{200, {}, page.dump()};
    });
  }

  SentCall Last() const { return Decode(Server.Requests().back()); }
  std::size_t Count() const { return Server.Requests().size(); }

  test_support::FakeServer Server;

 private:
  std::shared_ptr<session::Session> make(const std::string& path) {
    auto sess = std::make_shared<session::Session>();
    sess->Endpoint = Server.URL() + path;
    sess->UserName = "user";
    sess->APIKey = "key";
    sess->HTTPClient = std::make_shared<net::http::Client>(std::make_shared<net::http::Transport>());
    return sess;
  }
};

/// What ExpectCallsSent checks beyond the verb, path and mask and the filter and parameters of a case that
/// has them.
struct SentChecks {
  bool noFilter = false;       // a case without a filter sent none
  bool noResultLimit = false;  // no "resultLimit" was sent
};

/// Routes each case's reply at its verb and path, makes its call and checks what the call sent.
template <class Case, std::size_t N>
void ExpectCallsSent(FakeAPI& api, const Case (&cases)[N], SentChecks checks = {}) {
  for (const auto& c : cases) {
    api.Server.Route(c.verb, c.path, test_support::Reply{200, {}, c.reply});
    ASSERT_TRUE(c.call()) << c.name << (api.Count() == 0 ? "" : " " + api.Last().Verb + " " + api.Last().Path);
    const auto sent = api.Last();
    EXPECT_EQ(sent.Verb, c.verb) << c.name;
    EXPECT_EQ(sent.Path, c.path) << c.name;
    EXPECT_EQ(sent.Mask, c.mask) << c.name;
    if constexpr (requires { c.filter; }) {
      EXPECT_EQ(sent.Filter, c.filter) << c.name << ": " << sent.Filter.dump();
    } else if (checks.noFilter) {
      EXPECT_EQ(sent.Filter, nullptr) << c.name;
    }
    if (checks.noResultLimit) {
      EXPECT_EQ(sent.ResultLimit, "") << c.name;
    }
    if constexpr (requires { c.parameters; }) {
      EXPECT_EQ(sent.Parameters, c.parameters) << c.name << ": " << sent.Parameters.dump();
    }
  }
}

}  // namespace managers::testing
