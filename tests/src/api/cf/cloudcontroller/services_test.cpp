// Tests of the cloud controller's domain, security group, service instance, plan, service and app
// repositories against a fake cloud controller.
#include <gtest/gtest.h>

#include "api/cf/cloudcontroller/cloudcontroller.hpp"
#include "errors/errors.hpp"
#include "src/api/cf/cf_fixture.hpp"

namespace cloudcontroller {
namespace {

using namespace cf_test;

// Fixture whose client talks to the fake server at its root, so the registered paths start
// directly with "/v2". Each test sets up its answers first and then calls one or more repositories
// of the client. Several tests index into the recorded requests or count them, so adding a call in
// the middle of a test shifts those numbers.
class CCServicesTest : public CFFixture {
 protected:
  CCServicesTest() : client_(NewClient([this] { return server_.URL(); }, config_.get(), rest_)) {}
  std::shared_ptr<Client> client_;
};

TEST_F(CCServicesTest, DomainsAreReadFromEveryPage) {
  const std::string privateDomain = resource("d1", R"({"name":"p.example","owning_organization_guid":"o1"})");
  const std::string sharedDomain = resource("d2", R"({"name":"s.example","router_group_guid":"rg",
                                                      "router_group_type":"tcp"})");
  // The same kind of domain with a shared-organisations URL. That one field is what makes the
  // listing report it as not shared.
  const std::string sharedWithOrgs = resource("d3", R"({"name":"x","shared_organizations_url":"/u"})");
  // The unfiltered listing spans three pages and repeats d2 on the last one. The filtered listing
  // for "a&b" has an empty first page with a link, so its only match sits on page two.
  serve("GET", "/v2/shared_domains",
        {{"", json(page({sharedDomain}, "/v2/shared_domains?page=2"))},
         {"page=2", json(page({sharedWithOrgs}, "/v2/shared_domains?page=3"))},
         {"page=3", json(page({sharedDomain}))},
         {"name=a%26b", json(page({}, "/v2/shared_domains?name=a%26b&page=2"))},
         {"name=a%26b&page=2", json(page({sharedDomain}))}});
  serve("GET", "/v2/organizations/o1/private_domains", {{"", json(page({privateDomain}))}, {"name=none", json(page({}))}});

  auto shared = client_->Domains()->ListSharedDomains();
  ASSERT_TRUE(shared) << shared.error().Text();
  // Three entries from two distinct domains: the repeated d2 is kept, as pages are appended
  // without removing duplicates.
  ASSERT_EQ(shared->size(), 3u);
  EXPECT_EQ((*shared)[0].Guid, "d2");
  EXPECT_EQ((*shared)[0].RouterGroupGuid, "rg");
  EXPECT_EQ((*shared)[0].RouterGroupType, "tcp");
  EXPECT_TRUE((*shared)[0].Shared);
  EXPECT_FALSE((*shared)[1].Shared);  // it has a shared-organisations URL
  EXPECT_EQ(server_.Requests().size(), 3u);

  auto privateDomains = client_->Domains()->ListPrivateDomainsUnderOrg("o1");
  ASSERT_TRUE(privateDomains);
  EXPECT_EQ(privateDomains->at(0).OwningOrganizationGuid, "o1");
  EXPECT_FALSE(privateDomains->at(0).Shared);

  // The finders read the whole filtered listing and take its first domain.
  auto found = client_->Domains()->FindShardDomainByName("a&b");
  ASSERT_TRUE(found) << found.error().Text();
  // Reaching d2 means the finder went past an empty page. The domain is called "s.example", not
  // "a&b", so the name filter is left to the server and not checked again on the result.
  EXPECT_EQ(found->Guid, "d2");
  auto missing = client_->Domains()->FindPrivateDomainByNameUnderOrg("none", "o1");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "Private domain 'none' was not found.");
}

