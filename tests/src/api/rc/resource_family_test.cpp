// Tests of the alias, binding and key repositories: queries, paging, 404 mappings, bodies and errors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "src/api/rc/rc_fixture.hpp"

namespace rcv2 {
namespace {

using models::resource::ServiceAlias;
using models::resource::ServiceBinding;
using models::resource::ServiceKey;

using FamilyTest = ResourceControllerTest;

// Serves both as a parsed CRN and as expected text, so the tests that use it also require parsing
// and writing it to give the same string.
constexpr const char* kSpaceCRN = "crn:v1:cloud:public:cf:us-south:o/org1::cf-space:space1";

// A minimal record that aliases, bindings and keys can all decode. For example record("x1",
// "first") has the guid "g-x1".
std::string record(const std::string& id, const std::string& name) {
  return R"({"id":")" + id + R"(","guid":"g-)" + id + R"(","name":")" + name + R"("})";
}

// The three record types share a Name field, so one template covers them. Order is kept, because
// the tests compare whole lists.
template <class T>
std::vector<std::string> names(const std::vector<T>& list) {
  std::vector<std::string> out;
  for (const auto& item : list) out.push_back(item.Name);
  return out;
}

TEST_F(FamilyTest, ListingsSendOnlyTheirOwnQueryFields) {
  const ServiceAliasQuery instanceAndName{.Name = "web db", .ServiceInstanceID = "crn:v1:i/1"};
  // The fields are filled by position, and the single letters trace each one to its parameter: "g"
  // ends up in resource_group_id, "r" in region_instance_id and "s" in resource_id. Reordering the
  // struct would break the expected query.
  const ServiceAliasQuery allAlias{"n", "g", "r", "s", "i"};
  // All six fields are set, yet the expected query is empty: the binding listing accepts these
  // filters but sends none of them.
  const ServiceBindingSearchQuery allBinding{"guid", "n", "g", "r", "crn:v1:x", "10"};
  struct Case {
    const char* name;
    const char* path;
    // Alias and binding listings return items together with an optional Error, while key listings
    // return a Result. Reducing each call to a bool lets them share one table.
    std::function<bool()> call;
    const char* wantQuery;
  } cases[] = {
      {"alias, no query", "/v2/resource_aliases", [&] { return !aliases_->List(nullptr).Error; }, ""},
      {"alias, instance and name", "/v2/resource_aliases",
       [&] { return !aliases_->List(&instanceAndName).Error; }, "name=web+db&resource_instance_id=crn%3Av1%3Ai%2F1"},
      {"alias, every field", "/v2/resource_aliases", [&] { return !aliases_->List(&allAlias).Error; },
       "name=n&region_instance_id=r&resource_group_id=g&resource_id=s&resource_instance_id=i"},
      {"binding, every field is not sent", "/v2/resource_bindings",
       [&] { return !bindings_->List(&allBinding).Error; }, ""},
      {"key, no field", "/v2/resource_keys", [&] { return bool(keys_->List({})); }, ""},
      {"key, source and limit", "/v2/resource_keys",
       [&] { return bool(keys_->List({.SourceCRN = "crn:v1:x", .Limit = "5"})); }, "limit=5&source_crn=crn%3Av1%3Ax"},
      {"key, every field", "/v2/resource_keys",
       [&] { return bool(keys_->List({"u", "n", "g", "r", "s", "1"})); },
       "guid=u&limit=1&name=n&resource_group_id=g&resource_id=r&source_crn=s"},
  };
  // These pages have no next_url, so a listing ends after one request, which sentBy requires.
  for (const char* path : {"/v2/resource_aliases", "/v2/resource_bindings", "/v2/resource_keys"}) {
    server_.Route("GET", path, page(record("x1", "first")));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = sentBy([&] { EXPECT_TRUE(c.call()); });
    EXPECT_EQ(request.Path, c.path);
    // Parameters are expected in alphabetical order with their values escaped, for example ":" as
    // %3A and "/" as %2F.
    EXPECT_EQ(request.Query, c.wantQuery);
    EXPECT_EQ(request.Header("Authorization"), "bearer tok");
  }
}

// Aliases and bindings report the error next to the records already read. Keys return a Result,
// which holds either a list or an error, so their first page is lost.
TEST_F(FamilyTest, AFailedSecondPageKeepsTheFirstPageForAliasesAndBindingsOnly) {
  for (const char* path : {"/v2/resource_aliases", "/v2/resource_bindings", "/v2/resource_keys"}) {
    // The path is captured by value because the handler runs long after the loop variable is gone.
    server_.Route("GET", path, [path](const RecordedRequest& r) {
      // The first request has no query and gets two records plus a next_url ending in "?start=2".
      // Following that link makes the query non-empty, so the second request gets the 500.
      if (r.Query.empty()) return page(record("x1", "a") + "," + record("x2", "b"), std::string(path) + "?start=2");
      return Reply{500, {}, R"({"message":"page lost"})"};
    });
  }

  auto aliasList = aliases_->List(nullptr);
  ASSERT_TRUE(aliasList.Error);
  EXPECT_EQ(aliasList.Error->Text(), "page lost");
  EXPECT_EQ(names(aliasList.Items), (std::vector<std::string>{"a", "b"}));

  auto bindingList = bindings_->List(nullptr);
  ASSERT_TRUE(bindingList.Error);
  // Bindings, like aliases, go through the V2 client and fail with its own error type. Keys use
  // the other controller client, whose ServerError puts the status in front of the message: "500
  // page lost".
  EXPECT_NE(bindingList.Error->As<V2ResourceControllerError>(), nullptr);
  EXPECT_EQ(names(bindingList.Items), (std::vector<std::string>{"a", "b"}));

  auto keyList = keys_->List({});
  ASSERT_FALSE(keyList);
  ASSERT_NE(keyList.error().As<errors::ServerError>(), nullptr) << keyList.error().Text();
  EXPECT_EQ(keyList.error().As<errors::ServerError>()->Message, "500 page lost");
}

TEST_F(FamilyTest, AStepThatStopsEndsTheListingWithoutFurtherRequests) {
  // Both pages announce a next page, so a listing that went on after the callback returned false
  // would show up as an extra request.
  server_.Route("GET", "/v2/resource_aliases",
                page(record("a1", "a") + "," + record("a2", "b"), "/v2/resource_aliases?start=2"));
  server_.Route("GET", "/v2/resource_bindings",
                page(record("b1", "c") + "," + record("b2", "d"), "/v2/resource_bindings?start=2"));

  // The alias callback stops at once, so "b" is not visited. The binding callback goes on after
  // "c" and stops at "d", the last record of its page, which shows that stopping there also
  // prevents the next fetch.
  std::vector<std::string> seen;
  ASSERT_TRUE(aliases_->ListWithCallback(nullptr, [&](const ServiceAlias& a) {
    seen.push_back(a.Name);
    return false;
  }));
  ASSERT_TRUE(bindings_->ListWithCallback(nullptr, [&](const ServiceBinding& b) {
    seen.push_back(b.Name);
    return b.Name != "d";
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "d"}));
  // The list covers the whole test, so it proves that exactly one request was sent for each
  // listing.
  EXPECT_EQ(sent(), (std::vector<std::string>{"GET /v2/resource_aliases", "GET /v2/resource_bindings"}));
}

// The same 404 reply is read differently by each repository: aliases map it to a not-found error
// for get, update and delete, keys do so for get alone, and bindings leave it as the service's
// error.
TEST_F(FamilyTest, NotFoundMappingsDifferByMember) {
  struct Case {
    const char* name;
    const char* method;
    // The expected path is in escaped form: the "/" inside an id becomes %2F while ":" stays as it
    // is. The error text shows the id as the caller gave it, "crn:v1:a/b".
    const char* path;
    // The calls return results of different types, so errorOf from the fixture reduces them to an
    // optional error, empty on success.
    std::function<std::optional<errs::Error>()> call;
    const char* wantText;
    bool notFound;
  } cases[] = {
      {"alias get", "GET", "/v2/resource_aliases/crn:v1:a%2Fb",
       [&] { return errorOf(aliases_->Get("crn:v1:a/b")); }, "Service alias 'crn:v1:a/b' was not found.", true},
      {"alias update", "PATCH", "/v2/resource_aliases/a1",
       [&] { return errorOf(aliases_->Update("a1", {.Name = "n"})); }, "Service alias 'a1' was not found.", true},
      {"alias delete", "DELETE", "/v2/resource_aliases/a1", [&] { return errorOf(aliases_->Delete("a1")); },
       "Service alias 'a1' was not found.", true},
      {"key get", "GET", "/v2/resource_keys/k1", [&] { return errorOf(keys_->Get("k1")); },
       "Service Key 'k1' was not found.", true},
      {"key update", "PATCH", "/v2/resource_keys/k1", [&] { return errorOf(keys_->Update("k1", {"n"})); },
       "Error response from server. Status code: 404; description: 404 gone.", false},
      {"key delete", "DELETE", "/v2/resource_keys/k1", [&] { return errorOf(keys_->Delete("k1")); },
       "Error response from server. Status code: 404; description: 404 gone.", false},
      {"binding get", "GET", "/v2/resource_bindings/b1", [&] { return errorOf(bindings_->Get("b1")); }, "gone", false},
      {"binding delete", "DELETE", "/v2/resource_bindings/b1", [&] { return errorOf(bindings_->Delete("b1")); },
       "gone", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Route(c.method, c.path, Reply{404, {}, R"({"message":"gone"})"});
    // The error is set inside the lambda because sentBy returns the request, not the outcome of
    // the call.
    std::optional<errs::Error> err;
    auto request = sentBy([&] { err = c.call(); });
    EXPECT_EQ(request.Method + " " + request.Path, std::string(c.method) + " " + c.path);
    ASSERT_TRUE(err);
    // The body "gone" shows up in three forms: replaced by the not-found sentence, as "404 gone"
    // inside the key client's server error, and bare from the V2 client.
    EXPECT_EQ(err->Text(), c.wantText);
    // Callers tell a missing record from other failures by this type, so it is checked apart from
    // the text.
    EXPECT_EQ(err->As<errors::ModelNotFoundError>() != nullptr, c.notFound);
  }
}

TEST_F(FamilyTest, OtherFailuresAreTheServicesErrors) {
  // With an error_code the text has a code line and a message line. The replies that carry just a
  // message give that message alone.
  server_.Route("GET", "/v2/resource_aliases/a1", Reply{500, {}, R"({"error_code":"RC-9","message":"boom"})"});
  // A 404 on create is not turned into a not-found error for an alias. The service's message "no
  // instance" reaches the caller as it is.
  server_.Route("POST", "/v2/resource_aliases", Reply{404, {}, R"({"message":"no instance"})"});
  server_.Route("POST", "/v2/resource_keys", Reply{400, {}, R"({"message":"bad role"})"});
  // This body is not JSON, so no service error can be decoded from it. The V2 client then falls
  // back to the general server error, which quotes the status and the raw body.
  server_.Route("POST", "/v2/resource_bindings", Reply{400, {}, "not json"});

  auto alias = aliases_->Get("a1");
  ASSERT_FALSE(alias);
  EXPECT_EQ(alias.error().Text(), "Error Code: RC-9\nMessage: boom");
  auto created = aliases_->Create({.Name = "a"});
  ASSERT_FALSE(created);
  EXPECT_NE(created.error().As<V2ResourceControllerError>(), nullptr);
  EXPECT_EQ(created.error().Text(), "no instance");

  auto key = keys_->Create({.Name = "k"});
  ASSERT_FALSE(key);
  const auto* keyError = key.error().As<errors::ServerError>();
  ASSERT_NE(keyError, nullptr) << key.error().Text();
  EXPECT_EQ(keyError->StatusCode, 400);
  // The numeric status is kept in StatusCode and is also repeated at the front of the message.
  EXPECT_EQ(keyError->Message, "400 bad role");

  auto binding = bindings_->Create({.Name = "b"});
  ASSERT_FALSE(binding);
  EXPECT_EQ(binding.error().Text(), "Error response from server. Status code: 400; description: not json.");
}

TEST_F(FamilyTest, WritesSendTheirBodies) {
  auto role = crn::Parse("crn:v1:cloud:public:iam::::serviceRole:Writer");
  auto space = crn::Parse(kSpaceCRN);
  // Both CRNs are dereferenced in the table below, so the test must stop here if either fails to
  // parse.
  ASSERT_TRUE(role && space);
  struct Case {
    const char* name;
    const char* method;
    const char* path;
    std::function<bool()> call;
    // Unset values are encoded differently by record. An alias writes unset Tags and Parameters as
    // null and an empty tag list as [], but an update omits an unset name. A key omits unset
    // parameters, yet its update sends an empty name as "". A binding omits an empty name. The
    // bodies are compared as exact text, so key order and the capitals in "Tags" and "Parameters"
    // matter.
    std::string wantBody;
  } cases[] = {
      {"alias create, no tags or parameters", "POST", "/v2/resource_aliases",
       [&] { return bool(aliases_->Create({"a", "inst1", *space, std::nullopt, std::nullopt})); },
       R"({"name":"a","source":"inst1","target":")" + std::string(kSpaceCRN) + R"(","Tags":null,"Parameters":null})"},
      {"alias create, full", "POST", "/v2/resource_aliases",
       [&] {
         // The default CRN passed as the target is still sent, as an empty string.
         return bool(aliases_->Create({"a", "inst1", {}, std::vector<std::string>{"t"}, text::Map{{"k", true}}}));
       },
       R"({"name":"a","source":"inst1","target":"","Tags":["t"],"Parameters":{"k":true}})"},
      {"alias update, tags only", "PATCH", "/v2/resource_aliases/a1",
       [&] { return bool(aliases_->Update("a1", {.Tags = std::vector<std::string>{}})); },
       R"({"Tags":[],"Parameters":null})"},
      {"key create", "POST", "/v2/resource_keys",
       [&] { return bool(keys_->Create({"k", "inst1", {}, *role})); },
       R"({"name":"k","source":"inst1","role":"crn:v1:cloud:public:iam::::serviceRole:Writer"})"},
      {"key create with parameters", "POST", "/v2/resource_keys",
       [&] { return bool(keys_->Create({"k", "inst1", text::Map{{"HMAC", true}}, *role})); },
       R"({"name":"k","source":"inst1","parameters":{"HMAC":true},)"
       R"("role":"crn:v1:cloud:public:iam::::serviceRole:Writer"})"},
      {"key update", "PATCH", "/v2/resource_keys/crn:v1:k%2F1", [&] { return bool(keys_->Update("crn:v1:k/1", {""})); },
       R"({"name":""})"},
      {"binding create, no name", "POST", "/v2/resource_bindings",
       [&] { return bool(bindings_->Create({"", *space, *space, *role, {}})); },
       R"({"source":")" + std::string(kSpaceCRN) + R"(","target":")" + kSpaceCRN +
           R"(","role":"crn:v1:cloud:public:iam::::serviceRole:Writer"})"},
      {"binding update", "PATCH", "/v2/resource_bindings/b1", [&] { return bool(bindings_->Update("b1", {"new"})); },
       R"({"name":"new"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Several rows share a method and path, so the route is registered again for each row. The
    // reply is a valid record, because the call must also decode it to count as a success.
    server_.Route(c.method, c.path, Reply{201, {}, record("x1", "made")});
    auto request = sentBy([&] { EXPECT_TRUE(c.call()); });
    // The key update takes a CRN as its id, so this also checks that the "/" inside it is escaped
    // in the path.
    EXPECT_EQ(request.Method + " " + request.Path, std::string(c.method) + " " + c.path);
    EXPECT_EQ(request.Body, c.wantBody);
  }
}

TEST_F(FamilyTest, RepliesAreDecodedIntoTheRecords) {
  server_.Route("GET", "/v2/resource_aliases/a1",
                Reply{200, {}, R"({"id":"a1","name":"al","resource_instance_id":"i1","target_crn":")" +
                                   std::string(kSpaceCRN) + R"(","tags":["x"],"state":"active"})"});
  // Credentials have no fixed shape: this reply mixes a text and a number, so they are read by
  // name from a map of generic values.
  server_.Route("GET", "/v2/resource_keys/k1",
                Reply{200, {}, R"({"id":"k1","name":"key","credentials":{"apikey":"s3","port":443},
                                   "iam_compatible":true,"source_crn":")" + std::string(kSpaceCRN) + R"("})"});
  server_.Route("GET", "/v2/resource_bindings/b1",
                Reply{200, {}, R"({"id":"b1","name":"bind","role":"crn:v1:cloud:public:iam::::serviceRole:Reader",
                                   "region_binding_id":"r1"})"});

