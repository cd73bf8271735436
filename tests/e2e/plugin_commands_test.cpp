// End-to-end runs of the plug-in management commands: a fake plug-in repository on 127.0.0.1 and
// installed plug-ins written into a throw-away configuration folder.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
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
#include "support/file_size_limit.hpp"
#include "support/ports.hpp"
#include "support/stall_server.hpp"

// killWhen() reads it to hand this process's environment to the client that it spawns itself.
extern char** environ;

namespace plugin_commands_test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;
using test_support::Reply;

namespace fs = std::filesystem;

// The lines without the blanks that pad the last column of tables.
std::string trimmed(const std::string& text) {
  // Each line is cut after its last non-blank character, so a line of blanks becomes an empty one.
  // Text after the last newline is returned untouched: "a  \n  \nb " gives "a\n\nb ".
  std::string out, line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    const size_t last = line.find_last_not_of(' ');
    out += (last == std::string::npos ? std::string() : line.substr(0, last + 1)) + "\n";
    line.clear();
  }
  return out + line;
}

// Without the linux flag the list of binaries is empty, and the version counts as not compatible.
// The checksum is a readable marker, "abc0.1.0" for version 0.1.0, that the tests look for in the
// SHA1 column; it matches no real bytes.
json version(const std::string& v, const std::string& minCLI = "", bool linux = true) {
  json binaries = json::array();
  if (linux) {
    binaries.push_back({{"platform", test_support::ClientPlatformName()}, {"url", "http://127.0.0.1/x"}, {"checksum", "abc" + v}});
  }
  return {{"version", v}, {"min_cli_version", minCLI}, {"binaries", binaries}};
}

// One command sits in the namespace "files" and one outside any namespace, so a listing of
// commands has three rows: " version", " files,f" and " files,f ls,l". A minimum client version of
// all zeros is shown as N/A.
json metadata(const std::string& name, const std::vector<std::string>& aliases, int major) {
  return {{"Name", name},
          {"Aliases", aliases},
          {"Version", {{"Major", major}, {"Minor", 0}, {"Build", 0}}},
          {"MinCliVersion", {{"Major", 0}, {"Minor", 0}, {"Build", 0}}},
          {"Namespaces", {{{"ParentName", ""}, {"Name", "files"}, {"Aliases", {"f"}}, {"Description", "Files"}}}},
          {"Commands",
           {{{"Namespace", "files"}, {"Name", "ls"}, {"Aliases", {"l"}}, {"Description", "List"}},
            {{"Namespace", ""}, {"Name", "version"}, {"Description", "Version"}}}},
          {"SDKVersion", {{"Major", 0}, {"Minor", 2}, {"Build", 0}}}};
}

// The plug-ins of this fixture are store entries with empty folders and no executables, so its
// tests cover what the client reads from its documents and from repositories. PluginRoads below
// works with plug-ins that can be run.
class PluginCommands : public ::testing::Test {
 protected:
  PluginCommands() {
    // The official repository is never reachable here: its requests go to a closed loopback port.
    const std::string proxy = "http://127.0.0.1:" + std::to_string(test_support::ClosedPort());
    for (const char* name : {"HTTPS_PROXY", "https_proxy"}) cli_.SetEnv(name, proxy);
    cli_.SetEnv("NO_PROXY", "127.0.0.1");
    cli_.SetEnv("no_proxy", "127.0.0.1");
    writeCore({{{"Name", "mine"}, {"URL", server_.URL()}}});
    installed_["Plugins"]["echo"] = metadata("echo", {"e"}, 1);
    installed_["Plugins"]["plain"] = metadata("plain", {}, 2);
    // This plug-in covers the sparse cases of "show": no commands gives "No command", the minimum
    // client version reads 0.12.0, and an SDK version of all zeros is printed as blank.
    installed_["Plugins"]["plain"]["Namespaces"] = json::array();
    installed_["Plugins"]["plain"]["Commands"] = json::array();
    installed_["Plugins"]["plain"]["MinCliVersion"]["Minor"] = 12;
    installed_["Plugins"]["plain"]["SDKVersion"] = {{"Major", 0}, {"Minor", 0}, {"Build", 0}};
    // Must come after the changes to installed_ above, since only this call brings them to the
    // disk.
    writeInstalled();
    // The index is chosen against the installed plug-ins. echo 1.0.0 can go to 1.5.0, while 9.0.0
    // asks for client 99.0.0; "other" is not installed, and its 0.2.0 has no binary; "PLAIN"
    // differs from the installed "plain" in letter case only and offers 1.0.0 against the
    // installed 2.0.0, so it is no update.
    server_.Route("GET", "/vt/list",
                  Reply{200,
                        {{"Content-Type", "application/json"}},
                        json{{"plugins",
                              {{{"name", "echo"},
                                {"description", "Echoes"},
                                {"versions", {version("1.0.0"), version("1.5.0"), version("9.0.0", "99.0.0")}}},
                               {{"name", "other"},
                                {"aliases", {"o"}},
                                {"description", "Other"},
                                {"company", "ACME"},
                                {"authors", {{{"name", "Ann"}, {"contact", "ann@example.com"}}}},
                                {"tags", {"a", "b"}},
                                {"versions", {version("0.1.0"), version("0.2.0", "", false)}}},
                               {{"name", "PLAIN"}, {"versions", {version("1.0.0")}}}}}}
                            .dump()});
  }

  // Replaces the whole document, so anything that an earlier run saved in it, such as the official
  // repository's entry, is gone afterwards.
  void writeCore(const json& repos) {
    json core{{"CheckCLIVersionDisabled", true}, {"UsageStatsDisabled", true}, {"PluginRepos", repos}};
    std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
  }
  // Creating a folder for each entry also creates the plugins folder itself; without it the stream
  // below would fail to open, and nothing would be written or reported.
  void writeInstalled() {
    for (auto& [name, m] : installed_["Plugins"].items()) fs::create_directories(cli_.ConfigHome() / "plugins" / name);
    std::ofstream(cli_.ConfigHome() / "plugins" / "config.json") << installed_.dump();
  }
  // Reads the file anew at each call, so it shows what the latest run saved.
  json repos() const { return json::parse(cli_.ReadConfigFile("config.json"))["PluginRepos"]; }
  test_support::ProcessResult run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "plugin");
    return cli_.Run(args, input);
  }

  // A working copy of the store; a later change to it reaches the client only through
  // writeInstalled().
  json installed_;
  test_support::FakeServer server_;
  test_support::CLIRunner cli_;
  const std::string exe_ = test_support::ClientExecutable();
};

