// End-to-end runs of what the Windows client reads from its system rather than from variables (under
// Wine): the user's locale, the home folder of the profile that "~" and the configuration folder stand
// on, folders on a share, commands found by the suffixes of PATHEXT, and the system's name in the
// User-Agent.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"
#include "support/read_file.hpp"
#include "support/stall_server.hpp"

namespace windows_system_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using test_support::CLIRunner;
using test_support::FakeServer;
using test_support::Reply;

class WindowsSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::WindowsClient()) GTEST_SKIP() << "the Windows executable's system settings (scripts/test-windows)";
  }
  // The regional information service, for the endpoint and every service of the run.
  void serveInfo(FakeServer& server) {
    server.Route("GET", "/v2/info", Reply{200, {{"Content-Type", "application/json"}}, R"({"region":"","iam_endpoint":""})"});
    for (const char* name : {"IAM_ENDPOINT", "ZIDO_ENDPOINT"}) cli_.SetEnv(name, server.URL());
  }
  CLIRunner cli_;
};

// A command that sends nothing and starts nothing loads only what every start needs: the libraries that bring
// the window system with them in Wine (user32 through shlwapi or crypt32) or its TLS library (bcrypt) are loaded
// on their first call, a third of an empty program's start each.
TEST_F(WindowsSystem, CommandsThatSendNoRequestLoadNoWindowOrSecurityLibraries) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"help"}, {"help", "iam"}}) {
    auto options = cli_.Options();
    options.env["WINEDEBUG"] = "+loaddll";  // Wine reports each library it loads on the error stream
    std::vector<std::string> argv = test_support::ClientCommand();
    argv.insert(argv.end(), args.begin(), args.end());
    const auto result = test_support::RunProcess(argv, options);
    EXPECT_EQ(result.exitCode, 0) << args.front();
    std::string report = result.err;
    std::transform(report.begin(), report.end(), report.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_THAT(report, HasSubstr("kernel32.dll")) << "Wine's report is missing";
    for (const char* lib : {"user32.dll", "shlwapi.dll", "crypt32.dll", "bcrypt.dll"}) {
      EXPECT_THAT(report, Not(HasSubstr(lib))) << args.front() << " loads " << lib;
    }
  }
}

// Windows sets no locale variable: the command processor removes the one Wine passes on, and the client
// still speaks the user's language, which Wine takes from its own LC_ALL.
TEST_F(WindowsSystem, TheUsersLocaleChoosesTheLanguageWithoutAnyVariable) {
  FakeServer server;
  serveInfo(server);
  cli_.SetEnv("LC_ALL", "de_DE.UTF-8");
  std::vector<std::string> argv = test_support::LaunchCommand("cmd");
  argv.insert(argv.end(), {"/c", "set LC_ALL=&& " + test_support::ClientExecutable() + " api " + server.URL()});
  auto r = test_support::RunProcess(argv, cli_.Options());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ASSERT_FALSE(server.Requests().empty());
  std::vector<std::string> tags;  // each header's comma-separated tags
  for (const std::string& value : server.Requests().front().HeaderValues("Accept-Language")) {
    for (size_t from = 0; from <= value.size();) {
      const size_t comma = std::min(value.find(',', from), value.size());
      std::string tag = value.substr(from, comma - from);
      while (!tag.empty() && tag.front() == ' ') tag.erase(0, 1);
      tags.push_back(tag);
      from = comma + 1;
    }
  }
  EXPECT_THAT(tags, ::testing::IsSupersetOf({"de", "de-DE"}));
}

