// End-to-end runs of the service-key commands against a fake resource controller and resource manager.
#include "e2e/resource_fixture.hpp"

namespace resource_e2e {
namespace resource_keys_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Requests for the listing and for a single key are told apart by path: a GET of this path plus
// "/k9" does not count as a GET of the listing, and tests below rely on that.
const std::string kKeys = "/v2/resource_keys";

// Builds one key record with a fixed creation time, so the printed date can be compared as text.
// The credentials mix a string, a number and a nested object to exercise each display form, and
// the trace tests search for their two strings. Callers override the source to test filtering and
// the group to test scoping.
json key(const std::string& id, const std::string& name, const std::string& source = "crn:v1:veltric:public:db:us-south:a/acc-guid:inst-1::",
         const std::string& group = kGroupID) {
  return json{{"id", id},
              {"guid", "guid-" + id},
              {"created_at", "2018-03-06T09:05:01Z"},
              {"name", name},
              {"resource_group_id", group},
              {"source_crn", source},
              {"state", "active"},
              {"credentials", {{"apikey", "s3cr3t-value"}, {"port", 443}, {"nested", {{"user", "admin-user"}}}}}};
}

class KeyCommands : public ResourceE2E {
 protected:
  // The whole list is served as one page whatever the query says, so a test that cares about
  // server-side filters must check the recorded query itself. A second call replaces the first
  // answer, which the JSON-form cases below need.
  void serveKeys(const json& all) { server_.Route("GET", kKeys, JSONReply(RCPage(all))); }
};

TEST_F(KeyCommands, ServiceKeyShowsEveryKeyOfTheName) {
  serveKeys(json::array({key("k1", "creds"), key("k2", "creds")}));
  auto shown = run({"service-key", "creds"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  // Two keys share the name and both are printed, with no question asked. Values start at column
  // 15, the 12 characters of "Credentials:" plus 3 spaces. Nested credentials move in by another
  // 10, from the 7 characters of "apikey:" plus 3, and a nested object ends with a blank line.
  EXPECT_EQ(Trimmed(shown.out),
            "Retrieving service key creds in resource group dev under account My Account as user@example.com...\n"
            "OK\n"
            "\n"
            "Name:          creds\n"
            "ID:            k1\n"
            "Created At:    Tue Mar  6 09:05:01 UTC 2018\n"
            "State:         active\n"
            "Credentials:\n"
            "               apikey:   s3cr3t-value\n"
            "               nested:\n"
            "                         user:   admin-user\n"
            "\n"
            "               port:     443\n"
            "\n"
            "\n"
            "Name:          creds\n"
            "ID:            k2\n"
            "Created At:    Tue Mar  6 09:05:01 UTC 2018\n"
            "State:         active\n"
            "Credentials:\n"
            "               apikey:   s3cr3t-value\n"
            "               nested:\n"
            "                         user:   admin-user\n"
            "\n"
            "               port:     443\n"
            "\n");
  // The fake returns both keys regardless, so this line is what shows that the name and the
  // targeted group are sent to the server. back() is the request of the run just made.
  EXPECT_EQ(requests("GET", kKeys).back().Query, "name=creds&resource_group_id=rg-targeted");
  EXPECT_EQ(run({"service-key", "creds", "--id"}).out, "k1\nk2\n");
  auto asJSON = run({"service-key", "creds", "--output", "json"});
  ASSERT_EQ(asJSON.exitCode, 0) << asJSON.err;
  EXPECT_EQ(json::parse(asJSON.out).size(), 2u);
  // The size alone would not prove a list, because size() also counts the members of an object.
  EXPECT_EQ(asJSON.out.substr(0, 1), "[");
}

// Free-form values hold every number as a 64-bit float read from its own text, written in its shortest form.
const struct {
  // The number's raw text as it stands in the response body. 123456789012345678 lies above 2^53,
  // where neighbouring floats are 16 apart, so it is read as 123456789012345680. 2^64 is exact as
  // a float, but its shortest digits are 18446744073709552, padded with zeros.
  const char* sent;
  const char* written;
} kFreeFormNumbers[] = {
    {"123456789012345678", "123456789012345680"},
    {"18446744073709551616", "18446744073709552000"},
    {"100", "100"},
    {"-0", "-0"},
    {"-0.0", "-0"},
    {"0.1", "0.1"},
    {"1.50", "1.5"},
    {"1e21", "1e+21"},
    {"1.5E-7", "1.5e-7"},
};

// The one-record page of `record`, its member value "@" replaced by the raw number text.
std::string withNumber(const json& record, const std::string& number) {
  // The number is spliced into the finished text because a json value would reformat it: 1.50
  // could not survive dump(). The three characters replaced are the @ and its two quotes, so
  // {"n":"@"} becomes {"n":1.50}. The record must contain that marker, since replace() throws when
  // find() returns npos.
  std::string text = RCPage(json::array({record})).dump();
  const auto at = text.find("\"@\"");
  return text.replace(at, 3, number);
}

TEST_F(KeyCommands, CredentialNumbersAreWrittenAsFloats) {
  for (const auto& c : kFreeFormNumbers) {
    json one = key("k1", "creds");
    one["credentials"] = {{"n", "@"}};
    // The reply is assembled by hand because its body is already text. Turning it back into json
    // would lose the very spelling under test.
    server_.Route("GET", kKeys, Reply{200, {{"Content-Type", "application/json"}}, withNumber(one, c.sent)});
    auto shown = run({"service-key", "creds", "--output", "json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // The newline pins the end of the number. Without it an unchanged 1.50 would pass for the
    // expected 1.5. No comma comes between them because n is the sole credential.
    EXPECT_THAT(shown.out, HasSubstr(std::string("\"n\": ") + c.written + "\n")) << c.sent << "\n" << shown.out;
  }
}

TEST_F(KeyCommands, CredentialsStayOutOfTheTraceFile) {
  serveKeys(json::array({key("k1", "creds")}));
  const auto trace = cli_.ConfigHome() / "trace.log";
  cli_.SetEnv("TALVANECLOUD_TRACE", test_support::ClientPath(trace));
  auto shown = run({"service-key", "creds"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  // The secret must be seen on standard output first. If the client had never received it, its
  // absence from the trace would prove nothing.
  EXPECT_THAT(Trimmed(shown.out), HasSubstr("s3cr3t-value"));
  std::ifstream in(trace);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A trace file that could not be opened reads as empty text and would pass both negative checks
  // below, so the request path has to be found in it first.
  EXPECT_THAT(logged, HasSubstr("/v2/resource_keys"));
  EXPECT_THAT(logged, Not(HasSubstr("s3cr3t-value")));
  // This value sits one level deeper than the API key, so hiding just the top-level credentials
  // would fail here.
  EXPECT_THAT(logged, Not(HasSubstr("admin-user")));
}

TEST_F(KeyCommands, ServiceKeysFiltersBySource) {
  const std::string otherSource = "crn:v1:veltric:public:db:us-south:a/acc-guid:inst-2::";
  serveKeys(json::array({key("k1", "one"), key("k2", "two", otherSource)}));
  // The alias resolves to a CRN that is the source of neither key, which makes the alias run
  // further down end with nothing to list.
  server_.Route("GET", "/v2/resource_aliases/al-1",
                JSONReply({{"id", "al-1"}, {"crn", "crn:v1:veltric:public:db:us-south:a/acc-guid:alias-1::"}}));
  server_.Route("GET", "/v2/resource_instances",
                JSONReply(RCPage({{{"id", otherSource}, {"name", "db"}, {"crn", otherSource},
                                   {"type", "service_instance"}}})));

  auto twoFlags = run({"service-keys", "--instance-id", "x", "--alias-id", "y"});
  EXPECT_EQ(twoFlags.exitCode, 2);
  EXPECT_THAT(Trimmed(twoFlags.out),
              HasSubstr("Specify one flag in '--instance-id', '--instance-name', '--alias-id' and '--alias-name'."));

  // The keys are listed in the -g group; the instance is looked up in the targeted one.
  server_.Route("GET", "/v1/resource_groups", JSONReply({{"resources", {{{"id", "rg-other"}, {"name", "other"}}}}}));
  auto byName = run({"service-keys", "--instance-name", "db", "-g", "other"});
  ASSERT_EQ(byName.exitCode, 0) << byName.err;
  // Key one has inst-1 as its source and drops out, while key two matches the CRN found for the
  // name db. The fake served both keys and the recorded query names no source, so the client does
  // this filtering.
  EXPECT_EQ(Trimmed(byName.out),
            "Retrieving all service keys in resource group other under account My Account as user@example.com...\n"
            "OK\n"
            "Name   State    Created At\n"
            "two    active   Tue Mar  6 09:05:01 UTC 2018\n");
  EXPECT_EQ(requests("GET", kKeys).back().Query, "resource_group_id=rg-other");
  EXPECT_EQ(requests("GET", "/v2/resource_instances").back().Query,
            "name=db&resource_group_id=rg-targeted&type=service_instance");

  auto noneOfAlias = run({"service-keys", "--alias-id", "al-1"});
  ASSERT_EQ(noneOfAlias.exitCode, 0) << noneOfAlias.err;
  // The text after the first line is compared, which skips the "Retrieving" message and shows that
  // no OK line precedes the result. Were there no newline, npos + 1 would wrap to 0 and the whole
  // output would be compared.
  EXPECT_EQ(noneOfAlias.out.substr(noneOfAlias.out.find('\n') + 1), "No service key found\n");
}

// In JSON form the listing goes out as it came, so a group without keys prints null; the keys a source
// flag keeps are a list, also when none is kept or the group has none.
TEST_F(KeyCommands, ServiceKeysInJSONFormPrintNullForNoListing) {
  server_.Route("GET", "/v2/resource_aliases/al-1",
                JSONReply({{"id", "al-1"}, {"crn", "crn:v1:veltric:public:db:us-south:a/acc-guid:alias-1::"}}));
  const std::vector<std::string> byAlias = {"service-keys", "--alias-id", "al-1", "--output", "json"};
  const std::vector<std::string> all = {"service-keys", "--output", "json"};
  const struct {
    json keys;
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      {json::array(), all, "null\n"},
      {json::array(), byAlias, "[]\n"},
      {json::array({key("k1", "one")}), byAlias, "[]\n"},
  };
  for (const auto& c : cases) {
    // args[1] is "--output" for the full listing and "--alias-id" for the filtered one, which is
    // enough to identify the failing case.
    SCOPED_TRACE(c.keys.dump() + " " + c.args[1]);
    serveKeys(c.keys);
    auto listed = run(c.args);
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, c.want);
  }
  serveKeys(json::array({key("k1", "one")}));
  auto one = run(all);
  ASSERT_EQ(one.exitCode, 0) << one.err;
  ASSERT_TRUE(json::parse(one.out).is_array());
  EXPECT_EQ(json::parse(one.out)[0]["name"], "one");
}

TEST_F(KeyCommands, UpdateAndDeleteAskUnlessForced) {
  // With the configuration file gone, exit code 2 shows that the missing option is reported
  // without needing a configuration. The file must be written again before the runs that follow.
  std::filesystem::remove(cli_.ConfigHome() / "config.json");
  auto noName = run({"service-key-update", "creds"});
  EXPECT_EQ(noName.exitCode, 2);
  EXPECT_THAT(noName.err + noName.out, HasSubstr("'-n, --name' is required"));
  writeConfig();

  // The argument is tried as an ID first. This 404 sends the command on to the listing by name,
  // where two keys called creds make it ask which one is meant.
  server_.Route("GET", kKeys + "/creds", JSONReply({{"message", "not found"}}, 404));
  serveKeys(json::array({key("k1", "creds"), key("k2", "creds")}));
  server_.Route("PATCH", kKeys + "/k2", JSONReply(key("k2", "renamed")));
  server_.Route("DELETE", kKeys + "/k2", Reply{204, {}, ""});

  // The answer 2 picks k2 and the blank line takes the default of the [y/N] question, which is no.
  // Cancelling counts as success, so the exit code is 0.
  auto cancelled = run({"service-key-update", "creds", "-n", "renamed"}, "2\n\n");
  ASSERT_EQ(cancelled.exitCode, 0) << cancelled.err;
  EXPECT_THAT(Trimmed(cancelled.out), HasSubstr("\nMultiple service keys found. Please select one:\nIndex   ID   Source CRN"));
  EXPECT_THAT(Trimmed(cancelled.out), HasSubstr("Really update service key creds? [y/N]"));
  EXPECT_THAT(Trimmed(cancelled.out), HasSubstr("Update cancelled\n"));
  EXPECT_EQ(writes(), 0u);
  // An answer that is neither yes nor no fails with 1 instead of counting as a refusal, and still
  // nothing is written.
  EXPECT_EQ(run({"service-key-update", "creds", "-n", "renamed"}, "2\nmaybe\n").exitCode, 1);
  EXPECT_EQ(writes(), 0u);

  auto updated = run({"service-key-update", "creds", "-n", "renamed"}, "2\ny\n");
  ASSERT_EQ(updated.exitCode, 0) << updated.err;
  // The message keeps the name the user typed, while the details below it come from the PATCH
  // reply and show the new one.
  EXPECT_THAT(Trimmed(updated.out), HasSubstr("OK\nService key creds was updated.\n"));
  EXPECT_THAT(Trimmed(updated.out), HasSubstr("Name:          renamed\n"));
  EXPECT_EQ(requests("PATCH", kKeys + "/k2").at(0).Body, R"({"name":"renamed"})");

  // With -f there is no chooser, so a name shared by two keys is an error and nothing is deleted.
  // The single DELETE counted at the end confirms it.
  auto forcedMany = run({"service-key-delete", "creds", "-f"});
  EXPECT_EQ(forcedMany.exitCode, 1);
  EXPECT_THAT(forcedMany.err, HasSubstr("Multiple service keys found."));

  // The inputs 0 and 3 lie outside 1 to 2 and x is no number, so each is refused and the question
  // repeated. Then 2 picks k2 and y confirms.
  auto deleted = run({"service-key-delete", "creds"}, "0\n3\nx\n2\ny\n");
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_THAT(Trimmed(deleted.out + deleted.err), HasSubstr("Incorrect input. Enter a number between 1 and 2. Please try again."));
  EXPECT_THAT(Trimmed(deleted.out), HasSubstr("Really delete the service key creds with ID k2 ? [y/N]"));
  EXPECT_THAT(Trimmed(deleted.out), HasSubstr("Deleting service key creds with ID k2 under account My Account as "
                                     "user@example.com...\nOK\nService key creds with ID k2 is deleted successfully\n"));
  EXPECT_EQ(requests("DELETE", kKeys + "/k2").size(), 1u);
}

TEST_F(KeyCommands, AKeyOfAnotherGroupFoundByIDIsNotFound) {
  // The lookup by ID succeeds, but the record belongs to another group than the targeted one and
  // is treated as missing. The command does not fall back to the listing by name, and -f does not
  // change the outcome.
  server_.Route("GET", kKeys + "/k9", JSONReply(key("k9", "x", "crn:v1:veltric:public:db:us-south:a/acc-guid:inst-1::", "rg-elsewhere")));
  auto missing = run({"service-key-delete", "k9", "-f"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Service key 'k9' was not found."));
  EXPECT_TRUE(requests("GET", kKeys).empty());
}


const std::string kInstanceCRN = "crn:v1:veltric:public:db:us-south:a/acc-guid:inst-1::";
const std::string kWriterCRN = "crn:v1:veltric:public:iam::::serviceRole:Writer";

class KeyCreate : public KeyCommands {
 protected:
  // Registers the lookups a creation walks through: the instance gives resource_id svc-1, the
  // catalog turns that into the name cloudant, and the roles are requested for that name. The POST
  // answer is fixed whatever is sent, so tests inspect the recorded body.
  KeyCreate() {
    server_.Route("GET", "/v2/resource_instances/inst-1",
                  JSONReply({{"id", kInstanceCRN}, {"name", "db"}, {"crn", kInstanceCRN}, {"type", "service_instance"},
                             {"resource_id", "svc-1"}}));
    server_.Route("GET", "/api/v1/svc-1", JSONReply({{"id", "svc-1"}, {"name", "cloudant"}, {"kind", "service"}}));
    // Roles come in two lists, the service's own and the platform's. Both are valid choices, and
    // the error for an unknown role names them in this order: Writer, Viewer.
    server_.Route("GET", "/acms/v1/roles",
                  JSONReply({{"supportedRoles", {{{"id", kWriterCRN}, {"displayName", "Writer"}}}},
                             {"platformExtensions",
                              {{"supportedRoles",
                                {{{"id", "crn:v1:veltric:public:iam::::role:Viewer"}, {"displayName", "Viewer"}}}}}}}));
    server_.Route("POST", kKeys, JSONReply(key("k-new", "creds", kInstanceCRN)));
    // As with keys, sid is tried as an ID first. The 404 leads to the list below, whose two
    // entries share the name sid and differ in their uuid.
    server_.Route("GET", "/serviceids/sid", JSONReply({{"errorMessage", "not found"}}, 404));
    auto serviceID = [](const std::string& uuid) {
      return json{{"metadata", {{"uuid", uuid}, {"crn", "crn:v1:veltric:public:iam-identity::a/acc-guid::serviceid:" + uuid}}},
                  {"entity", {{"name", "sid"}, {"boundTo", "crn:v1:veltric:public:::a/acc-guid:::"}}}};
    };
    server_.Route("GET", "/serviceids", JSONReply({{"items", {serviceID("sid-1"), serviceID("sid-2")}}}));
  }
};

TEST_F(KeyCreate, CreatesTheKeyAndShowsItsCredentialsOnly) {
  const auto trace = cli_.ConfigHome() / "trace.log";
  cli_.SetEnv("TALVANECLOUD_TRACE", test_support::ClientPath(trace));
  auto created = run({"service-key-create", "creds", "Writer", "--instance-id", "inst-1"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_THAT(Trimmed(created.out),
              HasSubstr("Creating service key of service instance inst-1 under account My Account as "
                        "user@example.com...\nOK\nService key k-new was created.\n\nName:          creds\n"
                        "ID:            k-new\n"));
  EXPECT_THAT(created.out, HasSubstr("s3cr3t-value"));
  // Compared as text, so member order counts and optional members must be absent: without -p or a
  // service ID no parameters are sent. The role name has been replaced by its CRN.
  EXPECT_EQ(requests("POST", kKeys).at(0).Body,
            R"({"name":"creds","source":")" + kInstanceCRN + R"(","role":")" + kWriterCRN + R"("})");
  EXPECT_EQ(requests("GET", "/acms/v1/roles").at(0).Query, "serviceName=cloudant");
  EXPECT_EQ(requests("GET", "/api/v1/svc-1").at(0).Query, "include=%2A");
  std::ifstream in(trace);
  const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_THAT(logged, HasSubstr("/v2/resource_keys"));
  EXPECT_THAT(logged, Not(HasSubstr("s3cr3t-value")));
  EXPECT_THAT(logged, Not(HasSubstr("admin-user")));
}

TEST_F(KeyCreate, ServiceIDReplacesTheGivenCRNAndItsChooserAnswersForTwoOfOneName) {
  // The name sid fits two service IDs and -f rules out a question, so the command stops before the
  // POST. Hence at(0) further down belongs to the second run.
  auto forced = run({"service-key-create", "creds", "Writer", "--instance-id", "inst-1", "--service-id", "sid", "-f"});
  EXPECT_EQ(forced.exitCode, 1);
  EXPECT_THAT(forced.err, HasSubstr("Multiple service ID matches found for name 'sid'"));
  EXPECT_TRUE(requests("POST", kKeys).empty());

  // The chooser refuses 0 and takes 2, which is sid-2. Its CRN overwrites the serviceid_crn given
  // in the parameters, while the unrelated member a is kept.
  auto chosen = run({"service-key-create", "creds", "Writer", "--instance-id", "inst-1", "--service-id", "sid", "-p",
                     R"({"a":1,"serviceid_crn":"given"})"},
                    "0\n2\n");
  ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
  EXPECT_THAT(Trimmed(chosen.out), HasSubstr("Multiple service IDs found. Please select one:"));
  EXPECT_EQ(json::parse(requests("POST", kKeys).at(0).Body)["parameters"],
            (json{{"a", 1}, {"serviceid_crn", "crn:v1:veltric:public:iam-identity::a/acc-guid::serviceid:sid-2"}}));
}

TEST_F(KeyCreate, RefusesWrongUsageAndUnknownRolesBeforeCreating) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string shown;
  };
  // Wrong argument counts and a wrong number of source flags are usage errors with code 2. Role
  // names are case-sensitive, so writer fails with 1, as does [1], which is valid JSON but not an
  // object.
  const Case cases[] = {
      {{"service-key-create", "creds", "--instance-id", "inst-1"}, 2, ""},
      {{"service-key-create", "creds", "Writer", "x", "--instance-id", "inst-1"}, 2, ""},
      {{"service-key-create", "creds", "Writer"}, 2,
       "Specify one flag in '--instance-id', '--instance-name', '--alias-id' and '--alias-name'."},
      {{"service-key-create", "creds", "Writer", "--instance-id", "inst-1", "--alias-id", "a"}, 2,
       "Specify one flag in '--instance-id', '--instance-name', '--alias-id' and '--alias-name'."},
      {{"service-key-create", "creds", "writer", "--instance-id", "inst-1"}, 1,
       "Role writer was not found. Valid roles are Writer, Viewer."},
      {{"service-key-create", "creds", "Writer", "--instance-id", "inst-1", "-p", "[1]"}, 1, ""},
  };
  for (const auto& c : cases) {
    auto result = run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back() << result.err;
    EXPECT_THAT(result.out + result.err, HasSubstr(c.shown));
  }
  EXPECT_TRUE(requests("POST", kKeys).empty());
}

}  // namespace
}  // namespace resource_keys_test
}  // namespace resource_e2e