// The first listing also makes the client add the official repository to the document, which is
// why the counts below include one repository that the test never added.
TEST_F(PluginCommands, RepositoriesAreAddedListedAndRemoved) {
  auto listed = run({"repos"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_THAT(trimmed(listed.out), HasSubstr("Listing added plug-in repositories...\n\nRepo Name       URL"));
  EXPECT_THAT(trimmed(listed.out), HasSubstr("\nmine            " + server_.URL() + "\n"));
  EXPECT_THAT(trimmed(listed.out), HasSubstr("Official repository(Formerly named 'Veltric')"));

  auto added = run({"repo-add", "second", server_.URL() + "/"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  EXPECT_EQ(added.out, "OK\n" + server_.URL() + "/ added as 'second'.\n\n");
  // A new repository goes to the end of the list, and its address is stored with the trailing
  // slash as typed.
  EXPECT_EQ(repos().back(), (json{{"Name", "second"}, {"URL", server_.URL() + "/"}}));

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string shown;
  };
  // The first case exits with 0 although nothing is added: the name differs from "mine" in letter
  // case only and the address is the same. The second has the same name with another address and
  // fails. Exit code 2 marks wrong usage; its empty text matches whatever is printed.
  const Case cases[] = {
      {{"repo-add", "MINE", server_.URL()}, 0, server_.URL() + " already registered as mine"},
      {{"repo-add", "mine", "https://elsewhere.example"}, 1,
       "Plug-in repo named 'mine' already exists. Try a different name."},
      {{"repo-add", "x", "HTTP://127.0.0.1"}, 1,
       "HTTP://127.0.0.1 is not a valid repo URL. Provide a URL, for example, https://plugins.example.com"},
      {{"repo-add", "x", "http://plugins.example.com"}, 1, "Refusing the address 'http://plugins.example.com'"},
      {{"repo-add", "x", server_.URL() + "/missing"}, 1, "An error occurred when obtaining plug-ins from the repository.\n"},
      {{"repo-add", "x"}, 2, ""},
      {{"repo-remove", "talvane CLOUD"}, 1, "Default plug-in repository cannot be removed."},
      {{"repo-remove", "nothing"}, 1, "Plug-in repo named 'nothing' does not exist. Check the name and try again."},
      {{"repos", "extra"}, 2, ""},
  };
  for (const auto& c : cases) {
    auto result = run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back() << result.err;
    EXPECT_THAT(result.out + result.err, HasSubstr(c.shown));
  }
  // "mine", the official repository and "second": not one of the cases above changed the list.
  EXPECT_EQ(repos().size(), 3u);

  // The name is matched without regard to letter case, but the message repeats it as it was typed.
  auto removed = run({"repo-remove", "SECOND"});
  ASSERT_EQ(removed.exitCode, 0) << removed.err;
  EXPECT_EQ(removed.out, "OK\n'SECOND' is successfully removed from list of repositories.\n");
  EXPECT_EQ(repos().size(), 2u);
}

// The number of other processes that have `path` open.
int processesWithOpen(const fs::path& path) {
  int count = 0;
  std::error_code ec;
  for (const auto& process : fs::directory_iterator("/proc", ec)) {
    const std::string pid = process.path().filename().string();
    // A name made only of digits is a process. The test itself is left out because it holds the
    // lock file open and would otherwise be counted as a waiting run.
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(::getpid())) continue;
    std::error_code gone;
    // With an error code, a folder that cannot be opened, because the process has ended or belongs
    // to another user, gives an empty loop instead of an exception.
    for (const auto& fd : fs::directory_iterator(process.path() / "fd", gone)) {
      std::error_code unreadable;
      // The link holds the file's absolute path as the kernel knows it, so `path` must be absolute
      // and free of symbolic links to match. A link that cannot be read gives an empty path, which
      // matches nothing. Leaving the loop at the first match counts each process once, however
      // many descriptors it has on the file.
      if (fs::read_symlink(fd.path(), unreadable) == path) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// Runs that add and remove repositories at the same time, on a document the client wrote whole: each
// run's change is in the document. The test holds the document's lock until every run has loaded the
// document and waits for the lock to save it, so that each save finds the others' changes on disk.
TEST_F(PluginCommands, ConcurrentRepoAddsAndRemovesKeepEveryChange) {
  constexpr int kEach = 8;
  json start = json::array({{{"Name", "mine"}, {"URL", server_.URL()}}});
  // One "old" entry for each removing thread, so that each removal has something of its own to
  // remove.
  for (int i = 0; i < kEach; ++i) start.push_back({{"Name", "old" + std::to_string(i)}, {"URL", server_.URL()}});
  writeCore(start);
  ASSERT_EQ(run({"repos"}).exitCode, 0);  // adds the official repository: a full write
  // writeCore() does not write this key, so finding it shows that the client has saved the
  // document in full.
  ASSERT_TRUE(json::parse(cli_.ReadConfigFile("config.json")).contains("UpdateNotificationInterval"));

  const fs::path lockFile = cli_.ConfigHome() / "config.json.lock";
  // Close-on-exec matters twice here: a client that inherited the descriptor would share the lock
  // and keep it held after the test lets go, and it would be counted as waiting before it had
  // opened the file itself.
  const int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  // Sized before the threads start, so the vector never moves. Each thread writes an element of
  // its own, the additions to 0 to 7 and the removals to 8 to 15, and no mutex is needed.
  std::vector<test_support::ProcessResult> results(2 * kEach);
  std::vector<std::thread> runs;
  for (int i = 0; i < kEach; ++i) {
    // `i` is captured by value because the loop changes it while the threads are already running.
    runs.emplace_back([&, i] { results[i] = run({"repo-add", "new" + std::to_string(i), server_.URL()}); });
    runs.emplace_back([&, i] { results[kEach + i] = run({"repo-remove", "old" + std::to_string(i)}); });
  }
  int waiting = 0;
  const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit;
  // Having the lock file open is taken as the sign that a run is about to save. The deadline keeps
  // the test from hanging if one of the 16 runs fails before it gets that far.
  while ((waiting = processesWithOpen(lockFile)) < 2 * kEach && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // This must not be a fatal check: returning here would destroy threads that are not joined,
  // which ends the whole test program.
  EXPECT_EQ(waiting, 2 * kEach) << "runs waiting for the lock";
  ::unlink(lockFile.c_str());  // as the lock's holders let it go
  ::close(lock);
  for (auto& r : runs) r.join();
  for (int i = 0; i < 2 * kEach; ++i) EXPECT_EQ(results[i].exitCode, 0) << i << ": " << results[i].err;

  std::vector<std::string> names;
  for (const auto& repo : repos()) names.push_back(repo["Name"].get<std::string>());
  // "mine" and the official repository keep their places at the front; only the additions depend
  // on which run got the lock first. Sorting as text equals counting order as long as the numbers
  // have one digit.
  if (names.size() > 2) std::sort(names.begin() + 2, names.end());  // the additions in the order saved
  std::vector<std::string> want{"mine", "Talvane Cloud"};
  for (int i = 0; i < kEach; ++i) want.push_back("new" + std::to_string(i));
  EXPECT_EQ(names, want);
}

// Another run adds a name while this one tests its address: this run's addition is judged as if it
// came after the other's, so one name is never stored twice, whatever its letter case.
TEST_F(PluginCommands, ANameAnotherRunAddedMeanwhileIsJudgedAsInSequence) {
  // `theirs` is the name added by the run that gets in between, `ours` the name given to the run
  // being judged. With sameAddress both register the same address; otherwise the other run uses
  // the server's root, which the constructor already serves.
  struct Case {
    std::string theirs, ours;
    bool sameAddress;
    int exitCode;
    std::string shown;
  };
  const Case cases[] = {
      {"dup", "dup", false, 1, "Plug-in repo named 'dup' already exists. Try a different name.\n"},
      {"Foo", "foo", false, 1, "Plug-in repo named 'foo' already exists. Try a different name.\n"},
      {"same", "SAME", true, 0, " already registered as same\n"},
  };
  int route = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ours);
    const std::string path = "/late" + std::to_string(++route);
    const std::string theirURL = server_.URL() + (c.sameAddress ? path : "");
    test_support::ProcessResult theirs;
    // With the same address, the other run's own test arrives at this route too. The flag lets
    // that second request straight through to the reply; otherwise each request would start yet
    // another run without end.
    std::atomic<bool> started{false};
    // The first request is held until the nested run has finished, so the server has to answer the
    // nested run's request while this handler is still busy.
    server_.Route("GET", path + "/vt/list", [&](const test_support::RecordedRequest&) {
      // The other run, to its end, before this run's test is answered (the other's own test too).
      if (!started.exchange(true)) theirs = run({"repo-add", c.theirs, theirURL});
      return Reply{200, {{"Content-Type", "application/json"}}, R"({"plugins":[]})"};
    });
    auto ours = run({"repo-add", c.ours, server_.URL() + path});
    // Checked first, because the expectations on this run mean nothing unless the other one really
    // stored its name.
    ASSERT_EQ(theirs.exitCode, 0) << theirs.err;
    EXPECT_EQ(ours.exitCode, c.exitCode) << ours.out << ours.err;
    EXPECT_THAT(ours.out + ours.err, HasSubstr(c.shown));
    EXPECT_THAT(ours.out, Not(HasSubstr("OK")));
    auto lowered = [](std::string name) {
      // Taken as unsigned char because tolower() is undefined for negative values, which a plain
      // char outside ASCII can have.
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
      return name;
    };
    int named = 0;
    // Compares in lower case, so "Foo" and "foo" would count as two entries of one name.
    for (const auto& repo : repos()) named += lowered(repo["Name"].get<std::string>()) == lowered(c.ours) ? 1 : 0;
    EXPECT_EQ(named, 1);
    // The stored entry keeps the spelling and the address of the run that finished first. Entries
    // of the earlier cases stay in the list before it.
    EXPECT_EQ(repos().back(), (json{{"Name", c.theirs}, {"URL", theirURL}}));
  }
}

TEST_F(PluginCommands, RepoPluginsRanksAgainstTheInstalledPlugins) {
  // The repository is found whatever the letter case and named in the output as typed, and the
  // surplus argument is ignored.
  auto listed = run({"repo-plugins", "-r", "MINE", "extra"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  // Rows come in the order of their status: updates, then plug-ins not installed, then installed
  // ones. Versions are listed from the highest down and include those this client cannot use, such
  // as echo 9.0.0 and other 0.2.0.
  EXPECT_EQ(trimmed(listed.out),
            "Getting plug-ins from repository 'MINE'...\n"
            "\n"
            "Repository: MINE\n"
            "Status             Name      Versions              Description\n"
            "Update Available   echo      9.0.0, 1.5.0, 1.0.0   Echoes\n"
            "Not Installed      other/o   0.2.0, 0.1.0          Other\n"
            "Installed          PLAIN     1.0.0\n"
            "\n"
            "Use " + exe_ + " plugin update PLUGIN_NAME -r REPO_NAME to update a plugin from a repo.\n"
            "Use " + exe_ + " plugin update --all -r REPO_NAME to upgrade all available plugins from a repo.\n"
            "\n");

  // The former name, which the list of repositories still mentions, does not select the official
  // repository.
  auto unknown = run({"repo-plugins", "-r", "Veltric"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_THAT(unknown.err, HasSubstr("'Veltric' does not exist as an available plug-in repo.\nUse '" + exe_ +
                                     " plugin repos' to list all the added repos."));
  EXPECT_THAT(unknown.out, Not(HasSubstr("to update a plugin")));

  // Every repository: the official one fails; the listing and the hints still come, then exit code 1
  // with nothing more said.
  auto all = run({"repo-plugins"});
  EXPECT_EQ(all.exitCode, 1);
  EXPECT_EQ(all.err, "");
  EXPECT_THAT(trimmed(all.out), HasSubstr("Getting plug-ins from all repositories...\n\nRepository: mine\n"));
  EXPECT_THAT(trimmed(all.out), HasSubstr("\nError: Unable to fetch plug-ins from repository 'Talvane Cloud':\n"));
  EXPECT_THAT(trimmed(all.out), HasSubstr("to upgrade all available plugins from a repo.\n"));
}

TEST_F(PluginCommands, RepoPluginShowsOnePluginWithItsVersions) {
  // "O" is the alias of "other" in capitals, so this covers the alias and the letter case in one
  // lookup.
  auto shown = run({"repo-plugin", "O", "-r", "mine"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  // 0.2.0 has no binary, hence "No" and an empty SHA1 cell; 0.1.0 has one for this platform and
  // shows its checksum. An empty minimum client version is printed as N/A.
  EXPECT_EQ(trimmed(shown.out),
            "Looking up 'O' from repository 'mine'...\n"
            "\n"
            "Name:           other/o\n"
            "Description:    Other\n"
            "Company:        ACME\n"
            "Homepage:\n"
            "Authors:        Ann: ann@example.com\n"
            "Versions:       Version   Compatible   SHA1       Minimal CLI version required\n"
            "                0.2.0     No                      N/A\n"
            "                0.1.0     Yes          abc0.1.0   N/A\n"
            "Tags:           a, b\n"
            "\n");
  auto missing = run({"repo-plugin", "nope", "-r", "mine"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Plug-in 'nope' was not found in repository 'mine'.\nUse '" + exe_ +
                                     " plugin repo-plugins -r 'mine'' to list plugins available in the repo."));
  EXPECT_EQ(run({"repo-plugin"}).exitCode, 2);
  // Without -r the official repository is asked. It cannot be reached here, so the run fails, but
  // only after it has named the repository.
  auto official = run({"repo-plugin", "echo"});
  EXPECT_EQ(official.exitCode, 1);
  EXPECT_THAT(official.out, HasSubstr("Looking up 'echo' from repository 'Talvane Cloud'..."));
}

TEST_F(PluginCommands, ListShowsStatusesOrCommands) {
  // The unreachable official repository makes the exit code 1, yet the table is still printed,
  // with the statuses left blank, and the error appears in the output rather than as a FAILED
  // message.
  auto listed = run({"list"});
  EXPECT_EQ(listed.exitCode, 1);
  EXPECT_THAT(trimmed(listed.out), HasSubstr("Listing installed plug-ins...\n\nError: Unable to fetch plug-ins from "
                                             "repository 'Talvane Cloud':\n"));
  EXPECT_THAT(trimmed(listed.out), HasSubstr("\n\nPlugin Name   Version   Status\necho/e        1.0.0\n"
                                             "plain         2.0.0\n\n"));
  EXPECT_THAT(listed.err, Not(HasSubstr("FAILED")));

  // With -c the same setup gives exit code 0 and no message about a repository. "plain" has no
  // commands and therefore no row.
  auto commands = run({"list", "-c"});
  ASSERT_EQ(commands.exitCode, 0) << commands.err;
  EXPECT_EQ(trimmed(commands.out),
            "Listing installed plug-ins...\n"
            "\n"
            "Plugin Name   Version   Command Name    Command Help\n"
            "echo, e       1.0.0      version        Version\n"
            "echo, e       1.0.0      files,f        Files\n"
            "echo, e       1.0.0      files,f ls,l   List\n"
            "\n");
}

TEST_F(PluginCommands, ShowAndUninstall) {
  auto shown = run({"show", "E"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(trimmed(shown.out),
            "\n"
            "Plugin Name                                  echo/e\n"
            "Plugin Version                               1.0.0\n"
            "Plugin SDK Version                           0.2.0\n"
            "Minimal Talvane Cloud CLI version required   N/A\n"
            "\n"
            "Commands:\n"
            " version        Version\n"
            " files,f        Files\n"
            " files,f ls,l   List\n"
            "\n");
  // A plug-in without commands and without an SDK version keeps its labels: the version's label
  // stands alone, and "No command" takes the place of the list.
  auto plain = run({"show", "plain"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_THAT(trimmed(plain.out), HasSubstr("Plugin SDK Version\nMinimal Talvane Cloud CLI version required   0.12.0\n"
                                            "\nCommands:\nNo command\n"));
  EXPECT_EQ(run({"show", "a", "b"}).exitCode, 2);
  auto missing = run({"show", "nope"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Plug-in 'nope' was not installed."));

  // Uninstalling what is not there succeeds with a message, unlike "show", which fails for the
  // same name.
  auto notInstalled = run({"uninstall", "nope"});
  ASSERT_EQ(notInstalled.exitCode, 0) << notInstalled.err;
  EXPECT_EQ(notInstalled.out, "Uninstalling plug-in 'nope'...\nPlug-in 'nope' was not installed.\n");
  // A settings file makes the folder non-empty, so the uninstall has to remove the contents along
  // with it.
  std::ofstream(cli_.ConfigHome() / "plugins" / "echo" / "config.json") << "{}";
  auto removed = run({"uninstall", "E"});
  ASSERT_EQ(removed.exitCode, 0) << removed.err;
  EXPECT_EQ(removed.out, "Uninstalling plug-in 'E'...\nOK\nPlug-in 'echo' was successfully uninstalled.\n");
  EXPECT_FALSE(fs::exists(cli_.ConfigHome() / "plugins" / "echo"));
  EXPECT_FALSE(json::parse(cli_.ReadConfigFile("plugins/config.json"))["Plugins"].contains("echo"));
}

}  // namespace
}  // namespace plugin_commands_test

// ---- install and update: plug-ins made by the test as small shell scripts ----

namespace plugin_commands_test {
namespace {

// Metadata as a plug-in answers "SendMetadata".
json answer(const std::string& name, const std::string& version, const std::vector<std::string>& aliases = {}) {
  // The zeros are the defaults for parts that the text lacks: sscanf stops at the first missing
  // number, so "1.1" would give 1, 1, 0. The namespace is derived from the name, "tool-ns" for
  // "tool", so plug-ins with different names bring different namespaces.
  int major = 0, minor = 0, build = 0;
  std::sscanf(version.c_str(), "%d.%d.%d", &major, &minor, &build);
  return {{"Name", name},
          {"Aliases", aliases},
          {"Version", {{"Major", major}, {"Minor", minor}, {"Build", build}}},
          {"MinCliVersion", {{"Major", 0}, {"Minor", 0}, {"Build", 0}}},
          {"Namespaces", {{{"Name", name + "-ns"}, {"Description", "Tools"}}}},
          {"Commands", {{{"Namespace", name + "-ns"}, {"Name", "run"}, {"Description", "Runs"}}}}};
}

// A plug-in executable that prints `output` when asked for its metadata and ends with `exitCode`.
std::string script(const std::string& output, int exitCode = 0) {
  // The quotes around the delimiter stop the shell from expanding "$", backquotes or backslashes
  // in the output. With any other first argument the script ends at once with 0. The exit code
  // comes after the output, so a plug-in can answer correctly and still fail.
  return "#!/bin/sh\n[ \"$1\" = SendMetadata ] || exit 0\ncat <<'END_OF_METADATA'\n" + output +
         "\nEND_OF_METADATA\nexit " + std::to_string(exitCode) + "\n";
}
// A string literal converts equally well to std::string and to json, so a caller with plain text
// has to pass a std::string to choose the overload above.
std::string script(const json& metadata) { return script(metadata.dump()); }

// As script(), and the probe also writes its own path and its folder's mode into `report`.
std::string reportingScript(const json& metadata, const fs::path& report) {
  // The extra line goes right after the guard line, so only a metadata request writes the report.
  // `probe` must stay equal to the guard in script(), because the position is found by that text.
  // The report path stands in single quotes and so must not contain one.
  std::string body = script(metadata);
  const std::string probe = "[ \"$1\" = SendMetadata ] || exit 0\n";
  return body.insert(body.find(probe) + probe.size(),
                     "echo \"$0 $(stat -c %a \"$(dirname \"$0\")\")\" > '" + report.string() + "'\n");
}

std::string sha1(const std::string& bytes) { return encoding::SHA1Hex(bytes); }

// The mask keeps the nine read, write and execute bits and drops set-user-ID, set-group-ID and
// sticky, so that results compare directly with values such as 0700.
unsigned mode(const fs::path& path) { return static_cast<unsigned>(fs::status(path).permissions()) & 0777u; }

// A file that cannot be opened reads as an empty string, so a missing file shows up in the
// comparison that follows and not as an exception.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces an existing file and creates missing parent folders. The mode is set explicitly to
// 0700, since a file made by a stream has no execute permission.
void writeExecutable(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  fs::permissions(path, fs::perms::owner_all);
}

// The names in a folder, sorted.
std::vector<std::string> entries(const fs::path& folder) {
  // Lists hidden files and lock files too but does not go into subfolders, so comparing the result
  // with a full list also proves that nothing else was left. A missing folder throws.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Waits, at most the hang limit, until `ready` holds.
bool waitFor(const std::function<bool()>& ready) {
  // The condition is tested before the clock, so one that already holds returns at once and one
  // that comes true during the last sleep still counts.
  const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A run of the client that is killed (SIGKILL) once `ready` holds, as a machine that goes down does.
void killWhen(test_support::CLIRunner& cli, const std::vector<std::string>& args, const std::function<bool()>& ready) {
  // Returns nothing because the fatal checks below need a void function. They end only this
  // function, and the calling test goes on, so callers check the state they depend on themselves.
  std::map<std::string, std::string> vars;
  // Starts from this process's environment and then applies the runner's settings, so the killed
  // run sees the same folders and proxies as the runs through CLIRunner. An entry without "=" is
  // skipped.
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (const auto eq = entry.find('='); eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // A setting without a value means that the variable must be absent, which is not the same as
  // being empty.
  for (const auto& [name, value] : cli.Options().env) {
    if (value) {
      vars[name] = *value;
    } else {
      vars.erase(name);
    }
  }
  std::vector<std::string> envTexts, argTexts = test_support::ClientCommand();
  for (const auto& [name, value] : vars) envTexts.push_back(name + "=" + value);
  argTexts.insert(argTexts.end(), args.begin(), args.end());
  // These arrays point into the strings above, so they are filled only after both string vectors
  // are complete; a later push_back could move the strings. Each array ends with a null pointer,
  // as exec requires.
  std::vector<char*> argp, envp;
  for (auto& a : argTexts) argp.push_back(a.data());
  argp.push_back(nullptr);
  for (auto& e : envTexts) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  // Input is at its end from the start, so a question cannot block the run, and its output is
  // dropped, because nothing reads it.
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&quiet, fd, "/dev/null", O_RDWR, 0);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so the first word of the client command has to be a path to
  // the program.
  const int started = posix_spawn(&pid, argp[0], &quiet, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  ASSERT_EQ(started, 0);
  // The process is killed and reaped before the result is judged, so no child outlives a failed
  // wait. If the run has already ended, it stays a zombie until waitpid, so the signal cannot hit
  // another process, and WIFSIGNALED below tells the two cases apart.
  const bool reached = waitFor(ready);
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(reached) << "the run never reached the point it is killed at";
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";
}

// These plug-ins are real executables that the client starts to ask for their metadata. The
// client's temporary folder lies inside the throw-away configuration folder, where the destructor
// can inspect it after each test.
class PluginRoads : public ::testing::Test {
 protected:
  PluginRoads() {
    const std::string proxy = "http://127.0.0.1:" + std::to_string(test_support::ClosedPort());
    for (const char* name : {"HTTPS_PROXY", "https_proxy"}) cli_.SetEnv(name, proxy);
    cli_.SetEnv("NO_PROXY", "127.0.0.1");
    cli_.SetEnv("no_proxy", "127.0.0.1");
    // The folder must exist before a run uses it as TMPDIR, and the destructor lists it even for
    // tests that never download anything.
    fs::create_directories(tmp_);
    cli_.SetEnv("TMPDIR", tmp_.string());
    // The index is still empty at this point; the tests fill it afterwards through offer(), and
    // their runs have to see those additions.
    plugin_e2e::ServePluginRepository(cli_, server_, index_);
  }
  // A test that kills a run must see to it that the folder left by that run is gone before the
  // test ends, or this check fails it.
  ~PluginRoads() override {
    // Every road removes its temporary folder, whatever happened.
    for (const auto& entry : fs::directory_iterator(tmp_)) {
      ADD_FAILURE() << "left behind: " << entry.path();
    }
  }

  // A version of a repository plug-in whose linux64 binary is `bytes`, served by the fake.
  json version(const std::string& name, const std::string& v, const std::string& bytes, const std::string& minCLI = "") {
    // Route, address and checksum are made from the same name, version and bytes, so an unchanged
    // result can be downloaded and verified. Tests that need a broken version change one field of
    // the returned JSON afterwards.
    const std::string path = "/bin/" + name + "-" + v;
    server_.Route("GET", path, Reply{200, {}, bytes});
    return {{"version", v},
            {"min_cli_version", minCLI},
            {"binaries", {{{"platform", test_support::ClientPlatformName()}, {"url", server_.URL() + path}, {"checksum", sha1(bytes)}}}}};
  }
  // Adds an entry and replaces none, so all the versions of one plug-in belong in a single call.
  void offer(const std::string& name, const json& versions, const std::vector<std::string>& aliases = {}) {
    index_.push_back({{"name", name}, {"aliases", aliases}, {"description", "d"}, {"versions", versions}});
  }

  // Installs a plug-in by hand: its folder, executable and entry.
  void place(const json& metadata, const std::string& executable) {
    // Adds to an existing store, so several calls build up several plug-ins. Nothing is checked,
    // and the metadata in the entry may differ from what the executable answers; the test of
    // refreshed metadata relies on that. Writing the executable first also creates the folder that
    // the store lies in.
    const std::string name = metadata["Name"];
    writeExecutable(cli_.ConfigHome() / "plugins" / name / name, executable);
    json doc = fs::exists(storePath()) ? json::parse(readFile(storePath())) : json{{"Plugins", json::object()}};
    doc["Plugins"][name] = metadata;
    std::ofstream(storePath()) << doc.dump();
  }
  fs::path storePath() const { return cli_.ConfigHome() / "plugins" / "config.json"; }
  json store() const { return json::parse(readFile(storePath()))["Plugins"]; }
  // Counts over the whole test and compares the exact path, so an expected 0 means that the binary
  // has not been fetched by any run so far.
  size_t requestsFor(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : server_.Requests()) n += r.Path == path ? 1 : 0;
    return n;
  }
  test_support::ProcessResult run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "plugin");
    return cli_.Run(args, input);
  }
  std::string installedLine(const std::string& name, const std::string& v) const {
    return "OK\nPlug-in '" + name + " " + v + "' was successfully installed into " +
           test_support::ClientPath(cli_.ConfigHome() / "plugins" / name) + ". Use '" + exe_ + " plugin show " + name +
           "' to show its details.\n";
  }

  json index_ = json::array();
  test_support::FakeServer server_;
  test_support::CLIRunner cli_;
  // Declared after cli_ because its initial value asks cli_ for the configuration folder, and
  // members are initialised in the order of their declaration.
  const fs::path tmp_ = cli_.ConfigHome() / "system-tmp";
  const std::string exe_ = test_support::ClientExecutable();
};

// A change the run cannot save (the document's new copy outgrows the file size limit, as on a full disk)
// is never reported as made: no "OK", no success line, and the run fails with the save's error. An install
// whose entry could not be saved takes its folder away again, so the next install is not refused.
TEST_F(PluginRoads, AChangeThatCannotBeSavedIsNeverReportedAsMade) {
  const fs::path file = cli_.ConfigHome() / "downloads" / "tool-bin";
  writeExecutable(file, script(answer("tool", "1.2.3")));
  // This plug-in is the one that the failing uninstall is tried on; its folder and entry have to
  // exist before the limits apply.
  place(answer("old", "1.0.0"), script(answer("old", "1.0.0")));
  json big = answer("big", "1.0.0");
  big["Commands"][0]["Description"] = std::string(4096, 'd');  // the store is larger than every other file
  place(big, script(big));
  // The official repository listed and the Cloud Foundry document made; then logged in with an endpoint.
  ASSERT_EQ(cli_.Run({"config", "--list"}).exitCode, 0);
  const fs::path core = cli_.ConfigHome() / "config.json";
  // The client's own document is read and extended rather than replaced, so the three new keys are
  // all that logging in adds; "logout" and "api --unset" then have something to remove.
  json document = json::parse(readFile(core));
  document["APIEndpoint"] = "https://api.example.com";
  document["IAMToken"] = "bearer token";
  document["IAMRefreshToken"] = "refresh";
  std::ofstream(core) << document.dump(2);

  // The two limits choose which save fails. At 64 bytes no new copy of a document fits. At 2048
  // bytes the small script of "tool" can still be copied, while the store, with a description of
  // 4096 characters, cannot, so the install gets as far as its last step.
  constexpr rlim_t kCoreFails = 64;       // every document
  constexpr rlim_t kStoreFails = 2048;    // the installed plug-ins' store only
  const struct {
    std::vector<std::string> args;
    rlim_t limit;
    std::string out;  // all that the run prints
  } cases[] = {
      {{"plugin", "repo-add", "r1", server_.URL()}, kCoreFails, ""},
      {{"plugin", "repo-remove", "mine"}, kCoreFails, ""},
      {{"logout"}, kCoreFails, "Logging out...\n"},
      {{"api", "--unset"}, kCoreFails, "Unsetting api endpoint...\n"},
      {{"plugin", "install", file.string(), "-f"}, kStoreFails, "Installing binary...\n"},
      {{"plugin", "uninstall", "old"}, kStoreFails, "Uninstalling plug-in 'old'...\n"},
  };
  for (const auto& c : cases) {
    std::string name;
    for (const auto& arg : c.args) name += (name.empty() ? "" : " ") + arg;
    SCOPED_TRACE(name);  // a case may have one argument ("logout")
    // Both documents in one string: whichever of them a case tries to change, a difference in
    // either shows. As each failure leaves them alone, the cases do not influence one another.
    const std::string before = readFile(core) + readFile(storePath());
    // With SIGXFSZ ignored, a write beyond the limit returns the error "file too large" instead of
    // killing the client, so the run can report it.
    const auto result = test_support::WithFileSizeLimit(c.limit, SIG_IGN, [&] { return cli_.Run(c.args); });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, c.out);
    EXPECT_THAT(result.err, HasSubstr("FAILED\n"));
    EXPECT_THAT(result.err, HasSubstr(": file too large\n"));
    EXPECT_EQ(readFile(core) + readFile(storePath()), before) << "a document changed";
  }
  // The install had already put this folder in place when the save failed; the run that follows,
  // without the limit, would find it in its way.
  EXPECT_FALSE(fs::exists(cli_.ConfigHome() / "plugins" / "tool"));
  const auto again = run({"install", file.string(), "-f"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out, "Installing binary...\n" + installedLine("tool", "1.2.3"));
}

TEST_F(PluginRoads, InstallsFromALocalFileIntoOwnerOnlyPlaces) {
  // The file is called "tool-bin" while the plug-in calls itself "tool", so the test can tell
  // which of the two names ends up in the plugins folder.
  const fs::path file = cli_.ConfigHome() / "downloads" / "tool-bin";
  const fs::path report = cli_.ConfigHome() / "probe-report";
  writeExecutable(file, reportingScript(answer("tool", "1.2.3", {"t"}), report));
  // The mode becomes 0744, readable by group and others, so the 0700 expected of the installed
  // copy cannot simply have been carried over from this file.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read |
                            fs::perms::owner_exec);
  const std::string before = readFile(file);

  auto installed = run({"install", file.string()});
  ASSERT_EQ(installed.exitCode, 0) << installed.err;
  EXPECT_EQ(installed.out, "Installing binary...\n" + installedLine("tool", "1.2.3"));
  // Folder and executable are both named after the metadata, not after the file that was given.
  const fs::path exe = cli_.ConfigHome() / "plugins" / "tool" / "tool";
  EXPECT_EQ(readFile(exe), before);
  EXPECT_EQ(readFile(file), before);  // the user's file is only copied
  // Read before the next run, since each probe of the script overwrites the report.
  const std::string probed = readFile(report);
  EXPECT_EQ(probed.rfind((tmp_ / "VeltricFileDownload").string(), 0), 0u) << probed;  // a copy was probed
  // The copy keeps the file's own name, and 700 is the mode of the folder around it: nobody else
  // can reach the copy while it is being run.
  EXPECT_THAT(probed, ::testing::EndsWith("/tool-bin 700\n"));
  EXPECT_EQ(mode(exe), 0700u);
  EXPECT_EQ(mode(exe.parent_path()), 0700u);
  EXPECT_EQ(mode(cli_.ConfigHome() / "plugins"), 0700u);
  EXPECT_EQ(mode(storePath()), 0600u);
  EXPECT_EQ(store()["tool"]["Aliases"], json::array({"t"}));
  EXPECT_EQ(store()["tool"]["Version"], (json{{"Major", 1}, {"Minor", 2}, {"Build", 3}}));

  // The new plug-in's commands reach the client.
  auto listed = run({"list", "-c"});
  EXPECT_THAT(trimmed(listed.out), HasSubstr("tool, t       1.2.3      tool-ns       Tools\n"));

  // Again: the re-install question, "n" changes nothing, "y" and -f install again.
  auto declined = run({"install", file.string()}, "n\n");
  ASSERT_EQ(declined.exitCode, 0) << declined.err;
  EXPECT_EQ(declined.out,
            "Installing binary...\nPlug-in 'tool/t 1.2.3' was already installed. Do you want to re-install it or not? "
            "[y/N]> n\nPlugin installation was canceled.\n");
  auto again = run({"install", file.string()}, "y\n");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_THAT(again.out, HasSubstr("re-install it or not? [y/N]> y\n" + installedLine("tool", "1.2.3")));
  auto forced = run({"install", file.string(), "-f"});
  ASSERT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_EQ(forced.out, "Installing binary...\n" + installedLine("tool", "1.2.3"));

  // A folder is no file to copy.
  auto folder = run({"install", file.parent_path().string()});
  // The error tells a path that exists but is a folder from an unknown plug-in name, so no
  // repository is asked for it.
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_THAT(folder.err, HasSubstr("Unable to copy the plug-in binary to the temporary location. Error: "));
  EXPECT_THAT(folder.err, HasSubstr("is not a regular file."));
  EXPECT_EQ(run({"install"}).exitCode, 2);
  EXPECT_EQ(run({"install", "a", "b"}).exitCode, 2);
}

// Installs and uninstalls of different plug-ins at the same time: each one that reports success is in
// the store, and the store agrees with the folders.
TEST_F(PluginRoads, ConcurrentInstallsAndUninstallsKeepEveryChange) {
  constexpr int kPlugins = 16;
  auto name = [](int i) { return "tool" + std::to_string(i); };
  for (int i = 0; i < kPlugins; ++i) {
    // Each version ends in the plug-in's own number, so a result that got mixed up with another
    // run's would not match its expected line.
    writeExecutable(cli_.ConfigHome() / "downloads" / name(i), script(answer(name(i), "1.0." + std::to_string(i))));
  }
  auto together = [&](const std::function<test_support::ProcessResult(int)>& one) {
    std::vector<test_support::ProcessResult> results(kPlugins);
    std::vector<std::thread> runs;
    // The element for each result exists before the threads start, and `i` is copied into each
    // thread, so the runs share nothing in the test that they write to.
    for (int i = 0; i < kPlugins; ++i) runs.emplace_back([&, i] { results[i] = one(i); });
    for (auto& run : runs) run.join();
    return results;
  };

  const auto installs = together([&](int i) {
    return run({"install", (cli_.ConfigHome() / "downloads" / name(i)).string()});
  });
  for (int i = 0; i < kPlugins; ++i) {
    EXPECT_EQ(installs[i].exitCode, 0) << name(i) << ": " << installs[i].err;
    EXPECT_EQ(installs[i].out, "Installing binary...\n" + installedLine(name(i), "1.0." + std::to_string(i)));
  }
  // Read only after all the runs have ended. A save that wrote back an older copy of the store
  // would show here as a missing name, although each run reported success.
  const json installed = store();
  EXPECT_EQ(installed.size(), static_cast<size_t>(kPlugins)) << installed.dump();
  for (int i = 0; i < kPlugins; ++i) EXPECT_TRUE(installed.contains(name(i))) << name(i);

  // Every other one goes again, at the same time.
  const auto uninstalls = together([&](int i) {
    // The odd numbers list the plug-ins during the removals, so readers of the store run alongside
    // its writers.
    return i % 2 == 0 ? run({"uninstall", name(i)}) : run({"list"});
  });
  for (int i = 0; i < kPlugins; i += 2) {
    EXPECT_EQ(uninstalls[i].exitCode, 0) << name(i) << ": " << uninstalls[i].err;
    EXPECT_THAT(uninstalls[i].out, HasSubstr("Plug-in '" + name(i) + "' was successfully uninstalled."));
  }
  const json left = store();
  // Store and folders have to agree for each plug-in: tool0, tool2 and so on are gone from both,
  // and the odd ones are still in both.
  for (int i = 0; i < kPlugins; ++i) {
    EXPECT_EQ(left.contains(name(i)), i % 2 == 1) << name(i);
    EXPECT_EQ(fs::exists(cli_.ConfigHome() / "plugins" / name(i)), i % 2 == 1) << name(i);
  }
}

TEST_F(PluginRoads, InstallsTheLatestCompatibleVersionFromARepository) {
  json versions = json::array();
  versions.push_back(version("tool", "1.0.0", script(answer("tool", "1.0.0"))));
  const fs::path report = cli_.ConfigHome() / "probe-report";
  versions.push_back(version("tool", "1.5.0", reportingScript(answer("tool", "1.5.0"), report)));
  versions.push_back(version("tool", "9.0.0", script(answer("tool", "9.0.0")), "9.0.0"));  // needs a newer client
  json noLinux = version("tool", "2.0.0", "x");
  // Only the platform changes, so 2.0.0 stays a complete entry that is passed over for this one
  // reason.
  noLinux["binaries"][0]["platform"] = "win64";
  versions.push_back(noLinux);
  offer("tool", versions);

  auto installed = run({"install", "tool", "-r", "MINE"});
  ASSERT_EQ(installed.exitCode, 0) << installed.err;
  const std::string out = trimmed(installed.out);
  EXPECT_THAT(out, HasSubstr("Looking up 'tool' from repository 'MINE'...\n"
                             "Plug-in 'tool 1.5.0' found in repository 'MINE'\n"
                             "Attention: Plugin tool 1.5.0 is not from official repository or is written by 3rd party. "
                             "Install and use it at your own risk.\n"
                             "Attempting to download the binary file...\n"));
  EXPECT_THAT(out, HasSubstr(" bytes downloaded\nInstalling binary...\n" + installedLine("tool", "1.5.0")));
  // One request for the binary: looking the plug-in up and probing it cause no second download.
  EXPECT_EQ(requestsFor("/bin/tool-1.5.0"), 1u);
  // The probe ran the download in a folder of its own in TMPDIR, owner-only; the folder is gone now.
  const std::string probed = readFile(report);
  EXPECT_EQ(probed.rfind((tmp_ / "VeltricFileDownload").string(), 0), 0u) << probed;
  EXPECT_THAT(probed, ::testing::EndsWith("/tool-1.5.0 700\n"));
  EXPECT_EQ(store()["tool"]["Version"]["Minor"], 5);

  // Another version is offered as an update; "n" downloads nothing.
  auto declined = run({"install", "tool", "-r", "mine", "-v", "1.0.0"}, "n\n");
  ASSERT_EQ(declined.exitCode, 0) << declined.err;
  EXPECT_THAT(declined.out, HasSubstr("Plug-in 'tool 1.5.0' was already installed. Do you want to update it with "
                                      "'tool 1.0.0' or not? [y/N]> n\nPlugin installation was canceled.\n"));
  // Shows that the question comes before the download and not after it.
  EXPECT_EQ(requestsFor("/bin/tool-1.0.0"), 0u);
  auto older = run({"install", "tool", "-r", "mine", "-v", "1.0.0"}, "y\n");
  ASSERT_EQ(older.exitCode, 0) << older.err;
  EXPECT_THAT(older.out, HasSubstr("Installing binary...\n" + installedLine("tool", "1.0.0")));
  // A version asked for by -v may be older than the installed one; the minor number goes from 5
  // back to 0.
  EXPECT_EQ(store()["tool"]["Version"]["Minor"], 0);

  auto unknown = run({"install", "tool", "-r", "mine", "-v", "7.0.0"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_THAT(unknown.err, HasSubstr("\nUse '" + exe_ + " plugin repo-plugin tool -r 'mine'' to list all available versions."));
  auto none = run({"install", "nothing", "-r", "mine"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_THAT(none.err, HasSubstr("Plug-in 'nothing' was not found in repository 'mine'."));
}

TEST_F(PluginRoads, FailedInstallsLeaveTheInstalledStateAsItWas) {
  // Its alias "k" is used twice below: as one of two matches in the case "both", and as the name
  // of a plug-in that is offered later.
  place(answer("keep", "1.0.0", {"k"}), script(answer("keep", "1.0.0", {"k"})));
  struct Case {
    std::string name;
    std::string bytes;
    std::string checksum;  // empty: the bytes' own
    bool missing;          // no binary at the address
    std::string shown;
  };
  // The cases follow the road of an install: download, checksum, probe, name, conflicts. "fails"
  // prints valid metadata and is still refused for its exit code 3, "silent" succeeds without
  // printing anything, and "both" brings the aliases "k" and "twice", which belong to two
  // different installed plug-ins.
  const Case cases[] = {
      {"sum", script(answer("sum", "1.0.0")), std::string(40, '0'), false,
       "The downloaded plug-in binary might be corrupt. The computed checksum doesn't match repo metadata. Try again."},
      {"gone", "", "", true, "Unable to download the plug-in binary from the URL " + server_.URL() +
                                 "/bin/gone-1.0.0.\nError: Unexpected response code 404\nTry again later."},
      {"fails", script(answer("fails", "1.0.0").dump(), 3), "", false,
       "Unable to obtain plug-in's metadata. Error: exit status 3"},
      {"silent", "#!/bin/sh\nexit 0\n", "", false, "Unable to obtain plug-in's metadata. Error: Invalid plugin metadata: "},
      {"garbage", script(std::string("this is no JSON")), "", false, "Unable to obtain plug-in's metadata. Error: Invalid plugin metadata: "},
      {"nameless", script(answer("", "1.0.0")), "", false,
       "Unable to obtain plug-in's name. Ensure that you specified the correct plug-in and try again."},
      {"both", script(answer("both", "1.0.0", {"k", "twice"})), "", false,
       "Multiple installed plug-ins found for 'both/k/twice'. Please uninstall them and try again."},
  };
  // Has to be in place before the snapshot on the next line, against which each case is compared.
  place(answer("twice", "0.1.0"), script(answer("twice", "0.1.0")));
  const std::string twoInstalled = readFile(storePath());
  for (const auto& c : cases) {
    // version() has just routed the binary with a 200 reply; for a missing binary the route below
    // takes its place.
    json v = version(c.name, "1.0.0", c.bytes);
    if (!c.checksum.empty()) v["binaries"][0]["checksum"] = c.checksum;
    if (c.missing) server_.Route("GET", "/bin/" + c.name + "-1.0.0", Reply{404, {}, ""});
    offer(c.name, json::array({v}));
    // With -f no question can end the run early, so a failure comes from the case itself.
    auto result = run({"install", c.name, "-r", "mine", "-f"});
    EXPECT_EQ(result.exitCode, 1) << c.name;
    EXPECT_THAT(result.err, HasSubstr("FAILED\n" + c.shown)) << c.name;
    EXPECT_EQ(readFile(storePath()), twoInstalled) << c.name;
    EXPECT_FALSE(fs::exists(cli_.ConfigHome() / "plugins" / c.name)) << c.name;
  }

  // A new plug-in named like an installed one's alias is offered as its new build.
  offer("K", json::array({version("K", "2.0.0", script(answer("K", "2.0.0")))}));
  // "K" matches the alias "k" of "keep" without regard to letter case, so the new plug-in is
  // treated as an update of the installed one and not as a second plug-in.
  auto offered = run({"install", "K", "-r", "mine"}, "n\n");
  ASSERT_EQ(offered.exitCode, 0) << offered.err;
  EXPECT_THAT(offered.out, HasSubstr("Plug-in 'keep/k 1.0.0' was already installed. Do you want to update it with 'K 2.0.0' "
                                     "or not? [y/N]> n\nPlugin installation was canceled.\n"));
  EXPECT_EQ(requestsFor("/bin/K-2.0.0"), 0u);
  EXPECT_EQ(readFile(storePath()), twoInstalled);
}

// Each candidate answers its probe properly and is refused only for what its metadata says. The
// first cases are conflicts with the client's own names and version; the rest are names that
// cannot serve as a folder.
TEST_F(PluginRoads, ValidatorRefusalsEndToEnd) {
  json core = answer("clash", "1.0.0");
  core["Namespaces"] = json::array({{{"Name", "iam"}}});
  core["Commands"] = json::array();
  json help = answer("helper", "1.0.0");
  help["Commands"] = json::array({{{"Name", "help"}}});
  json newer = answer("newer", "1.0.0");
  // Higher than the client's own version 0.13.1, which the expected message also names; a new
  // client version means changing that text.
  newer["MinCliVersion"] = {{"Major", 1}, {"Minor", 0}, {"Build", 0}};
  struct Case {
    json metadata;
    std::string shown;
  };
  const Case cases[] = {
      {core, "Namespace name/alias 'iam' in the plug-in being installed already exists."},
      {help, "Command/alias 'help' in the plug-in being installed should have a namespace defined in the plug-in."},
      {answer("KERROW", "1.0.0"), "Plug-in name 'KERROW' is preserved."},
      {newer, "Plug-in being installed requires a minimum CLI version 1.0.0. Current CLI version is 0.13.1. Run '" + exe_ +
                  " update' to update your CLI and try again."},
      {answer("../escape", "1.0.0"), "Plug-in name '../escape' is not valid"},
      {answer("..", "1.0.0"), "Plug-in name '..' is not valid"},
      {answer(".cache", "1.0.0"), "Plug-in name '.cache' is not valid"},  // the update-cache folder
      {answer("tab\tname", "1.0.0"), "is not valid"},
      // On a case-insensitive file system, or one that drops a final "." or blank, the store itself.
      {answer("CONFIG.JSON", "1.0.0"), "Plug-in name 'CONFIG.JSON' is not valid"},
      {answer("Config.json", "1.0.0"), "Plug-in name 'Config.json' is not valid"},
      {answer("config.json.", "1.0.0"), "Plug-in name 'config.json.' is not valid"},
      {answer("config.json.lock", "1.0.0"), "Plug-in name 'config.json.lock' is not valid"},
      {answer("name ", "1.0.0"), "Plug-in name 'name ' is not valid"},
      {answer("name.", "1.0.0"), "Plug-in name 'name.' is not valid"},
      // What Windows keeps for a device in every folder, or refuses in a file name, is refused everywhere.
      {answer("CON", "1.0.0"), "Plug-in name 'CON' is not valid: a plug-in name must be a single path component, "
                               "not beginning with '.', not ending with '.' or a blank, without '/', '\\', ':', '?', "
                               "'*', '\"', '<', '>', '|' or control characters, not a device name that Windows "
                               "reserves (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to COM9, COM¹ to COM³, LPT0 to LPT9, "
                               "LPT¹ to LPT³, in any letter case and with any extension), and not the plug-ins' own 'config.json' in any letter case."},
      {answer("nul.txt", "1.0.0"), "Plug-in name 'nul.txt' is not valid"},
      {answer("Com7", "1.0.0"), "Plug-in name 'Com7' is not valid"},
      {answer("lpt1.exe", "1.0.0"), "Plug-in name 'lpt1.exe' is not valid"},
      {answer("COM0", "1.0.0"), "Plug-in name 'COM0' is not valid"},
      {answer("lpt\xc2\xb9.exe", "1.0.0"), "Plug-in name 'lpt\xc2\xb9.exe' is not valid"},
      {answer("CONIN$", "1.0.0"), "Plug-in name 'CONIN$' is not valid"},
      {answer("conout$", "1.0.0"), "Plug-in name 'conout$' is not valid"},
      {answer("why?", "1.0.0"), "Plug-in name 'why?' is not valid"},
      {answer("a<b>", "1.0.0"), "Plug-in name 'a<b>' is not valid"},
      {answer("pipe|line", "1.0.0"), "Plug-in name 'pipe|line' is not valid"},
  };
  for (const auto& c : cases) {
    // The same file is rewritten for each case. It lies outside the plugins folder, so it does not
    // disturb the checks after the loop.
    const fs::path file = cli_.ConfigHome() / "downloads" / "candidate";
    writeExecutable(file, script(c.metadata));
    auto result = run({"install", file.string()});
    EXPECT_EQ(result.exitCode, 1) << c.metadata.dump();
    EXPECT_THAT(result.err, HasSubstr(c.shown)) << c.metadata.dump();
  }
  // Passes if there is no store or if the store lists nothing; store() is read only when the file
  // exists.
  EXPECT_FALSE(fs::exists(storePath()) && !store().empty());
  // The place that "../escape" would lead to when appended to the plugins folder.
  EXPECT_FALSE(fs::exists(cli_.ConfigHome() / "escape"));
  // A folder .cache alone would prove nothing, because the client uses one itself; an installed
  // plug-in of that name would have its executable inside, under the same name.
  EXPECT_FALSE(fs::exists(cli_.ConfigHome() / "plugins" / ".cache" / ".cache"));
  if (fs::exists(cli_.ConfigHome() / "plugins")) {
    for (const auto& name : entries(cli_.ConfigHome() / "plugins")) EXPECT_EQ(name, "config.json");
  }
}

TEST_F(PluginRoads, AddressesOnlyOverHttpsOrLoopback) {
  const std::string bytes = script(answer("web", "3.0.0"));
  // This binary is not in the index, so the install can find it only by the address given.
  server_.Route("GET", "/downloads/web", Reply{200, {}, bytes});
  auto installed = run({"install", server_.URL() + "/downloads/web"});
  ASSERT_EQ(installed.exitCode, 0) << installed.err;
  // Position 0 means that the output starts with the download: an address is not looked up in a
  // repository first.
  EXPECT_EQ(installed.out.rfind("Attempting to download the binary file...\n", 0), 0u);
  EXPECT_THAT(installed.out, HasSubstr(std::to_string(bytes.size()) + " bytes downloaded\nInstalling binary...\n" +
                                       installedLine("web", "3.0.0")));
  const size_t before = server_.Requests().size();
  for (const std::string address : {"http://plugins.example.com/x", "ftp://127.0.0.1/x", "ftps://127.0.0.1/x"}) {
    auto refused = run({"install", address});
    EXPECT_EQ(refused.exitCode, 1) << address;
    EXPECT_THAT(refused.err, HasSubstr("Refusing the address '" + address + "'")) << address;
  }
  EXPECT_EQ(server_.Requests().size(), before);
  // A scheme in capitals is no address: a local path, then a plug-in of the official repository.
  auto capital = run({"install", "HTTP://127.0.0.1/x"});
  EXPECT_EQ(capital.exitCode, 1);
  EXPECT_THAT(capital.out, HasSubstr("Looking up 'HTTP://127.0.0.1/x' from repository 'Talvane Cloud'..."));
}

TEST_F(PluginRoads, UpdatesOneToAVersionAndAll) {
  place(answer("alpha", "1.0.0", {"a"}), script(answer("alpha", "1.0.0", {"a"})));
  // The plug-in's own settings, in the folder that the update works on; they must come through
  // unchanged.
  std::ofstream(cli_.ConfigHome() / "plugins" / "alpha" / "config.json") << "{\"kept\":true}";
  place(answer("beta", "1.0.0"), script(answer("beta", "1.0.0")));
  place(answer("aaron", "1.0.0"), script(answer("aaron", "1.0.0")));
  offer("alpha",
        json::array({version("alpha", "1.1.0", script(answer("alpha", "1.1.0", {"a"}))),
                     version("alpha", "0.9.0", script(answer("alpha", "0.9.0", {"a"})))}),
        {"a"});
  offer("beta", json::array({version("beta", "2.0.0", script(answer("beta", "2.0.0")))}));
  // aaron's new build does not answer: its update fails, the ones after it go on.
  offer("aaron", json::array({version("aaron", "1.1.0", "#!/bin/sh\nexit 1\n")}));

  auto one = run({"update", "A", "-r", "mine"});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  EXPECT_THAT(trimmed(one.out), HasSubstr("Plug-in 'alpha/a 1.0.0' was installed.\n"
                                          "Checking upgrades for plug-in 'alpha/a' from repository 'mine'...\n"
                                          "Update 'alpha/a 1.0.0' to 'alpha/a 1.1.0'\n"
                                          "Attempting to download the binary file...\n"));
  EXPECT_THAT(one.out, HasSubstr("Updating binary...\nOK\nThe plug-in was successfully upgraded.\n"));
  EXPECT_EQ(store()["alpha"]["Version"]["Minor"], 1);
  EXPECT_EQ(readFile(cli_.ConfigHome() / "plugins" / "alpha" / "config.json"), "{\"kept\":true}");
  EXPECT_EQ(mode(cli_.ConfigHome() / "plugins" / "alpha" / "alpha"), 0700u);

  auto latest = run({"update", "alpha", "-r", "mine"});
  // The whole output is compared, so the run neither downloads nor installs anything once the
  // plug-in has the highest version.
  EXPECT_EQ(latest.out, "Plug-in 'alpha/a 1.1.0' was installed.\n"
                        "Checking upgrades for plug-in 'alpha/a' from repository 'mine'...\nNo updates are available.\n");
  // "1.1" is taken as equal to the installed 1.1.0, and the message repeats the version as typed.
  auto same = run({"update", "alpha", "-v", "1.1", "-r", "mine"});
  EXPECT_EQ(same.out, "Plug-in 'alpha/a 1.1' was already installed.\n");
  auto down = run({"update", "alpha", "-v", "0.9.0", "-r", "mine"});
  ASSERT_EQ(down.exitCode, 0) << down.err;
  EXPECT_THAT(down.out, HasSubstr("Looking up alpha/a from repository 'mine'...\nUpdate 'alpha/a 1.1.0' to 'alpha/a 0.9.0'\n"));
  EXPECT_EQ(store()["alpha"]["Version"]["Minor"], 9);
  // One version cannot apply to all plug-ins, so this combination is a usage error.
  EXPECT_EQ(run({"update", "-v", "1.0.0", "--all"}).exitCode, 2);
  EXPECT_EQ(run({"update", "nobody", "-r", "mine"}).out, "Plug-in 'nobody' was not installed.\n");

  // Several candidates: enter cancels, a number picks one.
  auto cancelled = run({"update", "-r", "mine"}, "\n");
  ASSERT_EQ(cancelled.exitCode, 0) << cancelled.err;
  EXPECT_THAT(cancelled.out, HasSubstr("Checking upgrades for all installed plug-ins from repository 'mine'...\n\n"));
  // The candidates are sorted by name, not by their place in the index, where alpha comes first.
  // The number after the last one stands for all of them.
  EXPECT_THAT(cancelled.out, HasSubstr("Following plug-ins are available for upgrading.\n"
                                       "Select one to continue (or press enter to skip):\n"
                                       "1. 'aaron 1.0.0' to 'aaron 1.1.0'\n"
                                       "2. 'alpha/a 0.9.0' to 'alpha/a 1.1.0'\n"
                                       "3. 'beta 1.0.0' to 'beta 2.0.0'\n"
                                       "4. all of above\n"));
  EXPECT_THAT(cancelled.out, HasSubstr("\nPlug-in upgrade was canceled.\n"));
  EXPECT_EQ(store()["alpha"]["Version"]["Minor"], 9);

  // Number 3 is beta in the list above. Only beta changes, which leaves aaron and alpha for the
  // next step.
  auto picked = run({"update", "-r", "mine"}, "3\n");
  ASSERT_EQ(picked.exitCode, 0) << picked.err;
  EXPECT_THAT(picked.out, HasSubstr("Update 'beta 1.0.0' to 'beta 2.0.0'\n"));
  EXPECT_EQ(store()["beta"]["Version"]["Major"], 2);

  auto all = run({"update", "--all", "-r", "mine"});
  // One failed update decides the exit code, although alpha, which comes after aaron, is still
  // updated.
  EXPECT_EQ(all.exitCode, 1);
  EXPECT_THAT(all.out, HasSubstr("\nFollowing plug-ins are going to be updated:\n* 'aaron 1.0.0' to 'aaron 1.1.0'\n"
                                 "* 'alpha/a 0.9.0' to 'alpha/a 1.1.0'\n\n"));
  EXPECT_THAT(all.err, HasSubstr("FAILED\nUnable to obtain plug-in's metadata. Error: exit status 1\n"));
  EXPECT_EQ(store()["alpha"]["Version"]["Minor"], 1);
  EXPECT_EQ(store()["aaron"]["Version"]["Minor"], 0);
  // The failed update has left the old executable in place, and the entry above still says 1.0.0.
  EXPECT_TRUE(fs::exists(cli_.ConfigHome() / "plugins" / "aaron" / "aaron"));

  // One candidate left: updated without a question.
  auto single = run({"update", "-r", "mine"});
  // Only aaron is still behind, so no list is shown. Its build fails again, hence exit code 1.
  EXPECT_THAT(single.out, HasSubstr("\nPlug-in 'aaron' is available for an upgrade.\nUpdate 'aaron 1.0.0' to 'aaron 1.1.0'\n"));
  EXPECT_EQ(single.exitCode, 1);
}

// The new build of "old" answers with the name "renamed", so the update has to move the plug-in to
// a folder of that name. The test has already created that folder, and the update fails at the
// move, after the download and the probe have succeeded.
TEST_F(PluginRoads, AnUpdateWhoseFolderIsTakenLeavesTheOldPluginWorking) {
  place(answer("old", "1.0.0"), script(answer("old", "1.0.0")));
  fs::create_directories(cli_.ConfigHome() / "plugins" / "renamed");
  offer("old", json::array({version("old", "2.0.0", script(answer("renamed", "2.0.0")))}));
  auto failed = run({"update", "old", "-r", "mine"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_THAT(failed.err, HasSubstr("Unable to rename the plug-in directory: "));
  EXPECT_EQ(store()["old"]["Version"]["Major"], 1);
  EXPECT_FALSE(store().contains("renamed"));
  // The executable has to be the old build again, not the one that was downloaded; otherwise the
  // entry and the program would disagree.
  EXPECT_EQ(readFile(cli_.ConfigHome() / "plugins" / "old" / "old"), script(answer("old", "1.0.0")));
  std::vector<std::string> leftovers;
  for (const auto& e : fs::directory_iterator(cli_.ConfigHome() / "plugins")) leftovers.push_back(e.path().filename());
  std::sort(leftovers.begin(), leftovers.end());
  // The full list shows that no working copy, backup or lock file remains; "renamed" is the test's
  // own folder.
  EXPECT_EQ(leftovers, (std::vector<std::string>{"config.json", "old", "renamed"}));
}

// Killed after its folder is in place but before the store lists it (the store's lock is held, so its
// save waits): the next install takes the folder for its own unfinished one and installs again.
TEST_F(PluginRoads, AnInstallKilledBeforeTheStoreListsItIsRepairedByTheNextInstall) {
  const fs::path file = cli_.ConfigHome() / "downloads" / "tool";
  writeExecutable(file, script(answer("tool", "1.0.0")));
  // Any run creates the store. That has to happen before the lock is taken, because the install
  // below is meant to wait only at its own save.
  ASSERT_EQ(cli_.Run({"help"}).exitCode, 0);
  ASSERT_TRUE(fs::exists(storePath()));
  const fs::path lockFile = cli_.ConfigHome() / "plugins" / "config.json.lock";
  const int held = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const fs::path placed = cli_.ConfigHome() / "plugins" / "tool";
  // The folder appears before the entry is saved, and the lock held here stops the run between
  // these two steps, so the kill cannot come too late.
  killWhen(cli_, {"plugin", "install", file.string()}, [&] { return fs::exists(placed); });
  ::unlink(lockFile.c_str());
  ::close(held);
  // The lock was let go only after the run was dead; released earlier, it would have let the run
  // save its entry and left nothing to repair.
  ASSERT_FALSE(store().contains("tool"));

  auto again = run({"install", file.string()});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  // The output is that of a first install: no question and no need for -f, because the store does
  // not know the plug-in.
  EXPECT_EQ(again.out, "Installing binary...\n" + installedLine("tool", "1.0.0"));
  EXPECT_TRUE(store().contains("tool"));
  // Nothing of the interrupted run is left, neither a mark of an unfinished install nor the lock
  // file.
  EXPECT_EQ(entries(cli_.ConfigHome() / "plugins"), (std::vector<std::string>{"config.json", "tool"}));
  EXPECT_EQ(entries(placed), (std::vector<std::string>{"tool"}));
  EXPECT_EQ(readFile(placed / "tool"), readFile(file));

  // A folder the client did not make is still refused, and left as it is.
  fs::create_directories(cli_.ConfigHome() / "plugins" / "mine");
  // A file that the client did not write; the refusal must leave it alone, since deleting the
  // folder would lose the user's data.
  std::ofstream(cli_.ConfigHome() / "plugins" / "mine" / "notes") << "keep";
  writeExecutable(file, script(answer("mine", "1.0.0")));
  auto refused = run({"install", file.string()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err, HasSubstr("already exists. Remove the directory and try again."));
  EXPECT_EQ(entries(cli_.ConfigHome() / "plugins" / "mine"), (std::vector<std::string>{"notes"}));
  auto removed = run({"uninstall", "tool"});
  EXPECT_EQ(removed.exitCode, 0) << removed.err;

  // The killed run's download folder is young, so the installs above kept it.
  ASSERT_EQ(entries(tmp_).size(), 1u);
  // Removed by hand, as the destructor would otherwise report it.
  fs::remove_all(tmp_ / entries(tmp_).front());
}

// Killed after it removed the plug-in's folder but before the store dropped the entry (the store's lock is
// held, so its save waits): the plug-in is still listed without its executable, and the next install of it
// takes its place.
TEST_F(PluginRoads, AnUninstallKilledBeforeTheStoreDropsTheEntryIsRepairedByTheNextInstall) {
  place(answer("tool", "1.0.0"), script(answer("tool", "1.0.0")));
  const fs::path placed = cli_.ConfigHome() / "plugins" / "tool";
  const fs::path lockFile = cli_.ConfigHome() / "plugins" / "config.json.lock";
  const int held = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // An uninstall removes the folder first and the entry second; with the lock held, the run is
  // caught between the two.
  killWhen(cli_, {"plugin", "uninstall", "tool"}, [&] { return !fs::exists(placed); });
  ::unlink(lockFile.c_str());
  ::close(held);
  // The state to be repaired: an entry in the store whose folder no longer exists.
  ASSERT_TRUE(store().contains("tool"));

  const fs::path file = cli_.ConfigHome() / "downloads" / "tool";
  writeExecutable(file, script(answer("tool", "1.1.0")));
  // The entry still makes the plug-in count as installed, so -f is used here to skip the question
  // that the later install answers with "y".
  auto forced = run({"install", file.string(), "-f"});
  ASSERT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_EQ(forced.out, "Installing binary...\n" + installedLine("tool", "1.1.0"));
  EXPECT_EQ(store()["tool"]["Version"]["Minor"], 1);
  EXPECT_EQ(entries(placed), (std::vector<std::string>{"tool"}));
  EXPECT_EQ(readFile(placed / "tool"), readFile(file));

  // Only the executable gone, the settings left: asked, then replaced in the folder.
  fs::remove(placed / "tool");
  std::ofstream(placed / "config.json") << "{}";
  writeExecutable(file, script(answer("tool", "1.2.0")));
  auto asked = run({"install", file.string()}, "y\n");
  ASSERT_EQ(asked.exitCode, 0) << asked.err;
  EXPECT_THAT(asked.out, HasSubstr(installedLine("tool", "1.2.0")));
  // Only the executable was put back; the settings that were in the folder are still there.
  EXPECT_EQ(entries(placed), (std::vector<std::string>{"config.json", "tool"}));
  EXPECT_EQ(run({"uninstall", "tool"}).exitCode, 0);
  EXPECT_FALSE(store().contains("tool"));
}

// Killed while the download stalls: the download folder stays until it is old, and then the next install
// removes it; the install itself goes through meanwhile.
TEST_F(PluginRoads, ADownloadFolderLeftByAKilledInstallIsRemovedOnceOld) {
  // The reply announces 100000 bytes and sends only "partial", so the client keeps waiting in the
  // middle of the download until it is killed.
  test_support::StallServer stalled("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\npartial");
  json slow = version("slow", "1.0.0", "x");
  // Only the address changes. The checksum of "x" stays wrong for this reply but is never
  // compared, because the download does not finish.
  slow["binaries"][0]["url"] = stalled.URL() + "/bin/slow";
  offer("slow", json::array({slow}));
  killWhen(cli_, {"plugin", "install", "slow", "-r", "mine", "-f"}, [&] { return stalled.Accepted() > 0; });
  // Also confirms that the download folder already existed at the moment of the kill, which the
  // rest of the test depends on.
  ASSERT_EQ(entries(tmp_).size(), 1u);
  const fs::path left = tmp_ / entries(tmp_).front();
  EXPECT_EQ(left.filename().string().rfind("VeltricFileDownload", 0), 0u) << left;

  const fs::path file = cli_.ConfigHome() / "downloads" / "tool";
  writeExecutable(file, script(answer("tool", "1.0.0")));
  auto young = run({"install", file.string()});
  ASSERT_EQ(young.exitCode, 0) << young.err;
  EXPECT_EQ(entries(tmp_), (std::vector<std::string>{left.filename()}));  // it may be a live run's

  // Moving the folder's time 25 hours back stands in for waiting; the value has to stay above the
  // age at which the client treats such a folder as abandoned.
  fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::hours(25));
  auto old = run({"install", file.string(), "-f"});
  ASSERT_EQ(old.exitCode, 0) << old.err;
  EXPECT_TRUE(entries(tmp_).empty());
}

// The entries and the executables disagree on purpose. "fresh" is stored as 1.0.0 but answers
// 4.0.0 under its own name, and the listing shows 4.0.0. "mover" answers with another name, so its
// answer is dropped and the stored 1.0.0 stays.
TEST_F(PluginRoads, TheStoreRefreshesMetadataButNeverAName) {
  place(answer("fresh", "1.0.0"), script(answer("fresh", "4.0.0")));
  place(answer("mover", "1.0.0"), script(answer("elsewhere", "5.0.0")));
  auto listed = run({"list", "-c"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_THAT(trimmed(listed.out), HasSubstr("fresh         4.0.0"));
  EXPECT_THAT(trimmed(listed.out), HasSubstr("mover         1.0.0"));
  EXPECT_THAT(listed.out, Not(HasSubstr("elsewhere")));
}

// With the store unreadable, only the folders can say what is installed. "good" answers with the
// name of its folder and is taken back; "liar" gives another name and "mute" fails, so neither
// gets an entry.
TEST_F(PluginRoads, ACorruptStoreIsKeptAsideAndRebuiltFromThePluginFolders) {
  writeExecutable(cli_.ConfigHome() / "plugins" / "good" / "good", script(answer("good", "1.2.0")));
  writeExecutable(cli_.ConfigHome() / "plugins" / "liar" / "liar", script(answer("other", "1.0.0")));
  writeExecutable(cli_.ConfigHome() / "plugins" / "mute" / "mute", "#!/bin/sh\nexit 2\n");
  // Written after the executables, whose creation also made the plugins folder.
  std::ofstream(storePath()) << "{\"Plugins\": {broken";
  auto listed = run({"list", "-c"});
  // The damage costs a warning but not the command: the listing is already made from the rebuilt
  // store.
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_THAT(listed.err, HasSubstr("Warning: '" + test_support::ClientPath(storePath()) + "' could not be read"));
  EXPECT_THAT(trimmed(listed.out), HasSubstr("good          1.2.0      good-ns       Tools\n"));
  EXPECT_EQ(store().size(), 1u);
  EXPECT_EQ(store()["good"]["Version"]["Minor"], 2);
  bool keptAside = false;
  for (const auto& e : fs::directory_iterator(cli_.ConfigHome() / "plugins")) {
    // Only the beginning of the name is fixed, so the kept copy is searched for, and its contents
    // must be the broken text, byte for byte.
    if (e.path().filename().string().starts_with("config.json.corrupt-")) {
      keptAside = readFile(e.path()) == "{\"Plugins\": {broken";
    }
  }
  EXPECT_TRUE(keptAside);
  auto again = run({"list", "-c"});
  // The first run saved a valid store, so the second one has nothing to warn about.
  EXPECT_EQ(again.err, "");
}

}  // namespace
}  // namespace plugin_commands_test
