#include "support/cli_runner.hpp"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/ports.hpp"

namespace test_support {

std::string ClientExecutable() {
  const char* dir = std::getenv("TC_BINARY_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/src/talvanecloud";
}

CLIRunner::CLIRunner() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tc-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  configHome_ = pattern;
  options_.env["TALVANECLOUD_CONFIG_HOME"] = configHome_.string();
  options_.env["HOME"] = configHome_.string();
  // Keep the developer's own settings out of the runs.
  for (const char* name : {"TALVANECLOUD_COLOR", "VELTRIC_COLOR", "TALVANECLOUD_TRACE", "VELTRIC_TRACE",
                           "TALVANECLOUD_HOME", "VELTRIC_HOME", "TALVANECLOUD_API_KEY", "VELTRIC_API_KEY",
                           "HOMEDRIVE", "HOMEPATH", "USERPROFILE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    options_.env[name] = std::nullopt;
  }
  options_.env["TALVANECLOUD_ANALYTICS"] = "false";
  options_.env["TALVANECLOUD_VERSION_CHECK"] = "false";
  // Whatever a run tries to reach beyond loopback goes to a closed loopback port instead (loopback
  // targets, such as the tests' fake servers, are never proxied).
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(ClosedPort());
  for (const char* name : {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) options_.env[name] = nowhere;
  for (const char* name : {"NO_PROXY", "no_proxy"}) options_.env[name] = std::nullopt;
}

CLIRunner::~CLIRunner() {
  std::error_code ignored;
  std::filesystem::remove_all(configHome_, ignored);
}

ProcessResult CLIRunner::Run(const std::vector<std::string>& args, const std::string& input) const {
  std::vector<std::string> argv{ClientExecutable()};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options = options_;
  options.input = input;
  return RunProcess(argv, options);
}

std::string CLIRunner::ReadConfigFile(const std::string& relativePath) const {
  std::ifstream in(configHome_ / relativePath, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace test_support
