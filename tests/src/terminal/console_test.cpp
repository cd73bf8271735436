// Hidden input on a pseudo-terminal: echo off while reading, mode restored on signals, hidden again
// after a stop.
#include "terminal/console.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/facility.hpp"

#include "terminal/stream.hpp"
#include "terminal/ui.hpp"

namespace {

struct Pty {
  int master = -1;
  int slave = -1;
  ~Pty() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  bool Open() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
    const char* name = ::ptsname(master);
    if (name == nullptr) return false;
    slave = ::open(name, O_RDWR | O_NOCTTY);
    return slave >= 0;
  }
  bool Echo() const {
    termios t{};
    ::tcgetattr(slave, &t);
    return (t.c_lflag & ECHO) != 0;
  }
};

TEST(Console, HiddenReadOnAConsoleRestoresModeAndHandlers) {
  Pty pty;
  TC_REQUIRE_FACILITY(pty.Open(), "a pseudo-terminal");
  ASSERT_TRUE(terminal::IsConsole(pty.slave));
  ASSERT_TRUE(pty.Echo());
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);

  const char input[] = "p\xc3\xa4ss word\n";
  ASSERT_EQ(::write(pty.master, input, sizeof input - 1), static_cast<ssize_t>(sizeof input - 1));
  terminal::FdIStream in(pty.slave);
  std::ostringstream out;
  auto ui = terminal::NewUI(in, out, out);
  auto answer = ui->AskForPassword("Password");
  ASSERT_TRUE(answer) << answer.error().Text();
  EXPECT_EQ(*answer, "p\xc3\xa4ss word");
  EXPECT_TRUE(pty.Echo());
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// The question of a hidden prompt is written once echo is off: what is typed as soon as it shows is not
// echoed.
TEST(Console, AHiddenPromptShowsItsQuestionWithEchoAlreadyOff) {
  Pty pty;
  TC_REQUIRE_FACILITY(pty.Open(), "a pseudo-terminal");
  ASSERT_EQ(::write(pty.master, "pw\n", 3), 3);
  // Notes, for each character written, whether the terminal echoed input then.
  struct EchoWitness : std::streambuf {
    explicit EchoWitness(const Pty& p) : pty(p) {}
    int overflow(int c) override {
      if (c != traits_type::eof()) written.emplace_back(static_cast<char>(c), pty.Echo());
      return c;
    }
    const Pty& pty;
    std::vector<std::pair<char, bool>> written;
  } witness(pty);
  std::ostream out(&witness);
  terminal::FdIStream in(pty.slave);
  auto ui = terminal::NewUI(in, out, out);
  auto answer = ui->AskForPassword("Password");
  ASSERT_TRUE(answer) << answer.error().Text();
  EXPECT_EQ(*answer, "pw");
  std::string question;
  for (const auto& [c, echo] : witness.written) {
    if (c == '\n') break;
    question += c;
    EXPECT_FALSE(echo) << "written with echo on: " << question;
  }
  EXPECT_EQ(question, "Password> ");
  EXPECT_TRUE(pty.Echo());
}

TEST(Console, ConsoleLineReadIsNotEchoedByThePrompt) {
  Pty pty;
  TC_REQUIRE_FACILITY(pty.Open(), "a pseudo-terminal");
  ASSERT_EQ(::write(pty.master, "dev\n", 4), 4);
  terminal::FdIStream in(pty.slave);
  std::ostringstream out;
  auto ui = terminal::NewUI(in, out, out);
  auto answer = ui->Ask("Name");
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "dev");
  EXPECT_EQ(out.str(), "Name> ");
}

// Starts a child that asks for a password on the pseudo-terminal (in a process group of its own, so
// that a stop is not discarded), with `ignored` (when not 0) ignored before, as nohup or a background job
// starts it. The child exits with 0 when it read "pw", else 1.
pid_t startHiddenRead(const Pty& pty, int ignored = 0) {
  pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
    if (ignored != 0) ::signal(ignored, SIG_IGN);
    terminal::FdIStream in(pty.slave);
    std::ostringstream out;
    auto ui = terminal::NewUI(in, out, out);
    auto answer = ui->AskForPassword("Password");
    ::_exit(answer && *answer == "pw" ? 0 : 1);
  }
  return child;
}

bool waitForEcho(const Pty& pty, bool on) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pty.Echo() != on && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return pty.Echo() == on;
}

TEST(Console, SignalsDuringHiddenInputRestoreTheMode) {
  struct Case {
    int sig;
    bool exitsWithTwo;  // else the process ends by the signal itself
  } cases[] = {{SIGINT, true}, {SIGTERM, true}, {SIGHUP, false}, {SIGQUIT, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sig);
    Pty pty;
    TC_REQUIRE_FACILITY(pty.Open(), "a pseudo-terminal");
    pid_t child = startHiddenRead(pty);
    ASSERT_GE(child, 0);
    bool reading = waitForEcho(pty, false);
    ::kill(child, reading ? c.sig : SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(reading) << "the child never turned echo off";
    if (c.exitsWithTwo) {
      ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
      EXPECT_EQ(WEXITSTATUS(status), 2);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
      EXPECT_EQ(WTERMSIG(status), c.sig);
    }
    EXPECT_TRUE(pty.Echo());
  }
}

// Whether the process ignores the signal, as its status tells.
bool ignores(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigIgn:")) return ((std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1) != 0;
  }
  return false;
}

// A signal the process ignored before the prompt stays ignored while the input is hidden: the answer is read.
TEST(Console, ASignalIgnoredBeforeHiddenInputStaysIgnored) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) {
    SCOPED_TRACE(sig);
    Pty pty;
    TC_REQUIRE_FACILITY(pty.Open(), "a pseudo-terminal");
    pid_t child = startHiddenRead(pty, sig);
    ASSERT_GE(child, 0);
    const bool reading = waitForEcho(pty, false);
    const bool stillIgnored = reading && ignores(child, sig);
    if (stillIgnored) {
      ::kill(child, sig);
      EXPECT_EQ(::write(pty.master, "pw\n", 3), 3);
    } else {
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(reading) << "the child never turned echo off";
    EXPECT_TRUE(stillIgnored) << "the prompt took the ignored signal over";
    if (stillIgnored) {
      ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_TRUE(pty.Echo());
  }
}

TEST(Console, AStopDuringHiddenInputShowsEchoAndHidesItAgainOnContinue) {
  Pty pty;
  TC_REQUIRE_FACILITY(pty.Open(), "a pseudo-terminal");
  pid_t child = startHiddenRead(pty);
  ASSERT_GE(child, 0);
  if (!waitForEcho(pty, false)) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    FAIL() << "the child never turned echo off";
  }
  ASSERT_EQ(::kill(child, SIGTSTP), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
  EXPECT_TRUE(pty.Echo());  // the shell the user returns to echoes

  ASSERT_EQ(::kill(child, SIGCONT), 0);
  EXPECT_TRUE(waitForEcho(pty, false));  // hidden again
  ASSERT_EQ(::write(pty.master, "pw\n", 3), 3);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(pty.Echo());
}

TEST(Console, PlainFilesAndStringStreamsAreNoConsoles) {
  EXPECT_FALSE(terminal::IsConsole(-1));
  std::istringstream in("x");
  EXPECT_EQ(terminal::StreamFd(in), -1);
  terminal::FdIStream fdIn(0);
  EXPECT_EQ(terminal::StreamFd(fdIn), 0);
}

}  // namespace
