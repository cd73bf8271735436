// The load rule of the configuration stores: one load, and no change of a store whose load failed.
#include "configuration/store_load.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "configuration/core_config/repository.hpp"
#include "configuration/persistor.hpp"
#include "configuration/saves.hpp"
#include "plugin/plugin_config.hpp"
#include "plugins_config/plugins_config.hpp"

namespace configuration {
namespace store_load_test {

errs::Result<> unreadable() { return errs::Fail("open config.json: permission denied"); }

TEST(StoreLoad, LoadsOnceAndRefusesEveryChangeAfterAFailedLoad) {
  std::vector<std::string> reported;
  StoreLoad load([&](const errs::Error& err) { reported.push_back(err.Text()); });
  int loads = 0;
  auto failing = [&] {
    ++loads;
    return unreadable();
  };
  EXPECT_FALSE(load.Failure());
  auto first = load.Ensure(failing);
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().Text(), "open config.json: permission denied");
  EXPECT_EQ(reported.size(), 1u);  // the load's failure, once
  EXPECT_FALSE(load.Ensure(failing));
  EXPECT_EQ(reported.size(), 1u);
  for (int change = 0; change < 2; ++change) {
    auto refused = load.BeforeChange(failing);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Text(), first.error().Text());
  }
  EXPECT_EQ(reported, std::vector<std::string>(3, first.error().Text()));  // and again for each refusal
  EXPECT_EQ(loads, 1);
  ASSERT_TRUE(load.Failure());
  EXPECT_EQ(load.Failure()->Text(), first.error().Text());
}

TEST(StoreLoad, ALoadedStoreTakesChangesAndReportsWhatItsLoadMet) {
  std::vector<std::string> reported;
  StoreLoad load([&](const errs::Error& err) { reported.push_back(err.Text()); });
  auto repairing = [&]() -> errs::Result<> {
    load.ReportAfterLoad(errs::New("write config.json: no space left on device"));
    EXPECT_TRUE(reported.empty());  // never from inside the one-time guard
    return {};
  };
  EXPECT_TRUE(load.Ensure(repairing));
  EXPECT_TRUE(load.BeforeChange(repairing));
  EXPECT_TRUE(load.Ensure(repairing));
  EXPECT_EQ(reported, std::vector<std::string>{"write config.json: no space left on device"});
  EXPECT_FALSE(load.Failure());
}

// A sink that ends the run (here: throws) leaves the load done, and no flush runs while it reports.
TEST(StoreLoad, TheSinkRunsOutsideTheGuardWithFlushesHeldBack) {
  struct countingSave : PendingSave {
    int flushes = 0;
    void Flush() override { ++flushes; }
  } pending;
  RegisterPendingSave(&pending);
  StoreLoad load([](const errs::Error& err) {
    FlushSaves();
    throw std::runtime_error(err.Text());
  });
  int loads = 0;
  auto failing = [&] {
    ++loads;
    return unreadable();
  };
  EXPECT_THROW((void)load.Ensure(failing), std::runtime_error);
  EXPECT_FALSE(load.Ensure(failing));
  EXPECT_THROW((void)load.BeforeChange(failing), std::runtime_error);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(pending.flushes, 0);
  UnregisterPendingSave(&pending);
}

