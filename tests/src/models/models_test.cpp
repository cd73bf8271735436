// Tests of the shared models: JSON forms of each family and the operations on the records.
#include <gtest/gtest.h>

#include "models/account.hpp"
#include "models/certificate.hpp"
#include "models/cf.hpp"
#include "models/iam.hpp"
#include "models/info.hpp"
#include "models/json.hpp"
#include "models/resource_group.hpp"
#include "src/models/fixture.hpp"

namespace {

using models_test::ExpectRoundTrip;

TEST(ModelsJSON, Accounts) {
  auto account = ExpectRoundTrip<models::Account>("accounts", "Account");
  EXPECT_EQ(account.OwnerUserId, "owner@acme.example");
  ASSERT_EQ(account.LinkedAccounts.size(), 2u);
  EXPECT_EQ(account.LinkedAccounts[0].Guid, "orv-77");
  auto v2 = ExpectRoundTrip<models::V2Account>("accounts", "V2Account");
  EXPECT_EQ(v2.Organizations.at(0).Region, "eu-de");
  auto user = ExpectRoundTrip<models::AccountUser>("accounts", "AccountUser");
  EXPECT_EQ(user.TalvaneUniqueId, "TU-123");
  EXPECT_EQ(user.UaaGuid, "uaa-guid");
}

TEST(ModelsJSON, IdentityRecords) {
  auto key = ExpectRoundTrip<models::APIKey>("iam", "APIKey");
  EXPECT_EQ(key.Description, "") << "left out when empty";
  EXPECT_TRUE(key.Locked);
  EXPECT_EQ(key.APIKeySecret, "s3");
  ExpectRoundTrip<models::APIKeyFile>("iam", "APIKeyFile");  // every key, also empty and false ones
  auto sid = ExpectRoundTrip<models::ServiceID>("iam", "ServiceID");
  EXPECT_EQ(sid.IAMID, "iam-ServiceId-1");
  auto role = ExpectRoundTrip<models::Role>("iam", "Role");
  EXPECT_EQ(role.ID.ResourceType, "serviceRole");
  EXPECT_EQ(role.ID.Resource, "Writer");
  ExpectRoundTrip<models::LoginPrompt>("iam", "LoginPrompt");

  EXPECT_EQ(jsonrec::Marshal(models::APIKey{}), "{}");
  EXPECT_EQ(jsonrec::Marshal(models::APIKeyFile{}),
            R"({"name":"","description":"","apikey":"","createdAt":"","locked":false,"uuid":""})");
}

TEST(ModelsJSON, ResourceGroupsAndQuotas) {
  auto group = ExpectRoundTrip<models::ResourceGroup>("resource_groups", "ResourceGroup");
  EXPECT_EQ(group.Linkages.at(1).ResourceOrigin, "CF_SPACE");
  ExpectRoundTrip<models::ResourceGroup>("resource_groups", "ResourceGroup/empty");
  auto quota = ExpectRoundTrip<models::QuotaDefinition>("resource_groups", "QuotaDefinition");
  EXPECT_EQ(quota.VSICountLimit, 1);
  EXPECT_EQ(quota.ServiceQuotas.at(0).Limit, 2);
}

TEST(ModelsJSON, CloudFoundryRecords) {
  auto org = ExpectRoundTrip<models::Organization>("cf", "Organization");
  EXPECT_EQ(org.OrganizationFields.Guid, "org-1") << "embedded fields at the organisation's level";
  EXPECT_EQ(org.RegionOrgName(), "us-south:acme-org");
  EXPECT_EQ(org.Spaces.at(1).IsolationSegmentGUID, "seg-1");
  ExpectRoundTrip<models::Organization>("cf", "Organization/region omitted");
  auto space = ExpectRoundTrip<models::Space>("cf", "Space");
  EXPECT_EQ(space.SpaceFields.OrgGUID, "org-1");
  EXPECT_EQ(space.SpaceQuota.AppInstanceLimit, 4);
  EXPECT_EQ(space.SecurityGroups.at(0).SecurityGroupRules.at(0).Ports, "443");
  ExpectRoundTrip<models::ApplicationSummary>("cf", "ApplicationSummary");
  auto summary = ExpectRoundTrip<models::ServiceInstanceSummary>("cf", "ServiceInstanceSummary");
  EXPECT_EQ(summary.ServicePlan.ServiceOffering.Label, "cloudant");
  ExpectRoundTrip<models::UserFields>("cf", "UserFields");
}

TEST(ModelsJSON, ReadsKeysWithoutRegardToCase) {
  models::Organization org;
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"GUID":"g","Name":"n","quota":{"guid":"q"},"BILLING_ENABLED":true})", org));
  EXPECT_EQ(org.OrganizationFields.Guid, "g");
  EXPECT_EQ(org.OrganizationFields.Name, "n");
  EXPECT_TRUE(org.OrganizationFields.BillingEnabled);
  EXPECT_EQ(org.Quota.Guid, "q");
}

