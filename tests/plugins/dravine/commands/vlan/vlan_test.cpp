// The option rules of `dv vlan create`, as one table.
#include "plugins/dravine/commands/vlan/vlan.hpp"

#include <gtest/gtest.h>

namespace dravine::vlan {
namespace {

TEST(VlanCreateOptions, RouterDatacenterAndTypeRules) {
  const std::string hint = "\nRun 'tc dv vlan options' to check available options.";
  const std::string routerAlone =
      "Incorrect Usage: [-r|--router] is not allowed with [-d|--datacenter] or [-t|--vlan-type].";
  const std::string badType = "Incorrect Usage: [-t|--vlan-type] is required, must be either public or private.";
  const std::string required = "Incorrect Usage: [-d|--datacenter] and [-t|--vlan-type] are required.";
  auto given = [](bool router, bool datacenter, bool vlanType, std::string type = "") {
    return CreateOptions{.router = router, .datacenter = datacenter, .vlanType = vlanType, .type = std::move(type)};
  };
  struct Case {
    CreateOptions options;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {given(true, false, false), ""},
      {given(true, true, false), routerAlone},
      {given(true, false, true, "public"), routerAlone},
      {given(true, true, true, "public"), routerAlone},
      {given(false, true, true, "public"), ""},
      {given(false, true, true, "private"), ""},
      {given(false, true, true, "Public"), badType},
      {given(false, true, true, ""), badType},
      {given(false, true, true, "private "), badType},
      {given(false, false, true, "public"), required},
      {given(false, true, false), required},
      {given(false, false, false), required},
  };
  for (const auto& c : cases) {
    const auto refusal = CreateOptionsRefusal(c.options, "tc");
    if (c.refusal.empty()) {
      EXPECT_FALSE(refusal.has_value()) << *refusal;
    } else {
      ASSERT_TRUE(refusal.has_value()) << c.refusal;
      EXPECT_EQ(*refusal, c.refusal + hint);
    }
  }
}

}  // namespace
}  // namespace dravine::vlan
