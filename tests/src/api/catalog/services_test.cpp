// Tests of the catalog's services, plans, deployments and aliases against a fake catalog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "src/api/catalog/catalog_fixture.hpp"

namespace api {
namespace {

using models::resource::Service;
using models::resource::ServicePlan;

// Checks two listing behaviours: a callback that returns false ends ListServices at once, and one
// that returns true is handed every top-level entry of every page. GetServiceID is then measured
// by the number of pages it has to read.
TEST_F(CatalogTest, ListServicesStopsAtOnceOrReadsEveryPage) {
  // The three pages cover the forms "next" can take: a full URL, a bare path with a query, and an
  // empty string that ends the listing. The child c1 sits inside s2 and is not handed to the
  // callback, so it appears in neither list of seen IDs.
  serve("/api/v1",
        {{"", ok(R"({"next":")" + server_.URL() + R"(/api/v1?offset=2","resources":[
              {"id":"s1","name":"alpha","kind":"service"},
              {"id":"s2","name":"beta","kind":"iaas","children":[{"id":"c1","name":"child","kind":"flavor"}]}]})")},
         {"offset=2", ok(R"({"next":"/api/v1?offset=3","resources":[{"id":"s3","name":"gamma"}]})")},
         {"offset=3", ok(R"({"next":"","resources":[{"id":"s4","name":"beta"}]})")}});

  std::vector<std::string> seen;
  ASSERT_TRUE(repo_->ListServices([&](const Service& s) {
    seen.push_back(s.ID);
    return false;
  }));
  // Returning false after s1 also keeps back s2, which was already read with the same page, and
  // the page at offset=2 is not requested.
  EXPECT_EQ(seen, std::vector<std::string>{"s1"});
  EXPECT_EQ(requests(), std::vector<std::string>{"GET /api/v1"});

  seen.clear();
  ASSERT_TRUE(repo_->ListServices([&](const Service& s) {
    seen.push_back(s.ID);
    return true;
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"s1", "s2", "s3", "s4"}));
  // The server's record is not cleared between listings: one request from the stopped listing plus
  // three from the full one make four.
  EXPECT_EQ(requests().size(), 4u);