TEST_F(CCServicesTest, SecurityGroupRulesCarryTheGroupAndLifecycle) {
  // The first rule spells its key "PROTOCOL" and still has to be read, so key matching ignores
  // case. It also carries a name and a lifecycle of its own, which must not survive into the
  // result.
  const std::string group = resource("g1", R"({"name":"public","rules":[
      {"PROTOCOL":"tcp","destination":"0.0.0.0/0","ports":"443","description":"web","name":"x","lifecycle":"y"},
      {"protocol":"all","destination":"10.0.0.0/8"}]})");
  serve("GET", "/v2/spaces/s1/staging_security_groups", "", json(page({group})));
  serve("GET", "/v2/spaces/s1/security_groups", "", json(page({group})));
  auto staging = client_->SecurityGroups()->ListStagingSecurityGroupUnderSpace("s1");
  ASSERT_TRUE(staging) << staging.error().Text();
  ASSERT_EQ(staging->size(), 1u);
  // A reference into the returned list, valid only while "staging" is alive and unchanged.
  const auto& rules = staging->front().SecurityGroupRules;
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(staging->front().GUID, "g1");
  EXPECT_EQ(rules[0].Protocol, "tcp");
  EXPECT_EQ(rules[0].Ports, "443");
  EXPECT_EQ(rules[0].Description, "web");
  for (const auto& rule : rules) {
    // Every rule takes the name of its group: the "x" of the first rule is replaced, and the
    // second rule, which has no name, gets one.
    EXPECT_EQ(rule.Name, "public");
    EXPECT_EQ(rule.Lifecycle, "stagging");
  }
  auto running = client_->SecurityGroups()->ListRunningSecurityGroupUnderSpace("s1");
  ASSERT_TRUE(running);
  // The body is the same for both listings, so the lifecycle can only come from which listing was
  // asked for.
  EXPECT_EQ(running->front().SecurityGroupRules[1].Lifecycle, "running");
}

TEST_F(CCServicesTest, ServiceInstancesAreFoundListedAndMigrated) {
  const std::string instance =
      resource("i1", R"({"name":"my db","service_guid":"svc","service_plan_guid":"plan","tags":["a","b"]})");
  serve("GET", "/v2/service_instances/i1", "", json(instance));
  serve("GET", "/v2/service_instances/gone", "", json(R"({"code":60004,"description":"x"})", 404));
  // Only two queries are answered: none at all, and name with region in that order. A filter sent
  // with other encoding or order would not find its answer.
  serve("GET", "/v2/spaces/s1/service_instances",
        {{"", json(page({instance}))}, {"q=name%3Amy+db&region=r1", json(page({instance}))}});
  serve("PUT", "/v2/service_instances/i1", "", json("{}"));

  auto got = client_->ServiceInstances()->Get("i1");
  ASSERT_TRUE(got) << got.error().Text();
  EXPECT_EQ(got->GUID, "i1");
  EXPECT_EQ(got->Name, "my db");
  EXPECT_EQ(got->ServiceGUID, "svc");
  EXPECT_EQ(got->ServicePlanGUID, "plan");
  EXPECT_EQ(got->Tags, (std::vector<std::string>{"a", "b"}));
  auto gone = client_->ServiceInstances()->Get("gone");
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().Text(), "Service instance 'gone' was not found.");

  EXPECT_EQ(client_->ServiceInstances()->List("s1", {})->size(), 1u);
  EXPECT_EQ(client_->ServiceInstances()->List("s1", {"my db", "r1"})->size(), 1u);
  EXPECT_EQ(client_->ServiceInstances()->ListServiceInstanceUnderSpace("s1")->size(), 1u);
  const auto requests = server_.Requests();
  // Index 2 is the first listing, after the two lookups by GUID. Its empty query shows that unset
  // filters are dropped, not sent as "q=name:" or "region=".
  EXPECT_EQ(requests[2].Path, "/v2/spaces/s1/service_instances");
  EXPECT_EQ(requests[2].Query, "");

  // Pairs the tags passed to a migration with the exact body expected. Bodies are compared as
  // text, so the order of the JSON keys counts too.
  struct Case {
    std::vector<std::string> tags;
    std::string body;
  };
  // The alias tag is appended behind the existing tags unless it is already there. The comparison
  // is case-sensitive: "Talvanecloud-Alias" does not count as present, so that case ends with both
  // spellings.
  const std::vector<Case> cases = {
      {{"a", "b"}, R"({"parameters":{"operation":"migrate","resource_group_id":"rg"},"tags":["a","b","talvanecloud-alias"]})"},
      {{"a", "talvanecloud-alias"}, R"({"parameters":{"operation":"migrate","resource_group_id":"rg"},"tags":["a","talvanecloud-alias"]})"},
      {{}, R"({"parameters":{"operation":"migrate","resource_group_id":"rg"},"tags":["talvanecloud-alias"]})"},
      {{"Talvanecloud-Alias"},
       R"({"parameters":{"operation":"migrate","resource_group_id":"rg"},"tags":["Talvanecloud-Alias","talvanecloud-alias"]})"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(client_->ServiceInstances()->MigrateToResourceGroup({"i1", "rg", c.tags}));
    EXPECT_EQ(server_.Requests().back().Body, c.body);
  }
}

