// End-to-end runs of the IAM policy and access-group commands (roles, user, access-group, service-ID
// and authorization policies, access groups and their members) against fakes on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/encoding/encoding.hpp"
#include "iam_policy_fake.hpp"
#include "support/cli_runner.hpp"

namespace iam_policy_test {
namespace {

using iam_e2e::Attributes;
using iam_e2e::FakeGroups;
using iam_e2e::FakeIdentity;
using iam_e2e::FakePlatform;
using iam_e2e::RoleJSON;
using iam_e2e::Table;
using nlohmann::json;
using test_support::CLIRunner;
using test_support::ProcessResult;
using ::testing::HasSubstr;
using ::testing::Not;

// Builds a token of three dot-separated parts from the given claims. The last part is a fixed
// text; no signature is computed.
std::string jwt(const json& claims) {
  return encoding::Base64URLEncode(R"({"alg":"none"})") + "." + encoding::Base64URLEncode(claims.dump()) + ".c2ln";
}

// Moves on by one character after each match, so overlapping matches count too. Tests use it to
// prove that a question was asked exactly once.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

/// A nested resource table as the policy printer renders it, with its line end.
std::string resourceTable(const std::vector<std::vector<std::string>>& rows) {
  // The leading row of empty cells prints as a line of blanks. Table already ends with a line
  // break, so the extra one makes this text end in two, which become two empty lines when it is
  // placed in an outer cell.
  std::vector<std::vector<std::string>> all{{"", ""}};
  all.insert(all.end(), rows.begin(), rows.end());
  return Table(all) + "\n";
}

/// One printed policy: its table and an empty line.
std::string policyBlock(const std::string& id, const std::string& version, const std::string& roles,
                        const std::string& resources) {
  // Pass an empty version for policies from a listing, where no ETag is known; the line is then
  // left out. The resources come as a cell of many lines whose first is blank, so "Resources:"
  // stands alone and the attributes start on the line below.
  std::vector<std::vector<std::string>> rows{{"", ""}, {"Policy ID:", id}};
  if (!version.empty()) rows.push_back({"Version:", version});
  rows.push_back({"Roles:", roles});
  rows.push_back({"Resources:", resources});
  return Table(rows) + "\n";
}

// A role as it stands inside a policy, with "role_id" and "display_name"; the role lists use "id"
// and "displayName" for the same values.
json role(const std::string& crn, const std::string& name) {
  return {{"role_id", crn}, {"display_name", name}, {"description", name + " role"}};
}

// Builds a policy with one Viewer role and one resource. An empty subject gives an empty
// "subjects" array, not a subject without attributes, and policy files pass an empty ID.
json accessPolicy(const std::string& id, const std::vector<std::pair<std::string, std::string>>& subject,
                  const std::vector<std::pair<std::string, std::string>>& resource,
                  const std::string& type = "access") {
  json subjects = json::array();
  if (!subject.empty()) subjects.push_back(Attributes(subject));
  return {{"id", id},
          {"type", type},
          {"subjects", subjects},
          {"roles", {role("crn:v1:veltric:public:iam::::role:Viewer", "Viewer")}},
          {"resources", {Attributes(resource)}}};
}

// The same text that RoleJSON builds for a role without a service.
constexpr const char* kViewerCRN = "crn:v1:veltric:public:::::role:Viewer";
constexpr const char* kEditorCRN = "crn:v1:veltric:public:::::role:Editor";

// Each test gets a new fixture, and with it new fakes, an empty request record and its own
// configuration, so request counts start at zero and tests do not depend on their order.
class IAMPolicyTest : public ::testing::Test {
 protected:
  // Access groups are answered by the identity fake's server, so requests for groups are looked up
  // on iam_ and those for policies, users and instances on platform_.
  IAMPolicyTest() : groups_(iam_.server) {
    cli_.SetEnv("IAM_ENDPOINT", iam_.server.URL());
    // Four services share one server, which works because their paths do not overlap.
    for (const char* name : {"IAM_PAP_ENDPOINT", "ACCOUNT_MANAGEMENT_ENDPOINT", "RESOURCE_MANAGER_ENDPOINT",
                             "RESOURCE_CONTROLLER_ENDPOINT"}) {
      cli_.SetEnv(name, platform_.server.URL());
    }
    loggedIn();
    // The third user has an empty IAM ID and stands for an account user that cannot be a policy
    // subject or a group member.
    platform_.users = {{"alice@example.com", "iam-alice"}, {"bob@example.com", "iam-bob"}, {"ghost@example.com", ""}};
    platform_.systemRoles = {RoleJSON("Viewer"), RoleJSON("Editor"), RoleJSON("Administrator")};
    // Viewer is both a role of the service and a platform role. The expected bodies show that the
    // service's own role is taken, with "serviceRole" in its CRN.
    platform_.serviceRoles = {RoleJSON("Writer", "svc"), RoleJSON("Viewer", "svc")};
    platform_.platformRoles = {RoleJSON("Viewer"), RoleJSON("Editor")};
    platform_.AddResourceGroup("rg1", "dev");
    // Two service IDs share the name "twin", so a lookup by that name is ambiguous while their
    // UUIDs s2 and s3 stay distinct.
    iam_.AddServiceID({"s1", "app", "main", "crn:sid:s1", iam_e2e::kAccountCRN});
    iam_.AddServiceID({"s2", "twin", "a", "crn:sid:s2", iam_e2e::kAccountCRN});
    iam_.AddServiceID({"s3", "twin", "b", "crn:sid:s3", iam_e2e::kAccountCRN});
    // Group g1 holds only one of the two twins, s2. Removing "twin" by name from this group
    // therefore has a single match, although the account has two.
    groups_.Add("g1", "admins", "the admins", {{"iam-alice", "user"}, {"iam-s1", "service"}, {"iam-s2", "service"}});
    // These two groups share a name as well, and the second has no members. Tests use them for the
    // chooser, for ambiguity errors and for empty member lists; the order of adding gives their
    // numbers, g2 as 1 and g3 as 2.
    groups_.Add("g2", "twin", "first", {{"iam-bob", "user"}});
    groups_.Add("g3", "twin", "second", {});
  }

  // Writes the configuration of a logged-in user, replacing what was there. The name in the
  // token's email claim is the one the commands print after "as".
  void loggedIn(bool withAccount = true) {
    json doc{{"APIEndpoint", "https://api.example.com"},
             {"ConsoleEndpoint", "https://console.example.com"},
             {"IAMEndpoint", "https://iam.example.com"},
             {"CloudName", "veltric"},
             {"CloudType", "public"}};
    // The expiry lies far in the future so that the token does not run out while the tests run.
    doc["IAMToken"] = "Bearer " + jwt({{"email", "user@example.com"}, {"exp", 4102444800}, {"iam_id", "iam-user"}});
    doc["IAMRefreshToken"] = "iam-refresh-1";
    if (withAccount) doc["Account"] = {{"GUID", "acc-1"}, {"Name", "Account One"}, {"Owner", "owner@example.com"}};
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the command line is started.
    std::ofstream(cli_.ConfigHome() / "config.json") << doc.dump();
  }
  // Overwrites the configuration from the constructor with one that has neither tokens nor an
  // account.
  void loggedOut() {
    json doc{{"APIEndpoint", "https://api.example.com"}, {"CloudName", "veltric"}, {"CloudType", "public"}};
    std::ofstream(cli_.ConfigHome() / "config.json") << doc.dump();
  }

  // Returns the path in the form the command line should be given, which may differ from the path
  // used to write the file here.
  std::string writeFile(const std::string& name, const std::string& content) {
    const auto path = cli_.ConfigHome() / name;
    std::ofstream(path) << content;
    return test_support::ClientPath(path);
  }

  // The input is the whole text the command can read. With the default empty text, a command that
  // asks something finds the input closed.
  ProcessResult run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "iam");
    return cli_.Run(args, input);
  }

