// Tests of the plug-in command tree, the repository listing columns and the installer's file handling.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "commands/plugin/helpers/downloader.hpp"
#include "commands/plugin/helpers/installer.hpp"
#include "common/encoding/encoding.hpp"
#include "commands/plugin/plugin.hpp"
#include "support/scoped_config_home.hpp"

namespace commands::plugin {
namespace {

namespace fs = std::filesystem;

::plugin::Command command(std::string ns, std::string name, std::vector<std::string> aliases = {}) {
  ::plugin::Command c;
  c.Namespace = std::move(ns);
  c.Name = std::move(name);
  for (auto& a : aliases) c.Aliases.push_back(a);
  c.Description = "about " + c.Name;
  return c;
}

::plugin::Namespace ns(std::string parent, std::string name, std::vector<std::string> aliases = {}) {
  ::plugin::Namespace n;
  n.ParentName = std::move(parent);
  n.Name = std::move(name);
  for (auto& a : aliases) n.Aliases.push_back(a);
  n.Description = "space " + n.Name;
  return n;
}

std::vector<std::string> fullNames(const ::plugin::PluginMetadata& metadata) {
  std::vector<std::string> out;
  for (const cmd* n : getPluginCommands(metadata).nodes) out.push_back(n->fullName());
  return out;
}

TEST(PluginCommands, LeavesComeFirstAndForeignWordsAreLeftOut) {
  ::plugin::PluginMetadata metadata;
  metadata.Namespaces.push_back(ns("files", "deep", {"d"}));
  metadata.Namespaces.push_back(ns("", "files", {"f"}));
  metadata.Commands.push_back(command("files", "ls", {"l"}));
  metadata.Commands.push_back(command("files", "rm"));
  metadata.Commands.push_back(command("", "version"));
  metadata.Commands.push_back(command("files deep", "dig"));
  metadata.Commands.push_back(command("undeclared", "orphan"));
  EXPECT_EQ(fullNames(metadata), (std::vector<std::string>{" version", " files,f", " files,f ls,l", " files,f rm",
                                                           " files,f deep,d", " files,f deep,d dig",
                                                           " undeclared orphan"}));
  EXPECT_TRUE(getPluginCommands(::plugin::PluginMetadata{}).nodes.empty());
}

api::Plugin repoPlugin(std::vector<std::string> versions) {
  api::Plugin p;
  p.Name = "echo";
  for (auto& v : versions) {
    api::VeltricPluginVersion version;
    version.Version = v;
    p.Versions.push_back(version);
  }
  return p;
}

TEST(RepoListing, VersionsAndAuthors) {
  struct Case {
    std::vector<std::string> versions;
    std::string shown;
  };
  const Case cases[] = {{{}, ""},
                        {{"1.0.0"}, "1.0.0"},
                        {{"1.0.0", "3.0.0", "2.0.0"}, "3.0.0, 2.0.0, 1.0.0"},
                        {{"0.1.0", "1.0.0", "0.9.0", "2.0.0", "0.2.0"}, "2.0.0, 1.0.0, 0.9.0..."}};
  for (const auto& c : cases) {
    auto p = repoPlugin(c.versions);
    EXPECT_EQ(versionsString(p), c.shown);
  }
  EXPECT_EQ(authorsString({{"Ann", "", "ann@example.com"}, {"", "", "bob@example.com"}, {"Cy", "", ""}, {"", "", ""},
                           {":Dee:", "", " "}}),
            "Ann: ann@example.com\nbob@example.com\nCy\nDee");
}

TEST(RepoListing, OfficialRepositoryNames) {
  EXPECT_EQ(repoNameOrDefault(""), kOfficialRepoName);
  EXPECT_EQ(repoNameOrDefault("vELTRIC"), kOfficialRepoName);
  EXPECT_EQ(repoNameOrDefault("mine"), "mine");
}

class InstallerTest : public ::testing::Test {
 protected:
  InstallerTest() {
    source_ = home_.Sub("new-build");
    std::ofstream(source_) << "#!/bin/sh\necho new\n";
    ::chmod(source_.c_str(), 0644);
  }
  ::plugin::PluginMetadata metadata(const std::string& name) {
    ::plugin::PluginMetadata m;
    m.Name = name;
    return m;
  }
  fs::path plugins() const { return home_.Path() / "plugins"; }
  std::string read(const fs::path& path) const {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  test_support::ScopedConfigHome home_;
  std::shared_ptr<plugins_config::PluginsConfig> store_ = plugins_config::NewPluginsConfig([](const errs::Error&) {});
  std::shared_ptr<helpers::PluginInstaller> installer_ = helpers::NewPluginInstaller(store_);
  std::string source_;
};

TEST_F(InstallerTest, InstallPlacesAnOwnerOnlyExecutableAndRefusesATakenFolder) {
  auto placed = installer_->Install(metadata("echo"), source_);
  ASSERT_TRUE(placed) << placed.error().Text();
  EXPECT_EQ(*placed, (plugins() / "echo" / "echo").string());
  EXPECT_EQ(fs::status(*placed).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(plugins() / "echo").permissions(), fs::perms::owner_all);
  ASSERT_TRUE(store_->GetPlugin({"echo"}).value());

  fs::create_directories(plugins() / "taken");
  auto refused = installer_->Install(metadata("taken"), source_);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().Text().find("already exists. Remove the directory and try again."), std::string::npos);
  EXPECT_FALSE(store_->GetPlugin({"taken"}).value());

