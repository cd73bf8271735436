// Tests of the proxy client's region repository and its information request.
#include <gtest/gtest.h>

#include "api/zido/zido.hpp"
#include "errors/errors.hpp"
#include "src/api/cf/cf_fixture.hpp"
#include "support/ports.hpp"

namespace zido {
namespace {

using namespace cf_test;

// The first entry spells one key "NAME" and carries an "extra" array, so decoding has to accept a
// key in another case and pass over one it has no field for. The last two names differ only in
// case, which makes their order in the list matter to a lookup by name.
const char* const kRegions = R"([
  {"id":"public:eu-de","NAME":"eu-de","display_name":"Frankfurt","domain":"eu-de.example","cf_api":"https://api.eu-de",
   "console_url":"https://console.eu-de","zido_api":"https://zido.eu-de","type":"public",
   "geo":{"name":"europe","display_name":"Europe"},"customer":{"Name":"c","display_name":"C"},
   "deployment":{"name":"d","display_name":"D"},"home":true,"extra":[1,2]},
  {"id":"public:us-south","name":"us-south","type":"public"},
  {"id":"other:US-SOUTH","name":"US-South","type":"dedicated"}
])";

class RegionsTest : public CFFixture {
 protected:
  // The getter captures this and reads base_ when it is called, not when the client is built, so a
  // test can redirect a finished client by assigning base_. Keep base_ declared before client_:
  // members are initialised in declaration order.
  RegionsTest() : client_(NewClient([this] { return base_; }, config_.get(), rest_)) {}

  std::string base_ = server_.URL();
  std::shared_ptr<Client> client_;
};

TEST_F(RegionsTest, ListDecodesAndLookupsFoldCase) {
  serve("GET", "/v2/regions", "", json(kRegions));
  auto regions = client_->Regions()->List();
  ASSERT_TRUE(regions) << regions.error().Text();
  ASSERT_EQ(regions->size(), 3u);
  const Region& first = regions->front();
  EXPECT_EQ(first.ID, "public:eu-de");
  EXPECT_EQ(first.Name, "eu-de");
  EXPECT_EQ(first.DisplayName, "Frankfurt");
  EXPECT_EQ(first.Domain, "eu-de.example");
  EXPECT_EQ(first.APIEndpoint, "https://api.eu-de");
  EXPECT_EQ(first.ConsoleEndpoint, "https://console.eu-de");
  EXPECT_EQ(first.ZIDOEndpoint, "https://zido.eu-de");
  EXPECT_EQ(first.Type, "public");
  EXPECT_EQ(first.Geolocation.Name, "europe");
  EXPECT_EQ(first.Geolocation.DisplayName, "Europe");
  EXPECT_EQ(first.Customer.Name, "c");
  EXPECT_EQ(first.Deployment.DisplayName, "D");
  EXPECT_TRUE(first.IsHome);
  // The test sets no token itself; this value reaches the request through what the fixture handed
  // to NewClient.
  EXPECT_EQ(server_.Requests()[0].Header("Authorization"), "bearer uaa-token");

  auto found = client_->Regions()->FindByName("EU-DE");
  ASSERT_TRUE(found) << found.error().Text();
  EXPECT_EQ(found->ID, "public:eu-de");
  // With case folded, both "us-south" and "US-South" match. The earlier one in the reply wins,
  // hence public:us-south and not other:US-SOUTH.
  auto firstOfTwo = client_->Regions()->FindByName("us-south");
  ASSERT_TRUE(firstOfTwo);
  EXPECT_EQ(firstOfTwo->ID, "public:us-south");
  // Ids are folded too: "OTHER:us-south" finds "other:US-SOUTH". The result has two layers, an
  // outer one for a failed request and an inner optional for an absent region, so both are checked
  // before the value is read.
  auto byID = client_->Regions()->Get("OTHER:us-south");
  ASSERT_TRUE(byID);
  ASSERT_TRUE(byID->has_value());
  EXPECT_EQ((*byID)->Name, "US-South");
}

