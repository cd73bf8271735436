// Tests of the API configuration refreshers against a fake ZIDO proxy and Cloud Foundry API.
#include "configuration/refresh/refreshers.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/repository_locator.hpp"
#include "cloud/cloud.hpp"
#include "errors/errors.hpp"
#include "support/fake_server.hpp"
#include "support/ports.hpp"
#include "support/scoped_env.hpp"

namespace refresh {
namespace {

using test_support::FakeServer;
using test_support::Reply;

// Runs the refreshers against local fake servers and a configuration stored in a temporary folder.
// Most tests seed the configuration through setters or files, program /v2/info and /v2/regions,
// call a refresh function and then compare the stored values, the warning, the error and the
// requests the server recorded. The proxy is found through ZIDO_ENDPOINT at refresh time, not when
// the refresher is built, so a test can redirect an existing refresher by changing the variable.
// The later tests cover when a repair runs, when it clears the endpoint, and the separate
// refresher for the Cloud Foundry values.
constexpr const char* kInfo =
    R"({"region":"us-south","console_endpoint":"https://console.p.test","iam_endpoint":"https://iam.p.test"})";
// The info document reports us-south while this list names the region US-South, so the lookup
// cannot be an exact comparison of names. The stored region takes the spelling of the list.
constexpr const char* kRegions = R"([{"id":"talvane:ys1:eu-gb","name":"eu-gb","type":"dedicated"},
                                     {"id":"talvane:yp:us-south","name":"US-South","type":"public"}])";

// Each test gets its own server, folder, configuration and refresher, so nothing stored by one
// test is seen by another.
class RefresherTest : public ::testing::Test {
 protected:
  // open() runs in the constructor body, after all members are initialised, because it needs dir_
  // to exist.
  RefresherTest() : env_("ZIDO_ENDPOINT", zido_.URL()) { open(); }

  /// (Re)opens the configuration over the folder, optionally after writing the two documents.
  void open(const std::string& core = "", const std::string& cf = "") {
    // An empty argument leaves the file as it is, so open() without arguments starts from whatever
    // the folder holds, which is nothing in a new fixture.
    if (!core.empty()) write("config.json", core);
    if (!cf.empty()) write(".cf/config.json", cf);
    // An error the store reports on its own fails the test, even where the test body checks only
    // the refresh result.
    config_ = core_config::NewCoreConfigFromPath(dir_.Sub(".cf/config.json"), dir_.Sub("config.json"),
                                                 [](const errs::Error& err) { ADD_FAILURE() << err.Text(); });
    // The locator and refresher are rebuilt together with the configuration; kept from an earlier
    // open(), they would still be tied to the previous one.
    locator_ = api::NewRepositoryLocator(config_, rest::NewClient());
    refresher_ = NewConfigRefresher(locator_->ZIDOInfoRepository(), locator_->ZIDORegionRepository());
  }

  void write(const std::string& name, const std::string& content) {
    // An ofstream does not create folders, so the .cf folder has to be made first.
    std::filesystem::create_directories(std::filesystem::path(dir_.Sub(name)).parent_path());
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the configuration reads it.
    std::ofstream(dir_.Sub(name)) << content;
  }

  // Seeds values that no fake answer contains, so a test can tell a field that was overwritten
  // from one that was left alone. The API endpoint is not touched; the tests set it themselves.
  void stale() {
    config_->SetConsoleEndpoint("https://old-console");
    config_->SetIAMEndpoint("https://old-iam");
    config_->SetCloudType("old-type");
    config_->SetCloudName("old-name");
    config_->SetRegion({"old:id:x", "old"});
  }

  // Collects the four refreshed values for a single comparison, in the order console, IAM, cloud
  // type, cloud name. The region is not part of it and is checked separately.
  APIConfig stored() const {
    return {config_->ConsoleEndpoint(), config_->IAMEndpoint(), config_->CloudType(), config_->CloudName()};
  }

