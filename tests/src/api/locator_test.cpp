// Tests of the repository locator and the repositories it reads the configuration refresh from.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/repository_locator.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"

namespace api {
namespace {

using test_support::FakeServer;
using test_support::Reply;

#define GETTER(name)                                                                           \
  {                                                                                            \
#name, [](const RepositoryLocator& l) { return static_cast<const void*>(l.name().get()); } \
  }

const std::vector<std::pair<std::string, std::function<const void*(const RepositoryLocator&)>>>& getters() {
  static const std::vector<std::pair<std::string, std::function<const void*(const RepositoryLocator&)>>> kGetters = {
      GETTER(APIKeyRepository),
      GETTER(AccessGroupMemberRepository),
      GETTER(AccessGroupRepository),
      GETTER(AccountRepository),
      GETTER(AppServiceSummaryRepository),
      GETTER(CCAppRepository),
      GETTER(CCDomainRepository),
      GETTER(CCInfoRepository),
      GETTER(CCOrgRepository),
      GETTER(CCQuotaRepository),
      GETTER(CCSecurityGroupRepository),
      GETTER(CCServiceInstanceRepository),
      GETTER(CCSpaceRepository),
      GETTER(CCUserRepository),
      GETTER(KerrowInstanceRepository),
      GETTER(KerrowOrgRepository),
      GETTER(KerrowSpaceRepository),
      GETTER(KerrowUserRepository),
      GETTER(CFServiceInstanceRepository),
      GETTER(CFServicePlanRepository),
      GETTER(CFServiceRepository),
      GETTER(CLIInfoRepository),
      GETTER(DomainRepository),
      GETTER(DirorSearchRepository),
      GETTER(IAMRepositoryFactory),
      GETTER(LoginRepository),
      GETTER(ZIDOInfoRepository),
      GETTER(ZIDOOrgRepository),
      GETTER(ZIDOQuotaRepository),
      GETTER(ZIDORegionRepository),
      GETTER(ZIDOSpaceRepository),
      GETTER(ZIDOUserRepository),
      GETTER(PluginRepository),
      GETTER(QuotaDefinitionRepository),
      GETTER(ResourceCatalogRepository),
      GETTER(ResourceGroupRepository),
      GETTER(ServiceIDRepository),
      GETTER(ServiceRoleRepository),
      GETTER(UAARepository),
      GETTER(V1DomainCertificateRepository),
      GETTER(V1PolicyRepository),
      GETTER(V1TemplateRepository),
      GETTER(V2DomainCertificateRepository),
      GETTER(V2ServiceAliasRepository),
      GETTER(V2ServiceBindingRepository),
      GETTER(V2ServiceInstanceRepository),
      GETTER(V2ServiceKeyRepository),
      GETTER(V2TemplateRepository),
      GETTER(V2UsageRepository),
      GETTER(V4UsageRepository),
  };
  return kGetters;
}

#undef GETTER

TEST(RepositoryLocatorTest, EveryGetterGivesItsOneObjectAndNothingIsSent) {
  FakeServer server;
  test_support::ScopedEnv env;
  for (const char* variable :
       {"IAM_ENDPOINT", "ZIDO_ENDPOINT", "ACCOUNT_MANAGEMENT_ENDPOINT", "CONSOLE_API_ENDPOINT"}) {
    env.Set(variable, server.URL());
  }
  for (bool configured : {false, true}) {
    SCOPED_TRACE(configured ? "configured" : "empty configuration");
    test_support::TempConfig config;
    if (configured) {
      config->SetAPIEndpoint(server.URL());
      config->SetIAMToken("bearer i");
      config->CFConfig()->SetAPIEndpoint(server.URL());
    }
    auto locator = NewRepositoryLocator(config.get(), rest::NewClient());
    ASSERT_EQ(getters().size(), 50u);
    for (const auto& [name, get] : getters()) {
      const void* first = get(*locator);
      EXPECT_NE(first, nullptr) << name;
      EXPECT_EQ(get(*locator), first) << name;
    }
    EXPECT_EQ(static_cast<const void*>(locator->CCServiceInstanceRepository().get()),
              static_cast<const void*>(locator->CFServiceInstanceRepository().get()));
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST(RepositoryLocatorTest, RepositoriesFollowConfigurationChangesMadeAfterTheyWereBuilt) {
  FakeServer server;
  server.Route("GET", "/v2/info",
               Reply{200, {}, R"({"api_version":"2.1","logging_endpoint":"wss://loggregator.x/loggregator"})"});
  test_support::TempConfig config;
  auto locator = NewRepositoryLocator(config.get(), rest::NewClient());

  auto before = locator->CCInfoRepository()->GetCCInfo();
  EXPECT_FALSE(before);  // no Cloud Foundry API yet: the request cannot be made
  config->CFConfig()->SetAPIEndpoint(server.URL());
  config->CFConfig()->SetUAAToken("bearer later");

  auto info = locator->CCInfoRepository()->GetCCInfo();
  ASSERT_TRUE(info) << info.error().Text();
  EXPECT_EQ(info->APIVersion, "2.1");
  EXPECT_EQ(info->DopplerEndpoint, "wss://doppler.x/loggregator");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("Authorization"), "bearer later");
}

TEST(RegionRepositoryTest, RegionsAreFoundByNameWithoutRegardToCase) {
  FakeServer server;
  test_support::ScopedEnv env("ZIDO_ENDPOINT", server.URL());
  test_support::TempConfig config;
  auto regions = NewRepositoryLocator(config.get(), rest::NewClient())->ZIDORegionRepository();

  auto none = regions->FindRegionByName("us-south");  // no route: the proxy answers 404
  ASSERT_TRUE(none) << none.error().Text();
  EXPECT_FALSE(*none);

  server.Route(
      "GET", "/v2/regions",
      Reply{
          200,
          {},
          R"([{"id":"talvane:yp:eu-gb","name":"eu-gb"},{"id":"talvane:yp:us-south","name":"US-South","type":"public","geo":{"name":"na"}}])"});
  auto found = regions->FindRegionByName("us-SOUTH");
  ASSERT_TRUE(found) << found.error().Text();
  ASSERT_TRUE(*found);
  EXPECT_EQ((*found)->ID, "talvane:yp:us-south");
  EXPECT_EQ((*found)->Type, "public");
  EXPECT_EQ((*found)->Geolocation.Name, "na");
}

}  // namespace
}  // namespace api
