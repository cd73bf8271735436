// Tests of the region-keyed repositories of the proxy and the cloud controller, and of the legacy
// console's certificates and templates.
#include <gtest/gtest.h>

#include "api/apps_services_summaries.hpp"
#include "api/clients/service_clients.hpp"
#include "api/domains.hpp"
#include "api/orgs.hpp"
#include "api/quotas.hpp"
#include "api/regions.hpp"
#include "api/spaces.hpp"
#include "api/users.hpp"
#include "api/v1_certificates.hpp"
#include "api/v1_templates.hpp"
#include "errors/errors.hpp"
#include "src/api/cf/cf_fixture.hpp"
#include "support/scoped_env.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace api {
namespace {

using namespace cf_test;

// Builds the organisation a test puts into the configuration as its target. Only the GUID varies,
// since it is the part that ends up in request paths.
sdk::models::OrganizationFields targeted(const std::string& guid) {
  sdk::models::OrganizationFields org;
  org.GUID = guid;
  org.Name = "one";
  return org;
}

// Certificate parameters with nothing but a domain, enough for the uploads that must be refused
// before a request is built.
models::CertificateParams upload(const std::string& domain) {
  models::CertificateParams params;
  params.Domain = domain;
  return params;
}

// Fixture for the region-keyed repositories, all of which share one API client. The endpoint comes
// from an environment variable that points at the fake server, and regions travel as a query
// parameter instead of selecting another host.
class RegionalTest : public CFFixture {
 protected:
  RegionalTest() : env_("ZIDO_ENDPOINT", server_.URL()), zido_(clients::NewZIDOAPIClient(config_.get(), rest_)) {
    // A different address from the fake server's. The requests still arrive at the fake server, so
    // the environment variable decides where they go.
    config_->SetAPIEndpoint("https://api.example.com");
  }

  // Declared before zido_, and so initialised first: the variable is already set when the client
  // is created.
  test_support::ScopedEnv env_;
  std::shared_ptr<clients::APIClient> zido_;
};

TEST_F(RegionalTest, OrganisationsByRegion) {
  // Three ways of asking: no query for a plain list, "region=all" for a search everywhere, and a
  // named region for a single lookup. The search answer holds the GUID o1 twice, in two regions.
  serve("GET", "/v2/organizations",
        {{"", json(page({org("o1", "one", "us-south")}))},
         {"q=name%3Amy+org&region=all", json(page({org("o1", "my org", "us-south"), org("o1", "my org", "eu-de")}))},
         {"q=name%3Anone&region=all", json(page({}))},
         {"q=name%3Anone&region=eu-de", json(page({}))}});
  // The region is sent even when it is empty, as "region=". The deletion on the next line leaves
  // an empty region out, so the two calls need differently shaped routes.
  serve("GET", "/v2/organizations/o1", "region=", json(R"({"code":30003,"description":"not here"})", 404));
  serve("DELETE", "/v2/organizations/o1", "recursive=false", json(""));
  serve("PUT", "/v2/organizations/o1", "region=eu-de", json("{}"));
  serve("POST", "/v2/organizations", "", json("{}"));
  auto orgs = NewOrgRepository(zido_);

  int calls = 0;
  ASSERT_TRUE(orgs->List("", [&](const models::OrganizationFields&) { return ++calls, false; }));
  EXPECT_EQ(calls, 1);
  auto two = orgs->FindByNameInAllRegions("my org");
  // This search returns a struct with an optional error next to its items, so the error has to be
  // checked separately and the result itself is not tested for success.
  ASSERT_FALSE(two.Error);
  // Entries with the same GUID are both kept, because the region is what tells them apart.
  ASSERT_EQ(two.Items.size(), 2u);
  EXPECT_EQ(two.Items[1].Region, "eu-de");
  auto none = orgs->FindByNameInAllRegions("none");
  EXPECT_FALSE(none.Error);
  EXPECT_TRUE(none.Items.empty());
  // The same missing name that gave an empty list across all regions is a not-found error when a
  // single region is asked.
  auto missing = orgs->FindByName("none", "eu-de");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "Organization 'none' was not found.");
  auto gone = orgs->GetOrg(models::OrganizationID{"", "o1"});
  ASSERT_FALSE(gone);
  // The ID is printed as region, colon, GUID. With an empty region that leaves ":o1".
  EXPECT_EQ(gone.error().Text(), "org ':o1' was not found.");
  EXPECT_TRUE(orgs->Delete("o1", false, ""));
  EXPECT_TRUE(orgs->Rename("o1", "renamed", "eu-de"));
  EXPECT_TRUE(orgs->Create("new"));
  EXPECT_EQ(server_.Requests().back().Body, R"({"name":"new"})");
}