namespace windows_system_test {

// Runs the client with `args` while the recording program holds `file` open for reading with the sharing
// `share` names (the recorder's TOOL_HOLD_SHARE letters); the holder's run in `held`.
test_support::ProcessResult runWhileHeld(CLIRunner& cli, const std::filesystem::path& file, const std::string& share,
                                         const std::vector<std::string>& args, test_support::ProcessResult& held) {
  const std::filesystem::path record = cli.ConfigHome() / "holder.txt";
  std::filesystem::remove(record);
  std::filesystem::remove(file.string() + ".release");
  const std::string recorder = test_support::RecorderFile("");
  if (recorder.empty()) throw std::runtime_error("TC_E2E_RECORDER names no recording program");
  test_support::ProcessOptions holding = cli.Options();
  holding.env["TOOL_HOLD"] = test_support::ClientPath(file);
  holding.env["TOOL_HOLD_SHARE"] = share;
  holding.env["TOOL_RECORD"] = test_support::ClientPath(record);
  std::thread holder([&] { held = test_support::RunProcess(test_support::LaunchCommand(recorder), holding); });
  const bool holds = !test_support::RecordedWords(record).empty();
  auto r = holds ? cli.Run(args) : test_support::ProcessResult{};
  std::ofstream(file.string() + ".release").close();
  holder.join();
  if (!holds) throw std::runtime_error("the holder did not start: " + std::to_string(held.exitCode) + " " + held.err);
  return r;
}

}  // namespace windows_system_test
using windows_system_test::runWhileHeld;

// Another program holds the configuration document open for reading without sharing its deletion: the
// save cannot replace it, and the run ends with the error naming the document, its change not claimed.
TEST_F(WindowsSystem, ASaveOverADocumentAnotherProgramHoldsFailsNamingIt) {
  const std::filesystem::path config = cli_.ConfigHome() / "config.json";
  std::ofstream(config) << R"({"HTTPTimeout":5})";
  test_support::ProcessResult held;
  auto r = runWhileHeld(cli_, config, "rw", {"config", "--http-timeout", "9"}, held);
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_THAT(r.err, HasSubstr("Configuration error: rename "));
  EXPECT_THAT(r.err, HasSubstr(" " + test_support::ClientPath(config) + ": "));
  EXPECT_EQ(test_support::ReadWholeFile(config.string()), R"({"HTTPTimeout":5})");
  EXPECT_EQ(held.exitCode, 0) << held.err;
}

// A document another program holds without sharing its reading (but sharing its deletion) is one this run
// could not read: no run replaces it, `--version` and `help` included.
TEST_F(WindowsSystem, ADocumentHeldWithoutReadSharingIsLeftAsItIs) {
  const std::filesystem::path config = cli_.ConfigHome() / "config.json";
  const std::string document = R"({"APIEndpoint":"https://api.example.test","HTTPTimeout":5})";
  for (const std::string share : {"d", "wd"}) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"}, std::vector<std::string>{"help"}}) {
      SCOPED_TRACE(share + " " + args[0]);
      std::ofstream(config, std::ios::trunc) << document;
      test_support::ProcessResult held;
      auto r = runWhileHeld(cli_, config, share, args, held);
      EXPECT_EQ(test_support::ReadWholeFile(config.string()), document) << r.out << r.err;
      EXPECT_EQ(held.exitCode, 0) << held.err;
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(cli_.ConfigHome())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".config.json")) names.push_back(name);
      }
      EXPECT_TRUE(names.empty()) << names.front();
    }
  }
}

// "~" is the profile's home folder (Wine's HOMEDRIVE and HOMEPATH): the rest is joined with the backslash
// and cleaned.
TEST_F(WindowsSystem, TheHomeFolderIsJoinedWithTheBackslashAndCleaned) {
  FakeServer server;
  serveInfo(server);
  auto r = cli_.Run({"login", "--apikey", "@~/keys/../missing.json"});
  EXPECT_EQ(r.exitCode, 1);
  const std::string shown = "Could not read API key from '~/keys/../missing.json': open ";
  const size_t at = r.out.find(shown);
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string path = r.out.substr(at + shown.size(), r.out.find(": ", at + shown.size()) - at - shown.size());
  EXPECT_THAT(path, ::testing::MatchesRegex("[A-Za-z]:\\\\.*\\\\missing\\.json")) << r.out;
  EXPECT_THAT(path, Not(HasSubstr("/")));
  EXPECT_THAT(path, Not(HasSubstr("..")));
}

