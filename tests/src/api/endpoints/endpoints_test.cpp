// Tests of the endpoint locator: every service on the global clouds and elsewhere, and the overrides.
#include "api/endpoints/endpoints.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cloud/cloud.hpp"
#include "support/scoped_env.hpp"

namespace {

using endpoints::EndpointLocator;
using Op = std::string (EndpointLocator::*)() const;

// Builds endpoint locators over throwaway configurations and compares the URLs their getters
// return with expected ones. A test describes a cloud as a Config, the fixture writes it into a
// fresh repository and returns a locator on it, and tables of member-function pointers then choose
// which getter to call. The fixture also keeps the newest repository, because some checks change
// it or hand it to the error function after the locator exists. Override variables are cleared
// before a test body runs, so a URL comes from built-in data, configured values or the API
// endpoint unless a test sets one. The last tests cover hosts that are IP addresses, from which no
// service URL is made.
struct Config {
  std::string type, name, api, iam, console, cliInfo;
};

// Names the variables that can replace a service URL. It has to match the table in the override
// test: a name missing here could leak in from the shell that runs the tests and change the
// expected URLs.
const std::vector<std::string>& overrideVariables() {
  static const std::vector<std::string> kVars = {
      "IAM_ENDPOINT",           "IAM_PAP_ENDPOINT",           "CONSOLE_API_ENDPOINT",   "ACCOUNT_MANAGEMENT_ENDPOINT",
      "USAGE_V4_ENDPOINT",      "RESOURCE_MANAGER_ENDPOINT",  "RESOURCE_CONTROLLER_ENDPOINT",
      "RESOURCE_CATALOG_ENDPOINT", "GST_API_ENDPOINT",        "CF_ADMIN_ENDPOINT",      "ZIDO_ENDPOINT"};
  return kVars;
}

class LocatorTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the variables are cleared again before each
  // test body, and the locators made there start without overrides.
  LocatorTest() {
    for (const auto& v : overrideVariables()) env_.Unset(v);
  }

  // Writes the given values into a new configuration and returns a locator on it. A test may call
  // this many times; config_ then refers to the configuration of the latest call only, while the
  // locators returned earlier keep working on their own.
  std::shared_ptr<EndpointLocator> locator(const Config& c) {
    // Each call gets its own directory, so settings stored by one case cannot show up in the next.
    // The directories are held by pointer, so growth of the vector does not move them and the
    // reference taken below stays valid.
    dirs_.push_back(std::make_unique<test_support::ScopedTempDir>());
    auto& dir = *dirs_.back();
    // The two paths name separate files, one for the Cloud Foundry half and one for the rest. The
    // callback turns an error reported by the repository into a test failure instead of letting it
    // pass unseen.
    auto config = core_config::NewCoreConfigFromPath(dir.Sub(".cf/config.json"), dir.Sub("config.json"),
                                                     [](const errs::Error& err) { ADD_FAILURE() << err.Text(); });
    config->SetCloudType(c.type);
    config->SetCloudName(c.name);
    config->SetAPIEndpoint(c.api);
    config->SetIAMEndpoint(c.iam);
    config->SetConsoleEndpoint(c.console);
    config->SetCLIInfoEndpoint(c.cliInfo);
    // Kept for tests that need the repository behind the locator, either to change it afterwards
    // or to pass it to UnderivedEndpointError.
    config_ = config;
    return endpoints::NewEndpointLocator(config);
  }

  test_support::ScopedEnv env_;
  std::vector<std::unique_ptr<test_support::ScopedTempDir>> dirs_;
  std::shared_ptr<core_config::Repository> config_;
};

std::string https(std::string_view label, std::string_view domain) {
  return "https://" + std::string(label) + "." + std::string(domain);
}

// On this cloud the configured IAM and console URLs are expected to be ignored in favour of the
// built-in ones, while the API endpoint is returned as configured. The empty last field makes the
// CLI info getter fall back to its default.
const Config kProduction{"public", "veltric", "https://api.eu-gb.talvane.example", "https://iam.configured.example",
                         "https://console.configured.example", ""};
