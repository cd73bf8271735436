// The Linux client's self-update under test: a copy of the client in the configuration folder's "bin", run
// with "update -f" against a release service on 127.0.0.1 that publishes the release the test gives it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/encoding/encoding.hpp"
#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"
#include "support/read_file.hpp"
#include "support/run_process.hpp"

namespace self_update_fixture {

namespace fs = std::filesystem;
using test_support::CLIRunner;
using test_support::FakeServer;
using test_support::Reply;

// A release service on `server`: its client-information document, which the configuration of `cli` names.
inline void ServeReleaseInfo(FakeServer& server, const CLIRunner& cli) {
  server.Route("GET", "/info", Reply{200, {{"Content-Type", "application/json"}},
                                     nlohmann::json{{"download_page", server.URL()}, {"min_versions", nlohmann::json::object()}}.dump()});
  std::ofstream(cli.ConfigHome() / "config.json") << nlohmann::json{{"CLIInfoEndpoint", server.URL() + "/info"}}.dump();
}

// The service's newest release record, 99.0.0: its `platform` binary at `url` with the checksum of `bytes`.
inline void ServeNewestRelease(FakeServer& server, const std::string& platform, const std::string& url, const std::string& bytes) {
  nlohmann::json binaries;
  binaries[platform] = {{"url", url}, {"checksum", encoding::SHA1Hex(bytes)}};
  server.Route("GET", "/versions/latest", Reply{200, {{"Content-Type", "application/json"}},
                                                nlohmann::json{{"version", "99.0.0"}, {"date", "2026-12-01"}, {"Binaries", binaries},
                                                               {"releaseNotesLink", ""}}.dump()});
}

class SelfUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    ServeReleaseInfo(server_, cli_);
    client_ = test_support::ReadWholeFile(test_support::ClientFile()).substr(0, 4096);
    ASSERT_EQ(client_.size(), 4096u);
    fs::create_directory(cli_.ConfigHome() / "bin");
  }

  // The newest release is `bytes`, published with their checksum, at `url` (by default the service's own).
  void publish(const std::string& bytes, std::string url = "") {
    server_.Route("GET", "/releases/99.0.0/talvanecloud", Reply{200, {}, bytes});
    if (url.empty()) url = server_.URL() + "/releases/99.0.0/talvanecloud";
    ServeNewestRelease(server_, "linux64", url, bytes);
  }

  // A fresh copy of the client in the configuration folder's "bin", run there with "update -f".
  test_support::ProcessResult updateCopy(test_support::ProcessOptions options) {
    fs::remove_all(cli_.ConfigHome() / "tmp");
    fs::remove(copy_);
    fs::create_hard_link(test_support::ClientFile(), copy_);  // a replacement renames a new file over the link
    return runCopy({"update", "-f"}, std::move(options));
  }
  test_support::ProcessResult updateCopy() { return updateCopy(cli_.Options()); }

  // What is left in the configuration folder's "tmp".
  std::vector<std::string> tempArea() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(cli_.ConfigHome() / "tmp", ec)) {
      names.push_back(entry.path().lexically_relative(cli_.ConfigHome() / "tmp").string());
    }
    return names;
  }

  // The file the update said it saved the download in.
  static std::string savedIn(const std::string& out) {
    const std::string tag = "Saved in ";
    const std::size_t at = out.find(tag);
    if (at == std::string::npos) return "";
    return out.substr(at + tag.size(), out.find('\n', at) - at - tag.size());
  }

  test_support::ProcessResult runCopy(const std::vector<std::string>& args) { return runCopy(args, cli_.Options()); }
  test_support::ProcessResult runCopy(const std::vector<std::string>& args, const test_support::ProcessOptions& options) {
    std::vector<std::string> argv = test_support::LaunchCommand(copy_.string());
    argv.insert(argv.end(), args.begin(), args.end());
    return test_support::RunProcess(argv, options);
  }

  std::vector<std::string> binFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(copy_.parent_path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  CLIRunner cli_;
  FakeServer server_;
  std::string client_;
  fs::path copy_ = cli_.ConfigHome() / "bin" / "talvanecloud";
};

}  // namespace self_update_fixture
