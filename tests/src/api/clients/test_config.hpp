// A configuration in a throw-away folder and a REST client for the API client tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "common/rest/rest.hpp"
#include "configuration/core_config/repository.hpp"
#include "support/scoped_env.hpp"

namespace test_support {

/// A configuration over two documents in a temporary folder; load or save failures fail the test.
class TempConfig {
 public:
  TempConfig()
      : config_(core_config::NewCoreConfigFromPath(dir_.Sub(".cf/config.json"), dir_.Sub("config.json"),
                                                   [](const errs::Error& err) { ADD_FAILURE() << err.Text(); })) {}

  const std::shared_ptr<core_config::Repository>& operator->() const { return config_; }
  const std::shared_ptr<core_config::Repository>& get() const { return config_; }

 private:
  ScopedTempDir dir_;
  std::shared_ptr<core_config::Repository> config_;
};

}  // namespace test_support