const Config kStaging{"public", "staging", "https://api.eu-gb.talvane.example", "https://iam.configured.example",
                      "https://console.configured.example", ""};
// Here the configured IAM, console and CLI info URLs are the expected results themselves, and the
// other service URLs are derived by putting the service's label in place of "api".
const Config kDedicated{"dedicated", "acme", "https://api.eu-de.acme.example", "https://iam.eu-de.acme.example",
                        "https://console.acme.example", "https://info.acme.example/info"};
// The plain http scheme, the port, the path and the query show which parts of the API endpoint
// survive derivation: only the scheme and the first label change.
const Config kOtherPublic{"public", "other", "http://api.us-east.other.example:8443/base?x=1",
                          "https://iam.other.example", "https://console.other.example", ""};

TEST_F(LocatorTest, DerivesEveryServiceFromTheCloud) {
  const auto& P = endpoints::Production();
  const auto& S = endpoints::Staging();
  struct Case {
    const char* name;
    Config config;
    // Pointer to the getter under test, which lets one loop cover getters that share the signature
    // without a branch for each.
    Op op;
    std::string want;
  };
  const Case cases[] = {
      // The global production cloud: built-in URLs and the global service domain.
      {"prod api", kProduction, &EndpointLocator::APIEndpoint, kProduction.api},
      {"prod iam", kProduction, &EndpointLocator::IAMEndpoint, std::string(P.IAMEndpoint)},
      {"prod iam pap", kProduction, &EndpointLocator::IAMPAPEndpoint, std::string(P.IAMEndpoint)},
      {"prod console", kProduction, &EndpointLocator::ConsoleEndpoint, std::string(P.ConsoleEndpoint)},
      {"prod account", kProduction, &EndpointLocator::AccountManagementEndpoint,
       https("accountmanagement", P.ServiceDomain)},
      {"prod usage", kProduction, &EndpointLocator::UsageV4Endpoint, https("metering-reporting", P.ServiceDomain)},
      {"prod manager", kProduction, &EndpointLocator::ResourceManagerEndpoint,
       https("resource-manager", P.ServiceDomain)},
      {"prod controller", kProduction, &EndpointLocator::ResourceControllerEndpoint,
       https("resource-controller", P.ServiceDomain)},
      {"prod catalog", kProduction, &EndpointLocator::ResourceCatalogEndpoint,
       https("resource-catalog", P.ServiceDomain)},
      {"prod cf admin", kProduction, &EndpointLocator::CFAdminEndpoint, https("cf-admin", P.ServiceDomain)},
      {"prod diror", kProduction, &EndpointLocator::DIROREndpoint, std::string(P.DIROREndpoint)},
      {"prod v2 usage is derived", kProduction, &EndpointLocator::V2UsageEndpoint,
       "https://rated-usage.eu-gb.talvane.example"},
      {"prod zido off a regional api endpoint", kProduction, &EndpointLocator::ZIDOEndpoint,
       "https://zido.eu-gb.talvane.example"},
      {"cli info default", kProduction, &EndpointLocator::CLIInfoEndpoint,
       std::string(endpoints::DefaultCLIInfoEndpoint())},
      // The global staging cloud.
      {"staging iam", kStaging, &EndpointLocator::IAMEndpoint, std::string(S.IAMEndpoint)},
      {"staging pap", kStaging, &EndpointLocator::IAMPAPEndpoint, std::string(S.IAMEndpoint)},
      {"staging console", kStaging, &EndpointLocator::ConsoleEndpoint, std::string(S.ConsoleEndpoint)},
      {"staging controller", kStaging, &EndpointLocator::ResourceControllerEndpoint,
       https("resource-controller", S.ServiceDomain)},
      {"staging diror", kStaging, &EndpointLocator::DIROREndpoint, std::string(S.DIROREndpoint)},
      // A dedicated cloud: configured values and derived URLs.
      {"dedicated iam", kDedicated, &EndpointLocator::IAMEndpoint, kDedicated.iam},
      {"dedicated pap", kDedicated, &EndpointLocator::IAMPAPEndpoint, kDedicated.iam},
      {"dedicated console", kDedicated, &EndpointLocator::ConsoleEndpoint, kDedicated.console},
      {"dedicated account", kDedicated, &EndpointLocator::AccountManagementEndpoint,
       "https://accountmanagement.eu-de.acme.example"},
      {"dedicated manager from iam", kDedicated, &EndpointLocator::ResourceManagerEndpoint,
       "https://resource-manager.eu-de.acme.example"},
      {"dedicated manager without iam",
       Config{"dedicated", "acme", "https://api.eu-de.acme.example", "", "", ""},
       &EndpointLocator::ResourceManagerEndpoint, "https://resource-manager.eu-de.acme.example"},
      {"dedicated diror", kDedicated, &EndpointLocator::DIROREndpoint,
       "https://api.global-search-tagging.eu-de.acme.example"},
      {"dedicated zido", kDedicated, &EndpointLocator::ZIDOEndpoint, "https://zido.eu-de.acme.example"},
      {"dedicated cli info", kDedicated, &EndpointLocator::CLIInfoEndpoint, kDedicated.cliInfo},
      {"dedicated veltric keeps iam", Config{"dedicated", "veltric", kDedicated.api, kDedicated.iam, "", ""},
       &EndpointLocator::IAMEndpoint, kDedicated.iam},
      {"dedicated veltric diror is built in", Config{"dedicated", "veltric", kDedicated.api, "", "", ""},
       &EndpointLocator::DIROREndpoint, std::string(P.DIROREndpoint)},
      // Another public cloud: derived URLs (scheme forced, port, path and query kept), configured values.
      {"other public iam", kOtherPublic, &EndpointLocator::IAMEndpoint, kOtherPublic.iam},
      {"other public console", kOtherPublic, &EndpointLocator::ConsoleEndpoint, kOtherPublic.console},
      {"other public controller", kOtherPublic, &EndpointLocator::ResourceControllerEndpoint,
       "https://resource-controller.us-east.other.example:8443/base?x=1"},
      {"other public cf admin", kOtherPublic, &EndpointLocator::CFAdminEndpoint,
       "https://cf-admin.us-east.other.example:8443/base?x=1"},
      // Unusual API endpoints.
      {"no scheme", Config{"", "", "api.example.com/path", "", "", ""}, &EndpointLocator::ResourceCatalogEndpoint,
       "https://resource-catalog.example.com/path"},
      {"bare host keeps its name", Config{"", "", "http://localhost:8080", "", "", ""},
       &EndpointLocator::ResourceCatalogEndpoint, "https://localhost:8080"},
      {"first dot in the path", Config{"", "", "http://localhost/v1.0", "", "", ""},
       &EndpointLocator::ResourceCatalogEndpoint, "https://resource-catalog.0"},
      {"does not parse", Config{"", "", "https://api.x%zz.example", "", "", ""},
       &EndpointLocator::ResourceCatalogEndpoint, ""},
      {"no api endpoint", Config{"dedicated", "acme", "", "", "", ""}, &EndpointLocator::ResourceControllerEndpoint,
       ""},
      {"no api endpoint v2 usage", Config{"public", "veltric", "", "", "", ""}, &EndpointLocator::V2UsageEndpoint,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto loc = locator(c.config);
    // The locator is dereferenced first because shared_ptr has no ->* operator, and the outer
    // parentheses are needed because a call binds tighter than .* does.
    EXPECT_EQ(((*loc).*c.op)(), c.want);
  }
}

TEST_F(LocatorTest, ZIDOOnTheGlobalAPIEndpoint) {
  // The cloud functions give a bare host, so the scheme is added here to form an API endpoint.
  const std::string prodAPI = "https://" + std::string(cloud::GlobalProductionAPIHost());
  const std::string stageAPI = "https://" + std::string(cloud::GlobalStagingAPIHost());
  struct Case {
    std::string api, type, name, want;
  };
  // The cloud name decides the result, not which global host is configured: "veltric" on the
  // staging host, even with type "dedicated", still gets the production URL, and "staging" on the
  // production host gets the staging one. A name that is neither falls back to derivation.
  const Case cases[] = {
      {prodAPI, "public", "veltric", std::string(endpoints::Production().ZIDOEndpoint)},
      {stageAPI, "dedicated", "veltric", std::string(endpoints::Production().ZIDOEndpoint)},
      {prodAPI, "public", "staging", std::string(endpoints::Staging().ZIDOEndpoint)},
      {stageAPI, "public", "other", ""},  // derived from the API endpoint below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.api + " " + c.name);
    auto loc = locator(Config{c.type, c.name, c.api, "", "", ""});
    std::string want = c.want;
    // An empty expectation marks the derived case. It is computed from the host instead of written
    // out, so it follows the host if that changes.
    if (want.empty()) {
      std::string host(cloud::GlobalStagingAPIHost());
      want = "https://zido" + host.substr(host.find('.'));
    }
    EXPECT_EQ(loc->ZIDOEndpoint(), want);
  }
}

TEST_F(LocatorTest, CloudFoundryEndpointsComeFromTheCloudFoundryHalf) {
  auto loc = locator(kDedicated);
  // The locator already exists when these values are set, so the test also requires it to read the
  // configuration at the time of the call and not keep a copy from its construction.
  auto cf = config_->CFConfig();
  cf->SetAPIEndpoint("https://api.cf.acme.example");
  cf->SetUAAEndpoint("https://uaa.cf.acme.example");
  EXPECT_EQ(loc->CFAPIEndpoint(), "https://api.cf.acme.example");
  EXPECT_EQ(loc->UAAEndpoint(), "") << "no API version: not targeted";
  // Setting the version is the only change between the two UAA checks, which ties the empty result
  // above to the missing version and not to the stored URL.
  cf->SetAPIVersion("2.150.0");
  EXPECT_EQ(loc->UAAEndpoint(), "https://uaa.cf.acme.example");
}

TEST_F(LocatorTest, OverridesWinVerbatimAndEmptyCountsAsUnset) {
  struct Case {
    const char* variable;
    Op op;
  };
  // Pairs each variable with the getter it replaces. The names do not always correspond:
  // GST_API_ENDPOINT acts on DIROREndpoint and CONSOLE_API_ENDPOINT on ConsoleEndpoint.
  const Case cases[] = {
      {"IAM_ENDPOINT", &EndpointLocator::IAMEndpoint},
      {"IAM_PAP_ENDPOINT", &EndpointLocator::IAMPAPEndpoint},
      {"CONSOLE_API_ENDPOINT", &EndpointLocator::ConsoleEndpoint},
      {"ACCOUNT_MANAGEMENT_ENDPOINT", &EndpointLocator::AccountManagementEndpoint},
      {"USAGE_V4_ENDPOINT", &EndpointLocator::UsageV4Endpoint},
      {"RESOURCE_MANAGER_ENDPOINT", &EndpointLocator::ResourceManagerEndpoint},
      {"RESOURCE_CONTROLLER_ENDPOINT", &EndpointLocator::ResourceControllerEndpoint},
      {"RESOURCE_CATALOG_ENDPOINT", &EndpointLocator::ResourceCatalogEndpoint},
      {"GST_API_ENDPOINT", &EndpointLocator::DIROREndpoint},
      {"CF_ADMIN_ENDPOINT", &EndpointLocator::CFAdminEndpoint},
      {"ZIDO_ENDPOINT", &EndpointLocator::ZIDOEndpoint},
  };
  // One cloud with built-in URLs and one with configured or derived URLs, so an override has to
  // win over all these sources.
  for (const Config& config : {kProduction, kDedicated}) {
    auto loc = locator(config);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.variable) + " on " + config.name);
      // Taken while the variable is unset; this is the value that an empty override must leave in
      // place.
      std::string plain = ((*loc).*c.op)();
      {
        // The surrounding spaces, the http scheme and the trailing slash would each show trimming,
        // a forced scheme or path clean-up. The variable is set after the locator was built, so it
        // has to be looked up on the call.
        test_support::ScopedEnv set(c.variable, " http://override.example/x/ ");
        EXPECT_EQ(((*loc).*c.op)(), " http://override.example/x/ ");
      }
      {
        test_support::ScopedEnv empty(c.variable, "");
        EXPECT_EQ(((*loc).*c.op)(), plain);
      }
      // Without this, a getter that returned nothing in both situations would satisfy the
      // comparison for the empty override.
      EXPECT_NE(plain, "");
    }
  }
}