  // A failing copy leaves no folder behind, so a later install is not blocked.
  auto failed = installer_->Install(metadata("broken"), home_.Path().string());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Text().rfind("Unable to copy the plug-in binary: ", 0), 0u) << failed.error().Text();
  EXPECT_FALSE(fs::exists(plugins() / "broken"));
  EXPECT_FALSE(installer_->Install(metadata(".."), source_));
}

TEST_F(InstallerTest, UpdateKeepsTheFolderAndLeavesTheOldPluginWhenItCannotSwitch) {
  fs::create_directories(plugins() / "old");
  std::ofstream(plugins() / "old" / "old") << "old build";
  std::ofstream(plugins() / "old" / "config.json") << "{\"k\":1}";
  store_->SetPlugin(metadata("old"));

  // The target folder of the new name is taken: nothing changes.
  fs::create_directories(plugins() / "new");
  auto blocked = installer_->Update("old", metadata("new"), source_);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().Text().rfind("Unable to rename the plug-in directory: ", 0), 0u);
  EXPECT_EQ(read(plugins() / "old" / "old"), "old build");
  EXPECT_TRUE(store_->GetPlugin({"old"}).value());
  fs::remove(plugins() / "new");

  auto moved = installer_->Update("old", metadata("new"), source_);
  ASSERT_TRUE(moved) << moved.error().Text();
  EXPECT_EQ(*moved, (plugins() / "new" / "new").string());
  EXPECT_EQ(read(plugins() / "new" / "new"), "#!/bin/sh\necho new\n");
  EXPECT_EQ(read(plugins() / "new" / "config.json"), "{\"k\":1}");
  EXPECT_FALSE(fs::exists(plugins() / "new" / "old"));
  EXPECT_FALSE(fs::exists(plugins() / "old"));
  EXPECT_FALSE(store_->GetPlugin({"old"}).value());
  EXPECT_TRUE(store_->GetPlugin({"new"}).value());
  for (const auto& entry : fs::directory_iterator(plugins())) {
    EXPECT_NE(entry.path().filename().string().rfind(".update-", 0), 0u) << entry.path();
  }
}

