// Tests of the services' entity records and their conversion into the shared models.
#include <gtest/gtest.h>

#include <string>

#include "api/resources/json.hpp"

namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed decode is
// therefore recorded, but the record is still returned and the caller's checks run on whatever was
// filled in. The error is read only when there is one.
template <class T>
T decode(const std::string& json) {
  T record;
  auto r = jsonrec::Unmarshal(json, record);
  EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().Text());
  return record;
}

// The fallback -7 is not among the parsed values, so a result of -1 or 0 shows a real parse.
// 9223372036854775807 is the largest 64-bit value and passes, while one more falls back instead of
// wrapping. A plus sign, a leading space, trailing letters, a fraction or an exponent also give
// the fallback.
TEST(NumberToInt, WholeDecimalNumbersOnly) {
  struct Case {
    const char* text;
    std::int64_t want;
  };
  const Case cases[] = {
      {"25", 25},   {"-1", -1},   {"0", 0},    {"9223372036854775807", 9223372036854775807},
      {"", -7},     {"1.5", -7},  {"1e2", -7}, {"9223372036854775808", -7},
      {"+3", -7},   {"12a", -7},  {" 1", -7},
  };
  for (const auto& c : cases) EXPECT_EQ(api_resources::NumberToInt(c.text, -7), c.want) << c.text;
}

// A limit that is absent, null, fractional, written with an exponent or too large becomes -1, the
// same value as an explicit -1. The notation decides, not the value: 1e2 and 1.0 are whole
// numbers, yet both give -1. A quoted "7" is accepted and gives 7.
TEST(QuotaResource, LimitsHeldAsNumberText) {
  struct Case {
    // A fragment without braces: the test puts it after the shared entity fields and adds the
    // closing "}}" itself.
    const char* entity;
    std::int64_t appInstances, privateDomains, tasks;
  };
  const Case cases[] = {
      {R"("app_instance_limit":25,"app_task_limit":1.5)", 25, -1, -1},
      {R"("app_instance_limit":-1,"total_private_domains":null,"app_task_limit":100)", -1, -1, 100},
      {R"("app_instance_limit":1e2,"total_private_domains":"7","app_task_limit":1.0)", -1, 7, -1},
      {R"("app_instance_limit":99999999999999999999)", -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entity);
    auto quota = decode<api_resources::QuotaResource>(
        std::string(R"({"metadata":{"guid":"q-1"},"entity":{"name":"paid","total_services":5,"memory_limit":1024,)") +
        c.entity + "}}");
    auto fields = quota.ToFields();
    EXPECT_EQ(fields.Guid, "q-1");
    EXPECT_EQ(fields.ServicesLimit, 5);
    EXPECT_EQ(fields.MemoryLimitInMB, 1024);
    EXPECT_EQ(fields.AppInstanceLimit, c.appInstances);
    EXPECT_EQ(fields.PrivateDomainsLimit, c.privateDomains);
    EXPECT_EQ(fields.AppTaskLimit, c.tasks);
  }

  // Space quotas follow the same rule as organisation quotas. A record that was never decoded also
  // reports -1 and not 0, so a missing limit does not read as a limit of zero.
  auto spaceQuota = decode<api_resources::SpaceQuotaResource>(
      R"({"metadata":{"guid":"sq"},"entity":{"name":"s","app_instance_limit":3,"organization_guid":"o"}})");
  EXPECT_EQ(spaceQuota.ToFields().AppInstanceLimit, 3);
  EXPECT_EQ(spaceQuota.ToFields().OrgGUID, "o");
  EXPECT_EQ(api_resources::SpaceQuotaResource{}.ToFields().AppInstanceLimit, -1);
}

// Text that is no number at all fails while decoding, unlike 1.5, which decodes and becomes -1
// only in ToFields. The test calls Unmarshal itself because decode would record the expected error
// as a failure.
TEST(QuotaResource, InvalidNumberTextFails) {
  api_resources::QuotaResource quota;
  auto r = jsonrec::Unmarshal(R"({"entity":{"app_instance_limit":"ten"}})", quota);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().Text(), R"(json: invalid number literal, trying to unmarshal "\"ten\"" into Number)");
}

