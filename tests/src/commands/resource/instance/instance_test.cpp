// Tests of the service-instance helpers: the location of an instance and the deployment filter.
#include <gtest/gtest.h>

#include "commands/resource/instance/instance.hpp"

namespace commands::resource::instance {
namespace {

TEST(Location, CloudNameJoinsTheRegionOutsideThePublicClouds) {
  struct Case {
    const char* cloud;
    const char* region;
    const char* location;
  } cases[] = {{"veltric", "us-south", "us-south"},
               {"staging", "eu-gb", "eu-gb"},
               {"acme", "us-east", "acme-us-east"},
               {"Veltric", "us-south", "Veltric-us-south"}};
  for (const auto& c : cases) {
    Instance instance;
    instance.Crn.CName = c.cloud;
    instance.Crn.Region = c.region;
    EXPECT_EQ(getLocation(instance), c.location) << c.cloud;
  }
  Instance here, there;
  here.Crn.CName = "veltric";
  here.Crn.Region = "us-south";
  there.Crn.CName = "veltric";
  there.Crn.Region = "eu-de";
  auto kept = filterInstancesByLocation({here, there}, "us-south");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].Crn.Region, "us-south");
  EXPECT_TRUE(filterInstancesByLocation({here}, "veltric-us-south").empty());
}

TEST(Deployments, OnlyRCCompatibleOnesCountAndLocationsMatchExactly) {
  auto deployment = [](std::string name, std::string location, bool compatible) {
    models::resource::ServiceDeployment d;
    d.Name = std::move(name);
    d.CatalogCRN = "crn:" + d.Name;
    d.Metadata.RCCompatible = compatible;
    d.Metadata.Deployment.Location = std::move(location);
    return d;
  };
  const std::vector<models::resource::ServiceDeployment> all = {
      deployment("a", "us-south", true), deployment("b", "eu-gb", true), deployment("c", "us-south", false),
      deployment("d", "us-south", true), deployment("e", "jp-tok", false)};
  auto filtered = ServiceInstanceCreate::filterDeployments(all, "us-south");
  ASSERT_EQ(filtered.deployments.size(), 2u);
  EXPECT_EQ(filtered.deployments[0].Name, "a");
  EXPECT_EQ(filtered.deployments[1].Name, "d");
  EXPECT_EQ(filtered.locations, (std::set<std::string>{"eu-gb", "us-south"}));
  EXPECT_TRUE(ServiceInstanceCreate::filterDeployments(all, "US-SOUTH").deployments.empty());
  EXPECT_TRUE(ServiceInstanceCreate::filterDeployments({deployment("x", "y", false)}, "y").locations.empty());
  EXPECT_EQ(splitTags("a,,b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(splitTags("a, b"), (std::vector<std::string>{"a", " b"}));
}

}  // namespace
}  // namespace commands::resource::instance