  /// The body of the only policy POST.
  json createdBody() const {
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. Without a
    // request it returns null instead of touching an empty list. Call it only while one creation
    // has been sent; later ones are read from the recorded requests directly.
    auto posts = platform_.Requests("POST", "/v1/policies");
    EXPECT_EQ(posts.size(), 1u);
    return posts.empty() ? json() : json::parse(posts.back().Body);
  }

  // The order of these fields matters: groups_ is built on the server inside iam_, so iam_ has to
  // come first. It also means that groups_ is destroyed first.
  FakeIdentity iam_;
  FakePlatform platform_;
  FakeGroups groups_;
  CLIRunner cli_;
};

// Runs logged out, so a command that checked the login before its arguments would answer "Not
// logged in" and fail the test.
TEST_F(IAMPolicyTest, WrongArgumentCountShowsHelpBeforeAnyPrecondition) {
  loggedOut();
  // Each line has too many or too few arguments. Some carry a second mistake, such as an unknown
  // output format or two exclusive flags, to show that the count is checked before the flags.
  const std::vector<std::vector<std::string>> lines{
      {"roles", "x"},
      {"user-policies"},
      {"user-policy", "a"},
      {"user-policy-create", "a", "b"},
      {"user-policy-update", "a"},
      {"user-policy-delete", "a"},
      {"access-groups", "x"},
      {"access-group"},
      {"access-group-create", "a", "b"},
      {"access-group-update"},
      {"access-group-delete"},
      {"access-group-users", "a", "b"},
      {"access-group-service-ids"},
      {"access-group-user-add", "g"},
      {"access-group-service-id-add", "g"},
      {"access-group-user-remove", "g"},
      {"access-group-service-id-remove", "g", "a", "b"},
      {"access-group-user-purge"},
      {"access-group-service-id-purge", "a", "b"},
      {"access-group-policies"},
      {"access-group-policy", "g"},
      {"access-group-policy-create"},
      {"access-group-policy-update", "g"},
      {"access-group-policy-delete", "g"},
      {"service-policies", "a", "b", "--output", "YAML"},
      {"service-policy", "a"},
      {"service-policy-create"},
      {"service-policy-update", "a"},
      {"service-policy-delete", "a"},
      {"authorization-policies", "x"},
      {"authorization-policy"},
      {"authorization-policy-create", "a", "b", "--source-service-instance-name", "x", "--source-service-instance-id",
       "y"},
      {"authorization-policy-delete"},
  };
  for (const auto& line : lines) {
    auto result = run(line);
    EXPECT_EQ(result.exitCode, 2) << line[0];
    // The full stop matters: errors about flags say "Incorrect Usage:" with a colon and a reason,
    // so this text proves that the argument count was the complaint.
    EXPECT_THAT(result.err, HasSubstr("Incorrect Usage.")) << line[0];
    EXPECT_THAT(result.out + result.err, Not(HasSubstr("Not logged in"))) << line[0];
  }

  // Checks that stand before the precondition, in their own words.
  struct Case {
    // These lines have a correct argument count and a wrong choice of flags. The exit code is part
    // of each case because the access-group check ends with 1 and the others with 2.
    std::vector<std::string> line;
    int code;
    std::string text;
  } cases[] = {
      {{"service-policies", "app", "--output", "YAML"},
       2,
       "Incorrect Usage: Invalid output format, only JSON is supported now."},
      {{"access-groups", "-u", "a", "-s", "b"}, 1, "'-u' and '-s' are exclusive"},
      {{"authorization-policy-create", "a", "b", "Viewer", "--source-service-instance-name", "x",
        "--source-service-instance-id", "y"},
       2,
       "--source-service-instance-name and --source-service-instance-id are exclusive."},
      {{"authorization-policy-create", "a", "b", "Viewer", "--target-service-instance-name", "x",
        "--target-service-instance-id", "y"},
       2,
       "--target-service-instance-name and --target-service-instance-id are exclusive."},
  };
  for (const auto& c : cases) {
    auto result = run(c.line);
    EXPECT_EQ(result.exitCode, c.code) << c.line[0];
    EXPECT_THAT(result.err, HasSubstr(c.text)) << c.line[0];
  }
  // Covers all the runs above: neither server was contacted, so these checks work from the command
  // line alone.
  EXPECT_TRUE(platform_.server.Requests().empty());
  EXPECT_TRUE(iam_.server.Requests().empty());
}

// Checks the help text of the four commands that read a policy file. The example must use the long
// flag with a plain path, which is what the commands accept; a path starting with "@" is taken
// literally and not found.
TEST_F(IAMPolicyTest, PolicyFileExamplesNameTheFileFlagInFull) {
  for (const std::string command :
       {"user-policy-create", "user-policy-update", "access-group-policy-create", "access-group-policy-update"}) {
    auto help = run({command, "--help"});
    EXPECT_EQ(help.exitCode, 0) << command;
    EXPECT_THAT(help.out, HasSubstr("EXAMPLE:\n")) << command;
    // The line break and the eight blanks pin the end of the example line, so nothing may follow
    // the file name.
    EXPECT_THAT(help.out, HasSubstr(" --file policy.json\n        ")) << command;
    EXPECT_THAT(help.out, Not(HasSubstr("-f @policy.json"))) << command;
  }
}

TEST_F(IAMPolicyTest, RolesListsSystemRolesOrThoseOfOneService) {
  auto system = run({"roles"});
  ASSERT_EQ(system.exitCode, 0) << system.err;
  EXPECT_EQ(system.out,
            "Getting system defined roles as user@example.com...\nOK\n\n" +
                Table({{"Name", "ID", "Description"},
                       {"Viewer", kViewerCRN, "Viewer role"},
                       {"Editor", kEditorCRN, "Editor role"},
                       {"Administrator", "crn:v1:veltric:public:::::role:Administrator", "Administrator role"}}));

  // An empty service name still counts as a given flag. The heading then has two blanks where the
  // name would be, and the query carries an empty value, which the fake answers with the service's
  // roles.
  auto service = run({"roles", "--service", ""});
  ASSERT_EQ(service.exitCode, 0) << service.err;
  EXPECT_THAT(service.out, HasSubstr("Getting roles of  as user@example.com...\nOK\n\n"));
  EXPECT_EQ(platform_.Requests("GET", "/acms/v1/roles").back().Query, "serviceName=");

  // Takes effect for the next run because the fake reads the field per request. The empty result
  // has no blank line after "OK", unlike the table above.
  platform_.systemRoles = json::array();
  auto none = run({"roles"});
  EXPECT_EQ(none.out, "Getting system defined roles as user@example.com...\nOK\nNo roles was found.\n");
}

TEST_F(IAMPolicyTest, PolicyFlagRulesInTheirOrder) {
  // The file has no subject and no account, so both are left for the command to fill in.
  const std::string file = writeFile("policy.json", accessPolicy("", {}, {{"serviceName", "svc"}}).dump());
  // Each case would break if a later rule were checked first. Region and resource type alone do
  // not count as a policy definition, which is also why the last case may combine a region with a
  // file.
  struct Case {
    std::vector<std::string> flags;
    std::string message;  // empty: accepted
  } cases[] = {
      {{}, "Specify either a JSON file of policy definition or at least one attribute to be updated"},
      {{"--region", "r", "--resource-type", "t"},
       "Specify either a JSON file of policy definition or at least one attribute to be updated"},
      {{"--file", file, "--roles", "Viewer"},
       "'--file' is exclusive with other flags. Specify policy contents either through a JSON file by '--file' or "
       "through other flags."},
      {{"--service-name", "svc"}, "'--roles' is required"},
      {{"--roles", "Viewer", "--resource-group-name", "a", "--resource-group-id", "b"},
       "Only need to specify either '--resource-group-name' or '--resource-group-id'"},
      {{"--roles", "Viewer", "--account-management", "--service-name", "svc"},
       "'--account-management' is exclusive with other policy definition flags"},
      {{"--file", file, "--region", "r"}, ""},
  };
  for (const auto& c : cases) {
    // The user is the same and valid in every case, so only the flags decide the outcome.
    std::vector<std::string> line{"user-policy-create", "alice@example.com"};
    line.insert(line.end(), c.flags.begin(), c.flags.end());
    auto result = run(line);
    if (c.message.empty()) {
      EXPECT_EQ(result.exitCode, 0) << result.err;
      continue;
    }
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_THAT(result.err, HasSubstr("Incorrect Usage: " + c.message));
    // The rules are checked before the command announces its work, in contrast to the checks on a
    // file's contents.
    EXPECT_EQ(result.out.find("Creating policy"), std::string::npos) << c.message;
  }
  // Only the accepted line was sent, with the file's resource as read and the account appended.
  EXPECT_EQ(createdBody()["resources"][0], Attributes({{"serviceName", "svc"}, {"accountId", "acc-1"}}));
}