TEST_F(RegionalTest, SpacesAndUsersByRegion) {
  // The lookup by name keeps an empty region as "region=", while the plain list with an empty
  // region sends no query, so both forms have to be answered.
  serve("GET", "/v2/organizations/o1/spaces",
        {{"q=name%3Adev&region=", json(page({space("s1", "dev")}))}, {"", json(page({space("s1", "dev")}))}});
  serve("GET", "/v2/organizations/o1/users", "region=us+south", json(page({user("u1", "a")})));
  // In these user queries the colon after the filter name stays literal and only the values are
  // encoded: "eu de" becomes eu+de and "a&b c" becomes a%26b+c. The space lookup above encodes the
  // colon as %3A.
  serve("GET", "/v2/users/U/audited_spaces", "q=organization_guid:O&region=eu+de", json(page({space("s1", "dev")})));
  serve("GET", "/v2/users/U/organizations",
        {{"q=name:a%26b+c&region=eu-de", json(page({}))}, {"q=name:one", json(page({org("o1", "one")}))}});
  serve("DELETE", "/v2/organizations/o1/users", "region=r", json(""));
  serve("PUT", "/v2/spaces/s1/developers", "", json("{}"));
  auto spaces = NewSpaceRepository(zido_);
  auto users = NewUserRepository(zido_);

  auto found = spaces->FindSpaceInOrg(models::OrganizationID{"", "o1"}, "dev");
  ASSERT_TRUE(found) << found.error().Text();
  EXPECT_EQ(found->GUID, "s1");
  ASSERT_TRUE(spaces->ListSpacesInOrg("o1", "", [](const models::SpaceFields&) { return true; }));
  EXPECT_EQ(users->GetOrgUsers("o1", "us south")->at(0).Guid, "u1");
  EXPECT_EQ(users->GetAuditedSpacesUnderOrg("U", "O", "eu de")->at(0).GUID, "s1");
  auto byName = users->GetOrgByName("U", "a&b c", "eu-de");
  ASSERT_TRUE(byName) << byName.error().Text();
  // Two levels of result: the call succeeded, and the optional inside is empty because no
  // organisation matched. Callers have to check both before reading the value.
  EXPECT_FALSE(byName->has_value());
  auto one = users->GetOrgByName("U", "one", "");
  ASSERT_TRUE(one && one->has_value());
  EXPECT_EQ((*one)->Guid, "o1");
  // The false flag adds nothing to the query, so only "region=r" is sent, and the user name goes
  // into the body.
  EXPECT_TRUE(users->RemoveFromOrgByUsername(R"(a"b)", "o1", false, "r"));
  EXPECT_EQ(server_.Requests().back().Body, R"({"username":"a\"b"})");
  // The role name picks the last path segment, here "developers". A role without such a segment
  // cannot be sent, which the refusals below rely on.
  EXPECT_TRUE(users->SetSpaceRoleByUsername("u", "s1", "SpaceDeveloper", ""));

  const size_t before = server_.Requests().size();
  // Role names are matched with case, so "orgmanager" is not "OrgManager".
  auto wrongCase = users->SetOrgRoleByUsername("u", "o1", "orgmanager", "");
  ASSERT_FALSE(wrongCase);
  EXPECT_EQ(wrongCase.error().Text(), "Unrecognized role: \"orgmanager\".");
  // A valid organisation role is still refused where a space role is needed.
  EXPECT_FALSE(users->UnsetSpaceRoleByUsername("u", "s1", "OrgManager", ""));
  // Both refusals happen before sending, so a wrong role never reaches the server.
  EXPECT_EQ(server_.Requests().size(), before);
}

TEST_F(RegionalTest, QuotasAndRegions) {
  serve("GET", "/v2/quota_definitions",
        {{"q=name%3Agold+plan&region=eu-de", json(page({resource("q1", R"({"name":"gold plan"})")}))}});
  serve("GET", "/v2/organizations/o1/space_quota_definitions", "", json(page({})));
  // Regions come as a bare JSON array, without the "resources" wrapper of the paged listings.
  serve("GET", "/v2/regions", "", json(R"([{"id":"public:us-south","name":"us-south"},{"id":"x:EU","name":"eu"}])"));
  auto quotas = NewQuotaRepository(zido_);
  EXPECT_EQ(quotas->GetQuotaByName("gold plan", "eu-de")->Guid, "q1");
  auto gone = quotas->GetQuota("gone", "");
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().Text(), "Quota 'gone' was not found.");
  EXPECT_TRUE(quotas->ListOrgSpaceQuotas("o1", "")->empty());

  auto regions = NewRegionRepository(zido_);
  // Region IDs are compared without regard to case: "X:eu" finds "x:EU".
  auto byID = regions->FindRegionById("X:eu");
  ASSERT_TRUE(byID && byID->has_value());
  EXPECT_EQ((*byID)->Name, "eu");
  auto byName = regions->FindRegionByName("nowhere");
  ASSERT_TRUE(byName);
  EXPECT_FALSE(byName->has_value());
}