TEST_F(RegionsTest, MissingListAndMissingRegions) {
  // No route: the proxy answers 404.
  auto regions = client_->Regions()->List();
  // A 404 on the list becomes an empty list, not an error. The two lookups then report absence in
  // different ways: FindByName returns ModelNotFoundError, while Get succeeds with an empty
  // optional.
  ASSERT_TRUE(regions) << regions.error().Text();
  EXPECT_TRUE(regions->empty());
  auto byName = client_->Regions()->FindByName("eu-de");
  ASSERT_FALSE(byName);
  EXPECT_TRUE(byName.error().Is<errors::ModelNotFoundError>());
  EXPECT_EQ(byName.error().Text(), "Region 'eu-de' was not found.");
  auto byID = client_->Regions()->Get("x");
  ASSERT_TRUE(byID);
  EXPECT_FALSE(byID->has_value());

  // A status other than 404 must not be folded into "not found". The 503 has to come through
  // FindByName with its own text, or an outage would look like a missing region.
  serve("GET", "/v2/regions", "", json(R"({"message":"down"})", 503));
  auto failed = client_->Regions()->FindByName("eu-de");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Text(), "Error response from server. Status code: 503; description: down.");

  // Nothing answers: status 0 is not a 404.
  base_ = "http://127.0.0.1:" + std::to_string(test_support::ClosedPort());
  // The same client now goes to the closed port, because its getter reads base_ again for this
  // call.
  EXPECT_FALSE(client_->Regions()->List());
}

TEST_F(RegionsTest, GetterAndTokenSwappedLaterAreUsedByTakenRepositories) {
  // The repository is taken before the swap on purpose. It has to consult the client's current
  // BaseURL and TokenProvider when a request is made; copying them at this point would send the
  // request to server_ with the old token.
  auto regions = client_->Regions();
  FakeServer regional;
  regional.Route("GET", "/v2/regions", json(R"([{"id":"r:1","name":"one"}])"));
  // The lambda refers to the local regional, while client_ lives on in the fixture, so no request
  // may be made through this client once the test body has ended.
  client_->BaseURL = [&] { return regional.URL(); };
  auto memory = std::make_shared<clients::UAATokenMemoryCache>();
  memory->SetUAAToken("bearer shared");
  client_->TokenProvider = clients::NewUAATokenProvider(memory, [] { return std::string(); });
  auto found = regions->FindByName("one");
  ASSERT_TRUE(found) << found.error().Text();
  ASSERT_EQ(regional.Requests().size(), 1u);
  EXPECT_EQ(regional.Requests()[0].Header("Authorization"), "bearer shared");
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(RegionsTest, PublicRegionsGoToTheProductionProxy) {
  // The function takes neither client nor region, so this address does not follow the BaseURL
  // getter.
  EXPECT_EQ(PublicRegionsURL(), "https://zido.us-south.cf.cloud.talvane.com/v2/regions");
}

TEST_F(RegionsTest, CFInfoAppendsTheRegionUnescaped) {
  // One path is served with two replies, told apart by the raw query. An empty region leaves the
  // query out altogether instead of sending "region=".
  serve("GET", "/v2/info",
        {{"", json(R"({"name":"cf","version":2,"api_version":"2.1","authorization_endpoint":"https://login",
                      "token_endpoint":"https://uaa","doppler_logging_endpoint":"wss://doppler"})")},
         {"region=eu-de", json(R"({"authorization_endpoint":"https://login.eu-de"})")}});
  auto info = client_->CFInfo("");
  ASSERT_TRUE(info) << info.error().Text();
  EXPECT_EQ(info->Name, "cf");
  EXPECT_EQ(info->Version, 2);
  EXPECT_EQ(info->APIVersion, "2.1");
  EXPECT_EQ(info->AuthorizationEndpoint, "https://login");
  // The field is filled from "token_endpoint"; likewise DopplerEndpoint comes from
  // "doppler_logging_endpoint".
  EXPECT_EQ(info->UAAEndpoint, "https://uaa");
  EXPECT_EQ(info->DopplerEndpoint, "wss://doppler");
  auto regional = client_->CFInfo("eu-de");
  ASSERT_TRUE(regional) << regional.error().Text();
  EXPECT_EQ(regional->AuthorizationEndpoint, "https://login.eu-de");
  EXPECT_EQ(sent(), (std::vector<std::string>{"GET /v2/info", "GET /v2/info?region=eu-de"}));

  // Serving the same path and query again replaces the earlier reply, so the call that succeeded
  // above now fails.
  serve("GET", "/v2/info", "", json(R"({"code":1000,"error_code":"CF-NotAuthenticated","description":"x"})", 403));
  auto refused = client_->CFInfo("");
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().Is<errors::NotAuthenticateError>());
}

}  // namespace
}  // namespace zido
