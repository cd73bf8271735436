// End-to-end runs of the service-alias commands against a fake resource controller and resource manager.
#include "e2e/resource_fixture.hpp"

namespace resource_e2e {
namespace resource_aliases_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Drives the service-alias commands through the fixture's run() and compares the printed text, the
// exit codes and the requests the fake server recorded. The helpers at the top build the server's
// replies, and serveAliases() answers the alias list from them. Test data mixes aliases and
// instances of the targeted space and group with others, so that the client's own filtering
// decides the result. Routes have to be set before the run that needs them, and the request log
// grows over a whole test, so later checks take the last entry or count across runs.
const std::string kAliases = "/v2/resource_aliases";

// Just the space at the end varies, under the fixture's organisation: "other-space" gives a CRN
// that ends in "cf-space:other-space".
std::string spaceCRN(const std::string& space) { return "crn:v1:veltric:public:cf:us-south:o/org-guid::cf-space:" + space; }

// Without a space given, the alias lies in the targeted one. The ID also feeds the GUID and the
// CRN: "a1" gives the guid "guid-a1".
json alias(const std::string& id, const std::string& name, const std::string& instanceID,
           const std::string& space = kSpaceGUID, json tags = json::array()) {
  return json{{"id", id},         {"guid", "guid-" + id},      {"name", name}, {"resource_instance_id", instanceID},
              {"target_crn", spaceCRN(space)}, {"crn", "crn:v1:veltric:public:db:us-south:a/acc-guid:" + id + "::"},
              {"tags", tags},      {"state", "active"}};
}

// Belongs to the targeted group by default. It carries no service plan ID, which is why the
// selection prompt in the create test shows that field blank.
json groupInstance(const std::string& id, const std::string& name, const std::string& group = kGroupID) {
  return json{{"id", id}, {"name", name}, {"resource_group_id", group}, {"type", "service_instance"}};
}

class AliasCommands : public ResourceE2E {
 protected:
  // The aliases, narrowed by the "name" parameter as the service does.
  void serveAliases(const json& all) {
    // The handler keeps its own copy of the list, because it runs on later requests, when the
    // caller's temporary is gone.
    server_.Route("GET", kAliases, [all](const RecordedRequest& r) {
      const auto at = r.Query.find("name=");
      if (at == std::string::npos) return JSONReply(RCPage(all));
      // In "name=mine&resource_group_id=rg-targeted" the parameter starts at 0 and the & is at 9,
      // so the length is 9 - 0 - 5 = 4, "mine". With no & the length is huge and substr stops at
      // the end of the query. The value is not percent-decoded, so alias names in these tests must
      // need no escaping.
      const std::string name = r.Query.substr(at + 5, r.Query.find('&', at) - at - 5);
      json named = json::array();
      for (const auto& a : all) {
        if (a["name"] == name) named.push_back(a);
      }
      return JSONReply(RCPage(named));
    });
  }
};

TEST_F(AliasCommands, ServiceAliasShowsTheFirstOfTheSpace) {
  // a0 has the right name but another space, and a2 the right name and space but a later place, so
  // a1 has to be the one shown.
  serveAliases(json::array({alias("a0", "mine", "i1", "other-space"), alias("a1", "mine", "i1", kSpaceGUID, {"x", "y"}),
                            alias("a2", "mine", "i2"), alias("a5", "theirs", "i1", "other-space")}));
  server_.Route("GET", "/v2/resource_instances/i1", JSONReply(groupInstance("i1", "db")));

  auto shown = run({"service-alias", "mine"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(Trimmed(shown.out),
            "Retrieving info for service alias mine in resource group dev and space my-space...\n"
            "OK\n\n"
            "\n"
            "ID:                 a1\n"
            "Name:               mine\n"
            "State               active\n"
            "Service Instance:   db\n"
            "Space:              my-space\n"
            "Tags:               x, y\n");
  // The query carries the name and the group but no space, so it is the client that must drop a0.
  EXPECT_EQ(requests("GET", kAliases).back().Query, "name=mine&resource_group_id=rg-targeted");

  auto id = run({"service-alias", "mine", "--id"});
  EXPECT_EQ(Trimmed(id.out), "a1\n");
  auto asJSON = run({"service-alias", "mine", "--output", "json"});
  ASSERT_EQ(asJSON.exitCode, 0) << asJSON.err;
  std::vector<std::string> keys;
  // ordered_json keeps the keys as printed, where plain json would sort them. The fake's reply is
  // built with plain json and so arrives sorted, "crn" first; the order expected below is
  // therefore the client's own.
  const auto printed = nlohmann::ordered_json::parse(asJSON.out);
  for (auto it = printed.begin(); it != printed.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "guid", "name", "resource_instance_id", "target_crn", "crn", "tags",
                                            "state"}));

  // The server does return a5 for this name; it counts as missing because it lies in another
  // space.
  auto elsewhere = run({"service-alias", "theirs"});
  EXPECT_EQ(elsewhere.exitCode, 1);
  EXPECT_THAT(elsewhere.err, HasSubstr("Service alias 'theirs' was not found."));
}

TEST_F(AliasCommands, ServiceAliasesListsTheSpaceAliasesOfTheGroupInstances) {
  // a3 belongs to an instance that the group's list lacks and a4 to another space, which leaves a1
  // and a2.
  serveAliases(json::array({alias("a1", "one", "i1", kSpaceGUID, {"x", "y"}), alias("a2", "two", "i1"),
                            alias("a3", "three", "i-other"), alias("a4", "four", "i1", "other-space")}));
  server_.Route("GET", "/v2/resource_instances", JSONReply(RCPage(json::array({groupInstance("i1", "db")}))));
  server_.Route("GET", "/v2/resource_instances/i1", JSONReply(groupInstance("i1", "db")));

  auto listed = run({"service-aliases"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(Trimmed(listed.out),
            "Retrieving service aliases of the all service instances in resource group dev and space my-space...\n"
            "OK\n\n"
            "Name   State    Service Instance   Tags\n"
            "one    active   db                 x,y\n"
            "two    active   db\n");
  // Both rows belong to i1, yet its details are fetched once, not once per row.
  EXPECT_EQ(requests("GET", "/v2/resource_instances/i1").size(), 1u);
  // An empty query means the server returned all four aliases and the client narrowed them.
  EXPECT_EQ(requests("GET", kAliases).back().Query, "");

  auto asJSON = run({"service-aliases", "--output", "json"});
  ASSERT_EQ(asJSON.exitCode, 0) << asJSON.err;
  EXPECT_EQ(json::parse(asJSON.out).size(), 2u);

  // A group without instances has no aliases.
  server_.Route("GET", "/v2/resource_instances", JSONReply(RCPage(json::array())));
  auto empty = run({"service-aliases"});
  ASSERT_EQ(empty.exitCode, 0) << empty.err;
  EXPECT_THAT(Trimmed(empty.out), HasSubstr("\nNo service aliases was found.\n"));
  EXPECT_THAT(Trimmed(empty.out), Not(HasSubstr("OK")));
  // Comparing the whole output shows that no progress line precedes the JSON, which would make it
  // unparsable for scripts.
  EXPECT_EQ(run({"service-aliases", "--output", "json"}).out, "[]\n");
  auto byName = run({"service-aliases", "--instance-name", "gone"});
  EXPECT_EQ(byName.exitCode, 1);
  EXPECT_THAT(byName.err, HasSubstr("Service instance 'gone' was not found."));

  // Conflicting options exit with 2, unlike the failed lookup above, which exits with 1.
  auto both = run({"service-aliases", "--instance-id", "i1", "--instance-name", "db"});
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_THAT(both.err + both.out, HasSubstr("Specify either '--instance-id' or '--instance-name'."));
}

TEST_F(AliasCommands, AnInstanceOfAnotherGroupIsNotFound) {
  // The server answers 200 for i9, but with another group. The client has to compare that group
  // with the targeted one and report the instance as not found.
  server_.Route("GET", "/v2/resource_instances/i9", JSONReply(groupInstance("i9", "db", "rg-elsewhere")));
  auto missing = run({"service-aliases", "--instance-id", "i9"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Service instance 'i9' was not found."));
}

TEST_F(AliasCommands, UpdateSendsTagsOnlyWhenGiven) {
  serveAliases(json::array({alias("a1", "mine", "i1", kSpaceGUID, {"keep"})}));
  server_.Route("PATCH", kAliases + "/a1", JSONReply(alias("a1", "renamed", "i1", kSpaceGUID, {"keep"})));

  auto nothing = run({"service-alias-update", "mine"});
  EXPECT_EQ(nothing.exitCode, 2);
  EXPECT_THAT(nothing.err, HasSubstr("FAILED\nSpecify at least one attribute to be updated\n"));

  auto renamed = run({"service-alias-update", "mine", "-n", "renamed"});
  ASSERT_EQ(renamed.exitCode, 0) << renamed.err;
  // The messages keep the name given on the command line, while the table shows the name from the
  // PATCH reply.
  EXPECT_EQ(Trimmed(renamed.out),
            "Updating service alias mine in space my-space...\n"
            "OK\n"
            "Service alias mine was successfully updated.\n"
            "\n"
            "ID:      a1\n"
            "Name:    renamed\n"
            "State    active\n"
            "Space:   my-space\n"
            "Tags:    keep\n");
  // The served list does not change with the rename, so the alias is still found as "mine".
  auto tagged = run({"service-alias-update", "mine", "-t", "a,b", "-t", "c", "-p", R"({"k":true})"});
  ASSERT_EQ(tagged.exitCode, 0) << tagged.err;
  auto patches = requests("PATCH", kAliases + "/a1");
  // Three runs but two requests: the run without attributes sent none.
  ASSERT_EQ(patches.size(), 2u);
  // Tags and Parameters that were not given go out as null, whereas a name that was not given is
  // left out, as the second body shows.
  EXPECT_EQ(patches[0].Body, R"({"name":"renamed","Tags":null,"Parameters":null})");
  // Each -t is one tag, so "a,b" keeps its comma and is not split.
  EXPECT_EQ(patches[1].Body, R"({"Tags":["a,b","c"],"Parameters":{"k":true}})");
}

TEST_F(AliasCommands, CreatePlacesTheAliasInTheNamedSpace) {
  // The GUID of the space "dev" differs from the targeted space's, so a target taken from the
  // configuration instead of -s would show in the POST body.
  server_.Route("GET", std::string("/v2/organizations/") + kOrgGUID + "/spaces",
                JSONReply(RCPage(json::array({{{"metadata", {{"guid", "other-guid"}}}, {"entity", {{"name", "dev"}}}}}))));
  server_.Route("GET", "/v2/resource_instances",
                JSONReply(RCPage(json::array({groupInstance("i1", "db"), groupInstance("i2", "db")}))));
  server_.Route("POST", kAliases, JSONReply(alias("a9", "new", "i2", "other-guid", {"a,b", "c"}), 201));

  // Two instances are named "db", so the command asks which one. An empty answer cancels, with
  // exit code 0 and nothing written.
  auto cancelled = run({"service-alias-create", "new", "--instance-name", "db", "-s", "dev"}, "\n");
  ASSERT_EQ(cancelled.exitCode, 0) << cancelled.err;
  EXPECT_THAT(Trimmed(cancelled.out), HasSubstr("Creating alias new of service instance db from resource group dev into "
                                                "space dev...\n\nMultiple service instances found. Select one to "
                                                "continue:\n1. ID: i1, Name: db, Service Plan ID:\n"));
  EXPECT_THAT(cancelled.out, Not(HasSubstr("OK")));
  EXPECT_EQ(writes(), 0u);

  // Answering 2 picks i2, the second in the server's order, which must then appear as "source" in
  // the POST body.
  auto created = run({"service-alias-create", "new", "--instance-name", "db", "-s", "dev", "-t", "a,b", "-t", "c"},
                     "2\n");
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_THAT(Trimmed(created.out), HasSubstr("OK\nService alias new was successfully created.\n\n"
                                              "ID:                 a9\n"
                                              "Name:               new\n"
                                              "State               active\n"
                                              "Service Instance:   db\n"
                                              "Space:              dev\n"
                                              "Tags:               a,b, c\n"));
  EXPECT_EQ(requests("GET", std::string("/v2/organizations/") + kOrgGUID + "/spaces").back().Query, "q=name%3Adev");
  // The two raw strings join inside the CRN, after "cf-space:". Comparing text rather than parsed
  // JSON also pins the order and the case of the keys.
  EXPECT_EQ(requests("POST", kAliases).at(0).Body,
            R"({"name":"new","source":"i2","target":"crn:v1:veltric:public:cf:us-south:o/org-guid::cf-space:)"
            R"(other-guid","Tags":["a,b","c"],"Parameters":null})");

  auto neither = run({"service-alias-create", "new"});
  EXPECT_EQ(neither.exitCode, 2);
  EXPECT_THAT(neither.err + neither.out, HasSubstr("Specify either '--instance-id' or '--instance-name'."));
}

TEST_F(AliasCommands, CreateInAKerrowEnvironmentNamesTheEnvironment) {
  // The configuration is read, changed in one key and written back whole, so that the login and
  // the targets of the fixture stay in place.
  json core = json::parse(cli_.ReadConfigFile("config.json"));
  core["KerrowTargeted"] = true;
  std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
  server_.Route("GET", "/v2/resource_instances/i1", JSONReply(groupInstance("i1", "db")));
  // The first environment's endpoint differs from the targeted one by its trailing slash alone.
  // The client compares the text exactly, so it must pass over env-other and take env-1.
  server_.Route("GET", "/api/v1-beta/environments",
                JSONReply({{"resources",
                            {{{"id", "env-other"}, {"cf_api_endpoint", server_.URL() + "/"}, {"location", "x"}},
                             {{"id", "env-1"}, {"cf_api_endpoint", server_.URL()}, {"location", "us-east"}}}}}));
  server_.Route("POST", kAliases, JSONReply(alias("a9", "new", "i1"), 201));
  auto created = run({"service-alias-create", "new", "--instance-id", "i1"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  // The region is the environment's us-east, not the configured us-south, and the scope is the
  // account instead of the organisation. Without -s the space is the targeted one.
  EXPECT_EQ(json::parse(requests("POST", kAliases).at(0).Body)["target"],
            "crn:v1:veltric:public:kerrowsvc:us-east:a/acc-guid:env-1:cf-space:space-guid");
}

TEST_F(AliasCommands, DeleteAsksUnlessForced) {
  serveAliases(json::array({alias("a1", "mine", "i1")}));
  server_.Route("DELETE", kAliases + "/a1", Reply{204, {}, ""});
  // An empty answer takes the default, N: the run ends with exit code 0 and no request that
  // changes anything.
  auto cancelled = run({"service-alias-delete", "mine"}, "\n");
  ASSERT_EQ(cancelled.exitCode, 0) << cancelled.err;
  EXPECT_THAT(Trimmed(cancelled.out), HasSubstr("Deleting service alias mine in space my-space...\n\n"
                                       "Do you really want to remove service alias 'mine'? [y/N]"));
  EXPECT_THAT(Trimmed(cancelled.out), HasSubstr("The operation was cancelled by user.\n"));
  EXPECT_EQ(writes(), 0u);
  auto forced = run({"service-alias-delete", "mine", "-f"});
  ASSERT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_THAT(Trimmed(forced.out), HasSubstr("OK\nService alias mine was successfully removed.\n"));
  // The alias is named on the command line, but the request addresses it by the ID found in the
  // list.
  EXPECT_EQ(requests("DELETE", kAliases + "/a1").size(), 1u);
}

}  // namespace
}  // namespace resource_aliases_test
}  // namespace resource_e2e