TEST_F(RegionalTest, DomainsOfTheTargetedOrganisation) {
  // The domain repository takes the organisation from the configuration, so this has to be set
  // before the lookups, whose path contains "o1".
  config_->CFConfig()->SetOrganization(targeted("o1"));
  serve("GET", "/v2/organizations/o1/private_domains",
        {{"q=name:a%26b%23c", json(page({}))},
         {"q=name:p.example", json(page({resource("d1", R"({"name":"p.example","owning_organization_guid":"o1"})")}))}});
  serve("GET", "/v2/shared_domains", "q=name:s.example", json(page({resource("d2", R"({"name":"s.example"})")})));
  auto domains = NewDomainRepository(config_->CFConfig(), zido_);
  auto none = domains->PrivateDomainByNameOfCurrentOrg("a&b#c");
  ASSERT_TRUE(none) << none.error().Text();
  EXPECT_FALSE(none->has_value());
  auto found = domains->PrivateDomainByNameOfCurrentOrg("p.example");
  ASSERT_TRUE(found && found->has_value());
  EXPECT_EQ((*found)->Guid, "d1");
  auto shared = domains->SharedDomainByName("s.example");
  ASSERT_TRUE(shared && shared->has_value());
  // The served body has no field saying so. The flag is set for a domain that comes from the
  // shared listing.
  EXPECT_TRUE((*shared)->Shared);
}

TEST(BoundServicesTest, AppsNamingAnInstanceExactlyAreBound) {
  auto app = [](std::string name, std::vector<std::string> services) {
    models::ApplicationSummary a;
    a.Name = std::move(name);
    a.Services = std::move(services);
    return a;
  };
  auto service = [](std::string name, std::int64_t bound) {
    ServiceFromSummary s;
    s.Name = std::move(name);
    s.BoundAppCount = bound;
    return s;
  };
  // "web" names db twice and "worker" uses capitals, to show how repeats and case are handled.
  const std::vector<models::ApplicationSummary> apps = {app("web", {"db", "cache", "db"}), app("worker", {"DB"}),
                                                        app("api", {"db"})};
  struct Case {
    ServiceFromSummary service;
    std::vector<std::string> bound;
  };
  // With a positive count, each exact mention adds the app's name, so "db" gives web twice and
  // then api, while "DB" does not match. A count of 0 or -1 gives no names even though apps
  // mention the service, and "queue" has a count but no mention.
  const std::vector<Case> cases = {
      {service("db", 3), {"web", "web", "api"}},
      {service("cache", 1), {"web"}},
      {service("db", 0), {}},
      {service("db", -1), {}},
      {service("queue", 2), {}},
  };
  for (const auto& c : cases) {
    auto summaries = BoundServices(apps, {c.service});
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].BoundApps, c.bound) << c.service.Name << " " << c.service.BoundAppCount;
  }
}

TEST_F(RegionalTest, SpaceSummaryOfTheTargetedSpace) {
  config_->CFConfig()->SetSpace(sdk::models::SpaceFields{"s1", "dev", false});
  // Apps and services arrive in one answer. An app lists its services by name and a service
  // carries only a count, so the link between them has to be worked out by the repository.
  serve("GET", "/v2/spaces/s1/summary", "",
        json(R"({"apps":[{"guid":"a1","name":"web","service_names":["db"],"running_instances":1,"urls":["w.example"]}],
                 "services":[{"guid":"i1","name":"db","bound_app_count":1,"last_operation":{"type":"create",
                 "state":"succeeded"},"service_plan":{"name":"lite","guid":"p","service":{"label":"cloudant"}}}]})"));
  auto summaries = NewAppServiceSummaryRepo(config_->CFConfig(), zido_)->AppsServicesSummaries();
  ASSERT_TRUE(summaries) << summaries.error().Text();
  ASSERT_EQ(summaries->Apps.size(), 1u);
  EXPECT_EQ(summaries->Apps[0].Guid, "a1");
  EXPECT_EQ(summaries->Apps[0].RunningInstances, 1);
  EXPECT_EQ(summaries->Apps[0].Urls, std::vector<std::string>{"w.example"});
  ASSERT_EQ(summaries->Services.size(), 1u);
  EXPECT_EQ(summaries->Services[0].LastOperation.State, "succeeded");
  EXPECT_EQ(summaries->Services[0].ServicePlan.ServiceOffering.Label, "cloudant");
  // Derived by matching the "db" in the app's service names with the service's own name.
  EXPECT_EQ(summaries->Services[0].BoundApps, std::vector<std::string>{"web"});
}

