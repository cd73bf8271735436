// The bytes of both configuration documents: first load, full and raw writes, repair, reset, failures.
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "config_fixture.hpp"
#include "configuration/persistor.hpp"
#include "configuration/saves.hpp"
#include "support/file_size_limit.hpp"

namespace {

using core_config_test::ConfigFixture;
using core_config_test::FileMode;
using core_config_test::ReadFile;
using core_config_test::TestData;
using core_config_test::WriteFile;
using nlohmann::ordered_json;

using Documents = ConfigFixture;

TEST_F(Documents, FirstUseWritesTheFreshCoreDocumentAndSettersStampIt) {
  auto config = open();
  EXPECT_EQ(config->SDKVersion(), "");
  EXPECT_EQ(ReadFile(corePath()), TestData("fresh_core.json"));
  EXPECT_EQ(FileMode(corePath()), 0600u);
  EXPECT_FALSE(std::filesystem::exists(cfPath()));  // the other document is not touched

  config->SetUpdateCheckInterval(std::chrono::hours(1));
  EXPECT_EQ(config->SDKVersion(), "0.2.0");
  auto doc = ordered_json::parse(ReadFile(corePath()));
  EXPECT_EQ(doc["SDKVersion"], "0.2.0");
  EXPECT_EQ(doc["UpdateCheckInterval"].get<int64_t>(), 3600000000000);
  EXPECT_EQ(open()->UpdateCheckInterval(), std::chrono::hours(1));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Documents, FirstUseWritesTheFreshCFDocument) {
  auto cf = open()->CFConfig();
  EXPECT_FALSE(cf->HasAPIEndpoint());
  EXPECT_EQ(ReadFile(cfPath()), TestData("fresh_cf.json"));
  EXPECT_EQ(FileMode(cfPath()), 0600u);
  EXPECT_EQ(FileMode(dir_.Sub(".cf")), 0700u);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Documents, RawWriteKeepsExtraKeysSortedAndAFullWriteDropsThem) {
  WriteFile(corePath(), TestData("raw_core_input.json"));
  auto config = open();
  config->SetIAMToken("Bearer a&b");
  EXPECT_EQ(ReadFile(corePath()), TestData("raw_core_with_extra_key.json"));
  EXPECT_EQ(config->SDKVersion(), "0.1.0");  // raw writes do not stamp

  config->SetLocale("fr_FR");
  std::string full = ReadFile(corePath());
  EXPECT_EQ(full.find("Foo"), std::string::npos);
  EXPECT_EQ(full.rfind("{\n  \"APIEndpoint\": \"https://api.example.test\",\n  \"ConsoleEndpoint\": \"\",", 0), 0u);
  auto doc = ordered_json::parse(full);
  EXPECT_EQ(doc["IAMToken"], "Bearer a&b");
  EXPECT_EQ(doc["SDKVersion"], "0.2.0");
  EXPECT_EQ(doc["HTTPTimeout"], 30);

  // The next raw write mirrors the last full write: no Foo any more.
  config->SetIAMRefreshToken("r");
  EXPECT_EQ(ReadFile(corePath()).find("Foo"), std::string::npos);
}

TEST_F(Documents, RawWriteOnAFreshFolderWritesTheWholeDocument) {
  open()->SetIAMToken("Bearer t");
  auto doc = ordered_json::parse(ReadFile(corePath()));
  auto fresh = nlohmann::json::parse(TestData("fresh_core.json"));
  fresh["IAMToken"] = "Bearer t";
  EXPECT_EQ(nlohmann::json::parse(ReadFile(corePath())), fresh);
  EXPECT_EQ(doc.begin().key(), "APIEndpoint");
  EXPECT_EQ(std::next(doc.begin()).key(), "Account");  // sorted, not declared order
}

TEST_F(Documents, CFTokenWriteAfterSetOrganizationKeepsTheDocumentsOwnNames) {
  auto cf = open()->CFConfig();
  sdk::models::OrganizationFields org{"org-guid", "org", {"", "quota", 1024, 256, 10, 5, true, 7}};
  cf->SetOrganization(org);
  cf->SetUAAToken("bearer u");
  auto doc = ordered_json::parse(ReadFile(cfPath()));
  EXPECT_EQ(doc["ConfigVersion"], 3);
  EXPECT_EQ(doc["AccessToken"], "bearer u");
  const auto& quota = doc["OrganizationFields"]["QuotaDefinition"];
  EXPECT_FALSE(quota.contains("guid"));
  EXPECT_EQ(quota["memory_limit"], 1024);
  EXPECT_EQ(quota["app_instance_limit"], 7);
  EXPECT_EQ(open()->CFConfig()->CurrentOrganization(), org);
}

TEST_F(Documents, WrongTypedFieldsKeepDefaultsAndTheFileIsRewrittenAtOnce) {
  WriteFile(corePath(),
            R"({"UpdateCheckInterval": "1h", "APIEndpoint": 5, "Locale": "de_DE", "HTTPTimeout": 1.5,)"
            R"( "Account": {"GUID": 1, "Name": "acc"}, "UpdateRetryCheckInterval": 7, "Trace": "true"})");
  auto config = open();
  EXPECT_EQ(config->Locale(), "de_DE");
  EXPECT_EQ(config->Trace(), "true");
  EXPECT_EQ(config->UpdateRetryCheckInterval(), std::chrono::nanoseconds(7));
  EXPECT_EQ(config->CurrentAccount(), (sdk::models::Account{"", "acc", ""}));
  EXPECT_EQ(config->APIEndpoint(), "");
  EXPECT_EQ(config->HTTPTimeout(), 0);
  EXPECT_EQ(config->UpdateCheckInterval(), std::chrono::nanoseconds(0));
  EXPECT_TRUE(errors_.empty());

  auto fresh = ordered_json::parse(TestData("fresh_core.json"));
  fresh["Locale"] = "de_DE";
  fresh["Trace"] = "true";
  fresh["UpdateRetryCheckInterval"] = 7;
  fresh["Account"]["Name"] = "acc";
  EXPECT_EQ(ReadFile(corePath()), fresh.dump(2));  // full form, no stamp
}

TEST_F(Documents, UndecodableFilesAreMovedAsideAndReplacedByTheDefaults) {
  for (const char* bytes : {"", "{", "not json", "[1, 2]", "\"text\"", "42", "{\"APIEndpoint\": \"x\"} trailing"}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      if (entry.path().filename().string().starts_with("config.json.corrupt-")) std::filesystem::remove(entry.path());
    }
    WriteFile(corePath(), bytes);
    ::testing::internal::CaptureStderr();
    auto config = open();
    EXPECT_EQ(config->APIEndpoint(), "") << bytes;
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(corePath()), TestData("fresh_core.json")) << bytes;
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      if (entry.path().filename().string().starts_with("config.json.corrupt-")) kept.push_back(ReadFile(entry.path()));
    }
    // An empty file holds nothing worth keeping; everything else is kept as it was.
    EXPECT_EQ(kept, *bytes == '\0' ? std::vector<std::string>{} : std::vector<std::string>{bytes}) << bytes;
    EXPECT_EQ(warning.empty(), *bytes == '\0') << bytes;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Documents, DeeplyNestedExtraKeysSurviveARawWrite) {
  const std::string deep = std::string(63, '[') + std::string(63, ']');  // 64 levels with the document
  WriteFile(corePath(), R"({"Deep": )" + deep + R"(, "Locale": "de_DE"})");
  auto config = open();
  EXPECT_EQ(config->Locale(), "de_DE");
  config->SetIAMToken("t");
  const std::string written = ReadFile(corePath());
  EXPECT_NE(written.find(R"("IAMToken": "t")"), std::string::npos);
  EXPECT_EQ(open()->IAMToken(), "t");
  EXPECT_TRUE(errors_.empty());
}

