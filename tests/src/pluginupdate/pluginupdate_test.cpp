// Tests of the update notices: the check time per plug-in, the texts, the refresh rules of the
// latest-version cache and the repository wrapper, with a fake fetcher and a fake repository.
#include "pluginupdate/pluginupdate.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "helpers/helpers.hpp"
#include "support/scoped_config_home.hpp"
#include "veltric/env.hpp"

namespace pluginupdate {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
namespace fs = std::filesystem;

// An RFC 3339 time `secondsAgo` before now (negative: in the future).
std::string timeAgo(std::int64_t secondsAgo) {
  // The text carries an offset of one hour, so a reader that ignored the offset would be an hour
  // out and fail the cases close to a limit.
  return jsonrec::Time{.Unix = std::time(nullptr) - secondsAgo, .Nanos = 0, .Offset = 3600}.String();
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Missing parent folders are created first, since a fresh configuration home has none of them.
void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Returns a preset answer and records the names of each request, so tests can also show that no
// request was made.
class fakeFetcher : public LatestVersionFetcher {
 public:
  errs::Result<std::optional<api::PluginBinary>> GetLatest(const std::vector<std::string>& names) override {
    asked.push_back(names);
    return answer;
  }
  std::vector<std::vector<std::string>> asked;
  // The default is a success without a match, not an error.
  errs::Result<std::optional<api::PluginBinary>> answer = std::nullopt;
};

// Counterpart of the fake fetcher one layer down: it records the address of each read and returns
// a preset list or error.
class fakeRepository : public api::PluginRepository {
 public:
  errs::Result<api::PluginList> Plugins(const std::string& url) override {
    urls.push_back(url);
    return answer;
  }
  std::vector<std::string> urls;
  errs::Result<api::PluginList> answer = api::PluginList{};
};

class PluginUpdateTest : public ::testing::Test {
 protected:
  // The client name is part of the hint, which is why the expected texts say 'tc plugin update'.
  PluginUpdateTest() { veltric::SetClientName("tc"); }

  fs::path lastCheck(const std::string& name) const { return home_.Path() / "plugins" / name / ".lastcheck"; }
  fs::path cache() const { return home_.Path() / "plugins" / ".cache" / "latest.json"; }

  // The default SDK version is recent enough for the ordinary notice; tests of the compatibility
  // warning pass an older one.
  static plugin::PluginMetadata installed(plugin::VersionType version, plugin::VersionType sdk = {0, 2, 0}) {
    plugin::PluginMetadata metadata;
    metadata.Name = "echo";
    metadata.Aliases = {"e"};
    metadata.Version = version;
    metadata.SDKVersion = sdk;
    return metadata;
  }

  static api::PluginBinary cached(const std::string& version, const std::string& notes = "") {
    return api::PluginBinary{.PluginName = {"echo", "e"},
                             .Version = version,
                             .URL = "https://dl.example/echo",
                             .Checksum = "c",
                             .ReleaseNotesLink = notes};
  }

  // The order matters: members are built from top to bottom, so the configuration home is in place
  // first and the fetcher exists before the checker takes it.
  test_support::ScopedConfigHome home_;
  std::shared_ptr<fakeFetcher> fetcher_ = std::make_shared<fakeFetcher>();
  checker checker_{24h, fetcher_};
};

TEST_F(PluginUpdateTest, ANoticeIsDueOncePerNotificationInterval) {
  fetcher_->answer = cached("1.3.0");
  const auto metadata = installed({1, 2, 0});
  const std::string notice =
      "Plug-in 'echo 1.3.0' is now available (you have 1.2.0).\nUse 'tc plugin update echo' to upgrade the plug-in.";

  auto first = checker_.CheckPlugin(metadata);
  ASSERT_TRUE(first) << first.error().Text();
  EXPECT_EQ(first->String(), notice);
  // The plug-in is looked up by its name followed by its aliases.
  EXPECT_THAT(fetcher_->asked, ElementsAre(ElementsAre("echo", "e")));
  const std::string stored = readFile(lastCheck("echo"));
  // The whole file must be one time in full seconds, with no fraction and no newline.
  EXPECT_THAT(stored, MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[-+][0-9]{2}:[0-9]{2})"));
  auto parsed = jsonrec::ParseTime(stored);
  ASSERT_TRUE(parsed);
  EXPECT_LE(std::abs(parsed->Unix - std::time(nullptr)), 5);

  auto second = checker_.CheckPlugin(metadata);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->String(), "");
  EXPECT_EQ(fetcher_->asked.size(), 1u) << "nothing but the check time is read within the interval";

  struct Case {
    std::string stored;
    bool due;
  };
  // With an interval of 24 hours, 25 hours ago is due and 23 is not. Text that is not exactly one
  // time counts as never checked and so is due.
  const Case cases[] = {
      {timeAgo(25 * 3600), true},
      {timeAgo(23 * 3600), false},
      {timeAgo(-3600), false},          // a time in the future holds notices back
      {timeAgo(60) + "\n", true},       // not only the time: never checked
      {"yesterday", true},
      {"", true},
  };
  for (const auto& c : cases) {
    writeFile(lastCheck("echo"), c.stored);
    fetcher_->asked.clear();
    auto result = checker_.CheckPlugin(metadata);
    ASSERT_TRUE(result) << c.stored;
    EXPECT_EQ(result->String(), c.due ? notice : "") << c.stored;
    EXPECT_EQ(fetcher_->asked.size(), c.due ? 1u : 0u) << c.stored;
    const std::string now = readFile(lastCheck("echo"));
    if (c.due) {
      EXPECT_TRUE(jsonrec::ParseTime(now)) << "rewritten as one time: " << now;
    } else {
      // A check that is not due must leave the file alone; moving the time on each call would put
      // the next notice off again and again.
      EXPECT_EQ(now, c.stored);
    }
  }
}

TEST_F(PluginUpdateTest, TheNoticeDependsOnTheVersionsAndTheContractVersion) {
  const std::string hint = "\nUse 'tc plugin update echo' to upgrade the plug-in.";
  struct Case {
    plugin::PluginMetadata metadata;
    std::optional<api::PluginBinary> latest;
    std::string notice;
  };
  // Versions are compared as numbers: 1.10.0 is newer than 1.9.0, though it sorts before it as
  // text. SDK version 0.0.0 turns the notice into a warning without release notes, but only if a
  // newer version exists; 0.0.1 already gets the ordinary notice.
  const Case cases[] = {
      {installed({1, 2, 0}), cached("1.2.0"), ""},
      {installed({1, 2, 0}), cached("1.1.9"), ""},
      {installed({1, 2, 0}), std::nullopt, ""},
      {installed({1, 9, 0}), cached("1.10.0", "https://notes.example/1.10.0"),
       "Plug-in 'echo 1.10.0' is now available (you have 1.9.0).\nRelease notes: https://notes.example/1.10.0" + hint},
      {installed({1, 0, 0}, {0, 0, 0}), cached("2.0.0", "https://notes.example"),
       "Warning: plug-in 'echo 1.0.0' may have compatibility issue with current version of Talvane Cloud CLI." + hint},
      {installed({1, 0, 0}, {0, 0, 0}), cached("1.0.0"), ""},
      {installed({1, 0, 0}, {0, 0, 1}), cached("1.0.1"), "Plug-in 'echo 1.0.1' is now available (you have 1.0.0)." + hint},
  };
  for (const auto& c : cases) {
    // Without this, the time written by the previous case would hold back the notice of the next
    // one.
    fs::remove(lastCheck("echo"));
    fetcher_->answer = c.latest;
    auto result = checker_.CheckPlugin(c.metadata);
    ASSERT_TRUE(result) << c.notice;
    EXPECT_EQ(result->String(), c.notice);
  }
}

TEST_F(PluginUpdateTest, AFailedCheckGivesItsErrorAndStillMovesTheCheckTime) {
  fetcher_->answer = errs::Fail("Could not get plugins from repository: down");
  auto failed = checker_.CheckPlugin(installed({1, 0, 0}));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Text(), "Could not get plugins from repository: down");
  // The failed check has moved the time, so this one is within the interval: it succeeds with no
  // notice and does not ask the fetcher again.
  auto later = checker_.CheckPlugin(installed({1, 0, 0}));
  ASSERT_TRUE(later);
  EXPECT_EQ(later->String(), "");
  EXPECT_EQ(fetcher_->asked.size(), 1u);

