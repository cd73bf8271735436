// End-to-end runs of the service-instance commands against a fake resource controller, resource manager
// and global catalog.
#include "e2e/resource_fixture.hpp"

namespace resource_e2e {
namespace resource_instances_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The listing and creation use this path as it is; a single instance is this path, a slash and the
// instance's escaped ID.
const std::string kInstances = "/v2/resource_instances";

// Cloud and region go into the ID and nowhere else, so a location shown by a command must have
// been taken from there.
json instance(const std::string& n, const std::string& name, const std::string& cloud = "veltric",
              const std::string& region = "us-south") {
  // For example, instance("2", "db-b", "acme", "us-east") gets
  // crn:v1:acme:public:db:us-east:a/acc-guid:2::. The same text serves as "id" and "crn".
  const std::string id = "crn:v1:" + cloud + ":public:db:" + region + ":a/acc-guid:" + n + "::";
  return json{{"guid", "guid-" + n},
              {"id", id},
              {"created_at", "2018-03-06T09:05:01Z"},
              {"updated_at", "2018-03-07T10:00:00.5+02:00"},
              {"name", name},
              {"resource_plan_id", "plan-1"},
              {"resource_group_id", kGroupID},
              {"crn", id},
              {"state", "active"},
              {"type", "service_instance"},
              {"resource_id", "svc-1"}};
}

// Must give the same text as instance() does for its default cloud and region; if one changes, the
// other has to follow, or the ID lookups and PATCH and DELETE routes stop matching.
std::string idOf(const std::string& n) { return "crn:v1:veltric:public:db:us-south:a/acc-guid:" + n + "::"; }
// The ID as one escaped path segment.
std::string segmentOf(const std::string& n) {
  // The slash is the one character replaced; the colons stay. For "1" the end of the ID becomes
  // a%2Facc-guid:1::, so the slash cannot split the path in two.
  std::string out;
  for (char c : idOf(n)) out += c == '/' ? std::string("%2F") : std::string(1, c);
  return out;
}

class InstanceCommands : public ResourceE2E {
 protected:
  // Three pages chained by relative next_url links.
  void serveThreePages(const json& a, const json& b, const json& c) {
    // The pages are captured by value because the arguments are temporaries in the caller, gone by
    // the time a request arrives.
    server_.Route("GET", kInstances, [a, b, c](const RecordedRequest& r) {
      // The last page has no next link, which ends the chain. A query with neither page number is
      // the first request and gets page a.
      if (r.Query.find("page=2") != std::string::npos) return JSONReply(RCPage(c));
      if (r.Query.find("page=1") != std::string::npos) return JSONReply(RCPage(b, kInstances + "?page=2"));
      return JSONReply(RCPage(a, kInstances + "?page=1"));
    });
  }
  void serveInstances(const json& all) {
    // The same list answers any query, so narrowing by name, ID or location has to happen in the
    // client.
    server_.Route("GET", kInstances, JSONReply(RCPage(all)));
  }
};

// Each page holds one instance, so a page that was skipped shows as a missing row.
TEST_F(InstanceCommands, ServiceInstancesReadsEveryPageInBothTables) {
  serveThreePages(json::array({instance("1", "db-a")}), json::array({instance("2", "db-b", "acme", "us-east")}),
                  json::array({instance("3", "100%{{x}}")}));
  auto shortTable = run({"service-instances"});
  ASSERT_EQ(shortTable.exitCode, 0) << shortTable.err;
  // The location is the region alone for the cloud "veltric", and the cloud joined to the region
  // for another: "acme" and "us-east" give acme-us-east. The braces and percent sign in the last
  // name must come out as they are.
  EXPECT_EQ(Trimmed(shortTable.out),
            "Retrieving all instances of all services in resource group dev and all locations under account My "
            "Account as user@example.com...\n"
            "OK\n"
            "Name        Location       State    Type\n"
            "db-a        us-south       active   service_instance\n"
            "db-b        acme-us-east   active   service_instance\n"
            "100%{{x}}   us-south       active   service_instance\n");
  auto listed = requests("GET", kInstances);
  ASSERT_EQ(listed.size(), 3u);
  // The filters go with the first request. After that the link is followed as served, so the
  // second query is just page=1, without the filters added again.
  EXPECT_EQ(listed[0].Query, "resource_group_id=rg-targeted&type=service_instance");
  EXPECT_EQ(listed[1].Query, "page=1");

  // Giving --long at all selects the long table, even with the value false. The location is
  // matched in the form the table shows, cloud included.
  auto longTable = run({"service-instances", "--long=false", "--location", "acme-us-east"});
  ASSERT_EQ(longTable.exitCode, 0) << longTable.err;
  EXPECT_THAT(Trimmed(longTable.out), HasSubstr("in resource group dev and location acme-us-east under"));
  EXPECT_THAT(Trimmed(longTable.out),
              HasSubstr("OK\n"
                        "ID                                             GUID     Name   Location       State    Type"
                        "               Resource ID\n"
                        "crn:v1:acme:public:db:us-east:a/acc-guid:2::   guid-2   db-b   acme-us-east   active   "
                        "service_instance   svc-1\n"));

  // The ordered parser keeps the keys as printed. The plain json type sorts them, which would hide
  // a change of order.
  auto asJSON = run({"service-instances", "--output", "json"});
  ASSERT_EQ(asJSON.exitCode, 0) << asJSON.err;
  const auto printed = nlohmann::ordered_json::parse(asJSON.out);
  ASSERT_EQ(printed.size(), 3u);
  std::vector<std::string> keys;
  for (auto it = printed[0].begin(); it != printed[0].end(); ++it) keys.push_back(it.key());
  // The fake sends 11 fields and 24 are printed: fields without a value are written too, in this
  // order. "parameters" is not among them, as it is left out when the instance has none.
  EXPECT_EQ(keys, (std::vector<std::string>{"guid", "id", "url", "created_at", "updated_at", "deleted_at", "name",
                                            "region_id", "account_id", "resource_plan_id", "resource_group_id", "crn",
                                            "create_time", "state", "type", "resource_id", "dashboard_url",
                                            "last_operation", "account_url", "resource_plan_url",
                                            "resource_bindings_url", "resource_aliases_url", "siblings_url",
                                            "target_crn"}));
  EXPECT_EQ(printed[0]["created_at"], "2018-03-06T09:05:01Z");
  // Checks the indentation of four spaces a level: bracket, newline, 4 spaces, brace, newline and
  // 8 spaces make 16 characters.
  EXPECT_EQ(asJSON.out.substr(0, 16), "[\n    {\n        ");

  // When the filter removes everything, the JSON is "null" and not "[]", and the exit code is
  // still 0.
  auto filteredAway = run({"service-instances", "--location", "nowhere", "--output", "json"});
  EXPECT_EQ(filteredAway.exitCode, 0) << filteredAway.err;
  EXPECT_EQ(filteredAway.out, "null\n");
  auto none = run({"service-instances", "--location", "nowhere"});
  EXPECT_THAT(Trimmed(none.out), HasSubstr("OK\nNo service instance found.\n"));
}

TEST_F(InstanceCommands, ServiceInstanceShowsNamesFromTheCatalogAndTheLastOperation) {
  json first = instance("1", "db");
  // The first "db" has a last operation and the second has none, so both forms of the details are
  // produced in one run.
  first["last_operation"] = {{"type", "create"}, {"state", "succeeded"}, {"description", "done"},
                             {"updated_at", "2018-03-06T09:05:01.25Z"}};
  serveInstances(json::array({first, instance("2", "db"), instance("3", "other")}));
  // An instance holds IDs for its service, plan and resource group. These three reads supply the
  // names printed in their place.
  server_.Route("GET", "/api/v1/svc-1", JSONReply({{"id", "svc-1"}, {"name", "cloudant"}, {"kind", "service"}}));
  server_.Route("GET", "/api/v1/plan-1", JSONReply({{"id", "plan-1"}, {"name", "lite"}, {"kind", "plan"}}));
  server_.Route("GET", std::string("/v1/resource_groups/") + kGroupID, JSONReply({{"id", kGroupID}, {"name", "dev"}}));

  auto shown = run({"service-instance", "db"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  const std::string text = Trimmed(shown.out);
  // The text up to the first blank line is the heading, compared whole. The note on several
  // matches stands before the OK here, whereas the group command prints it after.
  EXPECT_EQ(text.substr(0, text.find("\n\n")),
            "Retrieving service instance db in resource group dev under account My Account as user@example.com...\n"
            "Multiple service instances found\n"
            "OK");
  // The two kinds of time are printed differently: "Updated at" drops the half second and keeps
  // its +02:00 offset, while the last operation keeps .25 and uses a longer form. "Sub Type" stays
  // as an empty row, since the record has no such field.
  EXPECT_THAT(Trimmed(shown.out), HasSubstr("Name:                  db\n"
                                   "ID:                    " + idOf("1") + "\n"
                                   "GUID:                  guid-1\n"
                                   "Location:              us-south\n"
                                   "Service Name:          cloudant\n"
                                   "Service Plan Name:     lite\n"
                                   "Resource Group Name:   dev\n"
                                   "State:                 active\n"
                                   "Type:                  service_instance\n"
                                   "Sub Type:\n"
                                   "Created at:            2018-03-06T09:05:01Z\n"
                                   "Updated at:            2018-03-07T10:00:00+02:00\n"
                                   "Last Operation:\n"
                                   "                       Status       create succeeded\n"
                                   "                       Message      done\n"
                                   "                       Updated At   2018-03-06 09:05:01.25 +0000 UTC\n"));

  // Unlike the group command, --id keeps the note on several matches and puts the ID and the GUID
  // on one line.
  auto ids = run({"service-instance", "db", "--id"});
  ASSERT_EQ(ids.exitCode, 0) << ids.err;
  EXPECT_THAT(Trimmed(ids.out), HasSubstr("Multiple service instances found\n" + idOf("1") + " guid-1\n" + idOf("2") +
                                 " guid-2\n"));

  // An ID that is also another instance's name shows only the instance with that ID.
  auto byID = run({"service-instance", idOf("3"), "--output", "JSON"});
  ASSERT_EQ(byID.exitCode, 0) << byID.err;
  // A single match is still printed as an array. On a bare object size() would count its keys and
  // fail here.
  EXPECT_EQ(json::parse(byID.out).size(), 1u);

  auto missing = run({"service-instance", "none"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Service instance none was not found"));
}

// Parameters are a free-form value: every number a 64-bit float read from its own text.
TEST_F(InstanceCommands, ParameterNumbersAreWrittenAsFloats) {
  // The first number is above 2^53, where doubles near it lie 16 apart, so ...678 becomes ...680.
  // A negative zero keeps its sign, and 1e21 is written with an exponent.
  const struct {
    const char* sent;
    const char* written;
  } cases[] = {
      {"123456789012345678", "123456789012345680"}, {"-0", "-0"}, {"-0.0", "-0"},
      {"0.1", "0.1"},   {"1e21", "1e+21"},  {"7", "7"},
  };
  for (const auto& c : cases) {
    json one = instance("1", "db");
    one["parameters"] = {{"n", "@"}};
    // A number stored through the json type would be sent in that library's own spelling. The mark
    // "@" is put in first and the exact text takes its place afterwards.
    std::string page = RCPage(json::array({one})).dump();
    // The 3 covers the mark and both its quotes, so the value is sent as a bare number and not as
    // a string.
    page.replace(page.find("\"@\""), 3, c.sent);
    server_.Route("GET", kInstances, Reply{200, {{"Content-Type", "application/json"}}, page});
    auto listed = run({"service-instances", "--output", "json"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // The newline closes the match, so "7" would not pass if "7.0" were printed.
    EXPECT_THAT(listed.out, HasSubstr(std::string("\"n\": ") + c.written + "\n")) << c.sent << "\n" << listed.out;
  }
}

// With no configuration file, the flag conflict can be reported only if it is checked first. As
// with groups, --id=false counts as giving --id.
TEST_F(InstanceCommands, ExclusiveOptionsFailBeforeAnyRequest) {
  std::filesystem::remove(cli_.ConfigHome() / "config.json");
  auto refused = run({"service-instance", "db", "--id=false", "--output", "json"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_THAT(refused.err + refused.out, HasSubstr("'--id' and '--output' are exclusive"));
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(InstanceCommands, CreateResolvesServicePlanAndDeployment) {
  // The service is first asked for as if its name were an ID. The 404 is not the end: the client
  // goes on to search the catalog list below by name.
  server_.Route("GET", "/api/v1/cloudant", JSONReply({{"message", "not found"}}, 404));
  server_.Route("GET", "/api/v1",
                JSONReply({{"resources",
                            {{{"id", "svc-1"},
                              {"name", "cloudant"},
                              {"kind", "service"},
                              {"active", true},
                              {"metadata", {{"service", {{"bindable", true}}}}}}}}}));
  // Each step needs the ID found by the one before: the service's ID leads to its plans, and the
  // plan's ID to its deployments.
  server_.Route("GET", "/api/v1/svc-1/plan", JSONReply({{"resources", {{{"id", "plan-1"}, {"name", "lite"}}}}}));
  // Two deployments share us-south and one is in eu-gb, so the first location needs a choice and
  // the second does not.
  server_.Route("GET", "/api/v1/plan-1/deployment",
                JSONReply({{"resources",
                            {{{"name", "dep-a"},
                              {"catalog_crn", "crn:dep-a"},
                              {"metadata", {{"rc_compatible", true}, {"deployment", {{"location", "us-south"}}}}}},
                             {{"name", "dep-b"},
                              {"catalog_crn", "crn:dep-b"},
                              {"metadata", {{"rc_compatible", true}, {"deployment", {{"location", "us-south"}}}}}},
                             {{"name", "dep-c"},
                              {"catalog_crn", "crn:dep-c"},
                              {"metadata", {{"rc_compatible", true}, {"deployment", {{"location", "eu-gb"}}}}}}}}}));
  // The route gives this same record for each POST, so what the client sent is judged by the
  // recorded body and not by the printed details.
  json created = instance("9", "new-db");
  created["parameters"] = {{"service-endpoints", "internal"}};
  server_.Route("POST", kInstances, JSONReply(created, 201));

  // The answers 0, 3 and x are refused and 2 picks dep-b, whose catalog_crn becomes the target in
  // the body.
  auto chosen = run({"service-instance-create", "new-db", "cloudant", "lite", "us-south", "-t", "a,,b",
                     "--enable-internal-service-endpoint", "true", "-p", R"({"x":1})"},
                    "0\n3\nx\n2\n");
  ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
  EXPECT_THAT(Trimmed(chosen.out), HasSubstr("Creating service instance new-db in resource group dev of account My Account as "
                                    "user@example.com...\n\nMultiple deployments found at the same location. Please "
                                    "select one:\nIndex   Name\n1       dep-a\n2       dep-b\n\n"));
  EXPECT_THAT(Trimmed(chosen.out + chosen.err), HasSubstr("Incorrect input. Enter a number between 1 and 2. Please try again."));
  EXPECT_THAT(Trimmed(chosen.out), HasSubstr("OK\nService instance new-db was created.\n"));
  EXPECT_THAT(Trimmed(chosen.out), HasSubstr("Internal Service Endpoint Enabled:   true\n"));
  auto posts = requests("POST", kInstances);
  ASSERT_EQ(posts.size(), 1u);
  // "a,,b" is split at each comma and keeps its empty middle tag. The endpoint flag and the -p
  // object are merged into one "parameters" object.
  EXPECT_EQ(posts[0].Body,
            R"({"name":"new-db","resource_plan_id":"plan-1","resource_group":"rg-targeted","tags":["a","","b"],)"
            R"("parameters":{"service-endpoints":"internal","x":1},"target":"crn:dep-b"})");

  auto closed = run({"service-instance-create", "new-db", "cloudant", "lite", "us-south"}, "");
  EXPECT_EQ(closed.exitCode, 1);
  EXPECT_THAT(closed.err, HasSubstr("Could not read from input"));

  // Locations match by exact case. The message lists the valid ones sorted and without repeats:
  // us-south appears once although two deployments are there, after eu-gb although it was served
  // first.
  auto elsewhere = run({"service-instance-create", "new-db", "cloudant", "lite", "US-SOUTH"});
  EXPECT_EQ(elsewhere.exitCode, 1);
  EXPECT_THAT(elsewhere.err, HasSubstr("No deployment found for service plan lite at location US-SOUTH.\nValid "
                                       "location(s) are: eu-gb, us-south.\n"));
  // dep-a exists, but in us-south. A deployment given by name must also be at the location asked
  // for.
  auto named = run({"service-instance-create", "new-db", "cloudant", "lite", "eu-gb", "-d", "dep-a"});
  EXPECT_EQ(named.exitCode, 1);
  EXPECT_THAT(named.err, HasSubstr("Deployment dep-a is not available under service plan lite at location eu-gb"));

  // With one deployment at the location there is no question, and the body leaves out tags and
  // parameters altogether when neither is given.
  auto plain = run({"service-instance-create", "new-db", "cloudant", "lite", "eu-gb"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(requests("POST", kInstances).back().Body,
            R"({"name":"new-db","resource_plan_id":"plan-1","resource_group":"rg-targeted","target":"crn:dep-c"})");
  // The two are the chosen and the plain run; the three failed runs between them created nothing.
  EXPECT_EQ(requests("POST", kInstances).size(), 2u);
}

TEST_F(InstanceCommands, UpdateKeepsTheEndpointSettingAndChoosesAmongDuplicates) {
  // Just the first instance has the endpoint setting, so it appears in the PATCH body only if it
  // was read from the chosen record.
  json internal = instance("1", "db");
  internal["parameters"] = {{"service-endpoints", "internal"}};
  serveInstances(json::array({internal, instance("2", "db")}));
  // The route exists for the escaped ID of the first instance alone, so an unescaped path or a
  // wrong choice would not reach it.
  server_.Route("PATCH", kInstances + "/" + segmentOf("1"), JSONReply(instance("1", "renamed")));

  // The endpoint flag by itself does not count as an attribute to update. The usage error comes
  // before the shared name leads to a question.
  auto nothing = run({"service-instance-update", "db", "--enable-internal-service-endpoint", "true"});
  EXPECT_EQ(nothing.exitCode, 2);
  EXPECT_THAT(nothing.err, HasSubstr("FAILED\nSpecify at least one attribute to be updated\n"));

  auto forced = run({"service-instance-update", "db", "-n", "renamed", "-f"});
  EXPECT_EQ(forced.exitCode, 1);
  EXPECT_THAT(forced.err, HasSubstr("Multiple service instances found."));

  // The answer 3 is beyond the two matches and is refused; 1 then picks the first instance.
  auto chosen = run({"service-instance-update", "db", "-n", "renamed"}, "3\n1\n");
  ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
  // The creation time 2018-03-06T09:05:01Z is shown in the long form, with the day padded to two
  // places, hence the two spaces before 6.
  EXPECT_THAT(Trimmed(chosen.out), HasSubstr("\nMultiple service instances found. Please select one:\n"
                                    "Index   ID                                                 Name   Service Plan ID   "
                                    "Created At\n"
                                    "1       " + idOf("1") + "   db     plan-1            Tue Mar  6 09:05:01 UTC 2018\n"));
  // The message keeps the old name the user gave, while the details below it come from the
  // server's reply and show the new one.
  EXPECT_THAT(Trimmed(chosen.out), HasSubstr("OK\nService instance db with ID " + idOf("1") +
                                    " is updated successfully\n\n\n"
                                    "Name:                                renamed\n"));
  auto patches = requests("PATCH", kInstances + "/" + segmentOf("1"));
  ASSERT_EQ(patches.size(), 1u);
  // The user asked for a new name only, yet the setting the instance already had is sent along, so
  // that the update keeps it.
  EXPECT_EQ(patches[0].Body, R"({"name":"renamed","parameters":{"service-endpoints":"internal"}})");
}

TEST_F(InstanceCommands, DeleteAsksUnlessForced) {
  serveInstances(json::array({instance("1", "db")}));
  const std::string member = kInstances + "/" + segmentOf("1");
  // A 202 with an empty body has to count as success; there is no JSON to read from it.
  server_.Route("DELETE", member, Reply{202, {}, ""});

  // An empty answer takes the default, N. Declining is a normal end, so the exit code is 0.
  auto cancelled = run({"service-instance-delete", "db"}, "\n");
  ASSERT_EQ(cancelled.exitCode, 0) << cancelled.err;
  EXPECT_THAT(Trimmed(cancelled.out), HasSubstr("Really delete the service instance db with ID " + idOf("1") + " ? [y/N]"));
  EXPECT_THAT(Trimmed(cancelled.out), HasSubstr("Delete cancelled\n"));
  // An answer that is neither yes nor no is an error with exit code 1, not a quiet cancel, and it
  // deletes nothing either.
  auto maybe = run({"service-instance-delete", "db"}, "maybe\n");
  EXPECT_EQ(maybe.exitCode, 1);
  EXPECT_EQ(writes(), 0u);

  // The instance is given by ID this time, and the message still shows its name from the listing.
  // No input is supplied, as -f skips the question.
  auto forced = run({"service-instance-delete", idOf("1"), "-f", "--recursive"});
  ASSERT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_THAT(Trimmed(forced.out), HasSubstr("OK\nService instance db with ID " + idOf("1") + " is deleted successfully\n"));
  auto deletes = requests("DELETE", member);
  ASSERT_EQ(deletes.size(), 1u);
  // --recursive travels in the query of the DELETE, not in a body.
  EXPECT_EQ(deletes[0].Query, "recursive=true");
}

TEST_F(InstanceCommands, ServerErrorsOfAnInstanceReadReachTheUser) {
  server_.Route("GET", kInstances + "/broken", JSONReply({{"message", "database unavailable"}, {"status_code", 500}}, 500));
  // The alias list would answer normally, so a client that ignored the failed instance read could
  // finish without an error.
  server_.Route("GET", "/v2/resource_aliases", JSONReply(RCPage(json::array())));
  auto failed = run({"service-aliases", "--instance-id", "broken"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_THAT(failed.err, HasSubstr("database unavailable"));
  // A 500 does not say that the instance is missing, so it must not be turned into the "was not
  // found" message used for unknown names.
  EXPECT_THAT(failed.err, Not(HasSubstr("was not found")));
}

}  // namespace
}  // namespace resource_instances_test
}  // namespace resource_e2e