class LegacyConsoleTest : public CFFixture {
 protected:
  LegacyConsoleTest() : env_("CONSOLE_API_ENDPOINT", server_.URL()), client_(clients::NewConsoleAPIClient(config_.get(), rest_)) {
    // Error texts are compared as plain strings below, which colour codes would break.
    terminal::SetNoColor(true);
  }

  test_support::ScopedEnv env_;
  std::shared_ptr<clients::APIClient> client_;
};

TEST_F(LegacyConsoleTest, CertificatePathsAreOneSegmentEach) {
  // The slashes in a domain are encoded, so "a/../../templates" stays one segment. Sent raw, the
  // path would resolve to "/rest/certs/templates" and address something other than a certificate.
  server_.Route("GET", "/rest/certs/info/a%2F..%2F..%2Ftemplates", json("{}"));
  server_.Route("GET", "/rest/certs/info/example.com", json(R"({"cert":{"Version":"3"}})"));
  server_.Route("DELETE", "/rest/certs/o%2F1/x%2F..%2F..%2Ftemplates", json(""));
  server_.Route("PUT", "/rest/certs/o%2F1", json(""));
  auto repo = NewV1DomainCertificateRepository(config_->CFConfig(), client_);

  // Without a targeted organisation the changes are refused before sending.
  auto refused = repo->DeleteDomainCertificate("example.com");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "No org targeted. Use '" + veltric::ClientName() + " target -o ORG' to target an org.");
  EXPECT_FALSE(repo->AddDomainCertificate(upload("example.com")));
  EXPECT_TRUE(server_.Requests().empty());

  // The organisation GUID contains a slash on purpose: it is a path segment as well and must
  // arrive as o%2F1.
  config_->CFConfig()->SetOrganization(targeted("o/1"));
  // An empty domain leaves no segment, and encoding does not change dots, so "." and ".." would
  // still act as path steps. These three are refused instead of encoded.
  for (const char* domain : {"", ".", ".."}) {
    auto bad = repo->DomainCertificate(domain);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().Text(), std::string("Invalid domain '") + domain + "'.");
    EXPECT_FALSE(repo->DeleteDomainCertificate(domain));
    EXPECT_FALSE(repo->AddDomainCertificate(upload(domain)));
  }
  // Nine calls, three for each bad domain, and none was sent.
  EXPECT_TRUE(server_.Requests().empty());

  auto valid = repo->DomainCertificate("example.com");
  ASSERT_TRUE(valid && valid->has_value()) << (valid ? "" : valid.error().Text());
  EXPECT_EQ((*valid)->Cert.Version, "3");
  EXPECT_TRUE(repo->DomainCertificate("a/../../templates"));
  EXPECT_TRUE(repo->DeleteDomainCertificate("x/../../templates"));
  // The empty intermediate certificate and the false flag are still written to the body. The other
  // two empty strings do not appear in it.
  ASSERT_TRUE(repo->AddDomainCertificate(models::CertificateParams{"k", "example.com", "c", "", "", false, ""}));
  EXPECT_EQ(server_.Requests().back().Body,
            R"({"key":"k","hostname":"example.com","certificate":"c","intermediateCertificate":"",)"
            R"("requestClientCert":false})");
  // Two reads, one deletion and one upload; the refused calls add nothing.
  EXPECT_EQ(server_.Requests().size(), 4u);
}

// The first template fills nearly every field and has translations under "DE" and "pt-br". The
// second has only the basic fields, so missing sections must be accepted.
const char* const kTemplates = R"([
  {"Id":"t1","Name":"Node","Description":"Node app","Extra":{"i18n":{"DE":{"Name":"Knoten","Description":"Knoten-App"},
   "pt-br":{"Name":"Nó","Description":"App"}}},"Version":"1","defaultMemory":256,"Categories":["web"],
   "Services":[{"Name":"db","Plan":"lite","SingleInstancePerSpace":true}],"DocURL":"d","Type":"boilerplate",
   "system_tags":["x"],"runtime_template_id":"rt","runtime_id":"ignored","Metadata":{"termsUrl":"t","bssRuntimeName":"b"}},
  {"Id":"T2","Name":"Java","Description":"Java app"}])";