  struct Case {
    std::string name, id;
    size_t pages;
  };
  // "beta" names both s2 on the first page and s4 on the third; the first wins after one request.
  // "child" exists only as a nested entry and "Alpha" differs in case, so both read all three
  // pages and come back as a success holding an empty ID, not as an error.
  for (const auto& c : std::vector<Case>{{"beta", "s2", 1}, {"child", "", 3}, {"Alpha", "", 3}}) {
    SCOPED_TRACE(c.name);
    // Requests pile up over the loop, so each case counts only those made after this point.
    const size_t before = server_.Requests().size();
    auto id = repo_->GetServiceID(c.name);
    ASSERT_TRUE(id) << id.error().Text();
    EXPECT_EQ(*id, c.id);
    EXPECT_EQ(server_.Requests().size() - before, c.pages);
  }
}

// The catalog's own search by "q" only supplies candidates. FindServiceByName then walks each
// result and its children at any depth, and accepts just an exact, case-sensitive match on the
// name.
TEST_F(CatalogTest, FindServiceByNameMatchesExactlyAnywhereInTheResultTrees) {
  // The keys are raw query strings, so they also pin the encoding: a space is sent as "+", "&" as
  // "%26" and "*" as "%2A", with include placed before q. A query spelled differently would get
  // the 404 of serve(). For "db", the entry "DB" is a near miss and the real match c1 lies two
  // levels down, under "top" and "mid".
  serve("/api/v1",
        {{"q=db", ok(R"({"next":"/api/v1?q=db&offset=1","resources":[{"id":"x","name":"DB"},
              {"id":"t","name":"top","children":[{"id":"m","name":"mid","children":[
                 {"id":"c1","name":"db","kind":"service","children":[{"id":"leaf","name":"leaf"}]}]}]}]})")},
         {"q=db&offset=1", ok(R"({"resources":[{"id":"o","name":"other"}]})")},
         {"include=%2A&q=dup", ok(R"({"resources":[{"id":"d1","name":"dup"},
              {"id":"t","name":"t","children":[{"id":"d2","name":"dup"}]}]})")},
         {"q=Case", ok(R"({"resources":[{"id":"1","name":"case"},{"id":"2","name":"CASE"}]})")},
         {"q=a+b%26c", ok(R"({"resources":[{"id":"amp","name":"a b&c"}]})")},
         {"q=down", {500, {}, R"({"message":"down"})"}}});

  struct Case {
    std::string name;
    bool includeAll;
    std::function<void(const errs::Result<Service>&)> check;
  };
  const std::vector<Case> cases = {
      {"db", false,
       [](const errs::Result<Service>& s) {
         ASSERT_TRUE(s) << s.error().Text();
         EXPECT_EQ(s->ID, "c1");
         // The match keeps its own subtree, although it was itself found inside another entry's
         // tree.
         ASSERT_EQ(s->Children.size(), 1u);
         EXPECT_EQ(s->Children[0].ID, "leaf");
       }},
      {"dup", true,
       [](const errs::Result<Service>& s) {
         // d1 is a top-level result and d2 a child of another result, yet both count as matches,
         // so the lookup reports a duplicate instead of choosing one.
         ASSERT_FALSE(s);
         const auto* dup = s.error().As<errors::ModelDuplicatedNameError>();
         ASSERT_NE(dup, nullptr) << s.error().Text();
         EXPECT_EQ(dup->ModelType, "Service");
         EXPECT_EQ(s.error().Text(), "Multiple service with the same name 'dup' were found.");
       }},
      {"Case", false,
       [](const errs::Result<Service>& s) {
         // The search does return entries, "case" and "CASE", but neither equals "Case", so the
         // outcome is the same as for an empty result.
         ASSERT_FALSE(s);
         expectNotFound(s.error(), "Service", "Case");
       }},
      {"a b&c", false,
       [](const errs::Result<Service>& s) {
         ASSERT_TRUE(s) << s.error().Text();
         EXPECT_EQ(s->ID, "amp");
       }},
      {"down", false,
       [](const errs::Result<Service>& s) {
         ASSERT_FALSE(s);
         expectServerError(s.error(), 500, "500 down");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(repo_->FindServiceByName(c.name, c.includeAll));
  }
  // The page at offset=1 is requested although "db" was already matched on the first page: the
  // search reads on to the end. The include parameter appears only for the case that sets
  // includeAll.
  EXPECT_EQ(requests(), (std::vector<std::string>{"GET /api/v1?q=db", "GET /api/v1?q=db&offset=1",
                                                  "GET /api/v1?include=%2A&q=dup", "GET /api/v1?q=Case",
                                                  "GET /api/v1?q=a+b%26c", "GET /api/v1?q=down"}));
}

// A 404 becomes a ModelNotFoundError carrying the requested ID as its name, while other failures
// must stay a ServerError with their status, so that callers can tell an absent service from a
// failing catalog.
TEST_F(CatalogTest, GetServiceMapsOnlyA404ToNotFound) {
  const std::string entry =
      R"({"id":"s1","name":"db","kind":"service","metadata":{"service":{"bindable":true}},"children":[{"id":"p"}]})";
  // Both queries return the same entry, so the second argument shows only in the request: true
  // adds "include=%2A" and false sends no query at all.
  serve("/api/v1/s1", {{"", ok(entry)}, {"include=%2A", ok(entry)}});
  serve("/api/v1/gone", {{"", {404, {}, R"({"message":"Not found"})"}}});
  serve("/api/v1/bad", {{"", {500, {}, "oops"}}});

  auto all = repo_->GetService("s1", true);
  ASSERT_TRUE(all) << all.error().Text();
  EXPECT_EQ(all->Name, "db");
  EXPECT_EQ(all->Children.size(), 1u);
  // The metadata is kept as raw JSON text rather than decoded fields, hence the search for a
  // substring.
  EXPECT_NE(all->Metadata.Bytes.find("bindable"), std::string::npos);
  ASSERT_TRUE(repo_->GetService("s1", false));

  auto gone = repo_->GetService("gone", false);
  ASSERT_FALSE(gone);
  expectNotFound(gone.error(), "Service", "gone");
  EXPECT_EQ(gone.error().Text(), "Service 'gone' was not found.");

  auto bad = repo_->GetService("bad", false);
  ASSERT_FALSE(bad);
  // A body that is not JSON becomes the message as it stands. A JSON body with a message is
  // instead reported with the status in front, as in "500 down".
  expectServerError(bad.error(), 500, "oops");
  EXPECT_EQ(requests(), (std::vector<std::string>{"GET /api/v1/s1?include=%2A", "GET /api/v1/s1", "GET /api/v1/gone",
                                                  "GET /api/v1/bad"}));
}

// GetServiceName accepts the kinds "service" and "iaas", and GetServicePlanName accepts "plan" and
// "flavor". An entry that exists but has another kind is reported as not found under the requested
// ID.
TEST_F(CatalogTest, NameLookupsByIDCheckTheKindOfTheEntry) {
  serve("/api/v1/svc", {{"", ok(R"({"kind":"service","name":"Cloudant"})")}});
  serve("/api/v1/vs", {{"", ok(R"({"kind":"iaas","name":"Virtual Server"})")}});
  serve("/api/v1/lite", {{"", ok(R"({"kind":"plan","name":"lite"})")}});
  serve("/api/v1/b1", {{"", ok(R"({"kind":"flavor","name":"b1"})")}});
  // A name that is a number does not fail the lookup; the result is a success with an empty name.
  serve("/api/v1/odd", {{"", ok(R"({"kind":"service","name":5})")}});
  // The key "Kind" is not taken for "kind", so this entry counts as having no kind and is not
  // found.
  serve("/api/v1/kindless", {{"", ok(R"({"name":"x","Kind":"service"})")}});
  serve("/api/v1/bad", {{"", {500, {}, R"({"message":"bad"})"}}});

  using Lookup = std::function<errs::Result<std::string>(ResourceCatalogRepository&, const std::string&)>;
  const Lookup service = [](ResourceCatalogRepository& r, const std::string& id) { return r.GetServiceName(id); };
  const Lookup plan = [](ResourceCatalogRepository& r, const std::string& id) { return r.GetServicePlanName(id); };
  struct Case {
    std::string label;
    Lookup lookup;
    std::string id, name, notFoundType;
  };
  // An empty notFoundType means that the lookup must succeed. Only then is the name compared,
  // which is why the row for "odd" expects an empty name and still counts as a success.
  const std::vector<Case> cases = {
      {"service", service, "svc", "Cloudant", ""},  {"iaas", service, "vs", "Virtual Server", ""},
      {"name not a text", service, "odd", "", ""},  {"plan as service", service, "lite", "", "Service"},
      {"no kind", service, "kindless", "", "Service"}, {"plan", plan, "lite", "lite", ""},
      {"flavor", plan, "b1", "b1", ""},             {"service as plan", plan, "svc", "", "Service plan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto name = c.lookup(*repo_, c.id);
    if (c.notFoundType.empty()) {
      ASSERT_TRUE(name) << name.error().Text();
      EXPECT_EQ(*name, c.name);
    } else {
      ASSERT_FALSE(name);
      expectNotFound(name.error(), c.notFoundType, c.id);
    }
  }
  for (const auto& lookup : {service, plan}) {
    auto failed = lookup(*repo_, "bad");
    ASSERT_FALSE(failed);
    expectServerError(failed.error(), 500, "500 bad");
  }
}

// The kind of the service decides which child collection is read: "flavor" for exactly "iaas",
// "plan" for anything else tried here, including "IAAS".
TEST_F(CatalogTest, PlansComeFromFlavorsOnlyForKindIaas) {
  serve("/api/v1/s1/plan", {{"", ok(R"({"next":"/api/v1/s1/plan?offset=2","resources":[
                                         {"id":"p1","name":"lite"},{"id":"p2","name":"standard"}]})")},
                            {"offset=2",
                             ok(R"({"resources":[{"id":"p3","name":"standard"},{"id":"","name":"blank"}]})")}});
  serve("/api/v1/s1/flavor", {{"", ok(R"({"resources":[{"id":"f1","name":"b1.2x4","kind":"flavor"}]})")}});

  struct Case {
    std::string kind;
    std::vector<std::string> ids;
    std::string path;
  };
  // The plan with the empty ID is still handed to the callback, so it is part of the expected
  // lists.
  for (const auto& c : std::vector<Case>{{"iaas", {"f1"}, "/api/v1/s1/flavor"},
                                         {"IAAS", {"p1", "p2", "p3", ""}, "/api/v1/s1/plan"},
                                         {"service", {"p1", "p2", "p3", ""}, "/api/v1/s1/plan"}}) {
    SCOPED_TRACE(c.kind);
    Service s;
    s.ID = "s1";
    s.Kind = c.kind;
    std::vector<std::string> ids;
    ASSERT_TRUE(repo_->ListServicePlans(
        [&](const ServicePlan& p) {
          ids.push_back(p.ID);
          return true;
        },
        s));
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(server_.Requests().back().Path, c.path);
  }

  // The kind is left unset, which also leads to the plan collection: "standard" exists only there.
  Service s;
  s.ID = "s1";
  const size_t before = server_.Requests().size();
  auto id = repo_->GetServicePlanID(s, "standard");
  ASSERT_TRUE(id);
  EXPECT_EQ(*id, "p2");
  // "standard" names p2 on the first page and p3 on the second. A single request shows that the
  // lookup stops at the first match.
  EXPECT_EQ(server_.Requests().size() - before, 1u);
  auto none = repo_->GetServicePlanID(s, "Standard");
  ASSERT_TRUE(none);
  // An unknown name gives a success with an empty ID here, whereas FindServicePlanByName below
  // turns the same outcome into an error.
  EXPECT_EQ(*none, "");

  auto found = repo_->FindServicePlanByName("standard", s);
  ASSERT_TRUE(found) << found.error().Text();
  EXPECT_EQ(found->ID, "p2");
  // "blank" does exist in the listing, but with an empty ID, and is therefore treated just like a
  // name that is absent.
  for (const std::string name : {"missing", "blank"}) {
    SCOPED_TRACE(name);
    auto missing = repo_->FindServicePlanByName(name, s);
    ASSERT_FALSE(missing);
    expectNotFound(missing.error(), "Service plan", name);
  }
}

// The type in this error is "Service Plan", while the lookups by name say "Service plan". Code
// that compares ModelType must use the right spelling for each method.
TEST_F(CatalogTest, GetServicePlanNamesItsOwnType) {
  serve("/api/v1/p1", {{"", ok(R"({"id":"p1","name":"lite","catalog_crn":"crn:x","url":"u","kind":"plan"})")}});
  // An empty message in the JSON does not count as one: the whole body is reported instead,
  // without the status in front.
  serve("/api/v1/bad", {{"", {503, {}, R"({"message":""})"}}});
  auto plan = repo_->GetServicePlan("p1");
  ASSERT_TRUE(plan) << plan.error().Text();
  EXPECT_EQ(plan->Name, "lite");
  EXPECT_EQ(plan->CatalogCRN, "crn:x");
  EXPECT_EQ(plan->Kind, "plan");

  auto missing = repo_->GetServicePlan("gone");
  ASSERT_FALSE(missing);
  expectNotFound(missing.error(), "Service Plan", "gone");
  auto bad = repo_->GetServicePlan("bad");
  ASSERT_FALSE(bad);
  expectServerError(bad.error(), 503, R"({"message":""})");
}

// The last segment of a CRN is what the parsed value exposes as Resource, and it is the key by
// which a deployment is picked: "east-key" for this one.
constexpr const char* kEastCRN = "crn:v1:talvane:public:db:us-east::::east-key";
constexpr const char* kSouthCRN = "crn:v1:talvane:public:db:us-south::::south-key";

// A deployment listing returns Items and Error side by side instead of one or the other, so a
// caller has to check Error even when there are items.
TEST_F(CatalogTest, DeploymentListingsKeepWhatWasReadBeforeAFailure) {
  // Here the query is a literal "include=*", not the "%2A" of the searches, and the raw query must
  // match to the character.
  serve("/api/v1/svc/deployment",
        {{"include=*", ok(std::string(R"({"next":"/api/v1/svc/deployment?include=*&offset=1","resources":[
              {"id":"d1","name":"east","metadata":{"rc_compatible":true,"deployment":{"target_crn":")") +
                           kEastCRN + R"(","location":"us-east"}}}]})")},
         {"include=*&offset=1", {500, {}, R"({"message":"later"})"}}});
  serve("/api/v1/bad/deployment",
        {{"include=*", ok(R"({"resources":[{"id":"d1","metadata":{"deployment":{"target_crn":"nope"}}}]})")}});

  auto listed = repo_->ListServiceDeployments("svc");
  ASSERT_EQ(listed.Items.size(), 1u);
  EXPECT_EQ(listed.Items[0].ID, "d1");
  EXPECT_TRUE(listed.Items[0].Metadata.RCCompatible);
  EXPECT_EQ(listed.Items[0].Metadata.Deployment.TargetCrn.Resource, "east-key");
  ASSERT_TRUE(listed.Error);
  expectServerError(*listed.Error, 500, "500 later");

  auto malformed = repo_->ListServiceDeployments("bad");
  // Unlike a failure on a later page, a CRN that cannot be parsed spoils the page it is on, so no
  // item is kept.
  EXPECT_TRUE(malformed.Items.empty());
  ASSERT_TRUE(malformed.Error);
  EXPECT_EQ(malformed.Error->Text(), "Error parsing JSON: malformed CRN");
}

