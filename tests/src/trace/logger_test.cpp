// The trace sinks: formatting, the choice from the trace setting, and the file sink.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/scoped_env.hpp"
#include "trace/trace.hpp"

namespace trace {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Sends fd 2 to a file for the scope.
class CaptureStderr {
 public:
  explicit CaptureStderr(std::string path) : path_(std::move(path)) {
    saved_ = ::dup(2);
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~CaptureStderr() { restore(); }
  std::string Text() {
    restore();
    return readFile(path_);
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_ = -1;
};

TEST(LoggerImpl, EachCallEndsItsLine) {
  std::ostringstream out;
  loggerImpl logger(out);
  logger.Print("a", 1, 2, "b");
  logger.Println("a", 1);
  logger.Printf("%s=%d\n", "x", 3);
  logger.Printf("no newline");
  logger.Print();
  EXPECT_EQ(out.str(), "a1 2b\na 1\nx=3\nno newline\n\n");
  EXPECT_TRUE(logger.Close());
}

TEST(NewLogger, ChoosesTheSinkFromTheSetting) {
  for (const char* off : {"", "false", "FALSE", "False"}) {
    EXPECT_NE(dynamic_cast<NullLogger*>(NewLogger(off).get()), nullptr) << off;
  }
  for (const char* on : {"true", "TRUE", "True"}) {
    EXPECT_NE(dynamic_cast<loggerImpl*>(NewLogger(on).get()), nullptr) << on;
  }
}

TEST(NewLogger, FilePathAppendsToAPrivateFile) {
  test_support::ScopedTempDir dir;
  std::string path = dir.Sub("trace.log");
  {
    auto logger = NewLogger(path);
    logger->Println("first");
  }
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  auto again = NewFileLogger(path);
  again->Println("second");
  EXPECT_TRUE(again->Close());
  EXPECT_EQ(readFile(path), "first\nsecond\n");
}

TEST(NewFileLogger, UnopenablePathReportsAndFallsBackToStderr) {
  test_support::ScopedTempDir dir;
  std::string path = dir.Sub("missing/trace.log");
  CaptureStderr capture(dir.Sub("stderr.txt"));
  auto logger = NewFileLogger(path);
  logger->Println("traced");
  EXPECT_EQ(capture.Text(), "An error occurred when creating log file '" + path + "':\nopen " + path +
                                ": no such file or directory\n\ntraced\n");
  EXPECT_TRUE(logger->Close());
}

TEST(Logger, IsSilentUntilSet) {
  EXPECT_NE(dynamic_cast<NullLogger*>(Logger().get()), nullptr);
  auto mine = std::make_shared<NullLogger>();
  SetLogger(mine);
  EXPECT_EQ(Logger(), mine);
  SetLogger(nullptr);
  EXPECT_NE(dynamic_cast<NullLogger*>(Logger().get()), nullptr);
}

}  // namespace
}  // namespace trace