TEST(ModelsJSON, Certificates) {
  auto cert = ExpectRoundTrip<models::DomainCertificate>("certificates", "DomainCertificate");
  EXPECT_EQ(cert.Cert.Subject.String(), "CN=www.acme.example");
  EXPECT_EQ(cert.Intermediates.at(0).Issuer.String(), "CN=Root");
  ExpectRoundTrip<models::CertificateParams>("certificates", "CertificateParams");
  ExpectRoundTrip<models::CertificateParams>("certificates", "CertificateParams/all");
}

TEST(ModelsJSON, InformationDocuments) {
  auto info = ExpectRoundTrip<models::CCInfo>("info", "CCInfo");
  EXPECT_EQ(info.UAAEndpoint, "https://uaa.cf.example");
  EXPECT_EQ(info.Version, 2);
  ExpectRoundTrip<models::ZIDOInfo>("info", "ZIDOInfo");
  ExpectRoundTrip<models::CLIInfo>("info", "CLIInfo");
  auto tpl = ExpectRoundTrip<models::Template>("info", "Template");
  EXPECT_EQ(tpl.DefaultMemoryInMB, 256);
  EXPECT_EQ(tpl.Metadata.BssRuntimeName, "nodejs");
}

TEST(RDNSequence, ReadsObjectsAndStrings) {
  struct Case {
    const char* json;
    const char* want;
  };
  const Case cases[] = {
      {R"({"CN":"leaf"})", "CN=leaf"},
      {R"({"CN":"leaf","O":"","C":"US"})", "CN=leaf, C=US"},
      {R"({"CN":"","O":""})", ""},
      {R"({"CN":null})", ""},
      {"{}", ""},
      {"null", ""},
      {R"("CN=plain, O=text")", "CN=plain, O=text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    models::CertificateFields cert;
    cert.Subject.Value = "before";
    auto r = jsonrec::Unmarshal(std::string(R"({"Subject":)") + c.json + "}", cert);
    ASSERT_TRUE(r.has_value()) << r.error().Text();
    EXPECT_EQ(cert.Subject.String(), c.want);
  }
}

TEST(RDNSequence, OtherValuesFailAndLeaveTheText) {
  for (const char* json : {"12", "[]", "true", R"({"CN":1})"}) {
    SCOPED_TRACE(json);
    models::CertificateFields cert;
    cert.Subject.Value = "before";
    auto r = jsonrec::Unmarshal(std::string(R"({"Subject":)") + json + "}", cert);
    ASSERT_FALSE(r.has_value());
    EXPECT_NE(r.error().Text().find("into field CertificateFields.Subject of type string"),
              std::string::npos)
        << r.error().Text();
    EXPECT_EQ(cert.Subject.String(), "before");
  }
}

TEST(OrganizationID, ParsesRegionAndGuid) {
  struct Case {
    const char* text;
    models::OrganizationID want;
  };
  const Case cases[] = {
      {"us-south:1234", {"us-south", "1234"}},
      {":1234", {"", "1234"}},
      {"a:b:c", {}},
      {"nocolon", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(models::ParseOrganizationID(c.text), c.want) << c.text;
  }
  EXPECT_EQ((models::OrganizationID{"us-south", "1234"}.String()), "us-south:1234");
}

TEST(ResourceGroup, LinkedOrganisations) {
  models::ResourceGroup group;
  group.Linkages = {{"eu-de:g1", "CF_ORG"}, {"eu-de:s1", "CF_SPACE"}, {"nocolon", "CF_ORG"},
                    {"us-south:g2", "cf_org"}, {"us-east:g3", "CF_ORG"}};
  auto ids = group.LinkedOrgIDs();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], (models::OrganizationID{"eu-de", "g1"}));
  EXPECT_EQ(ids[1], (models::OrganizationID{"us-east", "g3"}));
  EXPECT_EQ(group.LinkedOrgID("us-east"), (models::OrganizationID{"us-east", "g3"}));
  EXPECT_EQ(group.LinkedOrgID("us-south"), models::OrganizationID{});
  EXPECT_TRUE(models::ResourceGroup{}.LinkedOrgIDs().empty());
}

TEST(Account, LinkedAccountByOrigin) {
  models::Account account;
  account.LinkedAccounts = {{"b1", "BSS"}, {"o1", "Orvid"}, {"o2", "Orvid"}};
  EXPECT_EQ(account.LinkedAccount("Orvid").Guid, "o1");
  EXPECT_EQ(account.LinkedAccount("orvid").Guid, "");
}

TEST(Roles, ParseExactlyOrFailWithTheList) {
  EXPECT_EQ(models::ParseOrgRole("BillingManager").value(), "BillingManager");
  EXPECT_EQ(models::ParseSpaceRole("SpaceAuditor").value(), "SpaceAuditor");

  auto org = models::ParseOrgRole("orgmanager");
  ASSERT_FALSE(org.has_value());
  EXPECT_EQ(org.error().Text(),
            "Unrecognized role 'orgmanager', only 'OrgManager, BillingManager, OrgAuditor, OrgUser' is supported.");
  auto space = models::ParseSpaceRole("OrgUser");
  ASSERT_FALSE(space.has_value());
  EXPECT_EQ(space.error().Text(),
            "Unrecognized role 'OrgUser', only 'SpaceManager, SpaceDeveloper, SpaceAuditor' is supported.");
}

}  // namespace