  fs::remove(lastCheck("echo"));
  // A check time that cannot be read is an error, unlike one that is missing or malformed, and it
  // ends the check before the fetcher is asked.
  fs::create_directories(lastCheck("echo"));  // cannot be read as a file
  fetcher_->asked.clear();
  EXPECT_FALSE(checker_.CheckPlugin(installed({1, 0, 0})));
  EXPECT_TRUE(fetcher_->asked.empty());
}

// Tests the real fetcher on the fake repository, whose one plug-in has a version this client can
// run and a newer one it cannot.
class LatestVersionFetcherTest : public PluginUpdateTest {
 protected:
  LatestVersionFetcherTest() {
    // echo: 1.0.0 runs here, 2.0.0 needs a newer client.
    api::VeltricPlugin echo;
    echo.Name = "echo";
    echo.Aliases = {"e"};
    for (const auto& [version, minCLI] : {std::pair{"1.0.0", ""}, std::pair{"2.0.0", "9.0.0"}}) {
      api::VeltricPluginVersion v;
      v.Version = version;
      v.MinCLIVersion = minCLI;
      // The binary is for the platform the test runs on, so only the minimum client version can
      // rule a version out.
      v.Binaries = {api::Binary{.Platform = helpers::DeterminePlatform(), .Url = "https://dl.example/echo", .Checksum = "c"}};
      echo.Versions.push_back(v);
    }
    repo_->answer = api::PluginList{api::Plugin(echo)};
  }