// With no TALVANECLOUD_CONFIG_HOME the configuration folder is in the profile's home: HOMEDRIVE followed
// by HOMEPATH, else USERPROFILE; "~" in a file option is the same home.
TEST_F(WindowsSystem, WithoutAVariableTheConfigurationFolderIsInTheProfilesHome) {
  namespace fs = std::filesystem;
  FakeServer server;
  serveInfo(server);
  const fs::path drive = cli_.ConfigHome() / "drive-home";
  const fs::path profile = cli_.ConfigHome() / "profile";
  for (const fs::path& home : {drive, profile}) fs::create_directories(home / ".talvanecloud");
  const std::string driveHome = test_support::ClientPath(drive);  // "Z:\..."
  struct Case {
    std::string name, settings;
    fs::path home;
  } cases[] = {
      {"HOMEDRIVE and HOMEPATH",
       "set HOMEDRIVE=" + driveHome.substr(0, 2) + "&& set HOMEPATH=" + driveHome.substr(2) +
           "&& set USERPROFILE=" + test_support::ClientPath(profile),
       drive},
      {"USERPROFILE", "set HOMEDRIVE=&& set HOMEPATH=&& set USERPROFILE=" + test_support::ClientPath(profile), profile},
  };
  for (const auto& c : cases) {
    const auto run = [&](const std::string& words) {
      std::vector<std::string> argv = test_support::LaunchCommand("cmd");
      argv.insert(argv.end(), {"/c", "set TALVANECLOUD_CONFIG_HOME=&& " + c.settings + "&& " +
                                         test_support::ClientExecutable() + " " + words});
      return test_support::RunProcess(argv, cli_.Options());
    };
    const auto set = run("config --http-timeout 7");
    ASSERT_EQ(set.exitCode, 0) << c.name << ": " << set.out << set.err;
    const auto document = nlohmann::json::parse(test_support::ReadWholeFile((c.home / ".talvanecloud" / "config.json").string()));
    EXPECT_EQ(document["HTTPTimeout"], 7) << c.name;
    EXPECT_FALSE(fs::exists(cli_.ConfigHome() / "config.json")) << c.name;

    const auto login = run("login --apikey @~/missing.json");
    EXPECT_EQ(login.exitCode, 1) << c.name;
    EXPECT_THAT(login.out, HasSubstr("Could not read API key from '~/missing.json': open " +
                                     test_support::ClientPath(c.home / "missing.json") + ": "))
        << c.name << ": " << login.out;
  }
}

// A share of its own for one test: Wine serves \\<server>\<share> from dosdevices/unc/<server>/<share> in
// its installation, here a link to a folder of the test.
class WineShare {
 public:
  explicit WineShare(const std::filesystem::path& folder) {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr || *prefix == '\0') throw std::runtime_error("WINEPREFIX is not set (scripts/test-windows sets it)");
    server_ = std::filesystem::path(prefix) / "dosdevices" / "unc" / name_;
    std::filesystem::create_directories(server_);
    std::filesystem::create_directory_symlink(folder, server_ / "data");
  }
  ~WineShare() {
    std::error_code ignored;
    std::filesystem::remove_all(server_, ignored);
  }
  WineShare(const WineShare&) = delete;
  WineShare& operator=(const WineShare&) = delete;
  // The share's path of `rest` (backslashes), as a Windows program names it.
  std::string Path(const std::string& rest) const { return "\\\\" + name_ + "\\data\\" + rest; }

 private:
  std::string name_ = "tc-share-" + std::to_string(::getpid());
  std::filesystem::path server_;
};