// An IP address has no first label: no derived URL is made of it (so no name is looked up), and a request
// to such a service fails with the error that names the service and its override.
TEST_F(LocatorTest, AnIPAddressAsHostDerivesNoEndpoint) {
  struct Case {
    Op op;
    const char* variable;  // "" for a URL without an override
  };
  // Holds getters whose URL would be derived from the API endpoint on this cloud. IAM and console
  // are absent because a dedicated cloud takes them from the configuration.
  const Case cases[] = {
      {&EndpointLocator::AccountManagementEndpoint, "ACCOUNT_MANAGEMENT_ENDPOINT"},
      {&EndpointLocator::UsageV4Endpoint, "USAGE_V4_ENDPOINT"},
      {&EndpointLocator::ResourceManagerEndpoint, "RESOURCE_MANAGER_ENDPOINT"},
      {&EndpointLocator::ResourceControllerEndpoint, "RESOURCE_CONTROLLER_ENDPOINT"},
      {&EndpointLocator::ResourceCatalogEndpoint, "RESOURCE_CATALOG_ENDPOINT"},
      {&EndpointLocator::DIROREndpoint, "GST_API_ENDPOINT"},
      {&EndpointLocator::CFAdminEndpoint, "CF_ADMIN_ENDPOINT"},
      {&EndpointLocator::ZIDOEndpoint, "ZIDO_ENDPOINT"},
      {&EndpointLocator::V2UsageEndpoint, ""},
  };
  // The forms vary what surrounds the address: a port, a path, IPv6 brackets, and no scheme at
  // all.
  for (const char* api : {"http://127.0.0.1:9", "https://10.1.2.3/v1", "http://[::1]:8080", "[2001:db8::1]:443",
                          "192.168.0.1"}) {
    // The IAM endpoint is an address too, so it offers no name to derive from either.
    auto loc = locator(Config{"dedicated", "acme", api, "https://198.51.100.7", "", ""});
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(api) + " " + c.variable);
      EXPECT_EQ(((*loc).*c.op)(), "");
      // Reads the configuration stored by the locator call above, so it must be asked before
      // another locator is made.
      auto err = endpoints::UnderivedEndpointError(*config_, c.op);
      ASSERT_TRUE(err);
      EXPECT_NE(err->Text().find(std::string("from the API endpoint ") + api + "."), std::string::npos)
          << err->Text();
      // V2UsageEndpoint has no override variable, so there is no advice to look for in its
      // message.
      if (*c.variable != '\0') {
        EXPECT_NE(err->Text().find(std::string("Set ") + c.variable + " to the service's URL."), std::string::npos)
            << err->Text();
      }
    }
  }
  // A name keeps its derived URL, whatever its labels look like; other getters and a missing API endpoint
  // give no error.
  auto named = locator(Config{"dedicated", "acme", "http://127.example:9", "", "", ""});
  // "127.example" begins with a number but is a name, so its first label is replaced as usual and
  // the port is kept.
  EXPECT_EQ(named->ZIDOEndpoint(), "https://zido.example:9");
  // The IAM endpoint is empty in this configuration, yet there is no error because that URL is not
  // a derived one.
  EXPECT_FALSE(endpoints::UnderivedEndpointError(*config_, &EndpointLocator::IAMEndpoint));
  // Called only to replace config_ with a configuration that has no API endpoint; the returned
  // locator is not needed.
  locator(Config{"dedicated", "acme", "", "", "", ""});
  EXPECT_FALSE(endpoints::UnderivedEndpointError(*config_, &EndpointLocator::ZIDOEndpoint));
}

