#include "support/run_process.hpp"

#include <gtest/gtest.h>

namespace {

using test_support::RunProcess;

TEST(RunProcess, SeparatesStreamsAndPassesExitCodeEnvAndInput) {
  test_support::ProcessOptions options;
  options.env["TC_PROBE"] = "probe value";
  options.input = std::string(200000, 'x') + "\n";
  auto r = RunProcess({"/bin/sh", "-c", "wc -c; echo \"$TC_PROBE\" >&2; exit 3"}, options);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.out, "200001\n");
  EXPECT_EQ(r.err, "probe value\n");
}

TEST(RunProcess, RemovedVariablesAndTimeouts) {
  test_support::ProcessOptions options;
  options.env["HOME"] = std::nullopt;
  auto r = RunProcess({"/bin/sh", "-c", "echo \"[${HOME-unset}]\""}, options);
  EXPECT_EQ(r.out, "[unset]\n");

  options.timeout = std::chrono::milliseconds(200);
  auto slow = RunProcess({"/bin/sh", "-c", "sleep 5"}, options);
  EXPECT_TRUE(slow.timedOut);
  EXPECT_EQ(slow.exitCode, 128 + 9);
}

}  // namespace
