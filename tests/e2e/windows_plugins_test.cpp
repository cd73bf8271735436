// End-to-end runs of plug-in installation on the Windows client (under Wine): the repository's "win64"
// binary is chosen, a plug-in without one is refused, and the plug-in program (e2e_plugin.exe) is
// installed as plugins/<name>/<name>.exe, probed and run, its 32-bit exit code passed on. A fake
// repository on 127.0.0.1 serves it.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/encoding/encoding.hpp"
#include "plugin_repo_fake.hpp"
#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"
#include "support/run_process.hpp"

namespace windows_plugins_test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using test_support::Reply;

namespace fs = std::filesystem;

std::string windowsPluginBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class WindowsPlugins : public ::testing::Test {
 protected:
  WindowsPlugins() {
    cli_.SetEnv("NO_PROXY", "127.0.0.1");
    cli_.SetEnv("no_proxy", "127.0.0.1");
    plugin_e2e::ServePluginRepository(cli_, server_, index_);
  }

  // A binary of a version: served at /bin/<platform>/<name>-<version> with its checksum.
  json binary(const std::string& platform, const std::string& name, const std::string& version, const std::string& bytes) {
    const std::string path = "/bin/" + platform + "/" + name + "-" + version;
    server_.Route("GET", path, Reply{200, {}, bytes});
    return {{"platform", platform}, {"url", server_.URL() + path}, {"checksum", encoding::SHA1Hex(bytes)}};
  }
  void offer(const std::string& name, const std::string& version, const json& binaries) {
    index_.push_back({{"name", name},
                      {"description", "d"},
                      {"versions", json::array({{{"version", version}, {"min_cli_version", ""}, {"binaries", binaries}}})}});
  }
  size_t requestsFor(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : server_.Requests()) n += r.Path == path ? 1 : 0;
    return n;
  }
  std::string installedLine() const {
    return "OK\nPlug-in 'e2e-plugin 1.2.3' was successfully installed into " +
           test_support::ClientPath(cli_.ConfigHome() / "plugins" / "e2e-plugin") + ". Use '" + exe_ +
           " plugin show e2e-plugin' to show its details.\n";
  }
  fs::path installedProgram() const { return cli_.ConfigHome() / "plugins" / "e2e-plugin" / "e2e-plugin.exe"; }
  // Installs the plug-in program from a file of its own.
  void installLocally() {
    const fs::path file = cli_.ConfigHome() / "downloads" / "e2e.exe";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << program_;
    const auto installed = cli_.Run({"plugin", "install", test_support::ClientPath(file)});
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
  }

  // The installed plug-in's commands run as the program with the command's words.
  void expectThePluginRuns() {
    auto echoed = cli_.Run({"e2e", "echo", "a b"});
    ASSERT_EQ(echoed.exitCode, 0) << echoed.err;
    EXPECT_EQ(echoed.out, "args=echo|a b\nns=e2e\ncli=" + exe_ + "\ncfhome=" + test_support::ClientPath(cli_.ConfigHome()) + "\n");
    EXPECT_EQ(cli_.Run({"e2e", "exit", "5"}).exitCode, 5);
  }

  const std::string program_ = windowsPluginBytes(test_support::PluginFile(TC_E2E_PLUGIN));
  json index_ = json::array();
  test_support::FakeServer server_;
  test_support::CLIRunner cli_;
  const std::string exe_ = test_support::ClientExecutable();
};