// A host is an address in every spelling the system's resolver reads as one (inet_aton for IPv4, the IPv6
// forms in brackets), and a name otherwise; no service URL is derived from an address.
TEST(HostIsIPAddressTest, EverySpellingTheResolverReadsAsAnAddress) {
  // The last part fills all the bytes that remain, so its limit depends on the number of parts:
  // 4294967295 alone, 16777215 after one part, 65535 after two and 255 after three; one more is a
  // name. Thus 2130706433, 0x7f000001 and 017700000001 are all 127.0.0.1. A leading 0 means octal,
  // which rules out "08", and a leading 0x needs at least one hex digit. The value counts and not
  // the number of digits, so long runs of leading zeros are accepted.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"127.0.0.1", true},
      {"127.1", true},
      {"0x7f.0.0.1", true},
      {"0177.0.0.1", true},
      {"127.000.000.001", true},
      {"2130706433", true},
      {"0X7F.1", true},
      {"0x7f000001", true},
      {"017700000001", true},
      {"0xFF.0xff.0Xa.0", true},
      {"255.255.255.255", true},
      {"1.16777215", true},
      {"1.2.65535", true},
      {"4294967295", true},
      {"0", true},
      {"0x0", true},
      {"0x00000000000000ff.1", true},
      {"000000000000000000000000001", true},
      {"[::1]", true},
      {"[2001:db8::1]", true},
      {"127.1.", false},
      {"127..1", false},
      {".1", false},
      {"1.2.3.4.5", false},
      {"256.1", false},
      {"1.2.3.256", false},
      {"1.2.65536", false},
      {"1.16777216", false},
      {"4294967296", false},
      {"0x100000000", false},
      {"1.2.3.0x100", false},
      {"0x", false},
      {"0x.1", false},
      {"1.0x", false},
      {"00x1", false},
      {"08", false},
      {"09.1", false},
      {"0xg", false},
      {"127.1x", false},
      {"1e3", false},
      {"-1", false},
      {"+1", false},
      {"127.example", false},
      {"zido.example", false},
      {"localhost", false},
  };
  for (const auto& [host, address] : cases) {
    EXPECT_EQ(endpoints::HostIsIPAddress(host), address) << host;
    // The same host inside a URL must give the same answer, so the scheme, port and path have to
    // be removed before the host is judged.
    EXPECT_EQ(endpoints::HostIsIPAddress("http://" + host + ":9/v1"), address) << host;
  }
}

TEST_F(LocatorTest, NoNameIsDerivedFromAnAddressInAnySpelling) {
  // Five spellings of 127.0.0.1. Treated as names, "127.1" would turn into "zido.1", and
  // "2130706433", which has no dot, would be kept whole as a bare host.
  for (const char* api : {"http://127.1:9", "http://0x7f.0.0.1:9", "http://0177.0.0.1:9", "http://127.000.000.001:9",
                          "http://2130706433:9"}) {
    auto loc = locator(Config{"dedicated", "acme", api, "", "", ""});
    EXPECT_EQ(loc->ZIDOEndpoint(), "") << api;
    EXPECT_EQ(loc->ResourceControllerEndpoint(), "") << api;
  }
}

}  // namespace
