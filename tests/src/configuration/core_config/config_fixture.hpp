// A repository over a throw-away folder, with the errors it reports collected.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "configuration/core_config/repository.hpp"
#include "support/scoped_env.hpp"

namespace core_config_test {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline unsigned FileMode(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

/// A file of the test data folder beside the test sources.
inline std::string TestData(const std::string& name) {
  const char* dir = std::getenv("TC_SOURCE_DIR");
  return ReadFile(std::string(dir != nullptr ? dir : ".") + "/tests/src/configuration/core_config/testdata/" + name);
}

class ConfigFixture : public ::testing::Test {
 protected:
  std::string corePath() const { return dir_.Sub("config.json"); }
  std::string cfPath() const { return dir_.Sub(".cf/config.json"); }

  /// A new repository over the folder (as a new run of the client would make).
  std::shared_ptr<core_config::Repository> open() {
    return core_config::NewCoreConfigFromPath(cfPath(), corePath(),
                                              [this](const errs::Error& err) { errors_.push_back(err.Text()); });
  }

  test_support::ScopedTempDir dir_;
  std::vector<std::string> errors_;
};

}  // namespace core_config_test