TEST_F(WindowsPlugins, TheRepositorysWin64BinaryIsInstalledAsTheNamedExeAndRuns) {
  offer("e2e-plugin", "1.2.3",
        json::array({binary("linux64", "e2e-plugin", "1.2.3", "#!/bin/sh\nexit 1\n"),
                     binary("win64", "e2e-plugin", "1.2.3", program_)}));
  auto installed = cli_.Run({"plugin", "install", "e2e-plugin", "-r", "mine"});
  ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
  EXPECT_THAT(installed.out, HasSubstr("Plug-in 'e2e-plugin 1.2.3' found in repository 'mine'\n"));
  EXPECT_THAT(installed.out, HasSubstr(std::to_string(program_.size()) + " bytes downloaded\nInstalling binary...\n" +
                                       installedLine()));
  EXPECT_EQ(requestsFor("/bin/win64/e2e-plugin-1.2.3"), 1u);
  EXPECT_EQ(requestsFor("/bin/linux64/e2e-plugin-1.2.3"), 0u);
  EXPECT_EQ(windowsPluginBytes(installedProgram()), program_);
  EXPECT_FALSE(fs::exists(cli_.ConfigHome() / "plugins" / "e2e-plugin" / "e2e-plugin"));

  auto shown = cli_.Run({"plugin", "repo-plugin", "e2e-plugin", "-r", "mine"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_THAT(shown.out, HasSubstr(encoding::SHA1Hex(program_)));  // the win64 binary's checksum
  expectThePluginRuns();
}

TEST_F(WindowsPlugins, APluginWithoutAWin64BinaryIsRefusedBeforeAnyDownload) {
  offer("tux", "1.0.0", json::array({binary("linux64", "tux", "1.0.0", "#!/bin/sh\n"),
                                     binary("Win64", "tux", "1.0.0", program_)}));  // the name is exact
  auto asked = cli_.Run({"plugin", "install", "tux", "-r", "mine", "-v", "1.0.0"});
  EXPECT_EQ(asked.exitCode, 1);
  EXPECT_EQ(asked.err, "FAILED\nPlug-in 'tux 1.0.0' has no binary available for your Windows AMD64 operating system.\n\n");
  auto latest = cli_.Run({"plugin", "install", "tux", "-r", "mine"});
  EXPECT_EQ(latest.exitCode, 1);
  EXPECT_EQ(latest.err, "FAILED\nCould not find compatible binary to install for plug-in tux.\n\n");
  for (const auto& r : server_.Requests()) EXPECT_EQ(r.Path, "/vt/list");
  EXPECT_FALSE(fs::exists(cli_.ConfigHome() / "plugins" / "tux"));
}

TEST_F(WindowsPlugins, ALocalProgramIsCopiedProbedAndInstalledAsTheNamedExe) {
  const fs::path file = cli_.ConfigHome() / "downloads" / "my plugin.exe";
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << program_;
  auto installed = cli_.Run({"plugin", "install", test_support::ClientPath(file)});
  ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
  EXPECT_EQ(installed.out, "Installing binary...\n" + installedLine());
  EXPECT_EQ(windowsPluginBytes(installedProgram()), program_);
  EXPECT_EQ(windowsPluginBytes(file), program_);  // the user's file is only copied
  const json store = json::parse(cli_.ReadConfigFile("plugins/config.json"))["Plugins"];
  EXPECT_EQ(store["e2e-plugin"]["Version"], (json{{"Major", 1}, {"Minor", 2}, {"Build", 3}}));

  auto shown = cli_.Run({"plugin", "show", "e2e-plugin"});
  ASSERT_EQ(shown.exitCode, 0) << shown.out << shown.err;
  EXPECT_THAT(shown.out, HasSubstr("1.2.3"));
  expectThePluginRuns();
}

// A program downloaded from an address under a reply's name that is no plain file name of the download
// folder (a stream of a file, text that is not UTF-8) is saved under the address's name, probed and installed.
// The system starts no program from a path past MAX_PATH (with room for its null and quotes), decided on its
// long form, or from one whose plain spelling names another folder (a final dot that only a device path
// keeps): install refuses
// such a configuration folder with the reason and leaves nothing behind, rather than install a plug-in
// whose every command fails.
TEST_F(WindowsPlugins, InstallRefusesAFolderTheSystemStartsNoProgramFrom) {
  const fs::path file = cli_.ConfigHome() / "downloads" / "e2e.exe";
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << program_;
  fs::path deep = cli_.ConfigHome();
  for (char c : std::string("abcdef")) deep /= std::string(50, c);
  const std::string home = test_support::ClientPath(cli_.ConfigHome());
  struct Case {
    std::string folder;  // the configuration folder as given
    fs::path native;
  } cases[] = {
      {test_support::ClientPath(deep), deep},
      {"\\\\?\\" + home + "\\tc.", cli_.ConfigHome() / "tc."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    fs::create_directories(c.native);
    cli_.SetEnv("TALVANECLOUD_CONFIG_HOME", c.folder);
    auto refused = cli_.Run({"plugin", "install", test_support::ClientPath(file)});
    EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
    EXPECT_THAT(refused.err, HasSubstr("The system cannot start a program from '" + c.folder +
                                       "\\plugins\\e2e-plugin\\e2e-plugin.exe': "));
    EXPECT_THAT(refused.out, ::testing::Not(HasSubstr("OK")));
    EXPECT_FALSE(fs::exists(c.native / "plugins" / "e2e-plugin"));
  }
}

// A relative configuration folder, of the working folder or of its drive's current folder, is measured as the
// full path it reads as: the plug-in is installed there and runs.
TEST_F(WindowsPlugins, APluginIsInstalledUnderARelativeConfigurationFolder) {
  const fs::path file = cli_.ConfigHome() / "downloads" / "e2e.exe";
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << program_;
  cli_.Options().workingDir = cli_.ConfigHome().string();
  for (const std::string folder : {"cfg", "Z:drive-relative", ".\\dot\\..\\dotted"}) {
    SCOPED_TRACE(folder);
    const fs::path native = cli_.ConfigHome() / folder.substr(folder.find_last_of(":\\") + 1);
    cli_.SetEnv("TALVANECLOUD_CONFIG_HOME", folder);
    auto installed = cli_.Run({"plugin", "install", test_support::ClientPath(file)});
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
    EXPECT_TRUE(windowsPluginBytes(native / "plugins" / "e2e-plugin" / "e2e-plugin.exe") == program_);
    EXPECT_EQ(cli_.Run({"e2e", "exit", "5"}).exitCode, 5);
  }
}

// A program from an address, or a local one, is saved in the system's temporary folder and started there to
// read its metadata: where that folder's path leaves the program's past MAX_PATH, it is started from a copy
// in a short temporary folder, which goes afterwards; the install is that of a short folder.
TEST_F(WindowsPlugins, AProgramSavedInALongTemporaryFolderIsProbedAndInstalled) {
  server_.Route("GET", "/downloads/e2e.exe", Reply{200, {}, program_});
  const fs::path file = cli_.ConfigHome() / "downloads" / "e2e.exe";
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << program_;
  const fs::path base = cli_.ConfigHome() / "t";
  const std::size_t baseLength = test_support::ClientPath(base).size();
  ASSERT_LT(baseLength, 150u);
  // A folder of exactly `length` characters as the client spells it, in names of at most 50.
  const auto tempOf = [&](std::size_t length) {
    fs::path folder = base;
    for (std::size_t left = length - baseLength, n = 0; left > 0; ++n) {
      const std::size_t name = std::min<std::size_t>(left - 1, 50);
      folder /= std::string(name, static_cast<char>('a' + n));
      left -= name + 1;
    }
    return folder;
  };
  struct Case {
    std::size_t length;
    std::string source;
  } cases[] = {{229, server_.URL() + "/downloads/e2e.exe"}, {258, server_.URL() + "/downloads/e2e.exe"},
               {240, test_support::ClientPath(file)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " " + c.source);
    const fs::path temp = tempOf(c.length);
    ASSERT_EQ(test_support::ClientPath(temp).size(), c.length);
    fs::create_directories(temp);
    // Wine sets TEMP and TMP from its own settings: the command processor sets them for the client.
    const std::string spelt = test_support::ClientPath(temp);
    std::vector<std::string> argv = test_support::LaunchCommand("cmd");
    argv.insert(argv.end(), {"/c", "set TEMP=" + spelt + "&& set TMP=" + spelt + "&& " + exe_ + " plugin install " +
                                       c.source + " -f"});
    auto installed = test_support::RunProcess(argv, cli_.Options());
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
    EXPECT_THAT(installed.out, HasSubstr("Installing binary...\n" + installedLine()));
    EXPECT_TRUE(windowsPluginBytes(installedProgram()) == program_);
    EXPECT_TRUE(fs::is_empty(temp)) << "the download folder stayed";
    expectThePluginRuns();
  }
}

TEST_F(WindowsPlugins, AProgramFromAnAddressWhoseReplyNamesNoPlainFileIsSavedUnderTheAddresssName) {
  for (const std::string name : {"e2e.exe:stream", "e2e.exe::$DATA", "\xff\xfe.exe", "caf\xe9.exe"}) {
    SCOPED_TRACE(name);
    server_.Route("GET", "/downloads/e2e.exe",
                  Reply{200, {{"Content-Disposition", "attachment; filename=\"" + name + "\""}}, program_});
    auto installed = cli_.Run({"plugin", "install", server_.URL() + "/downloads/e2e.exe", "-f"});
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
    EXPECT_EQ(installed.err, "");
    EXPECT_THAT(installed.out, HasSubstr(std::to_string(program_.size()) + " bytes downloaded\nInstalling binary...\n"));
    EXPECT_TRUE(windowsPluginBytes(installedProgram()) == program_) << "the program installed is not the one served";
    expectThePluginRuns();
  }
}

// The file system ignores letter case: an update whose build names itself in other letters keeps the
// folder under its old letters and writes the new executable in it under the new ones, as the folder's
// listing shows it (a replacement in place would keep the old entry's letters).
TEST_F(WindowsPlugins, AnUpdateToANameInOtherLetterCaseWritesTheExecutableUnderTheNewLetters) {
  const fs::path file = cli_.ConfigHome() / "downloads" / "e2e.exe";
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << program_;
  ASSERT_EQ(cli_.Run({"plugin", "install", test_support::ClientPath(file)}).exitCode, 0);
  // The installed plug-in as an older build under the name "E2E-Plugin".
  const fs::path plugins = cli_.ConfigHome() / "plugins";
  fs::rename(plugins / "e2e-plugin" / "e2e-plugin.exe", plugins / "e2e-plugin" / "E2E-Plugin.exe");
  fs::rename(plugins / "e2e-plugin", plugins / "E2E-Plugin");
  std::ofstream(plugins / "E2E-Plugin" / "config.json") << "{\"kept\":true}";
  json store = json::parse(cli_.ReadConfigFile("plugins/config.json"));
  json entry = store["Plugins"]["e2e-plugin"];
  entry["Name"] = "E2E-Plugin";
  entry["Version"] = {{"Major", 1}, {"Minor", 0}, {"Build", 0}};
  store["Plugins"].erase("e2e-plugin");
  store["Plugins"]["E2E-Plugin"] = entry;
  std::ofstream(plugins / "config.json") << store.dump();
  offer("E2E-Plugin", "1.2.3", json::array({binary("win64", "e2e-plugin", "1.2.3", program_)}));

  auto updated = cli_.Run({"plugin", "update", "E2E-Plugin", "-r", "mine"});
  ASSERT_EQ(updated.exitCode, 0) << updated.out << updated.err;
  EXPECT_THAT(updated.out, HasSubstr("The plug-in was successfully upgraded.\n"));
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(plugins)) left.push_back(e.path().filename());
  EXPECT_THAT(left, ::testing::UnorderedElementsAre(fs::path("E2E-Plugin"), fs::path("config.json")));
  std::vector<fs::path> inside;
  for (const auto& e : fs::directory_iterator(plugins / "E2E-Plugin")) inside.push_back(e.path().filename());
  EXPECT_THAT(inside, ::testing::UnorderedElementsAre(fs::path("e2e-plugin.exe"), fs::path("config.json")));
  EXPECT_TRUE(windowsPluginBytes(plugins / "E2E-Plugin" / "e2e-plugin.exe") == program_) << "the new build's bytes";
  EXPECT_EQ(windowsPluginBytes(plugins / "E2E-Plugin" / "config.json"), "{\"kept\":true}");
  const json after = json::parse(cli_.ReadConfigFile("plugins/config.json"))["Plugins"];
  ASSERT_TRUE(after.contains("e2e-plugin")) << after.dump();
  EXPECT_FALSE(after.contains("E2E-Plugin"));
  EXPECT_EQ(after["e2e-plugin"]["Version"]["Minor"], 2);
  expectThePluginRuns();
}

// A plug-in's exit code of 2^31 or more (here STATUS_CONTROL_C_EXIT) ends the client with all its 32 bits,
// and the usage record reads it unsigned. The record goes to the collector on the search path, which the
// client starts on its own: the client neither waits for it nor lends it its output, and the collector
// outlives the client.
TEST_F(WindowsPlugins, AnExitCodeOf2To31OrMoreIsPassedOnAndTheCollectorRunsOnItsOwn) {
  installLocally();
  const fs::path collector = cli_.ConfigHome() / "collector";
  ASSERT_TRUE(test_support::PlaceRecorder(collector, "talvanecloud-analytics.exe", TC_E2E_RECORDER));
  const fs::path record = cli_.ConfigHome() / "usage-record";
  cli_.SetEnv("TOOL_RECORD", test_support::ClientPath(record));
  cli_.SetEnv("TOOL_DELAY_MS", "4000");
  cli_.SetEnv("TALVANECLOUD_ANALYTICS", "true");
  // The code as the command processor reads it, a signed 32-bit number; then whether the collector has
  // written its record when the client has ended (the test's pipe cannot tell: a program that Wine
  // starts keeps its parent's POSIX streams open).
  const fs::path script = cli_.ConfigHome() / "run.cmd";
  std::ofstream(script, std::ios::binary) << "@set PATH=" + test_support::ClientPath(collector) + ";%PATH%\r\n@" + exe_ +
                                                 " e2e exit 3221225786\r\n@echo code=%ERRORLEVEL%\r\n@if exist " +
                                                 test_support::ClientPath(record) +
                                                 " (echo record=written) else (echo record=none)\r\n";
  std::vector<std::string> argv = test_support::LaunchCommand("cmd");
  argv.insert(argv.end(), {"/c", test_support::ClientPath(script)});
  const auto ran = test_support::RunProcess(argv, cli_.Options());
  EXPECT_THAT(ran.out, HasSubstr("code=-1073741510")) << ran.out << ran.err;
  EXPECT_THAT(ran.out, HasSubstr("record=none")) << "the client waited for the collector";

  const std::vector<std::string> lines = test_support::RecordLines(record, test_support::kHangLimit).value_or(std::vector<std::string>{});
  ASSERT_GE(lines.size(), 2u) << "the collector did not run to its end";
  EXPECT_EQ(lines[0], "arg=collect");
  EXPECT_THAT(lines[1], HasSubstr("\"exit_code\":3221225786,")) << lines[1];
  EXPECT_THAT(lines[1], HasSubstr("\"command\":\"e2e exit\"")) << lines[1];
}

}  // namespace
}  // namespace windows_plugins_test
