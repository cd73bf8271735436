/*
 * Checks that the spelling of paths and program names follows TC_E2E_CLIENT_OS as it stands at
 * each call, with one table of paths tried under both settings.
 */
#include "support/cli_runner.hpp"

#include <gtest/gtest.h>

#include "support/scoped_env.hpp"

namespace {

TEST(ClientSpelling, PathsAndProgramNamesForAPosixAndAWindowsClient) {
  const struct {
    const char* path;
    const char* windows;
  } cases[] = {
      {"/tmp/tc-e2e-1/config.json", "Z:\\tmp\\tc-e2e-1\\config.json"},
      {"/", "Z:\\"},
      {"keys/key.json", "keys\\key.json"},
      {"name.pem", "name.pem"},
  };
  for (const auto& c : cases) {
    {
      test_support::ScopedEnv posix("TC_E2E_CLIENT_OS", std::nullopt);
      EXPECT_EQ(test_support::ClientPath(c.path), c.path);
    }
    test_support::ScopedEnv windows("TC_E2E_CLIENT_OS", "windows");
    EXPECT_EQ(test_support::ClientPath(c.path), c.windows);
  }
  test_support::ScopedEnv windows("TC_E2E_CLIENT_OS", "windows");
  EXPECT_EQ(test_support::ExecutableName("tool"), "tool.exe");
  // Nested within the "windows" setting above and overriding it; a value other than "windows"
  // selects the POSIX spelling, just as an unset variable does.
  test_support::ScopedEnv posix("TC_E2E_CLIENT_OS", "posix");
  EXPECT_EQ(test_support::ExecutableName("tool"), "tool");
}

}  // namespace