  // Plugins defaults to JSON null, so a lookup answered from such a cache succeeds without finding
  // anything.
  void writeCache(const std::string& lastUpdated, bool success, const std::string& version, const std::string& url,
                  const nlohmann::json& plugins = nullptr) {
    const nlohmann::json document = {{"LastUpdated", lastUpdated}, {"Success", success}, {"RepositoryURL", url},
                                     {"CLIVersion", version},      {"Plugins", plugins}};
    writeFile(cache(), document.dump(2));
  }

  std::shared_ptr<fakeRepository> repo_ = std::make_shared<fakeRepository>();
  // A cache from a successful read lasts 4 hours, one from a failed read 600 seconds.
  latestVersionFetcher latest_{4h, 600s, repo_};
  const std::string official_ = OfficialPluginRepoURL();
  const std::string version_ = std::string(veltric::kClientVersion);
};

TEST_F(LatestVersionFetcherTest, TheRepositoryIsReadOnlyWhenTheCacheIsDue) {
  struct Case {
    std::string what;
    std::function<void()> prepare;
    bool reads;
  };
  // After a success, another client version or repository address makes the cache due at once, and
  // even an added slash counts as another address. After a failure only the time counts: 300
  // seconds is within the 600 even for another version, 660 is past them.
  const Case cases[] = {
      {"no cache", [] {}, true},
      {"undecodable cache", [&] { writeFile(cache(), "{"); }, true},
      {"success 1h ago", [&] { writeCache(timeAgo(3600), true, version_, official_); }, false},
      {"success 5h ago", [&] { writeCache(timeAgo(5 * 3600), true, version_, official_); }, true},
      {"another client version 1 min ago", [&] { writeCache(timeAgo(60), true, "0.1.0", official_); }, true},
      {"another repository 1 min ago", [&] { writeCache(timeAgo(60), true, version_, official_ + "/"); }, true},
      {"failure 5 min ago", [&] { writeCache(timeAgo(300), false, version_, official_); }, false},
      {"failure 5 min ago by another version", [&] { writeCache(timeAgo(300), false, "0.1.0", official_); }, false},
      {"failure 11 min ago", [&] { writeCache(timeAgo(660), false, version_, official_); }, true},
  };
  for (const auto& c : cases) {
    fs::remove(cache());
    c.prepare();
    repo_->urls.clear();
    // Names match without regard to case: the repository has "echo".
    auto latest = latest_.GetLatest({"ECHO"});
    ASSERT_TRUE(latest) << c.what << ": " << latest.error().Text();
    EXPECT_EQ(repo_->urls.size(), c.reads ? 1u : 0u) << c.what;
    if (!c.reads) continue;
    EXPECT_THAT(repo_->urls, ElementsAre(official_));
    ASSERT_TRUE(*latest) << c.what;
    EXPECT_EQ((*latest)->Version, "1.0.0");

    const std::string written = readFile(cache());
    EXPECT_THAT(written, ::testing::StartsWith("{\n  \"LastUpdated\": \""));
    const auto document = nlohmann::json::parse(written);
    // A fraction of a second is allowed but must not end in a zero.
    EXPECT_THAT(document["LastUpdated"].get<std::string>(),
                MatchesRegex("[0-9-]{10}T[0-9:]{8}(\\.[0-9]*[1-9])?(Z|[-+][0-9]{2}:[0-9]{2})"));
    EXPECT_EQ(document["Success"], true);
    EXPECT_EQ(document["RepositoryURL"], official_);
    EXPECT_EQ(document["CLIVersion"], version_);
    // Only the newest version this client can run is stored, so 2.0.0, which needs client 9.0.0,
    // does not appear. The names are the plug-in's own followed by its aliases.
    EXPECT_EQ(document["Plugins"], nlohmann::json::parse(R"([{"PluginName":["echo","e"],"Version":"1.0.0",
        "URL":"https://dl.example/echo","Checksum":"c","ReleaseNotesLink":""}])"));
    // Only in this case does the fetcher create both the file and its folder, so only here do the
    // permissions tell something about it: access for the owner alone.
    if (c.what == "no cache") {
      EXPECT_EQ(fs::status(cache()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_EQ(fs::status(cache().parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    }
  }
}

TEST_F(LatestVersionFetcherTest, AFailedReadIsRecordedAndNotRepeatedWithinTheRetryInterval) {
  repo_->answer = errs::Fail("connection refused");
  auto failed = latest_.GetLatest({"echo"});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Text(), "Could not get plugins from repository: connection refused");
  const auto document = nlohmann::json::parse(readFile(cache()));
  EXPECT_EQ(document["Success"], false);
  EXPECT_EQ(document["RepositoryURL"], official_);
  EXPECT_EQ(document["CLIVersion"], version_);
  EXPECT_TRUE(document["Plugins"].is_null());

  // The recorded failure is still fresh, so the second call is a success without a result, and the
  // repository is not asked again.
  auto again = latest_.GetLatest({"echo"});
  ASSERT_TRUE(again);
  EXPECT_FALSE(*again);
  EXPECT_EQ(repo_->urls.size(), 1u);
}

TEST_F(LatestVersionFetcherTest, CacheErrorsAndAmbiguousNames) {
  // The cache is a minute old and matches client and repository, so the answers come from it
  // alone. "e" and "E" are the same alias on two plug-ins.
  writeCache(timeAgo(60), true, version_, official_,
             nlohmann::json::parse(R"([{"PluginName":["echo","e"],"Version":"1.0.0"},
                                      {"PluginName":["twin","E"],"Version":"2.0.0"}])"));
  auto several = latest_.GetLatest({"e", "x"});
  ASSERT_FALSE(several);
  // The message repeats all the names asked for, including "x", which matches nothing.
  EXPECT_EQ(several.error().Text(), "multiple repo plug-ins were found that match 'e, x'");
  auto one = latest_.GetLatest({"TWIN"});
  ASSERT_TRUE(one && *one);
  EXPECT_EQ((*one)->Version, "2.0.0");

  fs::remove(cache());
  fs::create_directories(cache());  // cannot be read as a file
  auto unreadable = latest_.GetLatest({"echo"});
  ASSERT_FALSE(unreadable);
  EXPECT_THAT(unreadable.error().Text(), ::testing::StartsWith("Could not load latest plugins cache: "));
  // A cache that cannot be read ends the lookup, whereas one that reads but does not decode is
  // replaced from the repository.
  EXPECT_TRUE(repo_->urls.empty());
}

TEST_F(LatestVersionFetcherTest, TheWrapperRefreshesTheCacheOnlyAfterReadingTheOfficialRepository) {
  // Kept as a copy, because the fake's answer is replaced by an error further down.
  const auto list = repo_->answer;
  PluginRepositoryWrapper wrapper(repo_);
  auto other = wrapper.Plugins("https://other.example");
  ASSERT_TRUE(other);
  EXPECT_FALSE(fs::exists(cache()));

  repo_->answer = errs::Fail("down");
  auto failed = wrapper.Plugins(official_);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Text(), "down");
  // The wrapper passes the error on unchanged and leaves no record, whereas the fetcher writes its
  // own failed reads to the cache.
  EXPECT_FALSE(fs::exists(cache()));

  repo_->answer = list;
  auto read = wrapper.Plugins(official_);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 1u);
  EXPECT_EQ((*read)[0].Versions[0].Version, "1.0.0") << "the list is handed on as read";
  const auto document = nlohmann::json::parse(readFile(cache()));
  EXPECT_EQ(document["Success"], true);
  EXPECT_EQ(document["RepositoryURL"], official_);
  EXPECT_EQ(document["Plugins"][0]["Version"], "1.0.0");
  // Three calls made three reads, so the cache was filled from the list already fetched and not
  // from another request.
  EXPECT_EQ(repo_->urls, (std::vector<std::string>{"https://other.example", official_, official_}));
}

}  // namespace
}  // namespace pluginupdate