  auto alias = aliases_->Get("a1");
  ASSERT_TRUE(alias) << alias.error().Text();
  EXPECT_EQ(alias->ServiceInstanceID, "i1");
  // Comparing the written form shows that the whole CRN was decoded, including its scope "o/org1"
  // and resource type "cf-space".
  EXPECT_EQ(alias->TargetCRN.String(), kSpaceCRN);
  EXPECT_EQ(alias->Tags, std::vector<std::string>{"x"});

  auto key = keys_->Get("k1");
  ASSERT_TRUE(key) << key.error().Text();
  // MetadataType must be present before it is dereferenced below. Its Id is filled from the "id"
  // at the top level of the reply.
  ASSERT_TRUE(key->MetadataType);
  EXPECT_EQ(key->MetadataType->Id, "k1");
  EXPECT_TRUE(key->IAMCompatible);
  // The presence check must stop the test first, since the next line looks the entry up with at().
  ASSERT_TRUE(key->Credentials.contains("apikey"));
  EXPECT_EQ(key->Credentials.at("apikey").AsString(), "s3");

  auto binding = bindings_->Get("b1");
  ASSERT_TRUE(binding) << binding.error().Text();
  // The role arrives as a CRN in text form and is stored parsed, so its last segment gives the
  // role name "Reader".
  EXPECT_EQ(binding->Role.Resource, "Reader");
  EXPECT_EQ(binding->RegionBindingID, "r1");
}

}  // namespace
}  // namespace rcv2
