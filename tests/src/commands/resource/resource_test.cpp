// Tests of the shared resource-command helpers: role names, the --parameters reader with "~" expansion,
// the service-endpoint parameter and the resource-group phrase.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "commands/resource/resource.hpp"
#include "commands/util/home.hpp"
#include "src/commands/session_simple/session_fixture.hpp"
#include "support/scoped_env.hpp"

namespace commands::resource {
namespace {

using session_test::FlagContext;

TEST(Role, NamesTheFourCodesAndRefusesOthers) {
  EXPECT_EQ(Role{1}.Name().value(), "Viewer");
  EXPECT_EQ(Role{3}.Name().value(), "Editor");
  EXPECT_EQ(Role{4}.Name().value(), "Administrator");
  for (int code : {0, 5, -2}) {
    auto name = Role{code}.Name();
    ASSERT_FALSE(name);
    EXPECT_EQ(name.error().Text(), "unrecognized role: " + std::to_string(code));
  }
}

TEST(HomeDir, TriesHomeThenDriveAndPathThenProfile) {
  using Env = std::map<std::string, std::string, std::less<>>;
  auto find = [](Env env) {
    return util::FindHomeDir([&](std::string_view name) {
      auto it = env.find(name);
      return it == env.end() ? std::string() : it->second;
    });
  };
  EXPECT_EQ(find({{"HOME", "/h"}, {"HOMEDRIVE", "C:"}, {"HOMEPATH", "\\u"}, {"USERPROFILE", "/p"}}).value(), "/h");
  EXPECT_EQ(find({{"HOMEDRIVE", "C:"}, {"HOMEPATH", "\\u"}, {"USERPROFILE", "/p"}}).value(), "C:\\u");
  EXPECT_EQ(find({{"HOMEDRIVE", "C:"}, {"USERPROFILE", "/p"}}).value(), "/p");
  auto none = find({{"HOMEPATH", "\\u"}});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().Text(), "HOMEDRIVE, HOMEPATH, and USERPROFILE are blank");

  auto home = [] { return errs::Result<std::string>("/home/u"); };
  EXPECT_EQ(util::ExpandHome("~", home).value(), "/home/u");
  EXPECT_EQ(util::ExpandHome("~/p.json", home).value(), "/home/u/p.json");
  EXPECT_EQ(util::ExpandHome("~\\p.json", home).value(), "/home/u/p.json");
  EXPECT_EQ(util::ExpandHome("~/a/../p.json", home).value(), "/home/u/p.json");
  EXPECT_EQ(util::ExpandHome("~//a/./p.json", [] { return errs::Result<std::string>("/home/u/"); }).value(), "/home/u/a/p.json");
  EXPECT_EQ(util::ExpandHome("a/~/p.json", home).value(), "a/~/p.json");
  EXPECT_EQ(util::ExpandHome("~other/p.json", home).error().Text(), "cannot expand user-specific home dir");
}

class ParametersTest : public ::testing::Test {
 protected:
  ParametersTest() : dir_(std::filesystem::temp_directory_path() / ("params-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~ParametersTest() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& body) {
    std::ofstream(dir_ / name) << body;
    return (dir_ / name).string();
  }
  std::filesystem::path dir_;
};

TEST_F(ParametersTest, InlineTextMustBeAJSONObject) {
  auto one = ParseParametersFlag(R"({"plan":"lite","n":443,"big":1e6,"on":true,"list":[1,"a"]})");
  ASSERT_TRUE(one) << one.error().Text();
  EXPECT_EQ(one->size(), 5u);
  EXPECT_EQ(one->at("plan").AsString(), "lite");
  EXPECT_EQ(one->at("n").kind(), text::Value::Kind::Float);
  EXPECT_EQ(one->at("list").String(), "[1 a]");
  EXPECT_TRUE(ParseParametersFlag("null").value().empty());
  for (const char* bad : {"[1]", "x", "", "\"text\"", "5", "true", "{"}) {
    auto parsed = ParseParametersFlag(bad);
    ASSERT_FALSE(parsed) << bad;
    EXPECT_EQ(parsed.error().Text(), "Parameters value is not a valid JSON string.") << bad;
  }
}

TEST_F(ParametersTest, FilesAfterAnAtSignWithTheHomeFolderExpanded) {
  test_support::ScopedEnv home("HOME", dir_.string());
  write("p.json", R"({"a":{"b":null}})");
  const std::string list = write("list.json", "[1]");

  auto fromHome = ParseParametersFlag("@~/p.json");
  ASSERT_TRUE(fromHome) << fromHome.error().Text();
  EXPECT_EQ(fromHome->at("a").String(), "map[b:<nil>]");
  EXPECT_TRUE(ParseParametersFlag("@" + write("null.json", "null")).value().empty());
  // A file is read as the text it holds, also behind a byte-order mark (file_helpers::ReadUserText).
  for (const std::string& marked : {std::string("\xEF\xBB\xBF{\"a\":1}\r\n"), std::string("\xFE\xFF\0{\0\"\0a\0\"\0:\0001\0}", 16)}) {
    auto parsed = ParseParametersFlag("@" + write("marked.json", marked));
    ASSERT_TRUE(parsed) << parsed.error().Text();
    EXPECT_EQ(parsed->at("a").String(), "1");
  }

  EXPECT_EQ(ParseParametersFlag("@").error().Text().rfind("Could not read file '': ", 0), 0u);
  auto other = ParseParametersFlag("@~other/p.json");
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error().Text(), "Could not read file '~other/p.json': cannot expand user-specific home dir");
  auto missing = ParseParametersFlag("@" + (dir_ / "none.json").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text().rfind("Could not read file '" + (dir_ / "none.json").string() + "': ", 0), 0u);
  auto notObject = ParseParametersFlag("@" + list);
  ASSERT_FALSE(notObject);
  EXPECT_EQ(notObject.error().Text().rfind("File '" + list + "' is not a valid JSON file.\nError: ", 0), 0u);
}

TEST(ServiceEndpoints, TheTwelveBooleanFormsAndRefusedValues) {
  for (const char* on : {"1", "t", "T", "TRUE", "true", "True"}) {
    FlagContext context;
    context.flags = {{"enable-internal-service-endpoint", on}};
    text::Map parameters;
    ASSERT_TRUE(ParseAndInitializeServiceEndpoints(context, parameters)) << on;
    EXPECT_EQ(parameters.at("service-endpoints").AsString(), "internal") << on;
    text::Map update;
    ASSERT_TRUE(ParseAndUpdateServiceEndpoints(context, update, nullptr)) << on;
    EXPECT_EQ(update.at("service-endpoints").AsString(), "internal") << on;
  }
  for (const char* off : {"0", "f", "F", "FALSE", "false", "False"}) {
    FlagContext context;
    context.flags = {{"enable-external-service-endpoint", off}};
    text::Map parameters{{"service-endpoints", "external"}};
    ASSERT_TRUE(ParseAndInitializeServiceEndpoints(context, parameters)) << off;
    EXPECT_EQ(parameters.at("service-endpoints").AsString(), "external") << "an off flag leaves the map";
    const text::Value current("external");
    ASSERT_TRUE(ParseAndUpdateServiceEndpoints(context, parameters, &current)) << off;
    EXPECT_FALSE(parameters.contains("service-endpoints")) << off;
  }
  for (const char* bad : {"yes", "", "on"}) {
    FlagContext context;
    context.flags = {{"enable-internal-service-endpoint", "true"}, {"enable-external-service-endpoint", bad}};
    text::Map parameters;
    auto set = ParseAndInitializeServiceEndpoints(context, parameters);
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error().Text(), std::string("strconv.ParseBool: parsing \"") + bad + "\": invalid syntax");
  }
}