std::vector<std::string> names(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// An uninstall removes the folder, then the entry: one killed in between leaves a listed plug-in with part
// of its folder, or none. The new build takes its place, in a folder made anew where it is gone.
TEST_F(InstallerTest, AListedPluginWhoseExecutableIsGoneIsReplaced) {
  fs::create_directories(plugins() / "half");
  std::ofstream(plugins() / "half" / "config.json") << "{\"k\":1}";
  store_->SetPlugin(metadata("half"));
  store_->SetPlugin(metadata("gone"));
  store_->SetPlugin(metadata("was"));

  auto half = installer_->Update("half", metadata("half"), source_);
  ASSERT_TRUE(half) << half.error().Text();
  EXPECT_EQ(names(plugins() / "half"), (std::vector<std::string>{"config.json", "half"}));
  EXPECT_EQ(read(plugins() / "half" / "half"), "#!/bin/sh\necho new\n");
  EXPECT_EQ(fs::status(*half).permissions(), fs::perms::owner_all);

  auto gone = installer_->Update("gone", metadata("gone"), source_);
  ASSERT_TRUE(gone) << gone.error().Text();
  EXPECT_EQ(*gone, (plugins() / "gone" / "gone").string());
  EXPECT_EQ(names(plugins() / "gone"), (std::vector<std::string>{"gone"}));
  EXPECT_EQ(fs::status(plugins() / "gone").permissions(), fs::perms::owner_all);
  EXPECT_TRUE(store_->GetPlugin({"gone"}).value());

  auto renamed = installer_->Update("was", metadata("now"), source_);
  ASSERT_TRUE(renamed) << renamed.error().Text();
  EXPECT_EQ(names(plugins() / "now"), (std::vector<std::string>{"now"}));
  EXPECT_FALSE(store_->GetPlugin({"was"}).value());
  EXPECT_TRUE(store_->GetPlugin({"now"}).value());
  EXPECT_EQ(names(plugins()), (std::vector<std::string>{"config.json", "gone", "half", "now"}));
}

// An update to the same name in other letters: the executable is listed under the new letters, the
// settings are kept; the folder keeps its old letters where names ignore case, and moves where they don't.
TEST_F(InstallerTest, AnUpdateToOtherLettersListsTheExecutableUnderTheNewOnes) {
  fs::create_directories(plugins() / "Echo");
  std::ofstream(plugins() / "Echo" / "Echo") << "old build";
  std::ofstream(plugins() / "Echo" / "config.json") << "{\"k\":1}";
  store_->SetPlugin(metadata("Echo"));
  const bool ignoresCase = fs::exists(plugins() / "ECHO");

  auto updated = installer_->Update("Echo", metadata("echo"), source_);
  ASSERT_TRUE(updated) << updated.error().Text();
  const std::string folder = ignoresCase ? "Echo" : "echo";
  EXPECT_EQ(*updated, (plugins() / folder / "echo").string());
  EXPECT_EQ(names(plugins()), (std::vector<std::string>{"config.json", folder}));
  EXPECT_EQ(names(plugins() / folder), (std::vector<std::string>{"config.json", "echo"}));
  EXPECT_EQ(read(plugins() / folder / "echo"), "#!/bin/sh\necho new\n");
  EXPECT_EQ(read(plugins() / folder / "config.json"), "{\"k\":1}");
  const auto entry = store_->GetPlugin({"echo"});
  ASSERT_TRUE(entry && *entry);
  EXPECT_EQ((*entry)->Name, "echo");
}

// What a killed install leaves: a folder renamed into place with its pending mark but no store entry,
// which the next install replaces, and build folders and staged files, which it removes. A folder the
// client cannot show it made, or that something has used since, stays refused.
TEST_F(InstallerTest, WhatAKilledPlacementLeftIsReplacedOrRemoved) {
  const std::string built = "#!/bin/sh\necho killed\n";
  auto unlisted = [&](const std::string& name, const std::string& mark, const std::string& extra) {
    fs::create_directories(plugins() / name);
    std::ofstream(plugins() / name / name) << built;
    if (!mark.empty()) std::ofstream(plugins() / name / ".install-pending") << mark;
    if (!extra.empty()) std::ofstream(plugins() / name / extra) << "settings";
  };
  const std::string digest = encoding::HexEncode(encoding::SHA1(built));
  unlisted("killed", digest, "");
  unlisted("plain", "", "");
  unlisted("used", digest, "config.json");
  unlisted("changed", encoding::HexEncode(encoding::SHA1("another build")), "");
  const fs::path outside = home_.Path() / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "keep") << "x";
  fs::create_directories(plugins() / ".install-Ab12Cd");
  std::ofstream(plugins() / ".install-Ab12Cd" / "half") << "half a build";
  std::ofstream(plugins() / ".update-Xy34Zw") << "a staged build";
  fs::create_directory_symlink(outside, plugins() / ".install-Lk56Mn");
  std::ofstream(plugins() / ".install.lock");

  auto placed = installer_->Install(metadata("killed"), source_);
  ASSERT_TRUE(placed) << placed.error().Text();
  EXPECT_EQ(read(*placed), "#!/bin/sh\necho new\n");
  EXPECT_EQ(names(plugins() / "killed"), (std::vector<std::string>{"killed"}));
  EXPECT_TRUE(store_->GetPlugin({"killed"}).value());
  EXPECT_EQ(names(plugins()), (std::vector<std::string>{"changed", "config.json", "killed", "plain", "used"}));
  EXPECT_EQ(names(outside), (std::vector<std::string>{"keep"}));

  for (const std::string name : {"plain", "used", "changed"}) {
    const auto before = names(plugins() / name);
    auto refused = installer_->Install(metadata(name), source_);
    ASSERT_FALSE(refused) << name;
    EXPECT_NE(refused.error().Text().find("already exists. Remove the directory and try again."), std::string::npos);
    EXPECT_EQ(names(plugins() / name), before) << name;
    EXPECT_EQ(read(plugins() / name / name), built) << name;
  }
}