// Shared is not read from the JSON but derived: it is true only when both the owning organisation
// and the shared organisations URL are missing. Either one alone makes it false.
TEST(DomainResource, SharedWithoutOwnerOrSharedOrganisations) {
  struct Case {
    const char* entity;
    bool shared;
  };
  const Case cases[] = {
      {R"({"name":"d","owning_organization_guid":"org-1"})", false},
      {R"({"name":"d","shared_organizations_url":"/v2/x"})", false},
      {R"({"name":"d"})", true},
  };
  for (const auto& c : cases) {
    auto domain =
        decode<api_resources::DomainResource>(std::string(R"({"metadata":{"guid":"d-1"},"entity":)") + c.entity + "}");
    EXPECT_EQ(domain.ToFields().Shared, c.shared) << c.entity;
  }
  auto domain = decode<api_resources::DomainResource>(
      R"({"metadata":{"guid":"d-1"},"entity":{"name":"apps","owning_organization_guid":"o","router_group_guid":"rg","router_group_type":"tcp"}})");
  auto fields = domain.ToFields();
  EXPECT_EQ(fields.Guid, "d-1");
  EXPECT_EQ(fields.OwningOrganizationGuid, "o");
  EXPECT_EQ(fields.RouterGroupGuid, "rg");
  EXPECT_EQ(fields.RouterGroupType, "tcp");
  // The last four entity keys are left out when empty.
  api_resources::DomainEntity entity;
  // Only the name is set, so the exact text shows that the other keys vanish and are not written
  // as empty strings.
  entity.Name = "x";
  EXPECT_EQ(jsonrec::Marshal(entity), R"({"name":"x"})");
}

TEST(OrgResource, OwnFieldsOnlyAndNestedRecordsAlwaysWritten) {
  auto org = decode<api_resources::OrgResource>(
      R"({"metadata":{"guid":"org-1","url":"/v2/organizations/org-1"},"entity":{"name":"acme","region":"eu-de",)"
      R"("billing_enabled":true,"quota_definition_guid":"q","status":"active",)"
      R"("quota_definition":{"metadata":{"guid":"q"},"entity":{"name":"paid"}},"spaces":[{"metadata":{"guid":"s"}}]}})");
  // The flat record takes QuotaGUID from the entity's "quota_definition_guid". The nested quota
  // and the spaces are decoded as records of their own and are reached through Entity.
  auto fields = org.ToFields();
  EXPECT_EQ(fields.Guid, "org-1");
  EXPECT_EQ(fields.Name, "acme");
  EXPECT_TRUE(fields.BillingEnabled);
  EXPECT_EQ(fields.Status, "active");
  EXPECT_EQ(fields.QuotaGUID, "q");
  EXPECT_EQ(fields.Region, "eu-de");
  // Uses at(), which throws on an empty list, so a lost "spaces" array ends in a reported test
  // failure and not in undefined behaviour.
  EXPECT_EQ(org.Entity.Spaces.at(0).ToFields().GUID, "s");

  api_resources::OrgEntity entity;
  entity.Name = "o";
  std::string json = jsonrec::Marshal(entity);
  // The two nested members differ when unset: the quota record is written even though nothing was
  // put in it, while the empty list of spaces leaves no key.
  EXPECT_NE(json.find(R"("quota_definition":{"metadata":)"), std::string::npos) << json;
  EXPECT_EQ(json.find("spaces"), std::string::npos) << json;
}

