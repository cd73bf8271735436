// The configuration's two documents on Windows: a change of both is written whole or not at all while
// another program holds one of them open, whatever it shares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/file_helpers/file_helpers.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/utf8_path.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/saves.hpp"
#include "support/scoped_env.hpp"

#include <windows.h>
#undef CopyFile

namespace config_windows_test {

std::string bytesOf(const std::string& path) { return file_helpers::ReadUserFile(path).value_or("<unreadable>"); }

// A reader of one document that lacks the sharing of its deletion keeps it from being renamed: the save
// fails before either document is renamed. One that lacks read sharing keeps the save from reading it
// (what it cannot read it never replaces). One that shares reading, writing and deletion, as the client's
// own readers do, stops neither.
TEST(WindowsConfigurationPair, AHeldDocumentChangesBothOrNeither) {
  const struct {
    const char* sharing;
    DWORD share;
    bool changes;
  } shares[] = {
      {"none", 0, false},
      {"read", FILE_SHARE_READ, false},
      {"read+write", FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {"read+write+delete", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
      {"delete", FILE_SHARE_DELETE, false},
  };
  for (const bool holdCF : {false, true}) {
    for (const auto& s : shares) {
      SCOPED_TRACE(std::string(holdCF ? ".cf\\config.json" : "config.json") + " held sharing " + s.sharing);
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
      ASSERT_TRUE(errors.empty()) << errors.front();
      const std::string coreBefore = bytesOf(corePath);
      const std::string cfBefore = bytesOf(cfPath);

      configuration::DeferSaves(true);
      {
        auto config = core_config::NewCoreConfigFromPath(cfPath, corePath, collect);
        config->ClearSession();  // both documents loaded, the change waiting
        const HANDLE held = ::CreateFileW(platform::PathFromUTF8(holdCF ? cfPath : corePath).c_str(), GENERIC_READ,
                                          s.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        configuration::FlushSaves();
        ::CloseHandle(held);
        configuration::FlushSaves();  // nothing waits to be written alone
      }
      configuration::DeferSaves(false);
      EXPECT_EQ(bytesOf(corePath) != coreBefore, s.changes);
      EXPECT_EQ(bytesOf(cfPath) != cfBefore, s.changes);
      EXPECT_EQ(errors.empty(), s.changes);
    }
  }
}

}  // namespace config_windows_test