  // Must stay declared before env_, whose initialiser calls URL() on it: members are initialised
  // in declaration order.
  FakeServer zido_;
  test_support::ScopedEnv env_;
  test_support::ScopedTempDir dir_;
  std::shared_ptr<core_config::Repository> config_;
  std::shared_ptr<api::RepositoryLocator> locator_;
  std::shared_ptr<APIConfigRefresher> refresher_;
};

TEST_F(RefresherTest, APrivateCloudIsAskedOfTheProxy) {
  zido_.Route("GET", "/v2/info", Reply{200, {}, kInfo});
  zido_.Route("GET", "/v2/regions", Reply{200, {}, kRegions});
  const std::string insecure = "Insecure http API endpoint detected: secure https API endpoints are recommended";
  // The capital HTTPS case expects the warning too, which pins the scheme check as case-sensitive.
  for (auto [endpoint, warning] : std::vector<std::pair<std::string, std::string>>{
           {"http://api.p.test", insecure}, {"HTTPS://api.p.test", insecure}, {"https://api.p.test", ""}}) {
    SCOPED_TRACE(endpoint);
    // Restores the old values on every pass; otherwise the second and third pass would succeed on
    // what the first one stored.
    stale();
    config_->SetAPIEndpoint(endpoint);
    auto result = refresher_->Refresh(*config_);
    ASSERT_FALSE(result.Error) << result.Error->Text();
    EXPECT_EQ(result.Warning ? result.Warning->Warn() : "", warning);
    // Traced through the answers: us-south selects the entry talvane:yp:us-south, its type gives
    // "public", and the yp segment of its id gives "veltric".
    EXPECT_EQ(stored(), (APIConfig{"https://console.p.test", "https://iam.p.test", "public", "veltric"}));
    EXPECT_EQ(config_->CurrentRegion(), (sdk::models::Region{"talvane:yp:us-south", "US-South"}));
  }
}

TEST_F(RefresherTest, OnlyURLsOfAtMost2048BytesAreStoredAsEndpoints) {
  const std::string longest = "https://c.test/" + std::string(2048 - 15, 'a');
  struct Case {
    std::string reported;
    std::string stored;
  } cases[] = {
      {longest, longest},
      {longest + "a", ""},
      {"not a url", ""},
      {"console.p.test", ""},
      {"https://c.test/\\u001b]0;title\\u0007", ""},  // JSON escapes: the text holds ESC and BEL
  };
  zido_.Route("GET", "/v2/regions", Reply{200, {}, kRegions});
  std::string reported;
  // The handler captures the variable by reference, so one route answers each pass with the text
  // assigned just before the refresh.
  zido_.Route("GET", "/v2/info", [&reported](const test_support::RecordedRequest&) {
    return Reply{200, {}, R"({"region":"us-south","console_endpoint":")" + reported + R"(","iam_endpoint":")" +
                              reported + R"("})"};
  });
  for (const auto& c : cases) {
    // Shortened because two of the texts are about 2 KB long.
    SCOPED_TRACE(c.reported.substr(0, 40));
    reported = c.reported;
    config_->SetAPIEndpoint("https://api.p.test");
    auto result = refresher_->Refresh(*config_);
    // A rejected URL is not an error: the refresh succeeds and the endpoint is saved as empty.
    ASSERT_FALSE(result.Error) << result.Error->Text();
    EXPECT_EQ(config_->ConsoleEndpoint(), c.stored);
    EXPECT_EQ(config_->IAMEndpoint(), c.stored);
  }
}