// A configuration folder, a home and a profile on a share keep "\\server\share" as their root: ".." does
// not climb above it, and the documents are written there; "~" of the profile is on the share too.
TEST_F(WindowsSystem, FoldersOnAShareKeepTheShareAsTheirRoot) {
  namespace fs = std::filesystem;
  FakeServer server;
  serveInfo(server);
  const fs::path folder = cli_.ConfigHome() / "share";
  for (const char* home : {"home", "tchome/.talvanecloud", "profile/.talvanecloud"}) fs::create_directories(folder / home);
  WineShare share(folder);
  const std::string noneOfThem = "set TALVANECLOUD_CONFIG_HOME=&& set TALVANECLOUD_HOME=&& set VELTRIC_HOME=&& ";
  struct Case {
    std::string name, settings;
    fs::path document;
  } cases[] = {
      {"TALVANECLOUD_CONFIG_HOME", "set TALVANECLOUD_CONFIG_HOME=" + share.Path("..\\home\\sub\\.."), folder / "home"},
      {"TALVANECLOUD_HOME", noneOfThem + "set TALVANECLOUD_HOME=" + share.Path("tchome"), folder / "tchome" / ".talvanecloud"},
      {"USERPROFILE", noneOfThem + "set HOMEDRIVE=&& set HOMEPATH=&& set USERPROFILE=" + share.Path("profile"),
       folder / "profile" / ".talvanecloud"},
  };
  for (const auto& c : cases) {
    const auto run = [&](const std::string& words) {
      std::vector<std::string> argv = test_support::LaunchCommand("cmd");
      argv.insert(argv.end(), {"/c", c.settings + "&& " + test_support::ClientExecutable() + " " + words});
      return test_support::RunProcess(argv, cli_.Options());
    };
    const auto set = run("config --http-timeout 7");
    ASSERT_EQ(set.exitCode, 0) << c.name << ": " << set.out << set.err;
    ASSERT_TRUE(fs::exists(c.document / "config.json")) << c.name;
    const auto document = nlohmann::json::parse(test_support::ReadWholeFile((c.document / "config.json").string()));
    EXPECT_EQ(document["HTTPTimeout"], 7) << c.name;
    EXPECT_FALSE(fs::exists(cli_.ConfigHome() / "config.json")) << c.name;
  }
  std::vector<std::string> argv = test_support::LaunchCommand("cmd");
  argv.insert(argv.end(), {"/c", cases[2].settings + "&& " + test_support::ClientExecutable() +
                                     " login --apikey @~/keys/../missing.json"});
  const auto login = test_support::RunProcess(argv, cli_.Options());
  EXPECT_EQ(login.exitCode, 1);
  EXPECT_THAT(login.out, HasSubstr("Could not read API key from '~/keys/../missing.json': open " +
                                   share.Path("profile\\missing.json") + ": "))
      << login.out;
}

// A configuration folder that does not exist yet under a device path ("\\?\C:\..." and "\\.\C:\...") is
// made with the device's volume as its root: every command runs, and the documents are written there.
TEST_F(WindowsSystem, AConfigurationFolderNotMadeYetUnderADevicePathIsMadeThere) {
  namespace fs = std::filesystem;
  const char* prefix = std::getenv("WINEPREFIX");
  ASSERT_TRUE(prefix != nullptr && *prefix != '\0') << "WINEPREFIX is not set (scripts/test-windows sets it)";
  const fs::path driveC = fs::path(prefix) / "drive_c";
  const std::string folder = "tc-e2e-device-" + std::to_string(::getpid());
  struct Case {
    std::string device, name;
  } cases[] = {{"\\\\?\\C:\\", folder + "-q"}, {"\\\\.\\C:\\", folder + "-dot"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    struct Removed {
      fs::path path;
      ~Removed() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
      }
    } made{driveC / c.name};
    ASSERT_FALSE(fs::exists(made.path));
    cli_.SetEnv("TALVANECLOUD_CONFIG_HOME", c.device + c.name + "\\tc");
    const auto help = cli_.Run({"help"});
    EXPECT_EQ(help.exitCode, 0) << help.out << help.err;
    EXPECT_THAT(help.err, Not(HasSubstr("Configuration error"))) << help.err;
    const auto set = cli_.Run({"config", "--http-timeout", "7"});
    ASSERT_EQ(set.exitCode, 0) << set.out << set.err;
    const fs::path document = made.path / "tc" / "config.json";
    ASSERT_TRUE(fs::exists(document)) << set.out << set.err;
    EXPECT_EQ(nlohmann::json::parse(test_support::ReadWholeFile(document.string()))["HTTPTimeout"], 7);
  }
}