TEST_F(LegacyConsoleTest, TemplatesAreLocalizedAndFoundByExactID) {
  server_.Route("GET", "/rest/templates", json(kTemplates));
  config_->SetLocale("de_DE");
  auto repo = NewV1TemplateRepository(config_.get(), client_);
  auto templates = repo->Templates();
  ASSERT_TRUE(templates) << templates.error().Text();
  ASSERT_EQ(templates->size(), 2u);
  const models::Template& node = templates->front();
  // The locale "de_DE" has no entry of its own, so the language part is used, and it matches the
  // key "DE" regardless of case.
  EXPECT_EQ(node.Name, "Knoten");
  EXPECT_EQ(node.Description, "Knoten-App");
  EXPECT_EQ(node.DefaultMemoryInMB, 256);
  EXPECT_EQ(node.Services.at(0).Plan, "lite");
  EXPECT_TRUE(node.Services.at(0).SingleInstancePerSpace);
  EXPECT_EQ(node.SystemTags, std::vector<std::string>{"x"});
  EXPECT_EQ(node.RuntimeTemplateId, "rt");
  // The body does contain a "runtime_id", but the member stays empty: only "runtime_template_id"
  // is read.
  EXPECT_EQ(node.RuntimeId, "");
  EXPECT_EQ(node.Metadata.BssRuntimeName, "b");
  EXPECT_EQ((*templates)[1].Name, "Java");  // no entry for the locale

  auto found = repo->TemplateById("T2");
  ASSERT_TRUE(found && found->has_value());
  // Template IDs are matched with case, unlike region IDs. A miss is a successful call with an
  // empty optional, not an error.
  auto wrongCase = repo->TemplateById("t2");
  ASSERT_TRUE(wrongCase);
  EXPECT_FALSE(wrongCase->has_value());
}

TEST(LocalizedFieldsTest, FullFormWinsThenLanguage) {
  Template t;
  // The keys mix case and use hyphens, while locales use underscores. Both "pt" and "PT-br" are
  // present, so the full form has to win over the language.
  t.Extra.I18N = {{"pt", {"pt", ""}}, {"PT-br", {"pt-BR", ""}}, {"zh", {"zh", ""}}, {"DE", {"de", ""}}};
  struct Case {
    std::string locale;
    std::string name;  // "" for none
  };
  // "pt_BR" matches "PT-br" in full, "pt_PT" falls back to "pt" and "zh_Hans" to "zh". "fr_FR" has
  // neither form. The single letter "e" and the empty locale must give nothing and must not fail.
  const std::vector<Case> cases = {{"pt_BR", "pt-BR"}, {"pt_PT", "pt"}, {"de_DE", "de"}, {"zh_Hans", "zh"},
                                   {"fr_FR", ""},      {"e", ""},       {"", ""}};
  for (const auto& c : cases) {
    auto fields = getLocalizedFields(c.locale, t);
    EXPECT_EQ(fields ? fields->Name : "", c.name) << c.locale;
  }
}

TEST_F(LegacyConsoleTest, CreateAppFromTemplate) {
  server_.Route("POST", "/rest/templates/createApp/t1", json(R"({"app_guid":"app-1"})"));
  server_.Route("POST", "/rest/templates/createApp/..%2Fx", json(R"({"message":"no"})", 404));
  auto repo = NewV1TemplateRepository(config_.get(), client_);
  auto created = repo->CreateAppFromTemplate("t1", AppCreateFromTemplateParams{"web", "d", "h", "dg", "sg"});
  ASSERT_TRUE(created) << created.error().Text();
  EXPECT_EQ(*created, "app-1");
  EXPECT_EQ(server_.Requests().back().Body,
            R"({"applicationName":"web","description":"d","host":"h","domain_guid":"dg","space_guid":"sg"})");
  // The slash is encoded, so the ID reaches the server as the single segment "..%2Fx". The 404
  // then becomes a message that shows the ID as the caller wrote it.
  auto missing = repo->CreateAppFromTemplate("../x", {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "Template '../x' was not found.");
  auto bad = repo->CreateAppFromTemplate("..", {});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().Text(), "Invalid template ID '..'.");
  // Only the first two calls were sent: ".." is rejected beforehand, since encoding would leave it
  // a step up in the path.
  EXPECT_EQ(server_.Requests().size(), 2u);
}

}  // namespace
}  // namespace api