// A document is written indented, so the bytes of a rewrite grow with the depth times the size: nesting is
// bounded at 64 levels, which keeps the rewrite of any document within about 100 times its size.
TEST_F(Documents, NestingIsBoundedSoARewriteStaysWithinAHundredTimesTheDocument) {
  // The widest rewrite per byte read: one-item lists side by side at the deepest level, about 1 MiB of them.
  const std::string head = R"({"Locale": "de_DE", "Deep": )" + std::string(62, '[');
  const std::string tail = std::string(62, ']') + "}";
  std::string items = "[0]";
  while (items.size() < (1u << 20)) items += ",[0]";
  const std::string document = head + items + tail;
  WriteFile(corePath(), document);
  auto config = open();
  EXPECT_EQ(config->Locale(), "de_DE");
  config->SetIAMToken("t");
  const std::string written = ReadFile(corePath());
  EXPECT_GT(written.size(), 90 * document.size());
  EXPECT_LT(written.size(), 100 * document.size());
  EXPECT_TRUE(errors_.empty());

  // One level more: the document is refused as it is read, kept aside untouched, and never rewritten.
  const std::string deeper = head + "[" + items + "]" + tail;
  const std::string committed = R"({"Foo": )" + std::string(3000, '[') + std::string(3000, ']') + "}";
  for (const auto& bytes : {deeper, committed}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      if (entry.path().filename().string().starts_with("config.json.corrupt-")) std::filesystem::remove(entry.path());
    }
    WriteFile(corePath(), bytes);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(open()->Locale(), "");
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("could not be read (configuration documents nest at most 64 levels: invalid character '[' "
                           "exceeded max depth); it was moved to"),
              std::string::npos)
        << warning;
    EXPECT_EQ(ReadFile(corePath()), TestData("fresh_core.json"));
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      if (entry.path().filename().string().starts_with("config.json.corrupt-")) kept.push_back(ReadFile(entry.path()));
    }
    EXPECT_EQ(kept, std::vector<std::string>{bytes});
  }
}