TEST(ServiceEndpoints, CreateAndUpdateCombineFlagsWithTheCurrentValue) {
  FlagContext both;
  both.flags = {{"enable-internal-service-endpoint", "true"}, {"enable-external-service-endpoint", "TRUE"}};
  text::Map created{{"service-endpoints", "x"}};
  ASSERT_TRUE(ParseAndInitializeServiceEndpoints(both, created));
  EXPECT_EQ(created.at("service-endpoints").AsString(), "external-and-internal");
  FlagContext none;
  text::Map untouched{{"service-endpoints", "kept"}};
  ASSERT_TRUE(ParseAndInitializeServiceEndpoints(none, untouched));
  EXPECT_EQ(untouched.at("service-endpoints").AsString(), "kept");

  FlagContext external;
  external.flags = {{"enable-external-service-endpoint", "1"}};
  text::Map update;
  const text::Value internal("internal");
  ASSERT_TRUE(ParseAndUpdateServiceEndpoints(external, update, &internal));
  EXPECT_EQ(update.at("service-endpoints").AsString(), "external-and-internal");
  text::Map keep;
  ASSERT_TRUE(ParseAndUpdateServiceEndpoints(none, keep, &internal));
  EXPECT_EQ(keep.at("service-endpoints").AsString(), "internal");

  const text::Value number(5.0);
  const text::Value capital("Internal");
  for (const text::Value* current : {&number, &capital}) {
    text::Map parameters;
    auto refused = ParseAndUpdateServiceEndpoints(none, parameters, current);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Text(), "Unrecognized value of 'service-endpoints': " + current->String());
  }

  EXPECT_TRUE(IsInternalServiceEndpointEnabled({{"service-endpoints", "external-and-internal"}}));
  EXPECT_FALSE(IsExternalServiceEndpointEnabled({{"service-endpoints", "internal"}}));
  EXPECT_FALSE(IsExternalServiceEndpointEnabled({{"service-endpoints", 5.0}}));
  EXPECT_FALSE(IsInternalServiceEndpointEnabled({}));
}

class DescriptionTest : public ::testing::Test, protected session_test::SessionTest {};

TEST_F(DescriptionTest, GroupFlagThenTargetedGroupThenAll) {
  FlagContext plain;
  EXPECT_EQ(GetResourceGroupDescription(plain, *config), "all resource groups");
  FlagContext empty;
  empty.flags = {{"g", ""}};
  EXPECT_EQ(GetResourceGroupDescription(empty, *config), "resource group ");
  sdk::models::ResourceGroup dev;
  dev.GUID = "g1";
  dev.Name = "dev";
  config->SetResourceGroup(dev);
  EXPECT_EQ(GetResourceGroupDescription(plain, *config), "resource group dev");
  FlagContext named;
  named.flags = {{"g", "prod"}};
  EXPECT_EQ(GetResourceGroupDescription(named, *config), "resource group prod");
}

}  // namespace
}  // namespace commands::resource
