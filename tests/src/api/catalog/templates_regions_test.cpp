// Tests of the catalog's templates, runtimes and the region lookup against a fake catalog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/api/catalog/catalog_fixture.hpp"

namespace api {
namespace templates_regions_test {
namespace {

using models::resource::Region;
using models::resource::Template;

// Collects the IDs in listing order. It serves runtimes as well, since both listings hold Template
// values.
std::vector<std::string> idsOf(const std::vector<Template>& templates) {
  std::vector<std::string> out;
  for (const auto& t : templates) out.push_back(t.ID);
  return out;
}

// Templates and runtimes are both found by a search on the kind. When a later page fails, the
// entries read so far are returned together with the error; the template search shows this, and
// the runtime search shows a complete listing.
TEST_F(CatalogTest, TemplateAndRuntimeListingsKeepWhatWasReadBeforeAFailure) {
  // The "next" links are already encoded and must be followed without encoding them again: "%3A"
  // turned into "%253A" would match no key here.
  serve("/api/v1",
        {{"include=%2A&q=kind%3Atemplate",
          ok(R"({"next":"/api/v1?include=%2A&q=kind%3Atemplate&offset=1","resources":[{"id":"t1","kind":"template",
               "name":"node","overview_ui":{"en":{"display_name":"Node.js"}},"provider":{"name":"Talvane"},
               "metadata":{"template":{"default_memory":256,"services":["db"],"template_id":"tid",
               "runtime_catalog_id":"rid"},"ui":{"urls":{"doc_url":"d","terms_url":"t"}},"version":"1.2"}}]})")},
         {"include=%2A&q=kind%3Atemplate&offset=1", {500, {}, R"({"message":"second"})"}},
         {"include=%2A&q=kind%3Aruntime",
          ok(R"({"next":"/api/v1?include=%2A&q=kind%3Aruntime&offset=1","resources":[{"id":"r1"}]})")},
         {"include=%2A&q=kind%3Aruntime&offset=1", ok(R"({"resources":[{"id":"r2"}]})")}});

  auto templates = repo_->GetTemplates();
  EXPECT_EQ(idsOf(templates.Items), std::vector<std::string>{"t1"});
  ASSERT_TRUE(templates.Error);
  expectServerError(*templates.Error, 500, "500 second");
  // at() throws if the list is empty, which matters because the EXPECT_EQ above does not end the
  // test.
  const Template& t = templates.Items.at(0);
  EXPECT_EQ(t.OverviewUI.at("en").DisplayName, "Node.js");
  EXPECT_EQ(t.Provider.Name, "Talvane");
  // The JSON object "template" is read into RuntimeTemplate and its "services" into
  // TemplateServices, so the names differ between the catalog and the model.
  EXPECT_EQ(t.Metadata.RuntimeTemplate.DefaultMemory, 256);
  EXPECT_EQ(t.Metadata.RuntimeTemplate.TemplateServices, std::vector<std::string>{"db"});
  EXPECT_EQ(t.Metadata.RuntimeTemplate.RuntimeCatalogID, "rid");
  EXPECT_EQ(t.Metadata.UI.URLs.TermsURL, "t");
  EXPECT_EQ(t.Metadata.Version, "1.2");

