// A fake infrastructure API on 127.0.0.1 for the manager tests: sessions on it over REST or
// XML-RPC, the options of a recorded REST call decoded, and paged list replies.
#pragma once

#include <memory>
#include <string>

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

}  // namespace managers::testing