TEST_F(CCServicesTest, PlansServicesAndApps) {
  // The extra "unknown" array must be skipped without an error. There is no "free" field, so Free
  // stays false even though the description says "free plan".
  serve("GET", "/v2/service_plans/p1", "",
        json(resource("p1", R"({"name":"lite","description":"free plan","unknown":[1]})")));
  serve("GET", "/v2/services/svc", "", json(resource("svc", R"({"label":"db","unique_id":"u-1"})")));
  serve("GET", "/v2/spaces/s1/apps", "",
        json(page({resource("a1", R"({"name":"web","disk_quota":1024,"instances":2,"memory":256,
                                     "package_state":"STAGED","space_guid":"s1","stack_guid":"st","state":"STARTED",
                                     "version":"v"})")})));
  auto plan = client_->ServicePlans()->Get("p1");
  ASSERT_TRUE(plan) << plan.error().Text();
  EXPECT_EQ(plan->GUID, "p1");
  EXPECT_EQ(plan->Name, "lite");
  EXPECT_EQ(plan->Description, "free plan");
  EXPECT_FALSE(plan->Free);
  // No answer is registered for this GUID, and the plan repository reports that as not found. The
  // service repository below meets the same situation but passes the server error on.
  auto noPlan = client_->ServicePlans()->Get("gone");
  ASSERT_FALSE(noPlan);
  EXPECT_EQ(noPlan.error().Text(), "Service plan 'gone' was not found.");

  auto service = client_->Services()->Get("svc");
  ASSERT_TRUE(service) << service.error().Text();
  EXPECT_EQ(service->Label, "db");
  EXPECT_EQ(service->UniqueID, "u-1");
  auto noService = client_->Services()->Get("gone");  // no 404 rule
  ASSERT_FALSE(noService);
  EXPECT_TRUE(noService.error().Is<errors::ServerError>()) << noService.error().Text();

  auto apps = client_->Apps()->ListAppsUnderSpace("s1");
  ASSERT_TRUE(apps) << apps.error().Text();
  const models::App& app = apps->at(0);
  EXPECT_EQ(app.GUID, "a1");
  EXPECT_EQ(app.DiskQuota, 1024);
  EXPECT_EQ(app.Instances, 2);
  EXPECT_EQ(app.Memory, 256);
  // Filled from the "package_state" field, so the member name differs from the JSON key.
  EXPECT_EQ(app.PackageStage, "STAGED");
  EXPECT_EQ(app.StackGUID, "st");
  EXPECT_EQ(app.State, "STARTED");
}

}  // namespace
}  // namespace cloudcontroller