TEST_F(RefresherTest, AFailedProxyLeavesTheConfigurationAndDropsTheWarning) {
  struct Case {
    std::string name;
    Reply info, regions;
    std::string text;
  };
  // The first two texts show how the description is made: the message field is taken from a JSON
  // body, while a body that is not JSON is quoted whole.
  const std::vector<Case> cases = {
      {"info fails",
       {500, {}, R"({"message":"down"})"},
       {200, {}, kRegions},
       "Error response from server. Status code: 500; description: down."},
      {"regions fail",
       {200, {}, kInfo},
       {502, {}, "bad gateway"},
       "Error response from server. Status code: 502; description: bad gateway."},
      {"region not listed", {200, {}, kInfo}, {200, {}, "[]"}, "Region 'us-south' was not found."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServer zido;
    // Overrides the fixture's variable for this pass only.
    test_support::ScopedEnv env("ZIDO_ENDPOINT", zido.URL());
    zido.Route("GET", "/v2/info", c.info);
    zido.Route("GET", "/v2/regions", c.regions);
    stale();
    // Plain http would earn the insecure warning on success, so the null warning below shows that
    // a failure drops it.
    config_->SetAPIEndpoint("http://api.p.test");
    auto result = refresher_->Refresh(*config_);
    ASSERT_TRUE(result.Error);
    EXPECT_EQ(result.Error->Text(), c.text);
    EXPECT_EQ(result.Warning, nullptr);
    // In the last two cases the info answer was good, yet its endpoints are not stored either:
    // values are written only once both answers are usable.
    EXPECT_EQ(stored(), (APIConfig{"https://old-console", "https://old-iam", "old-type", "old-name"}));
    EXPECT_EQ(config_->CurrentRegion().Name, "old");
  }
}

TEST_F(RefresherTest, AProxyWithoutARegionSavesEmptyCloudValues) {
  zido_.Route("GET", "/v2/info", Reply{200, {}, R"({"console_endpoint":"https://c","iam_endpoint":"https://i"})"});
  stale();
  config_->SetAPIEndpoint("https://api.p.test");
  auto result = refresher_->Refresh(*config_);
  ASSERT_FALSE(result.Error) << result.Error->Text();
  EXPECT_EQ(stored(), (APIConfig{"https://c", "https://i", "", ""}));
  // The old region is replaced by an empty one, not kept, so it cannot disagree with the emptied
  // cloud type and name.
  EXPECT_EQ(config_->CurrentRegion(), sdk::models::Region{});
  // Without a region name there is nothing to look up, so the region list is not requested.
  EXPECT_EQ(zido_.Requests().size(), 1u);
}

TEST_F(RefresherTest, TheGlobalCloudsUseTheirBuiltInRecords) {
  const std::string host(cloud::GlobalProductionAPIHost());
  const std::string stagingHost(cloud::GlobalStagingAPIHost());
  for (auto [endpoint, record] : std::vector<std::pair<std::string, APIConfig>>{
           {"https://" + host, ProductionAPIConfig()}, {"http://" + stagingHost, StagingAPIConfig()}}) {
    // The host alone selects the record; the http scheme of the staging case only adds the
    // warning.
    SCOPED_TRACE(endpoint);
    stale();
    config_->SetAPIEndpoint(endpoint);
    auto result = refresher_->Refresh(*config_);
    ASSERT_FALSE(result.Error);
    EXPECT_EQ(result.Warning != nullptr, endpoint.starts_with("http://"));
    EXPECT_EQ(stored(), record);
    // Unlike a refresh through the proxy, the built-in records leave the current region as it was.
    EXPECT_EQ(config_->CurrentRegion().Name, "old");
  }
  EXPECT_EQ(ProductionAPIConfig().CloudName, "veltric");
  EXPECT_EQ(StagingAPIConfig().CloudName, "staging");
  EXPECT_TRUE(zido_.Requests().empty());
}

TEST(DetermineCloudNameTest, RegionIDs) {
  // An id needs exactly three segments, otherwise the name is empty. A first segment other than
  // talvane, compared by case, is itself the name; under talvane the second segment decides, where
  // yp gives veltric, ys1 and ysx give staging, and yd gives nothing.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"talvane:yp:us-south", "veltric"},
      {"talvane:ys1:eu-gb", "staging"},
      {"talvane:ysx:x", "staging"},
      {"talvane:yd:x", ""},
      {"acme:yp:x", "acme"},
      {"Talvane:yp:x", "Talvane"},
      {"talvane:yp", ""},
      {"talvane:yp:x:y", ""},
      {"", ""},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(determineCloudName(id), name) << id;
}

TEST_F(RefresherTest, CorruptConfigurations) {
  EXPECT_FALSE(corrupt(*config_));  // nothing set, no API endpoint
  config_->SetAPIEndpoint("https://api.p.test");
  config_->SetConsoleEndpoint("https://c");
  config_->SetCloudType("public");
  config_->SetCloudName("veltric");
  // The IAM endpoint is still empty here, which is accepted as long as no IAM token is stored.
  EXPECT_FALSE(corrupt(*config_));
  config_->SetIAMToken("bearer t");
  EXPECT_TRUE(corrupt(*config_));  // an IAM token without an identity endpoint
  config_->SetIAMEndpoint("https://i");
  EXPECT_FALSE(corrupt(*config_));
  // Everything else is complete at this point, so the empty cloud name alone makes the
  // configuration corrupt.
  config_->SetCloudName("");
  EXPECT_TRUE(corrupt(*config_));
}

TEST_F(RefresherTest, AnOlderConfigurationAdoptsTheCloudFoundryEndpoint) {
  zido_.Route("GET", "/v2/info", Reply{200, {}, kInfo});
  zido_.Route("GET", "/v2/regions", Reply{200, {}, kRegions});
  const std::string cf =
      R"({"ConfigVersion":3,"Target":"https://api.cf.test","APIVersion":"2.1","AccessToken":"bearer u"})";
  // These versions, the empty one included, count as older than the 0.1.1 used in the next test.
  // Only then is the Target of the Cloud Foundry document taken over.
  for (const std::string version : {"", "0.1.0", "0.1"}) {
    SCOPED_TRACE(version);
    // Both documents are written again because the previous pass has already completed the
    // configuration.
    open(R"({"SDKVersion":")" + version + R"("})", cf);
    auto result = refresher_->RefreshWhenCorrupt(*config_);
    ASSERT_FALSE(result.Error) << result.Error->Text();
    EXPECT_EQ(config_->APIEndpoint(), "https://api.cf.test");
    // This value exists only in the proxy's answer, so the adopted endpoint was also refreshed
    // within the same call.
    EXPECT_EQ(config_->ConsoleEndpoint(), "https://console.p.test");
  }
}

TEST_F(RefresherTest, ACurrentConfigurationWithoutEndpointIsCleared) {
  // Same Cloud Foundry document as in the previous test; only the version differs. Here its Target
  // is not adopted, and both documents lose their endpoint and tokens.
  open(R"({"SDKVersion":"0.1.1","IAMToken":"bearer i"})",
       R"({"ConfigVersion":3,"Target":"https://api.cf.test","APIVersion":"2.1","AccessToken":"bearer u"})");
  auto result = refresher_->RefreshWhenCorrupt(*config_);
  EXPECT_FALSE(result.Error);
  EXPECT_EQ(config_->APIEndpoint(), "");
  EXPECT_EQ(config_->CFConfig()->APIEndpoint(), "");
  EXPECT_EQ(config_->IAMToken(), "");
  EXPECT_EQ(config_->CFConfig()->UAAToken(), "");
  EXPECT_TRUE(zido_.Requests().empty());
}

TEST_F(RefresherTest, ACompleteConfigurationIsNotRefreshed) {
  config_->SetAPIEndpoint("https://api.p.test");
  config_->SetConsoleEndpoint("https://c");
  config_->SetCloudType("public");
  // The proxy would have given another name, and no route is set, so an unwanted refresh would
  // show up as a recorded request.
  config_->SetCloudName("acme");
  auto result = refresher_->RefreshWhenCorrupt(*config_);
  EXPECT_FALSE(result.Error);
  EXPECT_TRUE(zido_.Requests().empty());
}

// The repair before a command makes the locator (its clients) only when it asks the endpoint.
TEST_F(RefresherTest, TheRepairBeforeACommandAsksForTheLocatorOnlyToAskTheEndpoint) {
  zido_.Route("GET", "/v2/info", Reply{200, {}, kInfo});
  zido_.Route("GET", "/v2/regions", Reply{200, {}, kRegions});
  int asked = 0;
  // Counts how often the locator is requested, which stands for the cost of building the clients.
  const auto locator = [&]() -> api::RepositoryLocator& {
    ++asked;
    return *locator_;
  };
  ASSERT_TRUE(RefreshBeforeCommand(locator, *config_));  // no endpoint: cleared, nothing asked
  EXPECT_EQ(asked, 0);
  config_->SetAPIEndpoint("https://api.p.test");
  config_->SetConsoleEndpoint("https://c");
  config_->SetCloudType("public");
  config_->SetCloudName("acme");
  ASSERT_TRUE(RefreshBeforeCommand(locator, *config_));  // complete
  EXPECT_EQ(asked, 0);
  config_->SetConsoleEndpoint("");
  ASSERT_TRUE(RefreshBeforeCommand(locator, *config_));  // incomplete: the proxy is asked
  // Only that it was asked matters; the number of calls is left open.
  EXPECT_GT(asked, 0);
  // The repair replaces the whole record, not just the missing console endpoint: acme has become
  // veltric.
  EXPECT_EQ(stored(), (APIConfig{"https://console.p.test", "https://iam.p.test", "public", "veltric"}));
  EXPECT_EQ(zido_.Requests().size(), 2u);
}

TEST_F(RefresherTest, OnlyAnAnswerThatMakesTheConfigurationUnusableUnsetsTheEndpoint) {
  // Nothing listens on this port, so the connection itself fails, which is a transport failure and
  // no answer.
  const std::string closed = "http://127.0.0.1:" + std::to_string(test_support::ClosedPort());
  struct Case {
    std::string name, zido;
    bool unset;
  };
  FakeServer answering;
  answering.Route("GET", "/v2/info", Reply{404, {}, "not a proxy"});
  const std::vector<Case> cases = {
      {"no network: kept", closed, false},
      {"a bad answer: unset", answering.URL(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScopedEnv env("ZIDO_ENDPOINT", c.zido);
    // Set on every pass, since a repair may have unset it.
    config_->SetAPIEndpoint("https://api.p.test");
    config_->SetConsoleEndpoint("");  // incomplete, so it is refreshed
    auto result = refresher_->RefreshWhenCorrupt(*config_);
    ASSERT_TRUE(result.Error);
    EXPECT_EQ(isTransportFailure(*result.Error), !c.unset) << result.Error->Text();
    // An unreachable proxy may be back later, so the endpoint is kept for another try; an answer
    // that cannot be used unsets it.
    EXPECT_EQ(config_->APIEndpoint(), c.unset ? "" : "https://api.p.test");
  }
}

// An IP address as the endpoint, no proxy override: no service can complete the configuration, so the
// repair unsets the endpoint. The failure stops the command, or is a warning for one that runs anyway.
TEST_F(RefresherTest, ARepairWithNoServiceToAskUnsetsTheEndpoint) {
  env_.Unset("ZIDO_ENDPOINT");
  const std::string cause = "Could not refresh API configuration: No ZIDO endpoint can be derived from the API "
                            "endpoint http://127.0.0.1:9. Set ZIDO_ENDPOINT to the service's URL.";
  for (const OnFailure onFailure : {OnFailure::StopCommand, OnFailure::RunCommand}) {
    const bool stops = onFailure == OnFailure::StopCommand;
    SCOPED_TRACE(stops ? "stops" : "runs");
    // The previous pass ended with the endpoint unset, and without one there would be nothing to
    // repair.
    config_->SetAPIEndpoint("http://127.0.0.1:9");
    config_->SetIAMToken("bearer t");
    std::ostringstream warnings;
    auto repaired = RefreshBeforeCommand(*refresher_, *config_, warnings, onFailure);
    EXPECT_EQ(!repaired, stops);
    if (!repaired) {
      EXPECT_EQ(repaired.error().Text(), cause);
    }
    // The cause is reported in one place: as the returned error when the command stops, or in the
    // warnings when it runs.
    EXPECT_EQ(warnings.str().find(cause) != std::string::npos, !stops) << warnings.str();
    EXPECT_EQ(config_->APIEndpoint(), "");
    // A configuration without an API endpoint is not corrupt, so the next command does not attempt
    // the same repair again.
    EXPECT_FALSE(corrupt(*config_));
  }
  EXPECT_TRUE(zido_.Requests().empty());
}

TEST(CFConfigRefresherTest, TheNineValuesAreStoredEvenWhenEmpty) {
  FakeServer cc;
  test_support::ScopedTempDir dir;
  auto config = core_config::NewCoreConfigFromPath(dir.Sub(".cf/config.json"), dir.Sub("config.json"),
                                                   [](const errs::Error& err) { ADD_FAILURE() << err.Text(); });
  auto cfConfig = config->CFConfig();
  cfConfig->SetAPIEndpoint(cc.URL());
  // Neither value is supplied in usable form by the later answer, so these seeds reveal whether
  // empty values really overwrite old ones.
  cfConfig->SetRoutingAPIEndpoint("https://stale-routing");
  cfConfig->SetSSHOAuthClient("stale-ssh");
  auto refresher = NewCFConfigRefresher(api::NewRepositoryLocator(config, rest::NewClient())->CCInfoRepository());

  auto failed = refresher->Refresh(*cfConfig);  // no route: 404
  ASSERT_FALSE(failed);
  // A failed request leaves the stored values as they were.
  EXPECT_EQ(cfConfig->SSHOAuthClient(), "stale-ssh");

  cc.Route("GET", "/v2/info",
           Reply{200, {}, R"({"name":"cf","version":2,"api_version":"2.150","authorization_endpoint":"https://login.t",
                              "token_endpoint":"https://uaa.t","min_cli_version":"6.0","min_recommended_cli_version":"6.5",
                              "logging_endpoint":"wss://loggregator.t:443","routing_endpoint":"routing.t"})"});
  auto document = refresher->Refresh(*cfConfig);
  ASSERT_TRUE(document) << document.error().Text();
  EXPECT_EQ(document->Name, "cf");
  EXPECT_EQ(document->Version, 2);
  EXPECT_EQ(cfConfig->APIVersion(), "2.150");
  EXPECT_EQ(cfConfig->AuthenticationEndpoint(), "https://login.t");
  EXPECT_EQ(cfConfig->UAAEndpoint(), "https://uaa.t");
  EXPECT_EQ(cfConfig->MinCFCLIVersion(), "6.0");
  EXPECT_EQ(cfConfig->MinRecommendedCFCLIVersion(), "6.5");
  EXPECT_EQ(cfConfig->LoggregatorEndpoint(), "wss://loggregator.t:443");
  // The answer has no doppler field; the value is derived from the logging endpoint by replacing
  // the host part loggregator with doppler, keeping scheme and port.
  EXPECT_EQ(cfConfig->DopplerEndpoint(), "wss://doppler.t:443");
  EXPECT_EQ(cfConfig->SSHOAuthClient(), "");
  // The reported routing.t has no scheme and is stored as empty, and the stale value does not
  // survive.
  EXPECT_EQ(cfConfig->RoutingAPIEndpoint(), "");
}

}  // namespace
}  // namespace refresh
