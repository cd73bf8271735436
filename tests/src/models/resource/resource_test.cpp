// Tests of the resource-controller and catalog records: JSON forms, kind metadata and alias scope.
#include <gtest/gtest.h>

#include <variant>

#include "models/resource/json.hpp"
#include "src/models/fixture.hpp"

namespace {

using models_test::ExpectRoundTrip;
namespace resource = models::resource;

TEST(ResourceJSON, ServiceInstances) {
  auto inst = ExpectRoundTrip<resource::ServiceInstance>("resource_controller", "ServiceInstance");
  ASSERT_TRUE(inst.MetadataType.has_value());
  EXPECT_EQ(inst.MetadataType->GUID, "inst-guid");
  ASSERT_TRUE(inst.MetadataType->CreatedAt.has_value());
  EXPECT_EQ(inst.MetadataType->CreatedAt->Unix, 1577934245);
  EXPECT_EQ(inst.MetadataType->CreatedAt->Nanos, 123000000);
  EXPECT_FALSE(inst.MetadataType->DeletedAt.has_value());
  EXPECT_EQ(inst.Crn.ServiceName, "cloudant");
  EXPECT_EQ(inst.TargetCrn.Resource, "dep-1");
  EXPECT_EQ(inst.Parameters.at("size").AsFloat(), 3.0);
  ASSERT_TRUE(inst.LastOperation.has_value());
  EXPECT_FALSE(inst.LastOperation->Description.has_value());
  EXPECT_EQ(inst.DashboardUrl.value_or(""), "https://dash.example/inst-guid");

  // No metadata keys: no metadata, and none of its keys written; null last operation stays null.
  auto bare = ExpectRoundTrip<resource::ServiceInstance>("resource_controller", "ServiceInstance/bare");
  EXPECT_FALSE(bare.MetadataType.has_value());
  EXPECT_FALSE(bare.LastOperation.has_value());
  EXPECT_FALSE(bare.DashboardUrl.has_value());

  // One metadata key is enough to make the metadata present, the others then written as null or "".
  resource::ServiceInstance one;
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"GUID":"g"})", one));
  ASSERT_TRUE(one.MetadataType.has_value());
  EXPECT_EQ(one.MetadataType->GUID, "g");
  const std::string head = R"({"guid":"g","id":"","url":"","created_at":null,"updated_at":null,"deleted_at":null,)";
  EXPECT_EQ(jsonrec::Marshal(one).substr(0, head.size()), head);
}

TEST(ResourceJSON, AliasesBindingsAndKeys) {
  auto alias = ExpectRoundTrip<resource::ServiceAlias>("resource_controller", "ServiceAlias");
  EXPECT_EQ(alias.ScopeSpaceID(), "s-123");
  auto binding = ExpectRoundTrip<resource::ServiceBinding>("resource_controller", "ServiceBinding");
  EXPECT_EQ(binding.Role.Resource, "Writer");
  EXPECT_EQ(binding.Credentials.at("apikey").AsString(), "secret");
  EXPECT_EQ(binding.TargetName, "web");
  EXPECT_EQ(binding.MetadataType->CreatedAt->Offset, -(7 * 3600 + 30 * 60));
  auto key = ExpectRoundTrip<resource::ServiceKey>("resource_controller", "ServiceKey");
  EXPECT_TRUE(key.IAMCompatible);
  EXPECT_TRUE(key.Parameters.empty());
}

TEST(ResourceJSON, CatalogRecords) {
  auto service = ExpectRoundTrip<resource::Service>("catalog", "Service");
  ASSERT_EQ(service.Children.size(), 1u);
  EXPECT_EQ(service.Children[0].Metadata.Bytes, "null");
  ExpectRoundTrip<resource::ServicePlan>("catalog", "ServicePlan");
  auto dep = ExpectRoundTrip<resource::ServiceDeployment>("catalog", "ServiceDeployment");
  EXPECT_EQ(dep.Metadata.Deployment.TargetCrn.Resource, "us-south");
  EXPECT_EQ(dep.Metadata.Service.TestCheckInterval, 30);
  ExpectRoundTrip<resource::ServiceDeploymentAlias>("catalog", "ServiceDeploymentAlias");
  auto tpl = ExpectRoundTrip<resource::Template>("catalog", "Template");
  EXPECT_EQ(tpl.OverviewUI.at("de").DisplayName, "Node");
  EXPECT_EQ(tpl.Metadata.RuntimeTemplate.TemplateServices.at(0), "cloudant");
  ExpectRoundTrip<resource::Region>("catalog", "Region");
}

TEST(ServiceGetMetadata, ChoosesTheRecordByKind) {
  enum Want { kNone, kService, kRuntime, kTemplate, kPlatform };
  struct Case {
    const char* kind;
    const char* metadata;  // nullptr: empty
    Want want;
  };
  const Case cases[] = {
      {"service", R"({"service":{"bindable":true}})", kService},
      {"iaas", R"({"service":{"bindable":false}})", kService},
      {"Service", R"({"service":{"bindable":true}})", kNone},
      {"runtime", R"({"anything":[1,2]})", kRuntime},
      {"template", "{}", kTemplate},
      {"platform_service", R"({"x":1})", kPlatform},
      {"plan", R"({"service":{}})", kNone},
      {"service", nullptr, kNone},
      {"runtime", nullptr, kNone},
      {"service", "[1]", kNone},
      {"runtime", R"("text")", kNone},
      {"service", R"({"service":{"bindable":"yes"}})", kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + (c.metadata ? c.metadata : "(empty)"));
    resource::Service s;
    std::string json = std::string(R"({"kind":")") + c.kind + "\"";
    if (c.metadata) json += std::string(R"(,"metadata":)") + c.metadata;
    ASSERT_TRUE(jsonrec::Unmarshal(json + "}", s));
    auto md = s.GetMetadata();
    EXPECT_EQ(static_cast<Want>(md.index()), c.want);
  }

  resource::Service bindable;
  ASSERT_TRUE(jsonrec::Unmarshal(R"({"kind":"service","metadata":{"service":{"bindable":true},"ui":{"hidden":true}}})",
                                 bindable));
  auto md = bindable.GetMetadata();
  ASSERT_TRUE(std::holds_alternative<resource::ServiceResourceMetadata>(md));
  const auto& srm = std::get<resource::ServiceResourceMetadata>(md);
  EXPECT_TRUE(srm.Service.Bindable);
  EXPECT_EQ(srm.UI.Bytes, R"({"hidden":true})");
}

TEST(ServiceAliasScope, SpaceGuidOfACloudFoundrySpaceTarget) {
  struct Case {
    const char* target;
    const char* want;
  };
  const Case cases[] = {
      {"crn:v1:veltric:public:cf:us-south:o/org-1::cf-space:s-123", "s-123"},
      {"crn:v1:veltric:public:cf:us-south:a/acc::cf-org:org-1", ""},
      {"crn:v1:veltric:public:cf:us-south:a/acc::CF-SPACE:s-1", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    resource::ServiceAlias alias;
    alias.TargetCRN = *crn::Parse(c.target);
    EXPECT_EQ(alias.ScopeSpaceID(), c.want) << c.target;
  }
}

}  // namespace