TEST_F(Documents, NullFileIsAnEmptyDocument) {
  WriteFile(corePath(), "null");
  auto config = open();
  EXPECT_EQ(config->APIEndpoint(), "");
  EXPECT_EQ(ReadFile(corePath()), "null");  // read fine: nothing to repair
  config->SetIAMToken("t");                  // the raw copy is empty
  EXPECT_EQ(ReadFile(corePath()), "{\n  \"IAMToken\": \"t\"\n}");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Documents, CFDocumentOfAnotherVersionIsReset) {
  for (const char* version : {R"("ConfigVersion": 2,)", ""}) {
    std::string old = std::string("{") + version +
                      R"( "Target": "https://api.cf.test", "APIVersion": "2.1", "UAAOAuthClient": "x",)"
                      R"( "AccessToken": "bearer t", "PluginRepos": [{"Name": "mine", "URL": "https://r.test"}]})";
    WriteFile(cfPath(), old);
    auto cf = open()->CFConfig();
    EXPECT_EQ(cf->APIEndpoint(), "");
    EXPECT_FALSE(cf->IsLoggedIn());
    EXPECT_EQ(ReadFile(cfPath()), old);  // unchanged until the first write

    cf->SetSpace({"space-guid", "dev", true});
    auto doc = ordered_json::parse(ReadFile(cfPath()));
    EXPECT_EQ(doc["ConfigVersion"], 3);
    EXPECT_EQ(doc["Target"], "");
    EXPECT_EQ(doc["UAAOAuthClient"], "");
    EXPECT_TRUE(doc["PluginRepos"].is_null());
    EXPECT_EQ(doc["SpaceFields"]["Name"], "dev");
  }
  // A token write as the first change after a reset writes a version-3 document too.
  WriteFile(cfPath(), R"({"ConfigVersion": 1, "Target": "t"})");
  open()->CFConfig()->SetUAAToken("bearer x");
  auto doc = ordered_json::parse(ReadFile(cfPath()));
  EXPECT_EQ(doc["ConfigVersion"], 3);
  EXPECT_EQ(doc["Target"], "");
  EXPECT_EQ(doc["AccessToken"], "bearer x");
  EXPECT_EQ(doc.size(), 23u);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Documents, LoadsOnceAndDoesNotSeeLaterChangesOnDisk) {
  auto config = open();
  config->SetAPIEndpoint("https://one.test");
  WriteFile(corePath(), R"({"APIEndpoint": "https://two.test"})");
  EXPECT_EQ(config->APIEndpoint(), "https://one.test");
  EXPECT_EQ(open()->APIEndpoint(), "https://two.test");
}

TEST_F(Documents, ASaveMakesOnlyItsOwnChangesOnWhatAnotherRunSavedMeanwhile) {
  open()->SetLocale("de_DE");
  auto first = open();
  auto second = open();
  EXPECT_EQ(first->Locale(), "de_DE");  // both runs have loaded the documents
  EXPECT_EQ(second->Locale(), "de_DE");

  first->SetHTTPTimeout(45);
  second->SetColorEnabled("false");                     // a full write of the core and the Cloud Foundry documents
  second->SetIAMToken("Bearer second");                 // a raw write
  second->SetLocale("");                                // set back to the default
  first->SetAccount({"acc", "Account", "owner"});       // a full write that keeps the other run's values
  first->CFConfig()->SetOrganization({"org", "Org", {}});

  const std::string bytes = ReadFile(corePath());
  EXPECT_EQ(bytes.rfind("{\n  \"APIEndpoint\": \"\",\n  \"ConsoleEndpoint\": \"\",", 0), 0u);  // the full form
  auto core = ordered_json::parse(bytes);
  EXPECT_EQ(core["HTTPTimeout"], 45);
  EXPECT_EQ(core["ColorEnabled"], "false");
  EXPECT_EQ(core["IAMToken"], "Bearer second");
  EXPECT_EQ(core["Account"]["GUID"], "acc");
  EXPECT_EQ(core["Locale"], "");
  EXPECT_EQ(core["SDKVersion"], "0.2.0");
  auto cf = ordered_json::parse(ReadFile(cfPath()));
  EXPECT_EQ(cf["ColorEnabled"], "false");
  EXPECT_EQ(cf["OrganizationFields"]["GUID"], "org");
  EXPECT_EQ(cf["ConfigVersion"], 3);

  // Neither run reads the other's changes; a new run reads them all.
  EXPECT_EQ(first->ColorEnabled(), "");
  EXPECT_EQ(second->HTTPTimeout(), 0);
  auto third = open();
  EXPECT_EQ(third->HTTPTimeout(), 45);
  EXPECT_EQ(third->CFConfig()->CurrentOrganization().GUID, "org");
  EXPECT_TRUE(errors_.empty());
  EXPECT_FALSE(std::filesystem::exists(corePath() + ".lock"));
}

// With saves deferred, a change of both documents (ClearSession) is written whole or not at all: when one
// document cannot be written (its new copy outgrows the file size limit, as on a full disk, or a folder at
// its path refuses its change), the other keeps its bytes, a later flush writes neither, and no new copy
// is left beside either.
TEST_F(Documents, AChangeOfBothDocumentsWritesBothOrNeither) {
  const std::string pad = "https://pad.example.com/" + std::string(16 * 1024, 'p');
  constexpr rlim_t kLimit = 8 * 1024;  // above a plain document, below a padded one
  const struct {
    const char* name;
    bool cfFails;
    bool folder;  // a folder at the path, else the padded document outgrows the limit
  } cases[] = {
      {"config.json too large", false, false},
      {".cf/config.json too large", true, false},
      {".cf/config.json a folder", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_.Sub(".cf"));
    std::filesystem::remove(corePath());
    {
      auto setup = open();
      setup->SetIAMToken("Bearer core");
      setup->CFConfig()->SetUAAToken("bearer cf");
      if (c.cfFails) {
        setup->CFConfig()->SetSSHOAuthClient(pad);
      } else {
        setup->SetPluginRepo({.Name = "pad", .URL = pad});
      }
    }
    if (c.folder) {
      std::filesystem::remove(cfPath());
      std::filesystem::create_directories(cfPath() + "/inside");
    }
    const std::string before = ReadFile(c.cfFails ? corePath() : cfPath());
    errors_.clear();
    configuration::DeferSaves(true);
    {
      auto config = open();
      config->ClearSession();
      test_support::WithFileSizeLimit(kLimit, SIG_IGN, [] {
        configuration::FlushSaves();
        return 0;
      });
      configuration::FlushSaves();  // nothing is written alone later
    }
    configuration::DeferSaves(false);
    EXPECT_FALSE(errors_.empty());
    EXPECT_EQ(ReadFile(c.cfFails ? corePath() : cfPath()), before) << "the other document changed";
    for (const std::filesystem::path& folder : {dir_.Path(), std::filesystem::path(dir_.Sub(".cf"))}) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
      }
    }
  }
}

