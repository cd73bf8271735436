// A throw-away configuration folder: a temporary folder named by TALVANECLOUD_CONFIG_HOME for the scope.
#pragma once

#include <string>

#include "support/scoped_env.hpp"

namespace test_support {

class ScopedConfigHome {
 public:
  ScopedConfigHome() : env_("TALVANECLOUD_CONFIG_HOME", dir_.Path().string()) {}

  const std::filesystem::path& Path() const { return dir_.Path(); }
  std::string Sub(const std::string& relative) const { return dir_.Sub(relative); }

 private:
  ScopedTempDir dir_;  // made first, removed last
  ScopedEnv env_;
};

}  // namespace test_support
