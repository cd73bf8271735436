// Tests of the policy records: attribute lookups and setters, their JSON form and role conversion.
#include "api/iampap/iampapv1/models.hpp"

#include <gtest/gtest.h>

#include "common/jsonrec/codec.hpp"

namespace iampapv1 {
namespace {

// Names are compared exactly, the earliest match wins, and an attribute that is absent reads as an
// empty string instead of an error. Callers therefore cannot tell a missing attribute from one
// stored with an empty value.
TEST(PolicyModelTest, LookupsTakeTheFirstExactMatch) {
  Resource resource;
  // "accountid" comes first but differs in case, so AccountID() skips it and returns "first" from
  // the second entry. The third entry shows that a later duplicate is ignored.
  resource.Attributes = {{"accountid", "lower"}, {"accountId", "first"}, {"accountId", "second"},
                         {"access_group_id", "subject-style"}};
  EXPECT_EQ(resource.AccountID(), "first");
  EXPECT_EQ(resource.AccessGroupID(), "");  // a resource names it "accessGroupId"
  EXPECT_EQ(resource.GetAttribute("none"), "");
  EXPECT_EQ(Resource{}.ServiceName(), "");

  // The two record types spell the access group differently: "access_group_id" here,
  // "accessGroupId" on a resource. The other spelling is placed first, so a lookup with the wrong
  // key would return "resource-style".
  Subject subject;
  subject.Attributes = {{"accessGroupId", "resource-style"}, {"access_group_id", "g"}, {"iam_id", "IBMid-1"}};
  EXPECT_EQ(subject.AccessGroupID(), "g");
  EXPECT_EQ(subject.IAMID(), "IBMid-1");
}

// Setting a name that is already present changes nothing. Five calls leave four attributes,
// because the second SetServiceName finds "serviceName" already there and keeps "first".
TEST(PolicyModelTest, SettersAppendOnceAndKeepTheFirstValue) {
  Resource resource;
  resource.SetServiceName("first");
  resource.SetServiceName("second");
  resource.SetAccountID("a");
  resource.SetResource("r");
  resource.SetAttribute("custom", "c");
  ASSERT_EQ(resource.Attributes.size(), 4u);
  EXPECT_EQ(resource.Attributes[0].Name, "serviceName");
  EXPECT_EQ(resource.Attributes[0].Value, "first");
  EXPECT_EQ(resource.Attributes[2].Name, "resource");
  EXPECT_EQ(resource.GetResource(), "r");

  // Each setter writes the attribute its getter reads.
  struct Case {
    // Member function pointers pair a setter with the getter that must read it back, so a new
    // attribute needs one more row and no new test code.
    void (Resource::*set)(std::string);
    std::string (Resource::*get)() const;
    const char* name;
  };
  const Case cases[] = {
      {&Resource::SetAccessGroupID, &Resource::AccessGroupID, "accessGroupId"},
      {&Resource::SetAccountID, &Resource::AccountID, "accountId"},
      {&Resource::SetOrganizationID, &Resource::OrganizationID, "organizationId"},
      {&Resource::SetRegion, &Resource::Region, "region"},
      {&Resource::SetResource, &Resource::GetResource, "resource"},
      {&Resource::SetResourceType, &Resource::ResourceType, "resourceType"},
      {&Resource::SetResourceGroupID, &Resource::ResourceGroupID, "resourceGroupId"},
      {&Resource::SetServiceName, &Resource::ServiceName, "serviceName"},
      {&Resource::SetServiceInstance, &Resource::ServiceInstance, "serviceInstance"},
      {&Resource::SetSpaceID, &Resource::SpaceID, "spaceId"},
      {&Resource::SetServiceType, &Resource::ServiceType, "serviceType"},
  };
  for (const auto& c : cases) {
    // A fresh record for each row keeps the count at one and stops an attribute from an earlier
    // row from satisfying the getter.
    Resource r;
    (r.*c.set)("v");
    // ASSERT rather than EXPECT, because the next line indexes element 0 and must not run on an
    // empty list.
    ASSERT_EQ(r.Attributes.size(), 1u) << c.name;
    EXPECT_EQ(r.Attributes[0].Name, c.name);
    EXPECT_EQ((r.*c.get)(), "v") << c.name;
  }

  struct SubjectCase {
    void (Subject::*set)(std::string);
    std::string (Subject::*get)() const;
    const char* name;
  };
  // Subject keys mix two styles: the access group and IAM id use underscores, while the account
  // and service keys match the resource spelling.
  const SubjectCase subjectCases[] = {
      {&Subject::SetAccessGroupID, &Subject::AccessGroupID, "access_group_id"},
      {&Subject::SetAccountID, &Subject::AccountID, "accountId"},
      {&Subject::SetIAMID, &Subject::IAMID, "iam_id"},
      {&Subject::SetServiceName, &Subject::ServiceName, "serviceName"},
      {&Subject::SetServiceInstance, &Subject::ServiceInstance, "serviceInstance"},
  };
  for (const auto& c : subjectCases) {
    Subject s;
    (s.*c.set)("v");
    ASSERT_EQ(s.Attributes.size(), 1u) << c.name;
    EXPECT_EQ(s.Attributes[0].Name, c.name);
    EXPECT_EQ((s.*c.get)(), "v") << c.name;
  }
}

// The comparisons are on the exact text, so they fix the order of the keys as well as which ones
// appear.
TEST(PolicyModelTest, JSONLeavesOutEmptyOptionalsAndNeverTheVersion) {
  Policy policy;
  policy.Type = "access";
  // The empty name and description vanish from the role object, while the empty subject and
  // resource lists are still written as []. Version is set below but has no key in the output.
  policy.Roles = {Role{"crn:v1:bluemix:public:iam::::role:Viewer", "", ""}};
  policy.Version = "etag-1";
  EXPECT_EQ(jsonrec::Marshal(policy),
            R"({"type":"access","subjects":[],"roles":[{"role_id":"crn:v1:bluemix:public:iam::::role:Viewer"}],)"
            R"("resources":[]})");

  // Type is left unset here and is still written as "type":"", so it does not follow the rule for
  // empty optional fields such as id and href.
  Policy full;
  full.ID = "p1";
  full.Subjects.emplace_back().SetIAMID("u");
  full.Roles = {Role{"r", "Viewer", "d"}};
  full.Href = "h";
  full.CreatedAt = "c";
  full.CreatedByID = "cb";
  full.LastModifiedAt = "m";
  full.LastModifiedByID = "mb";
  EXPECT_EQ(jsonrec::Marshal(full),
            R"({"id":"p1","type":"","subjects":[{"attributes":[{"name":"iam_id","value":"u"}]}],)"
            R"("roles":[{"role_id":"r","display_name":"Viewer","description":"d"}],"resources":[],)"
            R"("href":"h","created_at":"c","created_by_id":"cb","last_modified_at":"m","last_modified_by_id":"mb"})");

  // A "Version" key in the input does not fill the field, even though the names match. Duplicate
  // "region" attributes are accepted, and Region() gives "a", the first of them.
  Policy decoded;
  ASSERT_TRUE(jsonrec::Unmarshal(
      R"({"id":"p2","Version":"ignored","resources":[{"attributes":[{"name":"region","value":"a"},{"name":"region","value":"b"}]}]})",
      decoded));
  EXPECT_EQ(decoded.ID, "p2");
  EXPECT_EQ(decoded.Version, "");
  ASSERT_EQ(decoded.Resources.size(), 1u);
  EXPECT_EQ(decoded.Resources[0].Region(), "a");
}

TEST(PolicyModelTest, ConvertRoleModelsKeepsOrderAndUsesTheCRNText) {
  EXPECT_TRUE(ConvertRoleModels({}).empty());

  // RoleID must equal the text that was parsed, so parsing this CRN and writing it back has to
  // lose nothing.
  const std::string text = "crn:v1:bluemix:public:iam::::serviceRole:Writer";
  auto parsed = crn::Parse(text);
  ASSERT_TRUE(parsed);
  // The second role has a default CRN. It is converted rather than dropped, and its RoleID is
  // whatever String() yields for such a CRN.
  const std::vector<models::Role> platform = {{*parsed, "Writer", "Can write"}, {crn::CRN{}, "Empty", ""}};
  const auto roles = ConvertRoleModels(platform);
  ASSERT_EQ(roles.size(), 2u);
  EXPECT_EQ(roles[0].RoleID, text);
  EXPECT_EQ(roles[0].Name, "Writer");
  EXPECT_EQ(roles[0].Description, "Can write");
  EXPECT_EQ(roles[1].RoleID, crn::CRN{}.String());
  EXPECT_EQ(roles[1].Name, "Empty");
}

}  // namespace
}  // namespace iampapv1
