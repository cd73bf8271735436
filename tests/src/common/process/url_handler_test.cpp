// The hand-over to the system's URL handler, through a launcher that records what it is asked to start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/platform.hpp"
#include "common/process/process.hpp"

namespace {

// Takes the place of a real launcher, so process::OpenURL can be exercised with no process
// started. Run and Start each append the program to their own list, and the tests read those lists
// afterwards to see which path was taken and with what. Start records first and then fails if the
// constructor flag says so.
class RecordingLauncher : public process::Launcher {
 public:
  explicit RecordingLauncher(bool startFails = false) : startFails_(startFails) {}
  std::vector<process::Program> runs;
  std::vector<process::Program> starts;
  errs::Result<int> Run(const process::Program& program) override {
    runs.push_back(program);
    return 0;
  }
  errs::Result<> Start(const process::Program& program) override {
    starts.push_back(program);
    if (startFails_) return errs::Fail("exec: \"handler\": executable file not found in $PATH");
    return {};
  }

 private:
  bool startFails_;
};

TEST(OpenURL, StartsTheSystemsHandlerWithTheAddressWithoutWaiting) {
  // The ampersand and the blank would be split or reinterpreted by a shell; both branches below
  // expect the address as one unaltered argument.
  const std::string url = "https://login.example.test/sso?a=1&b=two words";
  RecordingLauncher launcher;
  ASSERT_TRUE(process::OpenURL(url, launcher));
  EXPECT_TRUE(launcher.runs.empty());  // never waited for
  ASSERT_EQ(launcher.starts.size(), 1u);
  const process::Program& started = launcher.starts[0];
  if (platform::OSName() == "windows") {
    EXPECT_EQ(started.Path, "rundll32");
    EXPECT_EQ(started.Args, (std::vector<std::string>{"url.dll,FileProtocolHandler", url}));
  } else {
    EXPECT_EQ(started.Path, "xdg-open");
    EXPECT_EQ(started.Args, std::vector<std::string>{url});
  }
  EXPECT_TRUE(started.Env.empty());
  EXPECT_EQ(started.Streams, process::Stdio::Null);
}

TEST(OpenURL, OnlyAFailedStartIsAnError) {
  RecordingLauncher launcher(true);
  auto opened = process::OpenURL("https://login.example.test", launcher);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().Text(), "exec: \"handler\": executable file not found in $PATH");
  // A failed start is still recorded, so a count of 1 shows that OpenURL does not try a second
  // time.
  EXPECT_EQ(launcher.starts.size(), 1u);
}

}  // namespace
