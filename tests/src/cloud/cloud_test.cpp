// Tests of the endpoint and cloud tests.
#include "cloud/cloud.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "support/scoped_env.hpp"

namespace {

// An owned string, because the case table joins the host with schemes, ports and paths through
// operator+.
std::string prod() { return std::string(cloud::GlobalProductionAPIHost()); }
std::string stage() { return std::string(cloud::GlobalStagingAPIHost()); }

// The cast to unsigned char comes first because toupper has undefined behaviour for a negative
// char.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The host is compared as text after parsing: scheme, path and query do not count, but ":443"
// does, even though it is the default port for https. An endpoint that does not parse gives false
// rather than an error.
TEST(GlobalAPIEndpoint, ComparesTheHostAsWritten) {
  struct Case {
    std::string endpoint;
    bool production, staging;
  };
  const Case cases[] = {
      {prod(), true, false},
      {"https://" + prod(), true, false},
      {"http://" + prod() + "/v1/path?q=1", true, false},
      {"https://" + prod() + ":443", false, false},  // an explicit port is another host text
      {upper(prod()), false, false},                 // so is the name in capitals
      {stage(), false, true},
      {"https://" + stage(), false, true},
      {"https://api." + prod(), false, false},
      {"https://" + prod() + "%zz", false, false},   // does not parse
      {"https://[" + prod(), false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.endpoint);
    EXPECT_EQ(cloud::IsGlobalProductionAPIEndpoint(c.endpoint), c.production);
    EXPECT_EQ(cloud::IsGlobalStagingAPIEndpoint(c.endpoint), c.staging);
    EXPECT_EQ(cloud::IsGlobalAPIEndpoint(c.endpoint), c.production || c.staging);
  }
}

// Opens a configuration on files in a temporary directory of the test's own. The error callback
// turns a configuration error into a test failure without stopping the test.
class CloudConfigTest : public ::testing::Test {
 protected:
  std::shared_ptr<core_config::Repository> open() {
    return core_config::NewCoreConfigFromPath(dir_.Sub(".cf/config.json"), dir_.Sub("config.json"),
                                              [](const errs::Error& err) { ADD_FAILURE() << err.Text(); });
  }
  test_support::ScopedTempDir dir_;
};

TEST_F(CloudConfigTest, RCRegionQueryableOnlyOnPublicCloud) {
  auto config = open();
  // The first pair is spelled out so that the list's element type can be deduced. The match is
  // exact: "Public" and an unset type both count as not public.
  for (auto [type, want] : {std::pair{"public", true}, {"Public", false}, {"dedicated", false}, {"", false}}) {
    config->SetCloudType(type);
    EXPECT_EQ(cloud::IsRCRegionQueryable(*config), want) << type;
  }
}

TEST_F(CloudConfigTest, LoginWithUAA) {
  struct Case {
    const char* name;
    std::string api, iamToken, cfAPI, uaaToken;
    bool want;
  };
  // The first row satisfies every condition, and each later row changes one value of it, so a
  // wrong result points at a single condition.
  const Case cases[] = {
      {"uaa session", "https://api.x.example", "", "https://api.cf.x.example", "bearer uaa", true},
      {"iam token wins", "https://api.x.example", "Bearer iam", "https://api.cf.x.example", "bearer uaa", false},
      {"no api endpoint", "", "", "https://api.cf.x.example", "bearer uaa", false},
      {"no cf endpoint", "https://api.x.example", "", "", "bearer uaa", false},
      {"cf not logged in", "https://api.x.example", "", "https://api.cf.x.example", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory per row keeps values saved by one row from being read by the next.
    test_support::ScopedTempDir dir;
    auto config = core_config::NewCoreConfigFromPath(dir.Sub(".cf/config.json"), dir.Sub("config.json"),
                                                     [](const errs::Error& err) { ADD_FAILURE() << err.Text(); });
    config->SetAPIEndpoint(c.api);
    config->SetIAMToken(c.iamToken);
    config->CFConfig()->SetAPIEndpoint(c.cfAPI);
    config->CFConfig()->SetUAAToken(c.uaaToken);
    EXPECT_EQ(cloud::LoginWithUAA(*config), c.want);
  }
}

}  // namespace