// Typed through the command processor, the client is named as typed (started from the Unix side, Wine
// names it by its full path): a bare name found in the current folder, and a relative path.
TEST_F(WindowsSystem, TheClientIsNamedAsItWasTypedThroughTheCommandProcessor) {
  namespace fs = std::filesystem;
  FakeServer server;
  serveInfo(server);
  const auto api = cli_.Run({"api", server.URL()});
  ASSERT_EQ(api.exitCode, 0) << api.out << api.err;
  const fs::path exe = test_support::ClientFile();
  struct Case {
    fs::path folder;
    std::string typed;
  } cases[] = {
      {exe.parent_path(), "talvanecloud"},
      {exe.parent_path().parent_path(), exe.parent_path().filename().string() + "\\talvanecloud"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto options = cli_.Options();
    options.workingDir = c.folder.string();
    std::vector<std::string> argv = test_support::LaunchCommand("cmd");
    argv.insert(argv.end(), {"/c", c.typed + " target"});
    const auto r = test_support::RunProcess(argv, options);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("Not logged in. Use '" + c.typed + " login' to log in.\n")) << r.out;
  }
}

// A core request names the client's system in its User-Agent, with the blank at its end, as sent.
TEST_F(WindowsSystem, TheUserAgentOfACoreRequestNamesWindows) {
  test_support::StallServer server(
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
  for (const char* name : {"IAM_ENDPOINT", "ZIDO_ENDPOINT"}) cli_.SetEnv(name, server.URL());
  cli_.SetEnv("TALVANECLOUD_HTTP_TIMEOUT", "5");
  cli_.Run({"api", server.URL()});
  const auto heads = server.Heads();
  ASSERT_FALSE(heads.empty());
  EXPECT_THAT(heads.front(), ::testing::StartsWith("GET /v2/info HTTP/1.1\r\n"));
  EXPECT_THAT(heads.front(), HasSubstr("\r\nUser-Agent: Talvane Cloud CLI 0.13.1 / windows \r\n")) << heads.front();
}

// The former client "vt" is looked for as the system finds a command: a vt.cmd on the search path
// counts, and the Cloud Foundry tool beside it (cfcli\cf.exe, here the test plug-in's program) runs.
TEST_F(WindowsSystem, TheFormerClientIsFoundByTheSuffixesOfPATHEXT) {
  namespace fs = std::filesystem;
  const fs::path former = cli_.ConfigHome() / "former";
  fs::create_directories(former / "cfcli");
  std::ofstream(former / "vt.cmd") << "@exit /b 0\r\n";
  fs::copy_file(test_support::PluginFile(TC_E2E_PLUGIN), former / "cfcli" / "cf.exe");
  fs::create_directories(cli_.ConfigHome() / ".cf");
  std::ofstream(cli_.ConfigHome() / ".cf" / "config.json")
      << nlohmann::json{{"ConfigVersion", 3}, {"Target", "http://127.0.0.1:9"}, {"APIVersion", "2.128.0"}}.dump();
  std::vector<std::string> argv = test_support::LaunchCommand("cmd");
  argv.insert(argv.end(), {"/c", "set PATH=" + test_support::ClientPath(former) + ";%PATH%&& " +
                                     test_support::ClientExecutable() + " cf echo a"});
  auto r = test_support::RunProcess(argv, cli_.Options());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("Invoking 'cf echo a'...\n\nargs=echo|a\n")) << r.out;
}

}  // namespace
}  // namespace windows_system_test
