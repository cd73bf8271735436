// Tests of the plug-in metadata records: names and aliases, versions, and the exact JSON form.
#include <gtest/gtest.h>

#include "plugin/plugin.hpp"
#include "plugin/plugin_context.hpp"

namespace plugin {
namespace {

TEST(PluginMetadata, NameAndAliasesPreferTheAliasListOverTheOldAlias) {
  EXPECT_EQ((Command{.Name = "c", .Alias = "x"}.NameAndAliases()), (std::vector<std::string>{"c", "x"}));
  EXPECT_EQ((Command{.Name = "c", .Alias = "x", .Aliases = {"y"}}.NameAndAliases()),
            (std::vector<std::string>{"c", "y"}));
  EXPECT_EQ((Command{.Name = "c"}.NameAndAliases()), (std::vector<std::string>{"c"}));
  EXPECT_EQ((Namespace{.Name = "n", .Aliases = {"a", "b"}}.NameAndAliases()),
            (std::vector<std::string>{"n", "a", "b"}));
  EXPECT_EQ((PluginMetadata{.Name = "p", .Aliases = {"q"}}.NameAndAliases()), (std::vector<std::string>{"p", "q"}));
  EXPECT_EQ((VersionType{1, 10, 0}.String()), "1.10.0");
  EXPECT_EQ(VersionType{}.String(), "0.0.0");
  EXPECT_EQ(SDKVersion(), (VersionType{0, 2, 0}));
}

TEST(PluginMetadata, JSONIsCompactInFieldOrderWithNullForUnsetLists) {
  PluginMetadata m{
      .Name = "demo<&>",
      .Aliases = {"d"},
      .Version = {1, 10, 0},
      .MinCliVersion = {0, 13, 1},
      .Namespaces = {{.Name = "demo", .Description = "Demo"}},
      .Commands = {{.Namespace = "demo",
                    .Name = "run",
                    .Alias = "r",
                    .Description = "Run",
                    .Usage = "demo run",
                    .Flags = {{.Name = "force", .Description = "Force"}},
                    .Hidden = true}},
      .SDKVersion = SDKVersion(),
  };
  const std::string want =
      R"({"Name":"demo\u003c\u0026\u003e","Aliases":["d"],"Version":{"Major":1,"Minor":10,"Build":0},)"
      R"("MinCliVersion":{"Major":0,"Minor":13,"Build":1},)"
      R"("Namespaces":[{"ParentName":"","Name":"demo","Aliases":null,"Description":"Demo"}],)"
      R"("Commands":[{"Namespace":"demo","Name":"run","Alias":"r","Aliases":null,"Description":"Run",)"
      R"("Usage":"demo run","Flags":[{"Name":"force","Description":"Force","HasValue":false,"Hidden":false}],)"
      R"("Hidden":true}],"SDKVersion":{"Major":0,"Minor":2,"Build":0}})";
  EXPECT_EQ(MarshalMetadata(m), want);

  auto decoded = UnmarshalMetadata(want);
  ASSERT_TRUE(decoded) << decoded.error().Text();
  EXPECT_EQ(*decoded, m);
}

TEST(PluginMetadata, DecodingKeepsNullAndEmptyListsApartAndIgnoresKeyCase) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {R"({"Name":"a","Aliases":[],"Commands":null})",
       R"({"Name":"a","Aliases":[],"Version":{"Major":0,"Minor":0,"Build":0},)"
       R"("MinCliVersion":{"Major":0,"Minor":0,"Build":0},"Namespaces":null,"Commands":null,)"
       R"("SDKVersion":{"Major":0,"Minor":0,"Build":0}})"},
      {R"({"name":"b","aliases":["x"],"version":{"major":2},"unknown":1,"commands":[{"name":"c","flags":[]}]})",
       R"({"Name":"b","Aliases":["x"],"Version":{"Major":2,"Minor":0,"Build":0},)"
       R"("MinCliVersion":{"Major":0,"Minor":0,"Build":0},"Namespaces":null,)"
       R"("Commands":[{"Namespace":"","Name":"c","Alias":"","Aliases":null,"Description":"","Usage":"",)"
       R"("Flags":[],"Hidden":false}],"SDKVersion":{"Major":0,"Minor":0,"Build":0}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto decoded = UnmarshalMetadata(c.in);
    ASSERT_TRUE(decoded) << decoded.error().Text();
    EXPECT_EQ(MarshalMetadata(*decoded), c.out);
  }
  EXPECT_FALSE(UnmarshalMetadata("{"));
  EXPECT_FALSE(UnmarshalMetadata(R"({"Aliases":"x"})"));
}

TEST(PluginContext, CompareVersionReadsPartsAsIntegers) {
  struct Case {
    std::string left, right;
    int want;
  };
  const Case cases[] = {
      {"0.1.1", "0.1.1.0", 0}, {"0.2", "0.1.9", 1},  {"", "0", 0},         {"0.1.0", "0.1.1", -1},
      {"x.y.z", "0.1.1", -1},  {"+1", "1", 0},       {"-1", "0", -1},      {"99999999999999999999", "1", 1},
      {"1.2.3", "1.10", -1},   {"0.2.0", "0.1.1", 1}, {"1..1", "1.0.1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left + " vs " + c.right);
    EXPECT_EQ(compareVersion(c.left, c.right), c.want);
    EXPECT_EQ(compareVersion(c.right, c.left), -c.want);
  }
}

}  // namespace
}  // namespace plugin