// The lookup takes two steps: find the first deployment whose CRN resource equals the given key,
// then list the aliases of that deployment and take the first at the given location.
TEST_F(CatalogTest, GetServiceDeploymentAliasPicksByCRNThenByLocation) {
  // d-south and d-south2 share the key "south-key". Only d-south has an alias listing, so choosing
  // the later one would show up as a failure.
  serve("/api/v1/svc/deployment",
        {{"include=*", ok(std::string(R"({"resources":[
              {"id":"d-east","metadata":{"deployment":{"target_crn":")") + kEastCRN + R"("}}},
              {"id":"d-south","metadata":{"deployment":{"target_crn":")" + kSouthCRN + R"("}}},
              {"id":"d-south2","metadata":{"deployment":{"target_crn":")" + kSouthCRN + R"("}}}]})")}});
  serve("/api/v1/d-south/alias",
        {{"include=*", ok(R"({"resources":[{"metadata":{"deployment":{"location":"eu-gb","deployment_id":"a0"}}},
              {"metadata":{"deployment":{"location":"us-south","deployment_id":"a1"}}},
              {"metadata":{"deployment":{"location":"us-south","deployment_id":"a2"}}}]})")}});
  serve("/api/v1/down/deployment", {{"include=*", {500, {}, "down"}}});

  auto alias = repo_->GetServiceDeploymentAlias("svc", "south-key", "us-south");
  ASSERT_TRUE(alias) << alias.error().Text();
  // The result has two layers: the outer one tells whether the lookup worked, the inner one
  // whether an alias exists for the location.
  ASSERT_TRUE(alias->has_value());
  EXPECT_EQ((*alias)->Metadata.Deployment.DeploymentID, "a1");
  EXPECT_EQ(requests(), (std::vector<std::string>{"GET /api/v1/svc/deployment?include=*",
                                                  "GET /api/v1/d-south/alias?include=*"}));

  // Locations are compared with case. The deployment is found but none of its aliases match, which
  // is a success without a value.
  auto nowhere = repo_->GetServiceDeploymentAlias("svc", "south-key", "US-SOUTH");
  ASSERT_TRUE(nowhere) << nowhere.error().Text();
  EXPECT_FALSE(nowhere->has_value());

  // A key that matches no deployment is an error, in contrast to a location that matches no alias.
  auto unknown = repo_->GetServiceDeploymentAlias("svc", "SOUTH-KEY", "us-south");
  ASSERT_FALSE(unknown);
  expectNotFound(unknown.error(), "Service Deployment", "SOUTH-KEY");

  auto down = repo_->GetServiceDeploymentAlias("down", "south-key", "us-south");
  ASSERT_FALSE(down);
  expectServerError(down.error(), 500, "down");
}

}  // namespace
}  // namespace api
