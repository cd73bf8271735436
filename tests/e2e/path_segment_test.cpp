// End-to-end runs of by-ID commands with typed identifiers that are not plain words: each reaches its
// service as exactly one path segment, and "..", which names no entity, is refused before it is sent.
#include <algorithm>
#include <functional>

#include "e2e/resource_fixture.hpp"

namespace resource_e2e {
namespace path_segment_test {
namespace {

using ::testing::HasSubstr;

/// One by-ID command: "{}" in its arguments and texts stands for the typed identifier.
struct ByID {
  // Only labels the trace of a failing check; the command line itself is built from args.
  std::string name;
  std::vector<std::string> args;
  std::string method;      // the request that carries the identifier
  std::string collection;  // its path up to the identifier
  /// Routes the replies that make the command succeed for the identifier sent as `segment`.
  std::function<void(FakeServer&, const std::string& id, const std::string& segment)> serve;
  // May hold no "{}", as for the migration, whose success line names the resource group instead of
  // the identifier; filled() then leaves it as it is.
  std::string done;                   // a text of the successful output
  // A run refused for ".." may send GET requests to these paths and no others; with an empty list
  // it may send no request at all.
  std::vector<std::string> lookups;  // paths asked before the identifier is used
};

// Replaces the first "{}" only, and returns a text without one unchanged. The identifier goes in
// as typed, not escaped: with "a/b", "API key {} was deleted" becomes "API key a/b was deleted".
std::string filled(std::string text, const std::string& id) {
  if (auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, id);
  return text;
}

// Every entry passes -f, and runCommand gives no input, so a command that stopped to ask a
// question would get no answer here.
const ByID kCommands[] = {
    {"iam user-policy-delete",
     {"iam", "user-policy-delete", kEmail, "{}", "-f"},
     "DELETE",
     "/v1/policies/",
     [](FakeServer& server, const std::string& id, const std::string& segment) {
       // This path does not depend on the identifier, so the command may ask it before it looks at
       // the identifier; it is therefore also the entry's one permitted lookup.
       server.Route("GET", std::string("/v1/accounts/") + kAccountGUID + "/users",
                    JSONReply({{"resources",
                                {{{"metadata", {{"guid", "user-guid"}, {"identity", {{"id", "IBMid-1"}}}}},
                                  {"entity", {{"email", kEmail}}}}}}}));
       // The subject's iam_id equals the identity id in the user reply above, which ties the
       // policy to the user that kEmail names.
       const json policy{{"id", id},
                         {"type", "access"},
                         {"subjects", {{{"attributes", {{{"name", "iam_id"}, {"value", "IBMid-1"}}}}}}},
                         {"roles", json::array()},
                         {"resources", json::array()}};
       server.Route("GET", "/v1/policies/" + segment, JSONReply(policy));
       server.Route("DELETE", "/v1/policies/" + segment, Reply{204, {}, ""});
     },
     "Policy {} was successfully deleted",
     {std::string("/v1/accounts/") + kAccountGUID + "/users"}},
    {"iam api-key-delete",
     {"iam", "api-key-delete", "{}", "-f"},
     "DELETE",
     "/apikeys/",
     [](FakeServer& server, const std::string& id, const std::string& segment) {
       // The reply carries the identifier as typed, while the route carries the escaped segment;
       // the two must not be swapped.
       server.Route("GET", "/apikeys/" + segment,
                    JSONReply({{"metadata", {{"uuid", id}, {"version", "v-1"}, {"locked", false}}},
                               {"entity", {{"name", "ci"}, {"boundTo", "self"}}}}));
       server.Route("DELETE", "/apikeys/" + segment, Reply{204, {}, ""});
     },
     "API key {} was deleted",
     {}},
    {"resource service-key-delete",
     {"resource", "service-key-delete", "{}", "-f"},
     "DELETE",
     "/v2/resource_keys/",
     [](FakeServer& server, const std::string& id, const std::string& segment) {
       // The guid differs from the id on purpose of the check: a DELETE built from the reply's
       // guid would go to /v2/resource_keys/key-guid and fail the path comparison.
       server.Route("GET", "/v2/resource_keys/" + segment,
                    JSONReply({{"id", id},
                               {"guid", "key-guid"},
                               {"name", "creds"},
                               {"resource_group_id", kGroupID},
                               {"source_crn", "crn:v1:veltric:public:db:us-south:a/acc-guid:inst-1::"},
                               {"state", "active"}}));
       server.Route("DELETE", "/v2/resource_keys/" + segment, Reply{204, {}, ""});
     },
     "Service key creds with ID {} is deleted successfully",
     {}},
    {"resource cf-service-instance-migrate",
     {"resource", "cf-service-instance-migrate", "{}", "-f"},
     "GET",
     "/v2/service_instances/",
     [](FakeServer& server, const std::string& id, const std::string& segment) {
       // The replies form a chain: service_guid leads to /v2/services/svc, its unique_id to
       // /api/v1/uniq, the plan found there to /api/v1/cat-plan/deployment. Changing one of these
       // values means changing the route that follows from it.
       server.Route("GET", "/v2/service_instances/" + segment,
                    JSONReply(cc(id, {{"name", "db"}, {"service_guid", "svc"}, {"service_plan_guid", "plan"}})));
       server.Route("GET", "/v2/services/svc", JSONReply(cc("svc", {{"label", "cloudant"}, {"unique_id", "uniq"}})));
       server.Route("GET", "/v2/service_plans/plan", JSONReply(cc("plan", {{"name", "lite"}})));
       server.Route("GET", "/api/v1/uniq", JSONReply({{"id", "uniq"}, {"name", "cloudant"}, {"kind", "service"}}));
       server.Route("GET", "/api/v1/uniq/plan", JSONReply({{"resources", {{{"id", "cat-plan"}, {"name", "lite"}}}}}));
       server.Route("GET", "/api/v1/cat-plan/deployment",
                    JSONReply({{"resources",
                                {{{"name", "d1"},
                                  {"metadata",
                                   {{"deployment", {{"location", "us-south"}, {"supports_rc_migration", true}}}}}}}}}));
       server.Route("GET", std::string("/v1/resource_groups/") + kGroupID,
                    JSONReply({{"id", kGroupID}, {"name", "dev"}}));
       // The PUT goes to the same collection, so its path is compared too, but only the GET counts
       // as the request that carries the identifier.
       server.Route("PUT", "/v2/service_instances/" + segment, JSONReply(cc(id, {{"name", "db"}}), 201));
     },
     "was migrated into resource group rg-targeted successfully",
     {std::string("/v1/resource_groups/") + kGroupID}},
};

class PathSegments : public ResourceE2E {
 protected:
  // Account requests go to the same fake server as the others, so the one request log that the
  // test reads holds them as well.
  PathSegments() { cli_.SetEnv("ACCOUNT_MANAGEMENT_ENDPOINT", server_.URL()); }

