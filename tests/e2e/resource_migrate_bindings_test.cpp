// End-to-end runs of the migration of a Cloud Foundry service instance and of the service-binding
// commands against fakes of the cloud controller, the catalog, the resource manager and controller.
#include "e2e/resource_fixture.hpp"

namespace resource_e2e {
namespace resource_migrate_bindings_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class MigrateCommand : public ResourceE2E {
 protected:
  // Serves the lookups that lead from the instance name to a deployment that can take it. The flag
  // affects the us-south deployment alone; the one in eu-gb supports migration in both cases.
  void serveMigration(bool migratable) {
    // The argument is tried as a GUID first, and this 404 makes the command search the targeted
    // space by name.
    server_.Route("GET", "/v2/service_instances/db", JSONReply({{"code", 60004}, {"description", "not found"}}, 404));
    server_.Route("GET", std::string("/v2/spaces/") + kSpaceGUID + "/service_instances",
                  JSONReply(RCPage(json::array({cc("cf-guid", {{"name", "db"},
                                                               {"service_guid", "svc"},
                                                               {"service_plan_guid", "plan"},
                                                               {"tags", {"x"}}})}))));
    // The two systems use different identifiers. The service's unique_id, not its GUID svc, is the
    // ID in the catalog paths below, and the plan is matched by its name: lite leads to cat-plan.
    server_.Route("GET", "/v2/services/svc", JSONReply(cc("svc", {{"label", "cloudant"}, {"unique_id", "uniq"}})));
    server_.Route("GET", "/v2/service_plans/plan", JSONReply(cc("plan", {{"name", "lite"}})));
    server_.Route("GET", "/api/v1/uniq", JSONReply({{"id", "uniq"}, {"name", "cloudant"}, {"kind", "service"}}));
    server_.Route("GET", "/api/v1/uniq/plan", JSONReply({{"resources", {{{"id", "cat-plan"}, {"name", "lite"}}}}}));
    // The client is targeted at us-south, so d2 decides the outcome. d1 is there to show that a
    // deployment elsewhere does not count, even when it supports migration.
    server_.Route("GET", "/api/v1/cat-plan/deployment",
                  JSONReply({{"resources",
                              {{{"name", "d1"},
                                {"metadata", {{"deployment", {{"location", "eu-gb"}, {"supports_rc_migration", true}}}}}},
                               {{"name", "d2"},
                                {"metadata",
                                 {{"deployment", {{"location", "us-south"}, {"supports_rc_migration", migratable}}}}}}}}}));
    server_.Route("GET", std::string("/v1/resource_groups/") + kGroupID, JSONReply({{"id", kGroupID}, {"name", "dev"}}));
    server_.Route("PUT", "/v2/service_instances/cf-guid", JSONReply(cc("cf-guid", {{"name", "db"}}), 201));
  }
};

TEST_F(MigrateCommand, MovesTheInstanceIntoTheTargetedGroup) {
  serveMigration(true);
  // The answer n ends the command with code 0. The request log is still empty afterwards, so the
  // instance is not looked up until the user has agreed.
  auto cancelled = run({"cf-service-instance-migrate", "db"}, "n\n");
  ASSERT_EQ(cancelled.exitCode, 0) << cancelled.err;
  EXPECT_THAT(Trimmed(cancelled.out), HasSubstr("Migrate to currently targeted resource group dev\n"
                                                "Really migrate Cloudfoundry service instance db into resource group "
                                                "rg-targeted?"));
  EXPECT_THAT(cancelled.out, HasSubstr("Migration cancelled"));
  EXPECT_TRUE(server_.Requests().empty());

  auto migrated = run({"cf-service-instance-migrate", "db", "-f"});
  ASSERT_EQ(migrated.exitCode, 0) << migrated.err;
  EXPECT_THAT(Trimmed(migrated.out),
              HasSubstr("Migrating Cloudfoundry service instance db into resource group rg-targeted as "
                        "user@example.com...\nOK\nService instance db was migrated into resource group rg-targeted "
                        "successfully\n"));
  // %3A is the encoded colon of the filter name:db. The region travels along as a parameter of its
  // own.
  EXPECT_EQ(requests("GET", std::string("/v2/spaces/") + kSpaceGUID + "/service_instances").at(0).Query,
            "q=name%3Adb&region=us-south");
  // The instance's existing tag x has to be sent back together with the added one. Parsing the
  // body makes member order irrelevant, but the order of the tags still counts.
  EXPECT_EQ(json::parse(requests("PUT", "/v2/service_instances/cf-guid").at(0).Body),
            (json{{"parameters", {{"operation", "migrate"}, {"resource_group_id", kGroupID}}},
                  {"tags", {"x", "talvanecloud-alias"}}}));
}

TEST_F(MigrateCommand, RefusesBadGroupOptionsAndPlansWithoutATarget) {
  EXPECT_EQ(run({"cf-service-instance-migrate"}).exitCode, 2);
  // A missing argument gives 2, whereas naming the group in two ways gives 1. No routes are
  // registered yet, so these runs end without any answer from the fakes.
  auto both = run({"cf-service-instance-migrate", "db", "--resource-group-name", "a", "--resource-group-id", "b"});
  EXPECT_EQ(both.exitCode, 1);
  EXPECT_THAT(both.err, HasSubstr("'--resource-group-name' and '--resource-group-id' are exclusive."));
  writeConfig("");
  auto none = run({"cf-service-instance-migrate", "db"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_THAT(none.err, HasSubstr(" target -g'"));
  // The default configuration has to be back before the next run, which would otherwise stop at
  // the missing target group and never get to the deployments.
  writeConfig();

  // Now just the eu-gb deployment supports migration, so the plan has no target in the client's
  // region. The refusal comes before the PUT even though -f was given.
  serveMigration(false);
  auto refused = run({"cf-service-instance-migrate", "db", "-f"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err, HasSubstr("Cannot find suitable migration target for cloudant under plan lite"));
  EXPECT_TRUE(requests("PUT", "/v2/service_instances/cf-guid").empty());
}

const std::string kAliasCRN = "crn:v1:veltric:public:db:us-south:a/acc-guid:alias-1::";

class BindingCommands : public ResourceE2E {
 protected:
  // Registers what the binding commands need to resolve names: the alias with its CRN, and the
  // apps of the space it points to. The app is stored as My-App so that typing my-app or MY-APP
  // tests a match that ignores case.
  BindingCommands() {
    server_.Route("GET", "/v2/resource_aliases",
                  JSONReply(RCPage(json::array({{{"id", "alias-1"},
                                                 {"name", "my-alias"},
                                                 {"resource_instance_id", "inst-1"},
                                                 {"crn", kAliasCRN},
                                                 {"target_crn", "crn:v1:veltric:public:cf:us-south:o/org-guid::cf-space:" +
                                                                    std::string(kSpaceGUID)}}}))));
    server_.Route("GET", std::string("/v2/spaces/") + kSpaceGUID + "/summary",
                  JSONReply({{"apps", {{{"guid", "app-guid"}, {"name", "My-App"}}, {{"guid", "app-2"}, {"name", "b"}}}},
                             {"services", json::array()}}));
  }
  // The app's GUID goes into the target CRN exactly as given, which lets a test produce a GUID in
  // another case.
  json binding(const std::string& id, const std::string& source, const std::string& app) {
    return json{{"id", id}, {"source_crn", source}, {"state", "active"},
                {"target_crn", "crn:v1:veltric:public:cf:us-south:s/space-guid::cf-application:" + app}};
  }
};

TEST_F(BindingCommands, ShowListAndDelete) {
  // For my-alias and my-app just b2 fits. b0 has a source in another region, b1 spells the GUID in
  // capitals and b3 targets another app. App names match in any case, but GUIDs must match
  // exactly.
  server_.Route("GET", "/v2/resource_bindings",
                JSONReply(RCPage(json::array({binding("b0", "crn:v1:veltric:public:db:eu-gb:a/acc-guid:alias-1::",
                                                      "app-guid"),
                                              binding("b1", kAliasCRN, "APP-GUID"), binding("b2", kAliasCRN, "app-guid"),
                                              binding("b3", kAliasCRN, "app-2")}))));
  server_.Route("DELETE", "/v2/resource_bindings/b2", Reply{204, {}, ""});

  auto shown = run({"service-binding", "my-alias", "my-app"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  // The heading repeats the app name as typed, not as stored. The two CRN rows carry no colon, and
  // the comparison is exact.
  EXPECT_EQ(Trimmed(shown.out),
            "Retrieving binding info for service alias my-alias to app my-app in resource group dev and space "
            "my-space...\nOK\n\n\n"
            "ID:          b2\n"
            "Source CRN   " + kAliasCRN + "\n"
            "Target CRN   crn:v1:veltric:public:cf:us-south:s/space-guid::cf-application:app-guid\n"
            "State:       active\n");
  EXPECT_EQ(Trimmed(run({"service-binding", "my-alias", "my-app", "--id"}).out), "b2\n");

  auto listed = run({"service-bindings", "my-alias"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  // The table starts with b1 because b0 belongs to a different source CRN. The fake returned all
  // four, so the client filters by alias and leaves three, as the JSON count below confirms.
  EXPECT_THAT(Trimmed(listed.out), HasSubstr("OK\nID   Target App Name\nb1   "));
  EXPECT_EQ(json::parse(run({"service-bindings", "my-alias", "--output", "json"}).out).size(), 3u);

  // A blank line takes the default answer, no. The run still exits with 0, and no write reaches
  // the server.
  auto cancelled = run({"service-binding-delete", "my-alias", "my-app"}, "\n");
  ASSERT_EQ(cancelled.exitCode, 0) << cancelled.err;
  EXPECT_THAT(cancelled.out, HasSubstr("The operation was cancelled by user."));
  EXPECT_EQ(writes(), 0u);
  auto deleted = run({"service-binding-delete", "my-alias", "my-app", "-f"});
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_THAT(Trimmed(deleted.out), HasSubstr("OK\nService binding b2 is deleted successfully\n"));
}

TEST_F(BindingCommands, ListingWithoutBindingsAndUsageErrors) {
  server_.Route("GET", "/v2/resource_bindings", JSONReply(RCPage(json::array())));
  auto none = run({"service-bindings", "my-alias"});
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_THAT(none.out, HasSubstr("No service bindings found\n"));
  EXPECT_THAT(none.out, Not(HasSubstr("OK")));
  // Without bindings the JSON form is an empty list, unlike the full listing of service keys,
  // which prints null for a group without keys.
  EXPECT_EQ(run({"service-bindings", "my-alias", "--output", "json"}).out, "[]\n");
  auto exclusive = run({"service-binding", "my-alias", "app", "--id", "--output", "json"});
  EXPECT_EQ(exclusive.exitCode, 2);
  EXPECT_THAT(exclusive.err + exclusive.out, HasSubstr("'--id' and '--output' are exclusive"));
  // The alias and the app both exist here, so the error can come from nothing but the missing
  // binding.
  auto missing = run({"service-binding", "my-alias", "my-app"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Service binding was not found."));
}


class BindingCreate : public BindingCommands {
 protected:
  // The base constructor has already registered the alias, whose instance inst-1 is served here.
  // From there the path goes to svc-1, its catalog entry and its roles. The POST reply is the same
  // for every request, so what was sent must be read from the recorded body.
  BindingCreate() {
    server_.Route("GET", "/v2/resource_instances/inst-1",
                  JSONReply({{"id", "crn:v1:veltric:public:db:us-south:a/acc-guid:inst-1::"},
                             {"type", "service_instance"},
                             {"resource_id", "svc-1"}}));
    serveService("service", true);
    server_.Route("GET", "/acms/v1/roles",
                  JSONReply({{"supportedRoles", {{{"id", kWriterCRN}, {"displayName", "Writer"}}}}}));
    server_.Route("POST", "/v2/resource_bindings",
                  JSONReply(binding("b-new", kAliasCRN, "app-guid"), 201));
  }
  // Calling this again replaces the service set up by the constructor, which is how the refusal
  // cases change its kind and its bindable flag.
  void serveService(const std::string& kind, bool bindable) {
    server_.Route("GET", "/api/v1/svc-1",
                  JSONReply({{"id", "svc-1"},
                             {"name", "cloudant"},
                             {"kind", kind},
                             {"metadata", {{"service", {{"bindable", bindable}}}}}}));
  }
  static constexpr const char* kWriterCRN = "crn:v1:veltric:public:iam::::serviceRole:Writer";
};

TEST_F(BindingCreate, BindsTheAliasToTheAppOfTheSpace) {
  // MY-APP finds the stored My-App, and the target CRN is built from that app's GUID. The output
  // keeps the spelling the user typed.
  auto created = run({"service-binding-create", "my-alias", "MY-APP", "Writer"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_EQ(Trimmed(created.out),
            "Binding service alias my-alias to app MY-APP in space my-space...\n"
            "OK\n"
            "Service binding b-new was created.\n"
            "\n"
            "ID:          b-new\n"
            "Source CRN   " + kAliasCRN + "\n"
            "Target CRN   crn:v1:veltric:public:cf:us-south:s/space-guid::cf-application:app-guid\n"
            "State:       active\n");
  // The text comparison fixes the member order as source, target, role and shows that neither a
  // name nor parameters are sent when their options are absent.
  EXPECT_EQ(requests("POST", "/v2/resource_bindings").at(0).Body,
            R"({"source":")" + kAliasCRN +
                R"(","target":"crn:v1:veltric:public:cf:us-south:s/space-guid::cf-application:app-guid","role":")" +
                kWriterCRN + R"("})");

  // The current configuration is read and one flag changed, so the login and the targets stay as
  // they were. The temporary stream is closed at the end of its statement, so the file is complete
  // before the next run reads it.
  json core = json::parse(cli_.ReadConfigFile("config.json"));
  core["KerrowTargeted"] = true;
  std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
  // The environment's endpoint equals the address of the fake server. Its ID env-1 and its
  // location us-east end up in the target CRN, replacing the us-south and the space used in the
  // first run.
  server_.Route("GET", "/api/v1-beta/environments",
                JSONReply({{"resources", {{{"id", "env-1"}, {"cf_api_endpoint", server_.URL()}, {"location", "us-east"}}}}}));
  auto named = run({"service-binding-create", "my-alias", "my-app", "Writer", "-n", "b", "-p", R"({"x":true})"});
  ASSERT_EQ(named.exitCode, 0) << named.err;
  // Index 1 is this run's request, as index 0 belongs to the first creation. The name leads the
  // body and the parameters close it.
  EXPECT_EQ(requests("POST", "/v2/resource_bindings").at(1).Body,
            R"({"name":"b","source":")" + kAliasCRN +
                R"(","target":"crn:v1:veltric:public:kerrowsvc:us-east:a/acc-guid:env-1:cf-application:app-guid",)"
                R"("role":")" + kWriterCRN + R"(","parameters":{"x":true}})");
}

TEST_F(BindingCreate, RefusesServicesThatCannotBindAndUnknownApps) {
  struct Case {
    std::string kind;
    bool bindable;
    std::string app;
    std::string error;
  };
  // The first service is marked as not bindable. The second is marked bindable but is refused for
  // its kind. The third could be bound, so the unknown app is what stops it.
  const Case cases[] = {
      {"service", false, "my-app", "Cannot create binding for alias my-alias. Service cloudant doesn't support binding."},
      {"platform_service", true, "my-app",
       "Cannot create binding for alias my-alias. Service cloudant doesn't support binding."},
      {"service", true, "nobody", "App 'nobody' was not found."},
  };
  for (const auto& c : cases) {
    serveService(c.kind, c.bindable);
    auto refused = run({"service-binding-create", "my-alias", c.app, "Writer"});
    EXPECT_EQ(refused.exitCode, 1) << c.kind;
    EXPECT_THAT(refused.err, HasSubstr(c.error));
  }
  // Leaving out the role is a usage error with code 2, unlike the refusals above. The count that
  // follows covers all the runs of this test.
  EXPECT_EQ(run({"service-binding-create", "my-alias", "my-app"}).exitCode, 2);
  EXPECT_EQ(writes(), 0u);
}

}  // namespace
}  // namespace resource_migrate_bindings_test
}  // namespace resource_e2e