  auto runtimes = repo_->GetRuntimes();
  EXPECT_FALSE(runtimes.Error);
  // r1 and r2 carry no kind and are still listed: the listing relies on the search and does not
  // check the kind again, unlike the reads by ID in the next test.
  EXPECT_EQ(idsOf(runtimes.Items), (std::vector<std::string>{"r1", "r2"}));
}

// GetTemplate and GetRuntime fetch an entry by ID and then compare its kind exactly. An absent
// entry and one of the wrong kind give the same not-found error, which names the type that was
// asked for.
TEST_F(CatalogTest, ReadingATemplateOrRuntimeRequiresItsKind) {
  serve("/api/v1/t1", {{"include=%2A", ok(R"({"id":"t1","kind":"template","name":"node"})")}});
  serve("/api/v1/r1", {{"include=%2A", ok(R"({"id":"r1","kind":"runtime","name":"java"})")}});
  // The kind "Template" with a capital is not accepted as "template", although the entry itself is
  // served.
  serve("/api/v1/T1", {{"include=%2A", ok(R"({"id":"T1","kind":"Template"})")}});
  serve("/api/v1/bad", {{"include=%2A", {500, {}, "bad"}}});

  struct Case {
    std::string label;
    bool runtime;
    std::string id, notFoundType;
  };
  const std::vector<Case> cases = {
      {"template", false, "t1", ""},        {"runtime", true, "r1", ""},
      {"runtime as template", false, "r1", "Template"}, {"template as runtime", true, "t1", "Runtime"},
      {"kind in capitals", false, "T1", "Template"},    {"404 template", false, "gone", "Template"},
      {"404 runtime", true, "gone", "Runtime"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Both methods return the same result type, so one variable can hold either outcome and share
    // the checks below.
    auto read = c.runtime ? repo_->GetRuntime(c.id) : repo_->GetTemplate(c.id);
    if (c.notFoundType.empty()) {
      ASSERT_TRUE(read) << read.error().Text();
      EXPECT_EQ(read->ID, c.id);
    } else {
      ASSERT_FALSE(read);
      expectNotFound(read.error(), c.notFoundType, c.id);
    }
  }
  // A status of 500 says nothing about whether the template exists, so it stays a server error.
  auto bad = repo_->GetTemplate("bad");
  ASSERT_FALSE(bad);
  expectServerError(bad.error(), 500, "bad");
}

// Raw query strings as sent, with the parameters in alphabetical order. They act as keys of the
// fake replies and as part of the expected URLs, so a change in encoding breaks both uses.
constexpr const char* kGeographySearch = "include=%2A&q=kind%3Ageography";
constexpr const char* kDeep = "depth=%2A&include=%2A";

// Regions() first searches for geographies, then fetches each one with its full tree and collects
// the entries of kind "region" at any depth.
TEST_F(CatalogTest, RegionsAreTheRegionEntriesOfEachGeographyInOrder) {
  // g2 has the kind "other" and is fetched all the same: what the search returns is not filtered
  // by kind.
  serve("/api/v1", {{kGeographySearch, ok(R"({"next":"/api/v1?include=%2A&q=kind%3Ageography&offset=1",
                                             "resources":[{"id":"g1","kind":"geography"}]})")},
                    {"include=%2A&q=kind%3Ageography&offset=1", ok(R"({"resources":[{"id":"g2","kind":"other"}]})")}});
  // The regions lie below a country, two levels under g1. The country and the datacenter below rb
  // are passed over because of their kind.
  serve("/api/v1/g1", {{kDeep, ok(R"({"id":"g1","kind":"geography","children":[
      {"id":"c1","kind":"country","children":[
        {"id":"ra","kind":"region","name":"us-south","overview_ui":{"en":{"display_name":"Dallas"}},
         "metadata":{"deployment":{"location":"us-south","target_crn":"crn:v1:x","zido_id":"z1"}}},
        {"id":"rb","kind":"region","name":"us-east","children":[{"id":"dc","kind":"datacenter"}]}]}]})")}});
  // The fetched root can be a region too. g2 comes before its child rc, because a parent is
  // collected ahead of its children.
  serve("/api/v1/g2", {{kDeep, ok(R"({"id":"g2","kind":"region","name":"g2",
      "children":[{"id":"rc","kind":"region","name":"eu-gb","overview_ui":{"de":{"display_name":"London"}}}]})")}});

  auto regions = repo_->Regions();
  ASSERT_TRUE(regions) << regions.error().Text();
  std::vector<std::string> ids;
  for (const auto& r : *regions) ids.push_back(r.ID);
  EXPECT_EQ(ids, (std::vector<std::string>{"ra", "rb", "g2", "rc"}));
  const Region& dallas = regions->at(0);
  EXPECT_EQ(dallas.Name, "us-south");
  EXPECT_EQ(dallas.DisplayName, "Dallas");
  EXPECT_EQ(dallas.Location, "us-south");
  EXPECT_EQ(dallas.TargetCRN, "crn:v1:x");
  EXPECT_EQ(dallas.ZIDOID, "z1");
  // The display name is taken from the "en" texts only. rc has just a "de" text, so its name stays
  // empty instead of falling back to "London".
  EXPECT_EQ(regions->at(3).DisplayName, "");
  // Both pages of the search are read before the first geography is fetched, and each geography
  // costs one more request.
  EXPECT_EQ(requests(), (std::vector<std::string>{"GET /api/v1?include=%2A&q=kind%3Ageography",
                                                  "GET /api/v1?include=%2A&q=kind%3Ageography&offset=1",
                                                  "GET /api/v1/g1?depth=%2A&include=%2A",
                                                  "GET /api/v1/g2?depth=%2A&include=%2A"}));

  // Region names are compared without regard to case, unlike service and plan names. Nothing else
  // is adjusted: a space does not match the hyphen.
  auto found = repo_->RegionByName("US-SOUTH");
  ASSERT_TRUE(found) << found.error().Text();
  EXPECT_EQ(found->ID, "ra");
  auto missing = repo_->RegionByName("us south");
  ASSERT_FALSE(missing);
  expectNotFound(missing.error(), "Region", "us south");
}

// The prefix of an error tells which step failed: "error getting locations" for the search and
// "error getting location 'g1'" for the fetch of one geography. An empty search result is no
// failure and gives an empty list.
TEST_F(CatalogTest, RegionLookupFailuresNameTheirStep) {
  struct Case {
    std::string label;
    test_support::Reply search;
    test_support::Reply geography;
    std::string text;  // "" for success with no regions
  };
  const std::vector<Case> cases = {
      {"no geography", ok(R"({"resources":[]})"), ok("{}"), ""},
      {"search fails", {500, {}, R"({"message":"down"})"}, ok("{}"),
       "error getting locations: Error response from server. Status code: 500; description: 500 down."},
      {"geography missing", ok(R"({"resources":[{"id":"g1"}]})"), {404, {}, R"({"message":"gone"})"},
       "error getting location 'g1': resource entry 'g1' not found"},
      {"geography fails", ok(R"({"resources":[{"id":"g1"}]})"), {502, {}, "proxy"},
       "error getting location 'g1': Error response from server. Status code: 502; description: proxy."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    test_support::FakeServer server;
    // Points the endpoint at this case's own server. The repository was built earlier by the
    // fixture, so the cases work only because the address is looked up on each call. Being
    // declared after the server, this object is also destroyed before it.
    test_support::ScopedEnv env("RESOURCE_CATALOG_ENDPOINT", server.URL());
    // A plain reply answers the path whatever its query, so the cases need not repeat the search
    // strings.
    server.Route("GET", "/api/v1", c.search);
    server.Route("GET", "/api/v1/g1", c.geography);
    auto regions = repo_->Regions();
    if (c.text.empty()) {
      ASSERT_TRUE(regions) << regions.error().Text();
      EXPECT_TRUE(regions->empty());
    } else {
      ASSERT_FALSE(regions);
      EXPECT_EQ(regions.error().Text(), c.text);
      // The name plays no part here: the lookup loads the regions first and passes that failure on
      // unchanged.
      auto byName = repo_->RegionByName("any");
      ASSERT_FALSE(byName);
      EXPECT_EQ(byName.error().Text(), c.text);
    }
  }
}

TEST_F(CatalogTest, PublicRegionsUseThePublicCatalogThroughTheSameClient) {
  // The hook sees every request and stops it before anything is sent.
  std::vector<std::string> urls;
  // The hook records the URL and the token, then returns an error. That error ends the call and
  // comes back with the prefix of the search step.
  client_->Before = [&](rest::Request& request) -> errs::Result<> {
    urls.push_back(request.rawUrl() + " " + request.header().Get("Authorization"));
    return errs::Fail("stopped");
  };
  // One recorded entry is the URL, a space and the Authorization header, so a single comparison
  // covers both the address and the token.
  const std::string publicSearch = PublicResourceCatalogURL() + "/api/v1?" + kGeographySearch + " bearer tok";
  ASSERT_TRUE(PublicResourceCatalogURL().starts_with("https://"));

  auto regions = repo_->PublicRegions();
  ASSERT_FALSE(regions);
  EXPECT_EQ(regions.error().Text(), "error getting locations: stopped");
  auto byName = repo_->PublicRegionByName("us-south");
  ASSERT_FALSE(byName);
  EXPECT_EQ(byName.error().Text(), "error getting locations: stopped");
  // Each call is stopped at its first request, the geography search, so two calls leave two equal
  // entries.
  EXPECT_EQ(urls, (std::vector<std::string>{publicSearch, publicSearch}));
  EXPECT_TRUE(server_.Requests().empty());

  // The hook is still in place. The same search made through Regions() goes to the configured
  // endpoint, which shows that only the public methods use the public address.
  urls.clear();
  ASSERT_FALSE(repo_->Regions());
  EXPECT_EQ(urls, std::vector<std::string>{server_.URL() + "/api/v1?" + kGeographySearch + " bearer tok"});
}

}  // namespace
}  // namespace templates_regions_test
}  // namespace api
