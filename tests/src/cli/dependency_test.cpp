// Start-up clean-up: installed plug-ins that clash with built-ins, and the official plug-in repository.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cli/dependency.hpp"
#include "pluginupdate/pluginupdate.hpp"
#include "support/scoped_config_home.hpp"

namespace cli {
namespace {

// Carries a name and no aliases or commands, so a clash with this built-in can come from that name
// alone.
class namedPlugin : public plugin::Plugin {
 public:
  explicit namedPlugin(std::string name) { metadata_.Name = std::move(name); }
  plugin::PluginMetadata GetMetadata() override { return metadata_; }
  void Run(std::shared_ptr<plugin::PluginContext>, const std::vector<std::string>&) override {}

 private:
  plugin::PluginMetadata metadata_;
};

// Throwing turns a configuration error into a test failure instead of letting the test go on with
// a store it could not load.
void fail(const errs::Error& e) { throw std::runtime_error(e.Text()); }

// Reads the whole file as it stands on disk. A path that cannot be opened yields an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DependencyTest, InstalledPluginsClashingWithBuiltinsAreRemovedAndMovedAside) {
  test_support::ScopedConfigHome home;
  std::filesystem::create_directories(home.Sub("plugins/old-dv"));
  std::filesystem::create_directories(home.Sub("plugins/mine"));
  // The name "old-dv" does not match the built-in "dravine"; its aliases do, but in other letter
  // cases, so the clash is found when case is ignored. "mine" shares nothing and has to survive.
  std::ofstream(home.Sub("plugins/config.json")) << R"({"Plugins":{
      "old-dv":{"Name":"old-dv","Aliases":["DRAVINE","Dravine"]},
      "mine":{"Name":"mine","Aliases":["m"]}}})";

  auto store = plugins_config::NewPluginsConfig(fail);
  const builtin_plugins::PluginList builtins{builtin_plugins::newBuiltinPlugin(std::make_shared<namedPlugin>("dravine"))};
  clearPluginsConflitWithBuiltins(*store, builtins);

  std::vector<std::string> left;
  for (const auto& p : store->Plugins()) left.push_back(p.Name);
  EXPECT_THAT(left, ::testing::ElementsAre("mine"));
  EXPECT_TRUE(std::filesystem::is_directory(home.Sub("plugins/old-dv.deprecated")));
  EXPECT_FALSE(std::filesystem::exists(home.Sub("plugins/old-dv")));
  EXPECT_TRUE(std::filesystem::is_directory(home.Sub("plugins/mine")));
  // Reading the file again shows that the removal was saved, not just made in memory.
  EXPECT_EQ(readFile(home.Sub("plugins/config.json")).find("old-dv"), std::string::npos);
}

TEST(DependencyTest, TheOfficialRepositoryIsForcedAndTheRetiredOneDropped) {
  test_support::ScopedConfigHome home;
  // The first entry has the official name, but its URL ends in an extra slash, so it does not
  // count as correct. It is replaced by a fresh entry at the end of the list, which is why "other"
  // comes first below.
  std::ofstream(home.Sub("config.json")) << R"({"PluginRepos":[
      {"Name":"Talvane Cloud","URL":")" + pluginupdate::OfficialPluginRepoURL() + R"(/"},
      {"Name":"other","URL":"https://example.test"},
      {"Name":"veltric","URL":"https://old.test"}]})";
  auto config = core_config::NewCoreConfig(fail);
  ensureOfficialPluginRepo(*config);
  const auto repos = config->PluginRepos();
  ASSERT_EQ(repos.size(), 2u);
  EXPECT_EQ(repos[0].Name, "other");
  EXPECT_EQ(repos[1].Name, "Talvane Cloud");
  EXPECT_EQ(repos[1].URL, pluginupdate::OfficialPluginRepoURL());
}

TEST(DependencyTest, ARepositoryListThatIsRightIsNotWritten) {
  test_support::ScopedConfigHome home;
  const std::string document =
      R"({"PluginRepos":[{"Name":"Talvane Cloud","URL":")" + pluginupdate::OfficialPluginRepoURL() + R"("}]})";
  std::ofstream(home.Sub("config.json")) << document;
  auto config = core_config::NewCoreConfig(fail);
  ensureOfficialPluginRepo(*config);
  // Comparing the full text also catches a rewrite that keeps the same repositories but changes
  // layout or adds keys.
  EXPECT_EQ(readFile(home.Sub("config.json")), document);
}

}  // namespace
}  // namespace cli