// In these conversions the GUID comes from "metadata" and the other fields from "entity". Several
// names change on the way, such as "package_state" to PackageStage and
// "space_quota_definition_guid" to SpaceQuotaGUID, so a mix-up would compile and show only here.
TEST(CloudFoundryResources, CopyTheMetadataGuidAndTheEntity) {
  auto app = decode<api_resources::AppResource>(
      R"({"metadata":{"guid":"a-1"},"entity":{"name":"web","disk_quota":1024,"instances":2,"memory":256,)"
      R"("package_state":"STAGED","space_guid":"s","stack_guid":"st","state":"STARTED","version":"v"}})")
                 .ToFields();
  EXPECT_EQ(app.GUID, "a-1");
  EXPECT_EQ(app.PackageStage, "STAGED");
  EXPECT_EQ(app.DiskQuota, 1024);
  EXPECT_EQ(app.Version, "v");

  auto space = decode<api_resources::SpaceResource>(
      R"({"metadata":{"guid":"s-1"},"entity":{"name":"dev","organization_guid":"o","space_quota_definition_guid":"sq",)"
      R"("allow_ssh":true,"isolation_segment_guid":"iso"}})")
                   .ToFields();
  EXPECT_EQ(space.GUID, "s-1");
  EXPECT_EQ(space.SpaceQuotaGUID, "sq");
  EXPECT_TRUE(space.AllowSSH);
  EXPECT_EQ(space.IsolationSegmentGUID, "iso");

  // This record converts with ToModel, and its GUID must be the instance's own "si", not the "svc"
  // or "p" of the service and plan beside it.
  auto instance = decode<api_resources::ServiceInstanceResource>(
      R"({"metadata":{"guid":"si"},"entity":{"name":"db","service_guid":"svc","service_plan_guid":"p","tags":["a"]}})")
                      .ToModel();
  EXPECT_EQ(instance.GUID, "si");
  EXPECT_EQ(instance.ServicePlanGUID, "p");
  EXPECT_EQ(instance.Tags, std::vector<std::string>{"a"});

  auto user = decode<api_resources::UserResource>(
      R"({"metadata":{"guid":"u"},"entity":{"name":"n","admin":true,"active":false,"username":"jo"}})")
                  .ToFields();
  EXPECT_EQ(user.Guid, "u");
  EXPECT_TRUE(user.IsAdmin);
  EXPECT_FALSE(user.IsActive);
  EXPECT_EQ(user.Username, "jo");
}

// ToModel copies the group's name and its argument into each rule. The first rule brings the name
// "ignored", which must be overwritten with "public"; the other two have no name and get it as
// well.
TEST(SecurityGroupResource, RulesCarryTheGroupNameAndLifecycle) {
  auto group = decode<api_resources::SecurityGroupResource>(
      R"({"metadata":{"guid":"sg"},"entity":{"name":"public","rules":[)"
      R"({"protocol":"tcp","destination":"0.0.0.0/0","ports":"443","name":"ignored"},)"
      R"({"protocol":"udp","destination":"10.0.0.0/8","ports":"53"},{"protocol":"all","description":"any"}]}})")
                   .ToModel("staging");
  EXPECT_EQ(group.GUID, "sg");
  EXPECT_EQ(group.Name, "public");
  ASSERT_EQ(group.SecurityGroupRules.size(), 3u);
  for (const auto& rule : group.SecurityGroupRules) {
    EXPECT_EQ(rule.Name, "public");
    EXPECT_EQ(rule.Lifecycle, "staging");
  }
  // One field of each rule is checked by index, which shows that the rules keep their order. The
  // third has neither destination nor ports, and that must not drop it.
  EXPECT_EQ(group.SecurityGroupRules[0].Protocol, "tcp");
  EXPECT_EQ(group.SecurityGroupRules[1].Ports, "53");
  EXPECT_EQ(group.SecurityGroupRules[2].Description, "any");
}

// The account guid is a JSON number here, 123456, and must come out as the string "123456". Origin
// and the linked accounts come from the metadata, the owner from inside "primary_owner".
TEST(V1AccountResource, ToAccount) {
  auto account = decode<api_resources::V1AccountResource>(
      R"({"metadata":{"guid":123456,"url":"/v1/accounts/123456","origin":"BSS",)"
      R"("linked_accounts":[{"id":"orv-1","origin":"Orvid"}]},)"
      R"("entity":{"name":"Acme","state":"ACTIVE","primary_owner":{"vivuzader":"owner-id","url":"/u"},"country_code":"USA"}})")
                     .ToModel();
  EXPECT_EQ(account.Guid, "123456");
  EXPECT_EQ(account.Name, "Acme");
  EXPECT_EQ(account.State, "ACTIVE");
  EXPECT_EQ(account.OwnerUserId, "owner-id");
  EXPECT_EQ(account.CountryCode, "USA");
  EXPECT_EQ(account.Origin, "BSS");
  // Looks the linked account up by its origin and reads the ID stored beside it.
  EXPECT_EQ(account.LinkedAccount("Orvid").Guid, "orv-1");
}

