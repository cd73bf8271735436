// The client started with standard descriptors closed or on a full device: each run ends with the exit code
// it has with ordinary streams and input at its end, and never waits for input that cannot come.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/resource_fixture.hpp"
#include "support/cli_runner.hpp"
#include "support/facility.hpp"

namespace standard_descriptors_e2e {
namespace {

namespace fs = std::filesystem;

// What the child's descriptors 0 to 2 are: the harness's pipes ('p'), closed ('-') or the full device ('F').
struct Streams {
  std::string name;
  char in, out, err;
};

constexpr int kHang = 60;  // seconds: a run waiting at a prompt or on its own pipe goes far beyond

// Signed in against a fake on 127.0.0.1: each command reaches its request or its prompt.
class StandardDescriptorsTest : public resource_e2e::ResourceE2E {
 protected:
  StandardDescriptorsTest() {
    full_ = cli_.ConfigHome() / "full";
    // The full device (character device 1, 7) as a node of the test's own folder.
    available_ = ::mknod(full_.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
    cli_.Options().timeout = std::chrono::seconds(kHang);
    cli_.SetEnv("ZIDO_ENDPOINT", server_.URL());
  }

  test_support::ProcessResult run(const std::vector<std::string>& args, const Streams& streams) {
    const std::string full = full_.string();
    test_support::ProcessOptions& options = cli_.Options();
    options.inChild = [&streams, full] {
      const char wanted[] = {streams.in, streams.out, streams.err};
      for (int fd = 0; fd < 3; ++fd) {
        if (wanted[fd] == '-') {
          ::close(fd);
        } else if (wanted[fd] == 'F') {
          const int opened = ::open(full.c_str(), O_WRONLY);
          if (opened < 0 || ::dup2(opened, fd) < 0) return false;
          ::close(opened);
        }
      }
      return true;
    };
    writeConfig();  // as the ordinary run found it
    auto result = cli_.Run(args);
    options.inChild = nullptr;
    return result;
  }

  fs::path full_;
  bool available_ = false;
};

TEST_F(StandardDescriptorsTest, ClosedOrFullStreamsKeepTheExitCodeAndNoPromptWaits) {
  TC_REQUIRE_FACILITY(available_, "a device node of the test's folder (mknod, as root)");
  const std::vector<std::vector<std::string>> commands = {
      {"target", "-g", "nosuch"},
      {"resource", "groups"},
      {"plugin", "install", (cli_.ConfigHome() / "no-such-plugin").string()},
      {"login", "-u", "bob"},
      {"kerrow", "environments"},  // a built-in plug-in's child
      {"--version"},
  };
  const Streams kinds[] = {
      {"stdin closed", '-', 'p', 'p'},      {"stdout closed", 'p', '-', 'p'},
      {"stderr closed", 'p', 'p', '-'},     {"stdout and stderr closed", 'p', '-', '-'},
      {"all closed", '-', '-', '-'},        {"stdout full", 'p', 'F', 'p'},
      {"stderr full", 'p', 'p', 'F'},       {"stdout and stderr full", 'p', 'F', 'F'},
      {"stdin closed, outputs full", '-', 'F', 'F'},
  };
  for (const auto& args : commands) {
    std::string line;
    for (const auto& word : args) line += " " + word;
    // The ordinary run: pipes for the outputs, input at its end at once.
    writeConfig();
    const auto normal = cli_.Run(args);
    ASSERT_FALSE(normal.timedOut) << line;
    for (const auto& kind : kinds) {
      SCOPED_TRACE(line + " with " + kind.name);
      const auto start = std::chrono::steady_clock::now();
      const auto got = run(args, kind);
      EXPECT_FALSE(got.timedOut);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kHang / 2));
      EXPECT_EQ(got.exitCode, normal.exitCode) << got.out << got.err;
      if (kind.err == 'p') {
        EXPECT_EQ(got.err, normal.err);
      }
      if (kind.out == 'p') {
        EXPECT_EQ(got.out, normal.out);
      }
    }
  }
}

}  // namespace
}  // namespace standard_descriptors_e2e