// Download folders that killed runs left in the temporary folder: this user's, once a day old.
TEST(DownloadFolders, OnlyThisUsersOldOnesAreRemoved) {
  test_support::ScopedConfigHome home;
  const fs::path tmp = home.Path() / "tmp";
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(25);
  auto folder = [&](const std::string& name, bool aged) {
    fs::create_directories(tmp / name / "inside");
    std::ofstream(tmp / name / "inside" / "file") << "x";
    if (aged) fs::last_write_time(tmp / name, old);
  };
  folder("VeltricFileDownloadAa11Bb", true);
  folder("VeltricFileDownloadYoung1", false);
  folder("VeltricFileDownloadX", true);  // another name
  folder("OtherFileDownloadAa11Bb", true);
  std::ofstream(tmp / "VeltricFileDownloadFile12") << "a file";
  fs::last_write_time(tmp / "VeltricFileDownloadFile12", old);
  fs::create_directory_symlink(tmp / "OtherFileDownloadAa11Bb", tmp / "VeltricFileDownloadLink12");
  const timespec longAgo[2] = {{std::time(nullptr) - 25 * 3600, 0}, {std::time(nullptr) - 25 * 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "VeltricFileDownloadLink12").c_str(), longAgo, AT_SYMLINK_NOFOLLOW), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    folder("VeltricFileDownloadTheirs", true);
    ASSERT_EQ(::lchown((tmp / "VeltricFileDownloadTheirs").c_str(), 65534, 65534), 0);
  }

  helpers::RemoveStaleDownloadFolders(tmp.string());
  std::vector<std::string> kept{"OtherFileDownloadAa11Bb", "VeltricFileDownloadFile12", "VeltricFileDownloadLink12",
                                "VeltricFileDownloadX", "VeltricFileDownloadYoung1"};
  if (root) kept.insert(kept.begin() + 3, "VeltricFileDownloadTheirs");
  EXPECT_EQ(names(tmp), kept);
  EXPECT_TRUE(fs::exists(tmp / "VeltricFileDownloadYoung1" / "inside" / "file"));
  EXPECT_TRUE(fs::exists(tmp / "OtherFileDownloadAa11Bb" / "inside" / "file"));
}

TEST_F(InstallerTest, UninstallRemovesTheFolderWithoutFollowingLinks) {
  const fs::path outside = home_.Path() / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "keep") << "x";
  fs::create_directories(plugins() / "echo");
  fs::create_directory_symlink(outside, plugins() / "echo" / "link");
  store_->SetPlugin(metadata("echo"));
  ASSERT_TRUE(installer_->Uninstall("echo"));
  EXPECT_FALSE(fs::exists(plugins() / "echo"));
  EXPECT_TRUE(fs::exists(outside / "keep"));
  EXPECT_FALSE(store_->GetPlugin({"echo"}).value());
  store_->SetPlugin(metadata("ghost"));
  EXPECT_TRUE(installer_->Uninstall("ghost"));
  EXPECT_FALSE(store_->GetPlugin({"ghost"}).value());
}

}  // namespace
}  // namespace commands::plugin