// UaaGuid is the ID of the first linkage whose origin is exactly "UAA". With IAM "a", UAA "b" and
// UAA "c" the result is "b". Lower-case "uaa" does not match, and without a match the field stays
// empty.
TEST(V1AccountUserResource, ToAccountUser) {
  struct Case {
    const char* linkages;
    const char* uaaGuid;
  };
  const Case cases[] = {
      {R"([{"origin":"IAM","id":"a"},{"origin":"UAA","id":"b"},{"origin":"UAA","id":"c"}])", "b"},
      {R"([{"origin":"uaa","id":"b"}])", ""},
      {"[]", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.linkages);
    auto user = decode<api_resources::V1AccountUserResource>(
                    std::string(R"({"metadata":{"guid":"u-guid","identity":{"id":"TU-1","username":"jo"},"linkages":)") +
                    c.linkages +
                    R"(},"entity":{"account_id":"acc","first_name":"Jo","last_name":"B","state":"ACTIVE",)"
                    R"("email":"jo@x.example","phonenumber":"1","role":"MEMBER","photo":"p"}})")
                    .ToModel();
    EXPECT_EQ(user.UaaGuid, c.uaaGuid);
    // UserId is filled from the entity's email, not from the identity's username "jo", so it
    // equals Email.
    EXPECT_EQ(user.UserId, "jo@x.example");
    EXPECT_EQ(user.Email, "jo@x.example");
    EXPECT_EQ(user.Id, "u-guid");
    EXPECT_EQ(user.TalvaneUniqueId, "TU-1");
    EXPECT_EQ(user.AccountId, "acc");
    EXPECT_EQ(user.LastName, "B");
    EXPECT_EQ(user.Photo, "p");
    // The input has no invitation date, so the field must be empty.
    EXPECT_EQ(user.InvitedOn, "");
  }
}

// "organizations_region" becomes Organizations and "owner_userid" becomes OwnerUserId. The size is
// asserted before the first element is read, since indexing an empty vector is undefined.
TEST(V2AccountResource, ToV2Account) {
  auto account = decode<api_resources::V2AccountResource>(
      R"({"metadata":{"guid":"g"},"entity":{"name":"n","type":"PAYG","state":"ACTIVE","owner_userid":"o",)"
      R"("country_code":"DEU","currency_code":"EUR","organizations_region":[{"guid":"org","region":"eu-de"}]}})")
                     .ToModel();
  EXPECT_EQ(account.Guid, "g");
  EXPECT_EQ(account.Type, "PAYG");
  EXPECT_EQ(account.OwnerUserId, "o");
  ASSERT_EQ(account.Organizations.size(), 1u);
  EXPECT_EQ(account.Organizations[0].GUID, "org");
}

// Both conversions merge metadata and entity into one flat object. Comparing the whole JSON text
// covers the fields at once, including their order, so a field added to either model may need a
// change here.
TEST(IdentityResources, APIKeyAndServiceID) {
  auto key = decode<api_resources::APIKeyResource>(
      R"({"metadata":{"uuid":"k","version":"1","crn":"crn:k","createdAt":"c","modifiedAt":"m","locked":true},)"
      R"("entity":{"name":"n","description":"d","boundTo":"b","format":"APIKEY","apiKey":"secret","apiKeyId":"id","apiKeySecret":"s"}})")
                 .ToModel();
  EXPECT_EQ(jsonrec::Marshal(key),
            R"({"uuid":"k","version":"1","crn":"crn:k","createdAt":"c","modifiedAt":"m","name":"n","description":"d",)"
            R"("format":"APIKEY","boundTo":"b","apiKey":"secret","apiKeyId":"id","apiKeySecret":"s","locked":true})");

  auto sid = decode<api_resources::ServiceIDResource>(
      R"({"metadata":{"uuid":"u","iam_id":"iam-u","version":"2","crn":"crn:s","createdAt":"c","modifiedAt":"m","locked":false},)"
      R"("entity":{"boundTo":"b","name":"n","description":"d"}})")
                 .ToModel();
  // "locked" is false in the input and missing from the output, whereas the key above writes its
  // true value. The order also differs from the key's: "crn" comes before "version".
  EXPECT_EQ(jsonrec::Marshal(sid),
            R"({"uuid":"u","iam_id":"iam-u","crn":"crn:s","version":"2","boundTo":"b","name":"n","description":"d",)"
            R"("createdAt":"c","modifiedAt":"m"})");
}

}  // namespace
