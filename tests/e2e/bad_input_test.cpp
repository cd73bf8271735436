// End-to-end runs of the built client against damaged configuration documents, hostile servers on
// 127.0.0.1 and signals: what the user sees, what is left on disk, and that nothing hangs.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"
#include "support/stall_server.hpp"

namespace bad_input_test {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using test_support::CLIRunner;
using test_support::FakeServer;
using test_support::Reply;
namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

unsigned modeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

std::vector<fs::path> corruptCopies(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("config.json.corrupt-")) found.push_back(entry.path());
  }
  return found;
}

class BadInputTest : public ::testing::Test {
 protected:
  void write(const std::string& relative, const std::string& bytes) {
    const fs::path path = cli_.ConfigHome() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  CLIRunner cli_;
};

TEST_F(BadInputTest, UndecodableDocumentsAreKeptAsideWithOneWarningEach) {
  const std::string core = R"({"APIEndpoint": "https://api.example.test", "IAMToken": "Bearer kept",)";
  const std::string plugins = R"({"Plugins": {"p": {"Name": "p",}}})";
  write("config.json", core);
  write("plugins/config.json", plugins);
  ::chmod((cli_.ConfigHome() / "config.json").c_str(), 0644);

  const auto run = cli_.Run({"--version"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("0.13.1"));

  const auto coreAside = corruptCopies(cli_.ConfigHome());
  const auto pluginsAside = corruptCopies(cli_.ConfigHome() / "plugins");
  ASSERT_EQ(coreAside.size(), 1u);
  ASSERT_EQ(pluginsAside.size(), 1u);
  EXPECT_THAT(coreAside[0].filename().string(), MatchesRegex(R"(config\.json\.corrupt-[0-9]{8}T[0-9]{6}Z)"));
  EXPECT_EQ(slurp(coreAside[0]), core);
  EXPECT_EQ(modeOf(coreAside[0]), 0600u);
  EXPECT_EQ(slurp(pluginsAside[0]), plugins);

  // One warning line per document, naming the copy; then the run goes on with the defaults.
  const std::string err = run.err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_THAT(err, HasSubstr("moved to '" + test_support::ClientPath(coreAside[0]) + "'"));
  EXPECT_THAT(err, HasSubstr("moved to '" + test_support::ClientPath(pluginsAside[0]) + "'"));
  EXPECT_EQ(nlohmann::json::parse(cli_.ReadConfigFile("config.json"))["IAMToken"], "");

  // The next run finds sound documents and says nothing.
  const auto again = cli_.Run({"--version"});
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(corruptCopies(cli_.ConfigHome()).size(), 1u);
}

TEST_F(BadInputTest, ASavedDocumentIsNarrowedToItsOwner) {
  write("config.json", R"({"IAMToken": "Bearer secret"})");
  ::chmod((cli_.ConfigHome() / "config.json").c_str(), 0644);
  const auto run = cli_.Run({"config", "--http-timeout", "5"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(modeOf(cli_.ConfigHome() / "config.json"), 0600u);
  EXPECT_EQ(nlohmann::json::parse(cli_.ReadConfigFile("config.json"))["HTTPTimeout"], 5);
}

TEST_F(BadInputTest, TracedSecretsAreMaskedWhateverTheSpacing) {
  FakeServer zido;
  zido.Route("GET", "/v2/info",
             Reply{200, {{"Content-Type", "application/json"}},
                   "{\n  \"region\" : \"\",\n  \"console_endpoint\" : \"https://console.example.com\",\n"
                   "  \"iam_endpoint\" : \"https://iam.example.com\",\n  \"access_token\" : \"SECRET-ONE\",\n"
                   "  \"refresh_token\"\t:\t\"SECRET-TWO\"\n}"});
  cli_.SetEnv("ZIDO_ENDPOINT", zido.URL());
  const fs::path traceFile = cli_.ConfigHome() / "trace.log";
  cli_.SetEnv("TALVANECLOUD_TRACE", test_support::ClientPath(traceFile));
  const auto run = cli_.Run({"api", zido.URL()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::string trace = slurp(traceFile);
  EXPECT_THAT(trace, HasSubstr("RESPONSE:"));
  EXPECT_THAT(trace, HasSubstr(R"("access_token":"[PRIVATE DATA HIDDEN]")"));
  EXPECT_THAT(trace, HasSubstr(R"("refresh_token":"[PRIVATE DATA HIDDEN]")"));
  EXPECT_EQ(trace.find("SECRET"), std::string::npos);
}

TEST_F(BadInputTest, AHostileReplyIsHandledInTimeWithTracingOnOrOff) {
  std::string hostile;
  while (hostile.size() < (1u << 20)) hostile += R"("token":{)";
  FakeServer zido;
  zido.Route("GET", "/v2/info", Reply{200, {{"Content-Type", "application/json"}}, hostile});
  cli_.SetEnv("ZIDO_ENDPOINT", zido.URL());
  for (const char* trace : {"false", "true"}) {
    SCOPED_TRACE(trace);
    cli_.SetEnv("TALVANECLOUD_TRACE", trace);
    // Far beyond a linear read on a loaded machine, far below a quadratic one.
    cli_.Options().timeout = std::chrono::seconds(120);
    const auto run = cli_.Run({"api", zido.URL()});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.out;
  }
}

TEST_F(BadInputTest, AServerThatNeverAnswersEndsTheCommandAfterAMinute) {
  test_support::StallServer zido;
  cli_.SetEnv("ZIDO_ENDPOINT", zido.URL());
  cli_.SetEnv("TALVANECLOUD_HTTP_TIMEOUT", "0");  // no overall limit
  const auto start = std::chrono::steady_clock::now();
  const auto run = cli_.Run({"api", zido.URL()});
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(run.timedOut) << "the command hung";
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_THAT(run.out + run.err, HasSubstr("net/http: timeout awaiting response headers"));
  EXPECT_GE(took, std::chrono::seconds(55));
  EXPECT_EQ(zido.Accepted(), 1);
}

TEST_F(BadInputTest, ServerTextsCannotDriveTheTerminal) {
  FakeServer zido;
  zido.Route("GET", "/v2/info", Reply{502, {{"Content-Type", "text/plain"}}, "down\x1b]0;owned\x07\x1b[2J for now"});
  cli_.SetEnv("ZIDO_ENDPOINT", zido.URL());
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  const auto run = cli_.Run({"api", zido.URL()});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  const std::string all = run.out + run.err;
  EXPECT_THAT(all, HasSubstr("down^[]0;owned^G^[[2J for now"));
  EXPECT_EQ(all.find("\x1b]"), std::string::npos);
  EXPECT_EQ(all.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(all.find('\x07'), std::string::npos);
}

}  // namespace
}  // namespace bad_input_test