  test_support::ProcessResult runCommand(const ByID& command, const std::string& id) {
    std::vector<std::string> args;
    for (const auto& arg : command.args) args.push_back(filled(arg, id));
    return cli_.Run(args);
  }
};

// For each command and identifier the test notes the length of the request log, routes the
// replies, runs the command, and then judges the output and the new part of the log. The refusal
// of ".." follows as a last run for each command.
TEST_F(PathSegments, ATypedIdentifierIsOneEscapedSegmentAndDotDotIsRefusedUnsent) {
  // Only what would end or split a segment is escaped, so "=" and the dots stay. A typed "%2F" has
  // its percent sign escaped, or the service would decode it to a slash; in the last pair the
  // escaped slashes keep the dots from climbing out of the collection.
  const std::pair<std::string, std::string> kSent[] = {
      {"a/b", "a%2Fb"},
      {"a?x=1", "a%3Fx=1"},
      {"a#b", "a%23b"},
      {"%2F", "%252F"},
      {"../../v2/accounts/4711", "..%2F..%2Fv2%2Faccounts%2F4711"},
  };
  for (const ByID& command : kCommands) {
    for (const auto& [id, segment] : kSent) {
      SCOPED_TRACE(command.name + " " + id);
      // The log grows over the whole test, so only the entries from this index on belong to the
      // run that follows.
      const size_t before = server_.Requests().size();
      command.serve(server_, id, segment);
      auto r = runCommand(command, id);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_THAT(r.out, HasSubstr(filled(command.done, id)));
      const auto all = server_.Requests();
      size_t carried = 0;
      for (size_t i = before; i < all.size(); ++i) {
        // Requests to other collections are skipped. An unescaped "a/b" would still begin with the
        // collection's path and so fail the comparison below rather than slip past it; an
        // unescaped "a?x=1" would also show up in Query.
        if (!all[i].Path.starts_with(command.collection)) continue;
        EXPECT_EQ(all[i].Path, command.collection + segment) << all[i].Method;
        EXPECT_EQ(all[i].Query, "") << all[i].Path;
        carried += all[i].Method == command.method ? 1 : 0;
      }
      EXPECT_EQ(carried, 1u);
    }

    SCOPED_TRACE(command.name + " ..");
    const size_t before = server_.Requests().size();
    // No replies are routed for "..": the lookups that may still happen are answered by the routes
    // left from the identifiers above.
    auto refused = runCommand(command, "..");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err, HasSubstr("FAILED\nInvalid identifier '..'.\n"));
    const auto all = server_.Requests();
    // Holds for an empty tail of the log too: sending nothing passes, while a request with another
    // method or to a path outside lookups fails.
    for (size_t i = before; i < all.size(); ++i) {
      EXPECT_EQ(all[i].Method, "GET") << all[i].Path;
      EXPECT_NE(std::find(command.lookups.begin(), command.lookups.end(), all[i].Path), command.lookups.end())
          << all[i].Path;
    }
  }
}

}  // namespace
}  // namespace path_segment_test
}  // namespace resource_e2e