TEST_F(IAMPolicyTest, UserPolicyCreateFromFlagsSendsTheBuiltBodyAndPrintsTheStoredPolicy) {
  // Sets every resource flag except the group's name, so that the order of the attributes in the
  // body can be checked as a whole.
  auto created = run({"user-policy-create", "alice@example.com", "--roles", "Viewer,Writer", "--service-name", "svc",
                      "--service-instance", "inst", "--region", "us-south", "--resource-type", "key", "--resource",
                      "k1", "--resource-group-id", "rg1"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  const json body = createdBody();
  // Objects compare without regard to key order, but arrays do not. The roles follow the flag,
  // Viewer then Writer, although the service lists Writer first, and the account comes after all
  // attributes from flags.
  EXPECT_EQ(body, json::parse(R"({
    "type": "access",
    "subjects": [{"attributes": [{"name": "iam_id", "value": "iam-alice"}]}],
    "roles": [{"role_id": "crn:v1:veltric:public:svc::::serviceRole:Viewer", "display_name": "Viewer",
               "description": "Viewer role"},
              {"role_id": "crn:v1:veltric:public:svc::::serviceRole:Writer", "display_name": "Writer",
               "description": "Writer role"}],
    "resources": [{"attributes": [{"name": "serviceName", "value": "svc"},
                                  {"name": "serviceInstance", "value": "inst"},
                                  {"name": "region", "value": "us-south"},
                                  {"name": "resourceType", "value": "key"},
                                  {"name": "resource", "value": "k1"},
                                  {"name": "resourceGroupId", "value": "rg1"},
                                  {"name": "accountId", "value": "acc-1"}]}]})"));
  // The printed order differs from the body's: the resource group moves to the front, its name
  // "dev" is looked up from rg1, and the account is not shown. The version is the ETag of the
  // creation reply.
  EXPECT_EQ(created.out,
            "Creating policy under current account for user alice@example.com as user@example.com...\nOK\n"
            "User policy is successfully created\n\n" +
                policyBlock("new-policy", "e-new", "Viewer, Writer",
                            resourceTable({{"Resource Group ID", "rg1"},
                                           {"Resource Group Name", "dev"},
                                           {"Service Name", "svc"},
                                           {"Service Instance", "inst"},
                                           {"Region", "us-south"},
                                           {"Resource Type", "key"},
                                           {"Resource", "k1"},
                                           {"Memo", "Policy applies to the resource(s) within the resource group"}})));

  // A blank after a comma stays part of the next name, which then matches no role.
  auto blank = run({"user-policy-create", "alice@example.com", "--roles", "Viewer, Editor"});
  EXPECT_EQ(blank.exitCode, 1);
  EXPECT_THAT(blank.err, HasSubstr("Role  Editor was not found. Valid roles are Viewer, Editor, Administrator."));
  // Case counts.
  auto lower = run({"user-policy-create", "alice@example.com", "--roles", "viewer"});
  EXPECT_THAT(lower.err, HasSubstr("Role viewer was not found."));
  // Still the one creation from the start of the test; the two runs with unknown roles sent
  // nothing.
  EXPECT_EQ(platform_.Requests("POST", "/v1/policies").size(), 1u);

  // Only the roles: the account as a whole.
  auto plain = run({"user-policy-create", "bob@example.com", "--roles", "Viewer", "--account-management=false"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(json::parse(platform_.Requests("POST", "/v1/policies").back().Body)["resources"][0],
            Attributes({{"serviceType", "service"}, {"accountId", "acc-1"}}));
  // The 13 blanks are the empty label column: 10 characters for "Resources:", the widest label,
  // and the 3 that follow every cell.
  EXPECT_THAT(plain.out, HasSubstr("\n             Service Type   All resources in account   "));
}

TEST_F(IAMPolicyTest, UserPolicyFileChecksComeBeforeAnyChange) {
  int files = 0;
  // Numbers the files p1.json, p2.json and so on, so that each case keeps its own file. They are
  // all written while the table is built, before the first command runs.
  const auto file = [&](const json& policy) {
    return writeFile("p" + std::to_string(++files) + ".json", policy.dump());
  };
  // The cases cover a wrong type, subject or account, missing roles, an unknown resource group,
  // invalid JSON and unreadable paths. An empty object and null both end in the message about
  // roles, while roles of the wrong type make the file invalid.
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {file(accessPolicy("", {}, {{"serviceName", "svc"}}, "authorization")), "'type' must be 'access'"},
      {file(accessPolicy("", {{"iam_id", "iam-bob"}}, {{"serviceName", "svc"}})),
       "Incorrect 'iam_id' of target user alice@example.com"},
      {file(accessPolicy("", {}, {{"serviceName", "svc"}, {"accountId", "acc-2"}})),
       "Wrong 'accountId' of target resource in 'resources'. Specify the ID of currently targeted account."},
      {file(json::object()), "You must specify a role"},
      {writeFile("null.json", "null"), "You must specify a role"},
      {file(accessPolicy("", {}, {{"resourceGroupId", "rg-missing"}})), "Status code: 404"},
      {writeFile("bad.json", "{\"roles\": \"Viewer\"}"), "Policy file is not valid"},
      {writeFile("broken.json", "{"), "Policy file is not valid"},
      {"@policy.json", "open @policy.json: no such file or directory"},
      {"~other/policy.json", "cannot expand user-specific home dir"},
  };
  for (const auto& c : cases) {
    auto result = run({"user-policy-create", "alice@example.com", "--file", c.path});
    EXPECT_EQ(result.exitCode, 1) << c.error;
    EXPECT_THAT(result.err, HasSubstr(c.error));
    // The heading is printed even though the file is refused, because contents are read and
    // checked after the announcement.
    EXPECT_THAT(result.out, HasSubstr("Creating policy under current account for user alice@example.com"));
  }
  // A single check after the loop is enough: no case may have created anything.
  EXPECT_TRUE(platform_.Requests("POST", "/v1/policies").empty());
}

TEST_F(IAMPolicyTest, UserPolicyFileFromTheHomeFolderThenUsersWithoutAnIAMID) {
  // Two resources, read from the home folder: only the first gets the account.
  json two = accessPolicy("", {}, {{"serviceName", "svc"}});
  // The second resource has no account, and the expected body below shows that it is sent without
  // one.
  two["resources"].push_back(Attributes({{"serviceName", "other"}}));
  writeFile("two.json", two.dump());
  // The tilde leads to the folder where writeFile put the file, so that folder also serves as the
  // home folder in these runs.
  auto fromHome = run({"user-policy-create", "alice@example.com", "--file", "~/two.json"});
  ASSERT_EQ(fromHome.exitCode, 0) << fromHome.err;
  json sent = createdBody();
  EXPECT_EQ(sent["resources"][0], Attributes({{"serviceName", "svc"}, {"accountId", "acc-1"}}));
  EXPECT_EQ(sent["resources"][1], Attributes({{"serviceName", "other"}}));
  EXPECT_EQ(sent["type"], "access");

  // A user without an IAM ID is refused after the body is built, before anything is sent.
  auto ghost = run({"user-policy-create", "ghost@example.com", "--roles", "Viewer"});
  EXPECT_EQ(ghost.exitCode, 1);
  EXPECT_THAT(ghost.err, HasSubstr("Invalid state of user ghost@example.com. Check the user account."));
  // The fake returns an empty user list for this name, a different case from a user who is found
  // but has no IAM ID.
  auto stranger = run({"user-policy-create", "nobody@example.com", "--roles", "Viewer"});
  EXPECT_THAT(stranger.err, HasSubstr("User nobody@example.com is not found under current account acc-1"));
  EXPECT_EQ(platform_.Requests("POST", "/v1/policies").size(), 1u);
}

TEST_F(IAMPolicyTest, UserPoliciesPrintEveryResourceKindAndShowTheVersionOnlyWithAnETag) {
  // The second policy below points at this group, and its name can be printed only if the group
  // can be looked up.
  platform_.AddResourceGroup("rg2", "prod");
  // One policy per form of printing: account management, a resource group as the resource itself,
  // and a plain service. The third leaves three attributes out, which are then printed as empty
  // values instead of being skipped.
  platform_.listed = {
      accessPolicy("p1", {{"iam_id", "iam-alice"}}, {{"serviceType", "platform_service"}}),
      accessPolicy("p2", {{"iam_id", "iam-alice"}}, {{"resourceType", "resource-group"}, {"resource", "rg2"}}),
      accessPolicy("p3", {{"iam_id", "iam-alice"}}, {{"serviceName", "svc"}, {"region", "eu"}})};
  auto listed = run({"user-policies", "alice@example.com"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  // The versions are empty because policies in a listing carry no ETag.
  EXPECT_EQ(listed.out,
            "Getting policies of user alice@example.com under current account as user@example.com...\nOK\n" +
                policyBlock("p1", "", "Viewer", resourceTable({{"Service Type", "All account management services"}})) +
                policyBlock("p2", "", "Viewer",
                            resourceTable({{"Resource Group ID", "rg2"},
                                           {"Resource Group Name", "prod"},
                                           {"Memo", "Policy applies to the resource group"}})) +
                policyBlock("p3", "", "Viewer",
                            resourceTable({{"Service Name", "svc"},
                                           {"Service Instance", ""},
                                           {"Region", "eu"},
                                           {"Resource Type", ""},
                                           {"Resource", ""}})));
  // The fake returns the same list for any query, so this line is what proves that the command
  // asked for this user's access policies.
  EXPECT_EQ(platform_.Requests("GET", "/v1/policies").back().Query, "account_id=acc-1&iam_id=iam-alice&type=access");

  platform_.listed = json::array();
  EXPECT_EQ(run({"user-policies", "alice@example.com"}).out,
            "Getting policies of user alice@example.com under current account as user@example.com...\nOK\n"
            "No policy found\n");

  // A policy fetched by its ID brings an ETag, so the version line appears. The service type
  // "other" has no wording of its own and is printed as stored.
  platform_.AddPolicy(accessPolicy("p9", {{"iam_id", "iam-alice"}}, {{"serviceType", "other"}}), "e-9");
  auto shown = run({"user-policy", "alice@example.com", "p9"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_THAT(shown.out,
              HasSubstr("OK\n" + policyBlock("p9", "e-9", "Viewer", resourceTable({{"Service Type", "other"}}))));

  // The stored subject is iam-alice, so the same policy is refused when asked for under another
  // user.
  auto foreign = run({"user-policy", "bob@example.com", "p9"});
  EXPECT_EQ(foreign.exitCode, 1);
  EXPECT_THAT(foreign.err, HasSubstr("Policy p9 is not assigned to bob@example.com"));
}

TEST_F(IAMPolicyTest, UserPolicyUpdateReplacesThePolicyUnderTheFetchedVersion) {
  // Uses a version other than the fake's default, so that the If-Match header below can only come
  // from fetching this policy.
  platform_.AddPolicy(accessPolicy("p1", {{"iam_id", "iam-alice"}}, {{"resourceGroupId", "rg1"}}), "e-7");
  platform_.AddPolicy(accessPolicy("p-none", {}, {{"serviceName", "svc"}}));
  auto updated = run({"user-policy-update", "alice@example.com", "p1", "--roles", "Viewer", "--service-name", "svc"});
  ASSERT_EQ(updated.exitCode, 0) << updated.err;
  auto puts = platform_.Requests("PUT", "/v1/policies/p1");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].Header("If-Match"), "e-7");
  const json body = json::parse(puts[0].Body);
  // The update replaces the resources instead of merging them: the stored resource group is gone
  // and only what the flags define remains.
  EXPECT_EQ(body["resources"], json::array({Attributes({{"serviceName", "svc"}, {"accountId", "acc-1"}})}));
  EXPECT_EQ(body["subjects"], json::array({Attributes({{"iam_id", "iam-alice"}})}));
  // Accepts a body without an ID as well as one with the right ID; only a different ID fails.
  EXPECT_FALSE(body.contains("id") && body["id"] != "p1");
  EXPECT_THAT(updated.out, HasSubstr("Updating policy under current account for user alice@example.com as "
                                     "user@example.com...\nOK\nUser policy is successfully updated\n\n"));
  // "Version:" has 8 characters in a column of 10, so two padding blanks and three separating ones
  // come before the value. e-2 is from the PUT reply, not the fetched e-7.
  EXPECT_THAT(updated.out, HasSubstr("Version:     e-2"));

  auto foreign = run({"user-policy-update", "bob@example.com", "p1", "--roles", "Viewer"});
  EXPECT_THAT(foreign.err, HasSubstr("Policy p1 is not assigned to bob@example.com"));
  // A policy without any subject is nobody's.
  auto orphan = run({"user-policy-update", "alice@example.com", "p-none", "--roles", "Viewer"});
  EXPECT_THAT(orphan.err, HasSubstr("Policy p-none is not assigned to alice@example.com"));
  auto ghost = run({"user-policy-update", "ghost@example.com", "p1", "--roles", "Viewer"});
  EXPECT_THAT(ghost.err, HasSubstr("Invalid state of user ghost@example.com. Check the user account."));
  // The three refused updates left no trace; the only change is the first one.
  EXPECT_EQ(platform_.Changes(), std::vector<std::string>{"PUT /v1/policies/p1"});
}

TEST_F(IAMPolicyTest, UserPolicyDeleteAsksOnceBeforeLookingAnythingUp) {
  platform_.AddPolicy(accessPolicy("p1", {{"iam_id", "iam-alice"}}, {{"serviceName", "svc"}}));
  const std::string question =
      "Do you really want to remove policy p1 under current account for user alice@example.com?[y/N]";
  // An answer that is neither yes nor no ends the command with a failure, and the question is not
  // repeated.
  auto maybe = run({"user-policy-delete", "alice@example.com", "p1"}, "maybe\n");
  EXPECT_EQ(maybe.exitCode, 1);
  EXPECT_EQ(count(maybe.out, question), 1u);
  // An empty line takes the default, no. Cancelling counts as success, so the exit code is 0.
  auto cancelled = run({"user-policy-delete", "alice@example.com", "p1"}, "\n");
  EXPECT_EQ(cancelled.exitCode, 0) << cancelled.err;
  EXPECT_THAT(cancelled.out + cancelled.err, HasSubstr("Delete cancelled"));
  // Neither run above sent a request, not even to look up the user, because the question comes
  // first.
  EXPECT_TRUE(platform_.server.Requests().empty());

  auto deleted = run({"user-policy-delete", "alice@example.com", "p1"}, "y\n");
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_THAT(deleted.out, HasSubstr("Deleting policy p1 under current account for user alice@example.com as "
                                     "user@example.com...\nOK\nPolicy p1 was successfully deleted\n"));
  // The flag skips the question but not the check of ownership. The policy can still be fetched
  // after the deletion above because the fake keeps its GET route.
  auto forced = run({"user-policy-delete", "bob@example.com", "p1", "-f"});
  EXPECT_THAT(forced.err, HasSubstr("Policy p1 is not assigned to bob@example.com"));
  EXPECT_THAT(forced.out, Not(HasSubstr("Do you really")));
  EXPECT_EQ(platform_.Changes(), std::vector<std::string>{"DELETE /v1/policies/p1"});
}

TEST_F(IAMPolicyTest, AccessGroupsListsAllOrThoseOfAMember) {
  auto all = run({"access-groups"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(all.out, "Retrieving all access groups under account acc-1 as user@example.com...\nOK\n" +
                         Table({{"Name", "ID", "Description"},
                                {"admins", "g1", "the admins"},
                                {"twin", "g2", "first"},
                                {"twin", "g3", "second"}}));
  // Membership is answered by HEAD, and only g2 has such a route for iam-bob, so one group remains
  // of three.
  auto byUser = run({"access-groups", "-u", "bob@example.com"});
  ASSERT_EQ(byUser.exitCode, 0) << byUser.err;
  EXPECT_EQ(byUser.out,
            "Retrieving all access groups to which bob@example.com belongs under account acc-1 as "
            "user@example.com...\nOK\n" +
                Table({{"Name", "ID", "Description"}, {"twin", "g2", "first"}}));
  auto byServiceID = run({"access-groups", "-s", "app"});
  ASSERT_EQ(byServiceID.exitCode, 0) << byServiceID.err;
  EXPECT_THAT(byServiceID.out, HasSubstr(Table({{"Name", "ID", "Description"}, {"admins", "g1", "the admins"}})));
  // A service ID given by name must be unique; with two matches the command ends with an error and
  // asks for no choice here.
  auto twins = run({"access-groups", "-s", "twin"});
  EXPECT_THAT(twins.err, HasSubstr("Multiple service ID matches found for name 'twin'"));
  auto none = run({"access-groups", "-u", "alice@example.com"});
  EXPECT_THAT(none.out, HasSubstr("admins"));

  // A user without a unique ID is refused before any membership is asked.
  const size_t before = iam_.server.Requests().size();
  auto ghost = run({"access-groups", "-u", "ghost@example.com"});
  EXPECT_EQ(ghost.exitCode, 1);
  EXPECT_THAT(ghost.err, HasSubstr("Invalid state of user ghost@example.com. Check the user account."));
  // Looks only at requests made since the count was taken, as the earlier runs did ask for
  // memberships.
  for (size_t i = before; i < iam_.server.Requests().size(); ++i) {
    EXPECT_NE(iam_.server.Requests()[i].Method, "HEAD");
  }
}

TEST_F(IAMPolicyTest, AccessGroupShowCreateUpdateAndDelete) {
  auto shown = run({"access-group", "twin"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  // Showing a group does not require a unique name: both groups called "twin" are printed, each
  // after an empty line.
  const std::string first = "\n" + Table({{"", ""}, {"Name:", "twin"}, {"ID:", "g2"}, {"Description:", "first"}});
  const std::string second = "\n" + Table({{"", ""}, {"Name:", "twin"}, {"ID:", "g3"}, {"Description:", "second"}});
  EXPECT_EQ(shown.out,
            "Retrieving access group twin under account Account One as user@example.com...\nOK\n" + first + second);
  // With this flag the output is the bare IDs, one per line, without the heading and "OK".
  EXPECT_EQ(run({"access-group", "twin", "--id"}).out, "g2\ng3\n");
  // Group names are compared with case, so "Twin" does not find "twin".
  EXPECT_THAT(run({"access-group", "Twin", "--id"}).err, HasSubstr("Access group Twin was not found"));

  auto created = run({"access-group-create", "ops"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  // Without a description flag the field is missing from the body, not sent as empty text.
  EXPECT_EQ(json::parse(iam_.Requests("POST", "/v1/groups").at(0).Body), json({{"name", "ops"}}));
  EXPECT_EQ(iam_.Requests("POST", "/v1/groups").at(0).Query, "account=acc-1");

  // An empty description is a change: the flag was given, so the text is cleared. A run without
  // any flag is refused further down.
  auto updated = run({"access-group-update", "admins", "-d", ""});
  ASSERT_EQ(updated.exitCode, 0) << updated.err;
  auto patches = iam_.Requests("PATCH", "/v1/groups/g1");
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_EQ(patches[0].Header("If-Match"), "g-etag-g1");
  // The current name is sent along although only the description changed.
  EXPECT_EQ(json::parse(patches[0].Body), json({{"name", "admins"}, {"description", ""}}));
  EXPECT_THAT(updated.out, HasSubstr("Updating access group admins with ID g1 under account Account One as "
                                     "user@example.com...\nOK\nAccess group admins is updated successfully\n"));
  auto nothing = run({"access-group-update", "admins"});
  EXPECT_EQ(nothing.exitCode, 2);
  EXPECT_THAT(nothing.err, HasSubstr("Specify at least one attribute to be updated"));
  // Forcing does not pick one of several groups. The command fails instead of asking which one to
  // update.
  auto forced = run({"access-group-update", "twin", "-n", "x", "-f"});
  EXPECT_THAT(forced.err, HasSubstr("Multiple access groups found."));

  auto cancelled = run({"access-group-delete", "admins"}, "n\n");
  EXPECT_EQ(cancelled.exitCode, 0);
  EXPECT_THAT(cancelled.out, HasSubstr("Really delete the access group admins with ID g1 ? [y/N]"));
  auto deleted = run({"access-group-delete", "admins", "-f", "-r"});
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_THAT(deleted.out, HasSubstr("OK\nAccess group admins is deleted successfully\n"));
  auto deletes = iam_.Requests("DELETE", "/v1/groups/g1");
  ASSERT_EQ(deletes.size(), 1u);
  // The command was run with -f and -r, and the deletion must reach the service with this query.
  EXPECT_EQ(deletes[0].Query, "force=true");
  // The complete list of changes, in order. The update without attributes, the ambiguous one and
  // the cancelled deletion are absent.
  EXPECT_EQ(iam_.Changes(),
            (std::vector<std::string>{"POST /v1/groups", "PATCH /v1/groups/g1", "DELETE /v1/groups/g1"}));
}

TEST_F(IAMPolicyTest, AccessGroupChooserRefusesOutOfRangeAndWordsAndEndsOnClosedInput) {
  // The answers 0, 3 and "word" are each refused and asked again, which gives the three messages
  // counted below. The 2 then picks g3, the group without members.
  auto chosen = run({"access-group-users", "twin"}, "0\n3\nword\n2\n");
  ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
  EXPECT_THAT(
      chosen.out,
      HasSubstr(
          "Select an access group:\n" +
          Table({{"Index", "ID", "Name", "Description"}, {"1", "g2", "twin", "first"}, {"2", "g3", "twin", "second"}}) +
          "Enter a number [1..2]:"));
  EXPECT_EQ(count(chosen.out, "Incorrect input. Enter a number between 1 and 2. Please try again."), 3u);
  EXPECT_THAT(chosen.out, HasSubstr("OK\nNo user found\n"));

  // With no input left, the chooser ends with an error; it neither loops nor falls back to the
  // first group.
  auto closed = run({"access-group-users", "twin"}, "");
  EXPECT_EQ(closed.exitCode, 1);
  EXPECT_THAT(closed.err, HasSubstr("Could not read from input"));
  auto forcedRemove = run({"access-group-user-remove", "twin", "bob@example.com", "-f"});
  EXPECT_THAT(forcedRemove.err, HasSubstr("Multiple access groups have the same name twin"));
  EXPECT_TRUE(iam_.Changes().empty());
}

TEST_F(IAMPolicyTest, MemberListingsNameMembersByAccountUsersAndServiceIDs) {
  // Mixes members known to the account with unknown ones of both types, so that one group serves
  // both listings.
  groups_.Add("g4", "mixed", "",
              {{"iam-bob", "user"}, {"iam-stranger", "user"}, {"iam-s3", "service"}, {"iam-far", "service"}});
  auto users = run({"access-group-users", "mixed"});
  ASSERT_EQ(users.exitCode, 0) << users.err;
  // A user who is not in the account is still listed, by IAM ID in place of a name.
  EXPECT_EQ(users.out, "Retrieving all users of access group mixed as user@example.com...\nOK\n" +
                           Table({{"NAME"}, {"bob@example.com"}, {"iam-stranger"}}));
  auto serviceIDs = run({"access-group-service-ids", "mixed"});
  ASSERT_EQ(serviceIDs.exitCode, 0) << serviceIDs.err;
  // A service ID unknown to the account is left out, so only one of the two service members
  // appears. Users are handled differently in the listing above.
  EXPECT_EQ(serviceIDs.out, "Retrieving all service IDs of access group mixed as user@example.com...\nOK\n" +
                                Table({{"UUID", "IAM ID", "NAME"}, {"s3", "iam-s3", "twin"}}));
  EXPECT_THAT(run({"access-group-service-ids", "twin"}, "2\n").out, HasSubstr("OK\nNo service ID found\n"));
}

TEST_F(IAMPolicyTest, MemberAddReportsRefusalsAndEndsWithFailure) {
  auto added = run({"access-group-user-add", "admins", "alice@example.com", "bob@example.com"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  EXPECT_EQ(added.out,
            "Adding alice@example.com, bob@example.com to access group admins as user@example.com...\n"
            "OK\nalice@example.com, bob@example.com added successfully\n");
  // One request carries all users, in the order they were typed, with their names resolved to IAM
  // IDs.
  EXPECT_EQ(json::parse(iam_.Requests("PUT", "/v1/groups/g1/members").at(0).Body),
            json::parse(R"({"members":[{"id":"iam-alice","type":"user"},{"id":"iam-bob","type":"user"}]})"));

  // From here on the fake refuses this member in every reply, so the runs below differ only in who
  // else is added.
  groups_.refuse["iam-bob"] = true;
  auto partial = run({"access-group-user-add", "admins", "alice@example.com", "bob@example.com"});
  EXPECT_EQ(partial.exitCode, 1);
  // The failure text goes to the error output, while the names that were refused go to the normal
  // output.
  EXPECT_THAT(partial.err, HasSubstr("FAILED\nPartial success. The following users are not added.\n"));
  EXPECT_THAT(partial.out, HasSubstr("...\nbob@example.com\n"));

  // A name typed twice and refused counts twice: all failed.
  auto twice = run({"access-group-user-add", "admins", "bob@example.com", "bob@example.com"});
  EXPECT_EQ(twice.exitCode, 1);
  // Two entries were sent and two refused, so this is a complete failure and not a partial one.
  // Its message is on the normal output and "FAILED" is not printed at all.
  EXPECT_THAT(twice.out, HasSubstr("Failed to add access group users\n"));
  EXPECT_THAT(twice.err, Not(HasSubstr("FAILED")));

  groups_.refuse["iam-s1"] = true;
  // One of two is refused here, and in the next run the only one is, which covers partial and
  // complete failure for service IDs.
  auto serviceIDs = run({"access-group-service-id-add", "admins", "s1", "s2"});
  EXPECT_EQ(serviceIDs.exitCode, 1);
  EXPECT_THAT(serviceIDs.err, HasSubstr("Partial success. The following service IDs are not added."));
  auto allRefused = run({"access-group-service-id-add", "admins", "s1"});
  EXPECT_EQ(allRefused.exitCode, 1);
  EXPECT_THAT(allRefused.out, HasSubstr("Failed to add all service IDs to access group admins\ns1\n"));

  // Typed texts must be UUIDs of the account's service IDs; nothing is sent otherwise.
  const size_t puts = iam_.Requests("PUT", "/v1/groups/g1/members").size();
  // "app" is a valid name but not a UUID, and "S1" differs from s1 only in case. Both are refused,
  // unlike in commands that accept a service ID by name.
  for (const std::string typed : {"app", "S1"}) {
    auto unknown = run({"access-group-service-id-add", "admins", typed});
    EXPECT_THAT(unknown.err, HasSubstr("Cannot find service ID " + typed));
  }
  // One unusable user stops the whole request: the valid one typed before is not added either, as
  // the unchanged count below shows.
  auto ghost = run({"access-group-user-add", "admins", "alice@example.com", "ghost@example.com"});
  EXPECT_THAT(ghost.err, HasSubstr("Invalid state of user ghost@example.com. Check the user account."));
  EXPECT_EQ(iam_.Requests("PUT", "/v1/groups/g1/members").size(), puts);
}

TEST_F(IAMPolicyTest, MemberRemoveAndPurge) {
  // The word "no" cancels like a single letter, with exit code 0.
  auto cancelled = run({"access-group-user-remove", "admins", "alice@example.com"}, "no\n");
  EXPECT_EQ(cancelled.exitCode, 0);
  EXPECT_THAT(cancelled.out, HasSubstr("Really remove user alice@example.com from access group admins?"));
  auto removed = run({"access-group-user-remove", "admins", "alice@example.com", "-f"});
  ASSERT_EQ(removed.exitCode, 0) << removed.err;
  EXPECT_EQ(removed.out,
            "Removing alice@example.com from access group admins as user@example.com...\nOK\n"
            "User alice@example.com is removed from access group admins successfully\n");

  // By name, only the service IDs in the group count: of the two "twin"s only s2 is a member.
  auto byName = run({"access-group-service-id-remove", "admins", "twin", "-f"});
  ASSERT_EQ(byName.exitCode, 0) << byName.err;
  // A UUID is taken as it is, member or not; the service decides.
  iam_.server.Route("DELETE", "/v1/groups/g1/members/iam-s3", test_support::Reply{204, {}, ""});
  ASSERT_EQ(run({"access-group-service-id-remove", "admins", "s3", "-f"}).exitCode, 0);
  // The group is settled before the service ID. Its name is ambiguous and -f rules out a choice,
  // so the service ID is never the complaint.
  auto notInGroup = run({"access-group-service-id-remove", "twin", "app", "-f"}, "");
  EXPECT_THAT(notInGroup.err, HasSubstr("Multiple access groups have the same name twin"));
  groups_.Add("g5", "empty", "", {});
  // The account has a service ID of this name, but the group does not hold it, and the lookup by
  // name goes through the group's members.
  auto missing = run({"access-group-service-id-remove", "empty", "app", "-f"});
  EXPECT_THAT(missing.err, HasSubstr("Service ID app was not found under access group empty"));
  // Shows how each argument was resolved: the user to iam-alice, "twin" to the member s2, and the
  // UUID s3 to iam-s3 although that one is not in the group.
  EXPECT_EQ(iam_.Changes(),
            (std::vector<std::string>{"DELETE /v1/groups/g1/members/iam-alice", "DELETE /v1/groups/g1/members/iam-s2",
                                      "DELETE /v1/groups/g1/members/iam-s3"}));

  // Added late, since this user serves only the purge and belongs to none of the fixture's groups.
  // The fake has a fixed answer for its IAM ID.
  platform_.users.push_back({"purged@example.com", "iam-purged"});
  auto purged = run({"access-group-user-purge", "purged@example.com", "-f"});
  ASSERT_EQ(purged.exitCode, 0) << purged.err;
  // g1 is printed by its name and the unknown g-gone by its ID. A refusal shows the service's
  // message after "Not removed."
  EXPECT_EQ(purged.out,
            "Removing purged@example.com from all access groups as user@example.com...\nOK\n" +
                Table({{"Group", "Result"}, {"admins", "Removed"}, {"g-gone", "Not removed. not a member"}}));
  EXPECT_EQ(iam_.Requests("DELETE", "/v1/groups/_allgroups/members/iam-purged").at(0).Query, "account=acc-1");

  // A service ID by name: several are the user's choice, or with -f an error; in no group, "OK" alone.
  iam_.server.Route("DELETE", "/v1/groups/_allgroups/members/iam-s3", iam_e2e::JSONReply({{"groups", json::array()}}));
  auto forced = run({"access-group-service-id-purge", "twin", "-f"});
  EXPECT_EQ(forced.exitCode, 1);
  EXPECT_THAT(forced.err, HasSubstr("Multiple service ID matches found for name 'twin'"));
  // The first answer confirms, the second chooses among the two matches; the confirmation
  // therefore comes before the choice. Number 2 is s3, the twin that was added last.
  auto chosen = run({"access-group-service-id-purge", "twin"}, "y\n2\n");
  ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
  EXPECT_THAT(chosen.out, HasSubstr("Really remove service ID twin from all access groups?"));
  // The reply names no groups, and then no table follows, not even its header.
  EXPECT_TRUE(chosen.out.ends_with("OK\n")) << chosen.out;
  EXPECT_EQ(iam_.Requests("DELETE", "/v1/groups/_allgroups/members/iam-s3").size(), 1u);
}

TEST_F(IAMPolicyTest, AccessGroupPoliciesNameTheGroupAsTheirOnlySubject) {
  // Three stored policies: one that belongs to g1, one whose subject is a user, and one that names
  // g1 but has the wrong type. The last two must fail for different reasons.
  platform_.AddPolicy(accessPolicy("p1", {{"access_group_id", "g1"}}, {{"serviceName", "svc"}}), "e-3");
  platform_.AddPolicy(accessPolicy("p-user", {{"iam_id", "iam-alice"}}, {{"serviceName", "svc"}}));
  platform_.AddPolicy(accessPolicy("p-auth", {{"access_group_id", "g1"}}, {{"serviceName", "svc"}}, "authorization"));

  const std::string file =
      writeFile("g.json", accessPolicy("", {{"access_group_id", "g9"}, {"x", "y"}}, {{"serviceName", "svc"}}).dump());
  // The file names another group as its subject. It is refused instead of being redirected to the
  // group on the command line.
  auto wrongGroup = run({"access-group-policy-create", "admins", "--file", file});
  EXPECT_THAT(wrongGroup.err, HasSubstr("Incorrect 'access_group_id' for target access group admins"));

  auto created = run({"access-group-policy-create", "admins", "--roles", "Viewer", "--resource-group-name", "dev"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_EQ(createdBody()["subjects"], json::array({Attributes({{"access_group_id", "g1"}})}));
  // The group was given by name; the body must carry its ID, rg1, followed by the account.
  EXPECT_EQ(createdBody()["resources"][0], Attributes({{"resourceGroupId", "rg1"}, {"accountId", "acc-1"}}));
  EXPECT_THAT(created.out, HasSubstr("OK\nPolicy new-policy for access group admins was successfully created\n "));
  EXPECT_THAT(created.out, HasSubstr("\nPolicy ID:   new-policy"));

  auto updated = run({"access-group-policy-update", "admins", "p1", "--roles", "Editor"});
  ASSERT_EQ(updated.exitCode, 0) << updated.err;
  EXPECT_EQ(platform_.Requests("PUT", "/v1/policies/p1").at(0).Header("If-Match"), "e-3");
  EXPECT_THAT(updated.out, HasSubstr("OK\nPolicy p1 for access group admins was successfully updated\n\n"));
  // The subject is checked here and the type in the next run, each with its own message. Neither
  // sends an update.
  EXPECT_THAT(run({"access-group-policy-update", "admins", "p-user", "--roles", "Editor"}).err,
              HasSubstr("Policy p-user is not an access group policy"));
  EXPECT_THAT(run({"access-group-policy-update", "admins", "p-auth", "--roles", "Editor"}).err,
              HasSubstr("Policy p-auth is not an access policy"));

  // Choosing 1 selects g2, while the policy belongs to g1. Without -f several groups of one name
  // lead to the chooser first, then to the check of ownership.
  auto foreign = run({"access-group-policy", "twin", "p1"}, "1\n");
  EXPECT_THAT(foreign.out, HasSubstr("Multiple access groups found.\n\nSelect an access group:"));
  EXPECT_THAT(foreign.err, HasSubstr("Policy p1 does not belong to access group twin"));
  // No input is given, and still the error is about ownership and not about reading an answer. The
  // check thus comes before any question, the reverse of deleting a user's policy.
  auto notDeleted = run({"access-group-policy-delete", "twin", "p1"});
  EXPECT_THAT(notDeleted.err, HasSubstr("Policy p1 does not belong to access group twin"));
  EXPECT_THAT(notDeleted.out, Not(HasSubstr("Do you really")));

  // The whole word "yes" is accepted as well as "y".
  auto deleted = run({"access-group-policy-delete", "admins", "p1"}, "yes\n");
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_THAT(deleted.out,
              HasSubstr("Do you really want to remove policy p1 under current account for access group admins?[y/N]"));
  EXPECT_THAT(deleted.out, HasSubstr("OK\nPolicy p1 for access group admins was successfully deleted\n"));

  platform_.listed = json::array();
  EXPECT_EQ(run({"access-group-policies", "admins"}).out,
            "Retrieving all policies of access group admins under account acc-1 as user@example.com...\nOK\n"
            "No policy found\n");
  // The whole query is compared as text, so the order of its parameters counts.
  EXPECT_EQ(platform_.Requests("GET", "/v1/policies").back().Query, "access_group_id=g1&account_id=acc-1&type=access");
  EXPECT_EQ(platform_.Changes(),
            (std::vector<std::string>{"POST /v1/policies", "PUT /v1/policies/p1", "DELETE /v1/policies/p1"}));
}

TEST_F(IAMPolicyTest, ServicePoliciesAsTablesOrJSON) {
  // One policy is both listed and stored on its own, which allows comparing the listing, the
  // single view and the two output formats.
  const json mine = accessPolicy("p1", {{"iam_id", "iam-s1"}}, {{"serviceName", "svc"}});
  platform_.listed = {mine};
  platform_.AddPolicy(mine, "e-5");
  platform_.AddPolicy(accessPolicy("p2", {{"iam_id", "iam-s2"}}, {{"serviceName", "svc"}}));

  // The format name is accepted in lower case here.
  auto pretty = run({"service-policies", "app", "--output", "json"});
  ASSERT_EQ(pretty.exitCode, 0) << pretty.err;
  // Keys in the record's order, four blanks a level; the version is not part of it.
  const std::string compact =
      R"({"id":"p1","type":"access","subjects":[{"attributes":[{"name":"iam_id","value":"iam-s1"}]}],)"
      R"("roles":[{"role_id":"crn:v1:veltric:public:iam::::role:Viewer","display_name":"Viewer",)"
      R"("description":"Viewer role"}],"resources":[{"attributes":[{"name":"serviceName","value":"svc"}]}]})";
  // Compared as text on purpose: parsing would lose both the key order and the indentation. The
  // json type used in this test sorts its keys, so the expected text is written out by hand.
  EXPECT_EQ(pretty.out, R"([
    {
        "id": "p1",
        "type": "access",
        "subjects": [
            {
                "attributes": [
                    {
                        "name": "iam_id",
                        "value": "iam-s1"
                    }
                ]
            }
        ],
        "roles": [
            {
                "role_id": "crn:v1:veltric:public:iam::::role:Viewer",
                "display_name": "Viewer",
                "description": "Viewer role"
            }
        ],
        "resources": [
            {
                "attributes": [
                    {
                        "name": "serviceName",
                        "value": "svc"
                    }
                ]
            }
        ]
    }
]
)");
  // The short flag must give the same bytes as the long form.
  EXPECT_EQ(run({"service-policies", "app", "--json"}).out, pretty.out);
  // A single policy is printed on one line with a line break at its end, not indented like the
  // listing.
  EXPECT_EQ(run({"service-policy", "app", "p1", "--json"}).out, compact + "\n");

  auto table = run({"service-policies", "app"});
  EXPECT_THAT(table.out, HasSubstr("Getting all policies of service ID app under acc-1 as user@example.com...\nOK\n"));
  // The table shows the version e-5, which the JSON output of the same policy does not contain.
  auto shown = run({"service-policy", "app", "p1"});
  EXPECT_THAT(shown.out, HasSubstr("Getting policy p1 of service ID app under current account as user@example.com...\n"
                                   "OK\n" +
                                   policyBlock("p1", "e-5", "Viewer",
                                               resourceTable({{"Service Name", "svc"},
                                                              {"Service Instance", ""},
                                                              {"Region", ""},
                                                              {"Resource Type", ""},
                                                              {"Resource", ""}}))));
  // p2 exists but belongs to the service ID s2, so it is refused under "app".
  EXPECT_THAT(run({"service-policy", "app", "p2"}).err, HasSubstr("Policy p2 is not assigned to app"));
  EXPECT_THAT(run({"service-policies", "twin", "-f"}).err,
              HasSubstr("Multiple service ID matches found for name 'twin'"));
}

TEST_F(IAMPolicyTest, ServicePolicyCreateUpdateAndDelete) {
  platform_.AddPolicy(accessPolicy("p1", {{"iam_id", "iam-s1"}}, {{"serviceName", "svc"}}), "e-5");
  // The file has a subject, but none of its attributes is an iam_id. That is an error, whereas a
  // file without any subject is accepted for users.
  const std::string other = writeFile("o.json", accessPolicy("", {{"name", "x"}}, {{"serviceName", "svc"}}).dump());
  auto noIAMID = run({"service-policy-create", "app", "--file", other});
  EXPECT_THAT(noIAMID.err, HasSubstr("Incorrect 'iam_id' of target service app"));
  EXPECT_THAT(noIAMID.out,
              HasSubstr("Creating policy under current account for service ID app as user@example.com..."));

  // Here the service ID is given by UUID, in the other runs by name; both lead to iam-s1.
  auto created = run({"service-policy-create", "s1", "--roles", "Administrator", "--account-management"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  // Account management is expressed as the service type "platform_service", where a policy with
  // roles alone has "service".
  EXPECT_EQ(createdBody()["resources"][0], Attributes({{"serviceType", "platform_service"}, {"accountId", "acc-1"}}));
  EXPECT_EQ(createdBody()["subjects"], json::array({Attributes({{"iam_id", "iam-s1"}})}));
  EXPECT_THAT(created.out, HasSubstr("OK\nService policy is successfully created\n\n"));

  auto updated = run({"service-policy-update", "app", "p1", "--roles", "Viewer"});
  ASSERT_EQ(updated.exitCode, 0) << updated.err;
  EXPECT_EQ(platform_.Requests("PUT", "/v1/policies/p1").at(0).Header("If-Match"), "e-5");

  auto maybe = run({"service-policy-delete", "app", "p1"}, "maybe\n");
  EXPECT_EQ(maybe.exitCode, 1);
  EXPECT_EQ(count(maybe.out, "Really delete policy p1 of service ID app under current account ? [y/N]"), 1u);
  // Neither the service ID nor the policy exists, yet the empty answer ends the run with success:
  // the question comes before any lookup.
  auto cancelled = run({"service-policy-delete", "nothing-like-it", "p404"}, "\n");
  EXPECT_EQ(cancelled.exitCode, 0);
  auto deleted = run({"service-policy-delete", "app", "p1", "-f"});
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_THAT(deleted.out, HasSubstr("OK\nPolicy p1 is successfully deleted\n"));
  // The refused file, the unclear answer and the cancelled deletion do not appear among the
  // changes.
  EXPECT_EQ(platform_.Changes(),
            (std::vector<std::string>{"POST /v1/policies", "PUT /v1/policies/p1", "DELETE /v1/policies/p1"}));
}

TEST_F(IAMPolicyTest, AuthorizationPolicies) {
  // Two instances share a name, so a lookup by "twin" returns two rows while the IDs stay usable.
  platform_.AddInstance("i-1", "source-db");
  platform_.AddInstance("i-2", "twin");
  platform_.AddInstance("i-3", "twin");
  // Gives the source by name and the target by ID. The name must be resolved to i-1, and i-2 goes
  // into the body unchanged.
  auto created = run({"authorization-policy-create", "src", "svc", "Writer,Viewer", "--source-service-instance-name",
                      "source-db", "--target-service-instance-id", "i-2"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  // The account comes first in both lists here, whereas access policies have it last. The roles
  // keep the typed order, Writer before Viewer.
  EXPECT_EQ(createdBody(), json::parse(R"({
    "type": "authorization",
    "subjects": [{"attributes": [{"name": "accountId", "value": "acc-1"}, {"name": "serviceName", "value": "src"},
                                 {"name": "serviceInstance", "value": "i-1"}]}],
    "roles": [{"role_id": "crn:v1:veltric:public:svc::::serviceRole:Writer", "display_name": "Writer",
               "description": "Writer role"},
              {"role_id": "crn:v1:veltric:public:svc::::serviceRole:Viewer", "display_name": "Viewer",
               "description": "Viewer role"}],
    "resources": [{"attributes": [{"name": "accountId", "value": "acc-1"}, {"name": "serviceName", "value": "svc"},
                                  {"name": "serviceInstance", "value": "i-2"}]}]})"));
  EXPECT_EQ(created.out,
            "Creating authorization policy under account Account One as user@example.com...\nOK\n"
            "Authorization policy new-policy was created.\n" +
                Table({{"", ""},
                       {"ID:", "new-policy"},
                       {"Source service name:", "src"},
                       {"Source service instance:", "i-1"},
                       {"Target service name:", "svc"},
                       {"Target service instance:", "i-2"},
                       {"Roles:", "Writer, Viewer"}}));
  // Two rows for one name are an error, as is no row at all in the next run; neither creates a
  // policy.
  auto twins = run({"authorization-policy-create", "src", "svc", "Writer", "--target-service-instance-name", "twin"});
  EXPECT_THAT(twins.err, HasSubstr("Multiple service instances have the same name twin"));
  auto none = run({"authorization-policy-create", "src", "svc", "Writer", "--source-service-instance-name", "nope"});
  EXPECT_THAT(none.err, HasSubstr("Service instance nope was not found"));
  EXPECT_EQ(platform_.Requests("POST", "/v1/policies").size(), 1u);

  // No target service: the system-defined roles, and an empty "serviceName".
  auto system = run({"authorization-policy-create", "src", "", "Editor"});
  ASSERT_EQ(system.exitCode, 0) << system.err;
  const json sent = json::parse(platform_.Requests("POST", "/v1/policies").back().Body);
  // With an empty target service the role comes from the system-defined list, so its CRN has no
  // service and the kind "role".
  EXPECT_EQ(sent["roles"][0]["role_id"], kEditorCRN);
  EXPECT_EQ(sent["resources"][0], Attributes({{"accountId", "acc-1"}, {"serviceName", ""}}));
  // A policy without an instance on one side applies to all instances of that service and is
  // printed so.
  EXPECT_THAT(system.out, HasSubstr("Source service instance:   All instances"));

  platform_.listed = {accessPolicy("a1", {{"serviceName", "src"}}, {{"serviceName", "svc"}}, "authorization")};
  auto listed = run({"authorization-policies"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, "Getting authorization policies under account acc-1 as user@example.com...\nOK\n" +
                            Table({{"", ""},
                                   {"ID:", "a1"},
                                   {"Source service name:", "src"},
                                   {"Source service instance:", "All instances"},
                                   {"Target service name:", "svc"},
                                   {"Target service instance:", "All instances"},
                                   {"Roles:", "Viewer"}}));
  // The filter names only the account and the type, as this listing takes no argument.
  EXPECT_EQ(platform_.Requests("GET", "/v1/policies").back().Query, "account_id=acc-1&type=authorization");

  // An access policy, used to show that the single view checks the type before printing.
  platform_.AddPolicy(accessPolicy("p-access", {{"iam_id", "x"}}, {{"serviceName", "svc"}}));
  EXPECT_THAT(run({"authorization-policy", "p-access"}).err,
              HasSubstr("Policy p-access is not an authorization policy"));
  auto cancelled = run({"authorization-policy-delete", "p-access"}, "\n");
  EXPECT_EQ(cancelled.exitCode, 0);
  EXPECT_THAT(cancelled.out, HasSubstr("Really delete the authorization policy p-access? [y/N]"));
  // The type is not checked when deleting: the policy that the single view refused is deleted
  // under its ID.
  auto deleted = run({"authorization-policy-delete", "p-access", "-f"});
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_EQ(deleted.out,
            "Deleting authorization policy p-access under account acc-1...\nOK\n"
            "Authorization policy p-access is deleted successfully\n");
}

}  // namespace
}  // namespace iam_policy_test
