// Tests of the service instance repository: queries, paging, find by name or ID, reads, bodies, errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "src/api/rc/rc_fixture.hpp"
#include "support/ports.hpp"

namespace rcv2 {
namespace {

using models::resource::ServiceInstance;

constexpr const char* kInstancesPath = "/v2/resource_instances";
// An instance ID holding a slash and colons, and its path segment.
constexpr const char* kSlashedID = "crn:v1:cloud:public:db:us-south:a/acc1:inst1::";
// The slash turns into %2F so that the ID stays one path segment, while the colons are kept as
// they are. The two constants describe the same ID, so a change to one needs the same change in
// the other.
constexpr const char* kSlashedSegment = "crn:v1:cloud:public:db:us-south:a%2Facc1:inst1::";

// Joins the arguments into the JSON text without escaping them, so an ID or name with a quote or
// backslash would give a broken reply. The guid is "g-" plus the ID, which keeps the two apart: a
// decoder that took the guid for the ID would yield "g-i1" where "i1" is wanted.
std::string instance(const std::string& id, const std::string& name) {
  return R"({"id":")" + id + R"(","guid":"g-)" + id + R"(","name":")" + name + R"(","type":"service_instance"})";
}

// Flattens each instance to "Name#Id" so that one vector comparison checks content, count and
// order. An instance without MetadataType gives the bare name, as in "T" against "T#i1", and the
// null check keeps such a record from being dereferenced.
std::vector<std::string> names(const std::vector<ServiceInstance>& list) {
  std::vector<std::string> out;
  for (const auto& i : list) out.push_back(i.Name + (i.MetadataType ? "#" + i.MetadataType->Id : ""));
  return out;
}

using InstanceTest = ResourceControllerTest;

// The expected strings fix the encoding too: parameters come in key order, a space becomes "+" and
// the "&" in "db&x" becomes %26, so it can't split the query. Fields left empty are not sent, but
// the type is.
TEST_F(InstanceTest, ListSendsTheTypeAndEachFieldOfTheQuery) {
  struct Case {
    const char* name;
    ServiceInstanceQuery query;
    const char* wantQuery;
  } cases[] = {
      {"empty", {}, "type=service_instance"},
      {"all", {"grp 1", "svc", "plan", "db&x"},
       "name=db%26x&resource_group_id=grp+1&resource_id=svc&resource_plan_id=plan&type=service_instance"},
      {"plan only", {.ResourcePlanID = "plan"}, "resource_plan_id=plan&type=service_instance"},
  };
  server_.Route("GET", kInstancesPath, page(instance("i1", "db")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ASSERT_TRUE returns only from the lambda, not from the test. After a failed listing the
    // checks on the recorded request still run, and the loop goes on to the next case.
    auto request = sentBy([&] {
      auto listed = instances_->List(c.query);
      ASSERT_TRUE(listed) << listed.error().Text();
      EXPECT_EQ(names(*listed), std::vector<std::string>{"db#i1"});
    });
    EXPECT_EQ(request.Query, c.wantQuery);
    EXPECT_EQ(request.Header("Authorization"), "bearer tok");
  }
}

// Three replies are chained by their next links, the first an absolute URL and the second a bare
// path, so both forms have to be followed. The handler tells the pages apart by the query it
// receives.
TEST_F(InstanceTest, ListReadsEveryPageAndAFailedPageGivesOnlyTheError) {
  bool failThird = false;
  // The flag is captured by reference, so setting failThird later changes the third reply without
  // registering the route again.
  server_.Route("GET", kInstancesPath, [&](const RecordedRequest& r) {
    if (r.Query == "type=service_instance") {
      return page(instance("i1", "a") + "," + instance("i2", "b"), server_.URL() + "/v2/resource_instances?start=2");
    }
    if (r.Query == "start=2") return page(instance("i3", "c"), "/v2/resource_instances?start=3");
    if (failThird) return Reply{500, {}, R"({"message":"controller down"})"};
    return page(instance("i4", "d"));
  });

  auto listed = instances_->List({});
  ASSERT_TRUE(listed) << listed.error().Text();
  EXPECT_EQ(names(*listed), (std::vector<std::string>{"a#i1", "b#i2", "c#i3", "d#i4"}));
  // One request per page: the first listing, "start=2" and "start=3". A page without a next link
  // ends the loop.
  EXPECT_EQ(sent().size(), 3u);

  // In the second run i1, i2 and i3 are read before the 500 arrives. The result must still hold no
  // list, so a caller can't mistake a partial listing for a full one.
  failThird = true;
  listed = instances_->List({});
  ASSERT_FALSE(listed);
  ASSERT_NE(listed.error().As<V2ResourceControllerError>(), nullptr) << listed.error().Text();
  EXPECT_EQ(listed.error().Text(), "controller down");
}

// The reply has status 200 and is valid JSON, but "resources" is an object. It has to surface as
// an error and not as an empty list.
TEST_F(InstanceTest, ListOfAPageThatDoesNotDecodeIsAParseError) {
  server_.Route("GET", kInstancesPath, Reply{200, {}, R"({"resources":{"not":"a list"}})"});
  auto listed = instances_->List({});
  ASSERT_FALSE(listed);
  EXPECT_TRUE(listed.error().Text().starts_with("Error parsing JSON: ")) << listed.error().Text();
}

// An instance whose ID equals the text wins alone, even when a name match precedes it: of i1 named
// "T", ID "T" and i3 named "T", only "other#T" is returned. Without an ID match the name matches
// stay in listing order. Comparison is exact, so ID "t" and name "Tx" both miss "T".
TEST_F(InstanceTest, FindByNameOrIDPrefersAnIDMatchAndElseKeepsEveryNameMatch) {
  struct Case {
    const char* name;
    std::string resources;
    std::vector<std::string> want;
  } cases[] = {
      {"id after a name match", instance("i1", "T") + "," + instance("T", "other") + "," + instance("i3", "T"),
       {"other#T"}},
      {"two names", instance("i1", "T") + "," + instance("i2", "x") + "," + instance("i3", "T"), {"T#i1", "T#i3"}},
      {"no metadata compares by name", R"({"name":"T","type":"service_instance"})", {"T"}},
      {"case matters", instance("t", "t") + "," + instance("i2", "Tx"), {}},
  };
  // Read by the handler through a reference, so each case swaps the listing by assigning to it
  // before the call.
  std::string resources;
  server_.Route("GET", kInstancesPath, [&](const RecordedRequest&) { return page(resources); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resources = c.resources;
    auto request = sentBy([&] {
      auto found = instances_->FindByNameOrID("T", {.ResourceGroupID = "g"});
      ASSERT_TRUE(found) << found.error().Text();
      EXPECT_EQ(names(*found), c.want);
    });
    // The caller's query alone narrows the listing: the name is not sent.
    EXPECT_EQ(request.Query, "resource_group_id=g&type=service_instance");
  }
}

TEST_F(InstanceTest, GetDecodesAServiceInstance) {
  // The route is keyed by the escaped segment, so a request with the raw slash would not find it.
  // The body also carries an "unknown" key, which decoding must tolerate.
  server_.Route("GET", std::string(kInstancesPath) + "/" + kSlashedSegment,
                Reply{200, {}, R"({"id":")" + std::string(kSlashedID) + R"(","name":"db","type":"service_instance",
                  "crn":")" + kSlashedID + R"(","created_at":"2021-02-03T04:05:06Z","resource_group_id":"g1",
                  "last_operation":{"type":"create","state":"succeeded"},"unknown":1})"});
  auto got = instances_->Get(kSlashedID);
  ASSERT_TRUE(got) << got.error().Text();
  ASSERT_TRUE(got->MetadataType);
  EXPECT_EQ(got->MetadataType->Id, kSlashedID);
  EXPECT_TRUE(got->MetadataType->CreatedAt);
  EXPECT_EQ(got->Name, "db");
  EXPECT_EQ(got->ResourceGroupId, "g1");
  // The CRN is decoded into its own type and must turn back into the same text, including the
  // empty parts at its end.
  EXPECT_EQ(got->Crn.String(), kSlashedID);
  ASSERT_TRUE(got->LastOperation);
  EXPECT_EQ(got->LastOperation->State, "succeeded");
}

// A 200 reply of type "resource_instance" counts as not found just like a 404. The message names
// the ID that was asked for, "another-type", and not the "x" in the reply.
TEST_F(InstanceTest, GetReportsOnlyA404OrAnotherTypeAsNotFound) {
  struct Case {
    const char* id;
    Reply reply;
  } notFound[] = {
      {"another-type", {200, {}, R"({"id":"x","name":"db","type":"resource_instance"})"}},
      {"answered-404", {404, {}, R"({"message":"gone","error_code":"RC-404"})"}},
  };
  for (const auto& c : notFound) {
    SCOPED_TRACE(c.id);
    server_.Route("GET", std::string("/v2/resource_instances/") + c.id, c.reply);
    auto got = instances_->Get(c.id);
    ASSERT_FALSE(got);
    ASSERT_NE(got.error().As<errors::ModelNotFoundError>(), nullptr) << got.error().Text();
    EXPECT_EQ(got.error().Text(), std::string("Service instance '") + c.id + "' was not found.");
  }

  // A server error and a transport error reach the caller as themselves.
  server_.Route("GET", "/v2/resource_instances/answered-500", Reply{500, {}, R"({"message":"boom"})"});
  auto failed = instances_->Get("answered-500");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().As<errors::ModelNotFoundError>(), nullptr);
  EXPECT_EQ(failed.error().Text(), "boom");

  // The endpoint changes after instances_ exists, so Get has to pick it up anew to hit the closed
  // port. This step stays last, since requests after it would no longer reach server_.
  env_.Set("RESOURCE_CONTROLLER_ENDPOINT", "http://127.0.0.1:" + std::to_string(test_support::ClosedPort()));
  auto got = instances_->Get("x");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().As<errors::ModelNotFoundError>(), nullptr);
  EXPECT_THAT(got.error().Text(), ::testing::Not(::testing::HasSubstr("was not found")));
}

TEST_F(InstanceTest, MemberRequestsEscapeTheIDAsOnePathSegment) {
  const std::string member = std::string(kInstancesPath) + "/" + kSlashedSegment;
  server_.Route("PATCH", member, Reply{200, {}, instance("i1", "renamed")});
  // The body is not JSON, so Delete succeeds only if it leaves the reply body undecoded.
  server_.Route("DELETE", member, Reply{202, {}, "not read"});

  auto updated = instances_->Update(kSlashedID, {.Name = "renamed"});
  ASSERT_TRUE(updated) << updated.error().Text();
  EXPECT_EQ(updated->Name, "renamed");
  // The flag is sent only when true: false drops the parameter and does not send
  // "recursive=false".
  ASSERT_TRUE(instances_->Delete(kSlashedID, true));
  ASSERT_TRUE(instances_->Delete(kSlashedID, false));

  EXPECT_EQ(sent(), (std::vector<std::string>{"PATCH " + member, "DELETE " + member + "?recursive=true",
                                              "DELETE " + member}));
  // Index 1 is the first DELETE, since the PATCH was recorded before it.
  EXPECT_TRUE(server_.Requests()[1].Body.empty());
}

// Bodies are compared as text, so key order matters. Create writes its four string fields even
// when empty and leaves out only tags and parameters, whereas Update leaves out whatever is unset,
// giving {"name":"n"} for a lone name.
TEST_F(InstanceTest, CreateAndUpdateWriteTheirBodies) {
  struct Case {
    const char* name;
    // Holds the call back until sentBy runs it, and reduces the different result types of Create
    // and Update to success or failure.
    std::function<bool()> call;
    const char* method;
    const char* path;
    const char* wantBody;
  } cases[] = {
      {"create, no tags or parameters",
       [&] { return bool(instances_->Create({})); }, "POST", kInstancesPath,
       R"({"name":"","resource_plan_id":"","resource_group":"","target":""})"},
      {"create, full",
       [&] {
         // The values are positional, so reordering the fields of the request struct would shift
         // them without a compile error wherever the types still fit.
         return bool(instances_->Create({"db", "plan", "grp", {"a", "b"}, text::Map{{"size", 2}}, "crn:v1:x"}));
       },
       "POST", kInstancesPath,
       R"({"name":"db","resource_plan_id":"plan","resource_group":"grp","tags":["a","b"],)"
       R"("parameters":{"size":2},"target":"crn:v1:x"})"},
      {"update, name only", [&] { return bool(instances_->Update("i1", {.Name = "n"})); }, "PATCH",
       "/v2/resource_instances/i1", R"({"name":"n"})"},
      {"update, full",
       [&] { return bool(instances_->Update("i1", {"n", "p", {"t"}, text::Map{{"k", "v"}}, 1700000000})); },
       "PATCH", "/v2/resource_instances/i1",
       R"({"name":"n","resource_plan_id":"p","tags":["t"],"parameters":{"k":"v"},"update_time":1700000000})"},
  };
  server_.Route("POST", kInstancesPath, Reply{201, {}, instance("i1", "db")});
  server_.Route("PATCH", "/v2/resource_instances/i1", Reply{200, {}, instance("i1", "db")});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = sentBy([&] { EXPECT_TRUE(c.call()); });
    EXPECT_EQ(request.Method, c.method);
    EXPECT_EQ(request.Path, c.path);
    EXPECT_EQ(request.Body, c.wantBody);
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
  }
}

// A reply becomes a controller error only if it is JSON with a non-empty message. With an empty
// message the error_code alone is not enough, and the raw body ends up in a ServerError. The
// "100%" body checks that reply text is not treated as a format string.
TEST_F(InstanceTest, ErrorRepliesAreDecodedAndReturnedUnchanged) {
  struct Case {
    const char* name;
    Reply reply;
    bool controllerError;
    const char* wantText;
  } cases[] = {
      {"code and message", {400, {}, R"({"error_code":"RC-1","message":"bad plan","status_code":400})"}, true,
       "Error Code: RC-1\nMessage: bad plan"},
      {"message only", {409, {}, R"({"message":"name taken"})"}, true, "name taken"},
      {"empty message", {400, {}, R"({"error_code":"RC-1","message":""})"}, false,
       R"(Error response from server. Status code: 400; description: {"error_code":"RC-1","message":""}.)"},
      {"not JSON", {502, {}, "bad gateway 100%"}, false,
       "Error response from server. Status code: 502; description: bad gateway 100%."},
      {"404 stays the service's error", {404, {}, R"({"message":"no such plan"})"}, true, "no such plan"},
  };
  Reply reply;
  server_.Route("POST", kInstancesPath, [&](const RecordedRequest&) { return reply; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reply = c.reply;
    auto created = instances_->Create({.Name = "db"});
    ASSERT_FALSE(created);
    // The two type checks are opposites, so each case must match one error type and fail to match
    // the other.
    EXPECT_EQ(created.error().As<V2ResourceControllerError>() != nullptr, c.controllerError);
    EXPECT_EQ(created.error().As<errors::ServerError>() != nullptr, !c.controllerError);
    EXPECT_EQ(created.error().Text(), c.wantText);
  }

  // Unlike Get, Delete does not turn a 404 into a "was not found" message; the service's own text
  // comes through.
  server_.Route("DELETE", "/v2/resource_instances/i1", Reply{404, {}, R"({"message":"gone"})"});
  auto deleted = instances_->Delete("i1", false);
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error().Text(), "gone");
}

}  // namespace
}  // namespace rcv2
