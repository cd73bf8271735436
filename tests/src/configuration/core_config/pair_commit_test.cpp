// The commit of a change of both configuration documents: the renames go in order, and one that fails
// ends the commit, so the document after it keeps its bytes (on every system).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/file_helpers/file_helpers.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/utf8_path.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/persistor.hpp"
#include "configuration/saves.hpp"
#include "support/scoped_env.hpp"

namespace pair_commit_test {

// A document on disk whose commits are counted and can be refused, as a rename the system refuses.
class refusingPersistor : public configuration::Persistor {
 public:
  explicit refusingPersistor(std::string path) : disk_(std::move(path)) {}
  bool Exists() const override { return disk_.Exists(); }
  errs::Result<> Load(configuration::DataInterface& data) override { return disk_.Load(data); }
  errs::Result<> Save(configuration::DataInterface& data) override { return disk_.Save(data); }
  errs::Result<std::unique_ptr<configuration::PreparedSave>> Prepare(configuration::DataInterface& data) override {
    auto made = disk_.Prepare(data);
    if (!made) return made;
    return std::make_unique<commit>(*this, std::move(*made));
  }

  bool refuse = false;
  int commits = 0;

 private:
  class commit : public configuration::PreparedSave {
   public:
    commit(refusingPersistor& owner, std::unique_ptr<configuration::PreparedSave> disk)
        : owner_(owner), disk_(std::move(disk)) {}
    errs::Result<> Commit() override {
      ++owner_.commits;
      if (owner_.refuse) return errs::Fail("rename refused");
      return disk_->Commit();
    }

   private:
    refusingPersistor& owner_;
    std::unique_ptr<configuration::PreparedSave> disk_;
  };

  configuration::DiskPersistor disk_;
};

std::string bytesOf(const std::string& path) { return file_helpers::ReadUserFile(path).value_or("<unreadable>"); }

// config.json is renamed first, .cf/config.json second. A first rename that fails leaves the second
// document unrenamed, its change not written by a later flush either; a second that fails is the one
// half change that remains.
TEST(PairCommit, ARenameThatFailsEndsTheCommit) {
  const struct {
    const char* name;
    bool coreRefused;
    bool cfRefused;
    int cfCommits;
    bool coreChanges;
    bool cfChanges;
  } cases[] = {
      {"the first rename fails", true, false, 0, false, false},
      {"the second rename fails", false, true, 1, true, false},
      {"both renames go through", false, false, 1, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScopedTempDir dir;
    const std::string root = platform::PathToUTF8(dir.Path());
    const std::string corePath = platform::Join({root, "config.json"});
    const std::string cfPath = platform::Join({root, ".cf", "config.json"});
    std::vector<std::string> errors;
    const auto collect = [&errors](const errs::Error& err) { errors.push_back(err.Text()); };
    {
      auto setup = core_config::NewCoreConfigFromPath(cfPath, corePath, collect);
      setup->SetIAMToken("Bearer core");
      setup->CFConfig()->SetUAAToken("bearer cf");
    }
    const std::string coreBefore = bytesOf(corePath);
    const std::string cfBefore = bytesOf(cfPath);
    ASSERT_TRUE(errors.empty()) << errors.front();

    auto core = std::make_shared<refusingPersistor>(corePath);
    auto cf = std::make_shared<refusingPersistor>(cfPath);
    core->refuse = c.coreRefused;
    cf->refuse = c.cfRefused;
    configuration::DeferSaves(true);
    {
      auto config = core_config::NewCoreConfigFromPersistor(cf, core, collect);
      config->ClearSession();
      configuration::FlushSaves();
      configuration::FlushSaves();  // nothing waits to be written alone
    }
    configuration::DeferSaves(false);
    EXPECT_EQ(core->commits, 1);
    EXPECT_EQ(cf->commits, c.cfCommits);
    EXPECT_EQ(bytesOf(corePath) != coreBefore, c.coreChanges);
    EXPECT_EQ(bytesOf(cfPath) != cfBefore, c.cfChanges);
    EXPECT_EQ(errors, c.coreRefused || c.cfRefused ? std::vector<std::string>{"rename refused"} : std::vector<std::string>{});
  }
}

}  // namespace pair_commit_test