TEST(StoreLoad, ConcurrentFirstCallsWaitForTheOneLoad) {
  std::atomic<int> reports{0};
  StoreLoad load([&](const errs::Error&) { ++reports; });
  std::atomic<int> loads{0};
  std::atomic<int> failed{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < 8; ++i) {
    callers.emplace_back([&] {
      auto loaded = load.Ensure([&] {
        ++loads;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return unreadable();
      });
      if (!loaded) ++failed;
    });
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(failed, 8);
  EXPECT_EQ(reports, 1);
}

// A document that cannot be read, counting what is asked of it.
class unreadablePersistor : public Persistor {
 public:
  bool Exists() const override { return true; }
  errs::Result<> Load(DataInterface&) override {
    ++loads;
    return unreadable();
  }
  errs::Result<> Save(DataInterface&) override {
    ++saves;
    return {};
  }
  int loads = 0;
  int saves = 0;
};

// A store over an unreadable document: its changes, each giving what its caller is told, and whether its
// reads give the defaults.
struct storeUnderTest {
  std::vector<std::pair<std::string, std::function<errs::Result<>()>>> changes;
  std::function<bool()> readsDefaults;
};
using makeStore = std::function<storeUnderTest(std::shared_ptr<Persistor>, StoreErrorSink, std::vector<std::string>&)>;

// A change of a store that tells its caller through the sink: the report it made, if any.
std::function<errs::Result<>()> toldBySink(std::vector<std::string>& reported, std::function<void()> change) {
  return [&reported, change = std::move(change)]() -> errs::Result<> {
    const size_t before = reported.size();
    change();
    if (reported.size() == before) return {};
    return errs::Fail(reported.back());
  };
}

storeUnderTest coreStore(std::shared_ptr<Persistor> persistor, StoreErrorSink sink, std::vector<std::string>& reported) {
  std::shared_ptr<core_config::Repository> config = core_config::NewCoreConfigFromPersistor(persistor, persistor, sink);
  core_config::TokenRefresher refresher;
  refresher.Refresh = [](const std::string&) -> errs::Result<core_config::TokenPair> {
    return core_config::TokenPair{"Bearer new", "new-refresh"};
  };
  return {
      .changes = {{"SetAPIEndpoint", toldBySink(reported, [config] { config->SetAPIEndpoint("https://api.test"); })},
                  {"SetIAMToken", toldBySink(reported, [config] { config->SetIAMToken("Bearer t"); })},
                  {"ClearSession", toldBySink(reported, [config] { config->ClearSession(); })},
                  {"SetUAAToken", toldBySink(reported, [config] { config->CFConfig()->SetUAAToken("bearer u"); })},
                  {"RefreshIAMTokens", [config, refresher]() -> errs::Result<> {
                     auto pair = config->RefreshIAMTokens(refresher);
                     if (!pair) return errs::Fail(pair.error());
                     return {};
                   }}},
      .readsDefaults = [config] { return config->APIEndpoint().empty() && config->IAMToken().empty() &&
                                         config->CFConfig()->UAAToken().empty(); },
  };
}

storeUnderTest pluginsStore(std::shared_ptr<Persistor> persistor, StoreErrorSink sink, std::vector<std::string>&) {
  std::shared_ptr<plugins_config::PluginsConfig> store = plugins_config::NewPluginsConfigFromPersistor(persistor, sink);
  return {
      .changes = {{"SetPlugin", [store] { return store->SetPlugin({.Name = "p"}); }},
                  {"RemovePlugin", [store] { return store->RemovePlugin({"p"}); }}},
      .readsDefaults = [store] { return store->Plugins().empty(); },
  };
}

storeUnderTest pluginSettings(std::shared_ptr<Persistor> persistor, StoreErrorSink, std::vector<std::string>&) {
  std::shared_ptr<plugin::PluginConfig> settings = plugin::NewPluginConfig(persistor);
  return {
      .changes = {{"Set", [settings] { return settings->Set("k", text::Value("v")); }},
                  {"Apply", [settings] { return settings->Apply({{"k", text::Value("v")}}); }},
                  {"Erase", [settings] { return settings->Erase("k"); }}},
      .readsDefaults = [settings] { return settings->Get("k").IsNil(); },
  };
}

// Every store reads as its defaults after a failed load and refuses each change with the load's error,
// told as its callers are told (the sink, or the change's result): nothing is ever saved.
TEST(StoreLoad, EveryStoreRefusesItsChangesAfterAFailedLoad) {
  const struct {
    const char* name;
    makeStore make;
    bool toldBySink;   // the store gives its failures to a sink (else only as values)
    size_t documents;  // the documents it loads
  } cases[] = {
      {"configuration", coreStore, true, 2},
      {"installed plug-ins", pluginsStore, true, 1},
      {"plug-in settings", pluginSettings, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto persistor = std::make_shared<unreadablePersistor>();
    std::vector<std::string> reported;
    auto store = c.make(persistor, [&](const errs::Error& err) { reported.push_back(err.Text()); }, reported);
    EXPECT_TRUE(store.readsDefaults());
    EXPECT_EQ(reported.size(), c.toldBySink ? c.documents : 0u);  // each load's failure
    for (const auto& [change, run] : store.changes) {
      SCOPED_TRACE(change);
      auto told = run();
      EXPECT_FALSE(told) << "a change made after a failed load";
      if (!told) {
        EXPECT_EQ(told.error().Text(), "open config.json: permission denied");
      }
    }
    FlushSaves();
    EXPECT_EQ(persistor->saves, 0) << "a store saved after its load failed";
    EXPECT_TRUE(store.readsDefaults());
    EXPECT_EQ(static_cast<size_t>(persistor->loads), c.documents);  // once per document
  }
}

}  // namespace store_load_test
}  // namespace configuration