// Runs `check` in a child process without the rights of the file's owner (as root: as nobody).
int runUnprivileged(const std::function<int()>& check) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(Documents, PermissionErrorIsReportedAndTheStoreIsNeverWritten) {
  WriteFile(corePath(), "not json, but unreadable");
  ASSERT_EQ(::chmod(dir_.Path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(corePath().c_str(), 0000), 0);

  int result = runUnprivileged([this] {
    auto config = open();
    if (config->APIEndpoint() != "") return 1;
    if (errors_.size() != 1 || errors_[0].find("ermission denied") == std::string::npos) return 2;
    config->SetAPIEndpoint("https://refused.test");  // refused with the load's error, not made
    if (errors_.size() != 2 || errors_[1] != errors_[0]) return 3;
    if (config->APIEndpoint() != "") return 4;
    config->SetIAMToken("Bearer refused");  // a raw write alike
    if (errors_.size() != 3 || errors_[2] != errors_[0]) return 5;
    bool asked = false;
    core_config::TokenRefresher refresher;
    refresher.Refresh = [&](const std::string&) -> errs::Result<core_config::TokenPair> {
      asked = true;
      return core_config::TokenPair{"Bearer new", "new-refresh"};
    };
    auto refreshed = config->RefreshIAMTokens(refresher);  // nothing is refreshed into a store it cannot read
    if (refreshed || refreshed.error().Text() != errors_[0] || asked) return 6;
    configuration::FlushSaves();
    return 0;
  });
  EXPECT_EQ(result, 0);
  ASSERT_EQ(::chmod(corePath().c_str(), 0600), 0);
  EXPECT_EQ(ReadFile(corePath()), "not json, but unreadable");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1);  // no temp file left
}

// A persistor over a file that can be made to fail its saves, counting the loads.
class flakyPersistor : public configuration::Persistor {
 public:
  explicit flakyPersistor(std::string path) : disk_(std::move(path)) {}
  bool Exists() const override { return disk_.Exists(); }
  errs::Result<> Load(configuration::DataInterface& data) override {
    ++loads;
    return disk_.Load(data);
  }
  errs::Result<> Save(configuration::DataInterface& data) override {
    if (failSaves) return errs::Fail("disk full");
    return disk_.Save(data);
  }
  std::atomic<int> loads{0};
  std::atomic<bool> failSaves{false};

 private:
  configuration::DiskPersistor disk_;
};

TEST_F(Documents, FailedSaveIsReportedAndTheChangeIsSavedWithTheNextOne) {
  auto core = std::make_shared<flakyPersistor>(corePath());
  auto config = core_config::NewCoreConfigFromPersistor(std::make_shared<flakyPersistor>(cfPath()), core,
                                                        [this](const errs::Error& e) { errors_.push_back(e.Text()); });
  config->APIEndpoint();
  core->failSaves = true;
  config->SetAPIEndpoint("https://kept.test");
  EXPECT_EQ(errors_, std::vector<std::string>{"disk full"});
  EXPECT_EQ(config->APIEndpoint(), "https://kept.test");
  core->failSaves = false;
  config->SetLocale("en_US");
  EXPECT_EQ(ordered_json::parse(ReadFile(corePath()))["APIEndpoint"], "https://kept.test");
}

TEST_F(Documents, ConcurrentFirstOperationsShareOneLoad) {
  auto core = std::make_shared<flakyPersistor>(corePath());
  auto cf = std::make_shared<flakyPersistor>(cfPath());
  auto config = core_config::NewCoreConfigFromPersistor(cf, core, [](const errs::Error&) {});
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      for (int k = 0; k < 20; ++k) {
        if (i % 2 == 0) {
          config->SetAccount({"g" + std::to_string(i), "n" + std::to_string(i), "o" + std::to_string(i)});
        } else {
          auto account = config->CurrentAccount();
          if (!account.GUID.empty()) {
            EXPECT_EQ(account.GUID.substr(1), account.Owner.substr(1));  // never half-applied
          }
          config->CFConfig()->IsLoggedIn();
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(core->loads, 1);
  EXPECT_EQ(cf->loads, 1);
  auto saved = ordered_json::parse(ReadFile(corePath()))["Account"];
  EXPECT_EQ(saved["GUID"].get<std::string>().substr(1), saved["Owner"].get<std::string>().substr(1));
}

}  // namespace

namespace {

// Two runs over documents another tool wrote without most members: neither run's full write counts a
// member it wrote with its default as a change, so neither undoes the other's change.
TEST_F(Documents, AMemberTheLoadedDocumentLackedIsNoChangeOfTheRun) {
  struct Case {
    const char* name;
    const char* core;
    const char* cf;
  };
  const std::vector<Case> cases = {
      {"members left out", R"({"APIEndpoint": "https://api.test"})", R"({"ConfigVersion": 3})"},
      {"names in another case", R"({"apiendpoint": "https://api.test", "httptimeout": 0})",
       R"({"configversion": 3, "colorenabled": ""})"},
      {"an empty object", "{}", "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(corePath(), c.core);
    std::filesystem::create_directories(dir_.Sub(".cf"));
    WriteFile(cfPath(), c.cf);
    auto first = open();
    auto second = open();
    EXPECT_EQ(first->HTTPTimeout(), 0);  // both runs have loaded the documents
    EXPECT_EQ(second->HTTPTimeout(), 0);

    first->SetHTTPTimeout(45);
    first->SetColorEnabled("false");  // both documents
    second->SetLocale("fr_FR");       // both documents, written with the defaults the first run changed
    second->SetCheckCLIVersionDisabled(true);

    auto core = ordered_json::parse(ReadFile(corePath()));
    EXPECT_EQ(core["HTTPTimeout"], 45);
    EXPECT_EQ(core["ColorEnabled"], "false");
    EXPECT_EQ(core["Locale"], "fr_FR");
    EXPECT_EQ(core["CheckCLIVersionDisabled"], true);
    auto cf = ordered_json::parse(ReadFile(cfPath()));
    EXPECT_EQ(cf["ColorEnabled"], "false");
    EXPECT_EQ(cf["Locale"], "fr_FR");
  }
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
