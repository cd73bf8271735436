// Tests of the process layer: argument and environment passing, exit statuses, detached starts,
// PATH lookup and the interrupt scope, against real children (/bin/sh as the test's own program).
#include "common/process/process.hpp"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/process/end_signals.hpp"
#include "common/process/run_moments.hpp"
#include "support/process_ends.hpp"
#include "support/read_file.hpp"
#include "support/scoped_env.hpp"

namespace {

using test_support::ScopedEnv;
using test_support::ScopedTempDir;

void writeFile(const std::string& path, const std::string& text, unsigned mode) {
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the mode changes. Setting the mode with chmod keeps the umask out of it: 0644 and 0755 land
  // exactly, and the PATH tests depend on the execute bit.
  std::ofstream(path) << text;
  ::chmod(path.c_str(), mode);
}

// A shell script run as the program: its words come from Args, never from a command line.
process::Program shell(const std::string& script, std::vector<std::string> words = {}) {
  // With -c, sh takes the word after the script as $0. The literal "sh" fills that place, so the
  // caller's words begin at $1; without it the first of them would be missing from "$@".
  process::Program program{"/bin/sh", {"-c", script, "sh"}, {}, process::Stdio::Inherit};
  program.Args.insert(program.Args.end(), words.begin(), words.end());
  return program;
}

TEST(ProcessRun, PassesEveryArgumentAsOneWordUnchanged) {
  ScopedTempDir dir;
  std::string out = dir.Sub("args");
  // Each of these words would arrive changed if a shell parsed it on the way: split at the space,
  // expanded ($HOME, *), cut at ; or |, stripped of quotes or backslash, or, for the empty one,
  // dropped.
  std::vector<std::string> words = {"two words", "quote\"d", "'single'", "$HOME", "*", "", "a;b|c", "back\\slash"};
  // Brackets and a line per word make the faults visible: an empty word prints as [], a split one
  // as two lines.
  process::Program program = shell("for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$OUT\"", words);
  program.Env = {{"OUT", out}};
  auto ran = process::Run(program);
  ASSERT_TRUE(ran) << ran.error().Text();
  EXPECT_EQ(*ran, 0);
  std::string expected;
  for (const auto& w : words) expected += "[" + w + "]\n";
  EXPECT_EQ(test_support::ReadWholeFile(out), expected);
}

TEST(ProcessRun, EnvironmentIsInheritedWithOverrides) {
  ScopedTempDir dir;
  ScopedEnv env;
  env.Set("TC_PROC_KEEP", "kept").Set("TC_PROC_DROP", "dropped").Set("TC_PROC_CHANGE", "old");
  // ${TC_PROC_DROP-unset}, without a colon, gives "unset" only if the variable is absent. A
  // variable that was merely emptied would print nothing, so the test tells removal from emptying.
  process::Program program = shell(
      "printf '%s|%s|%s|%s' \"$TC_PROC_KEEP\" \"${TC_PROC_DROP-unset}\" \"$TC_PROC_CHANGE\" \"$TC_PROC_NEW\" > "
      "\"$OUT\"");
  // A nullopt value removes the variable from the child's environment, while a string sets or
  // replaces it. The value x=y holds an equals sign itself, which must stay part of the value.
  program.Env = {
      {"OUT", dir.Sub("env")}, {"TC_PROC_DROP", std::nullopt}, {"TC_PROC_CHANGE", "new value"}, {"TC_PROC_NEW", "x=y"}};
  auto ran = process::Run(program);
  ASSERT_TRUE(ran) << ran.error().Text();
  EXPECT_EQ(test_support::ReadWholeFile(dir.Sub("env")), "kept|unset|new value|x=y");
}

TEST(ProcessRun, ReportsExitStatusAndSignals) {
  // A normal exit reports its own status, up to 255; death by a signal reports 128 plus the
  // signal's number, so SIGTERM (15) gives 143 and SIGKILL (9) gives 137. $$ is the shell's own
  // ID, so each of those scripts ends itself.
  struct Case {
    std::string script;
    int status;
  } cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"exit 255", 255},
      {"kill -TERM $$", 128 + SIGTERM},
      {"kill -KILL $$", 128 + SIGKILL},
  };
  for (const auto& c : cases) {
    auto ran = process::Run(shell(c.script));
    ASSERT_TRUE(ran) << c.script << ": " << ran.error().Text();
    EXPECT_EQ(*ran, c.status) << c.script;
  }
}

TEST(ProcessRun, StartFailureIsAnError) {
  // A path with a slash is tried as it stands, while a bare name is looked up on PATH first, so
  // the two failures carry different texts. One goes through Run and the other through Start: both
  // must hand the failure back to the caller.
  auto missing = process::Run({"/nonexistent/tc-program", {}, {}, process::Stdio::Null});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "fork/exec /nonexistent/tc-program: no such file or directory");

  auto notOnPath = process::Start({"tc-no-such-command-anywhere", {}, {}, process::Stdio::Null});
  ASSERT_FALSE(notOnPath);
  EXPECT_EQ(notOnPath.error().Text(), "exec: \"tc-no-such-command-anywhere\": executable file not found in $PATH");
}

// The hook is a plain function pointer that can capture nothing, so its settings are globals. The
// forked caller sets the signal and the moment in its own copy of the memory; the test process
// keeps its zero values.
int gRaised = 0;                          // the signal the run's moment raises
process::detail::RunMoment gRaisedAt{};   // and the moment
std::string gSaved;                       // the file the end-signal step makes

void raiseAtMoment(process::detail::RunMoment moment) {
  // raise returns only after the handler has run, provided the signal is not blocked, so the
  // signal arrives at exactly this point of Run and not at some later time.
  if (moment == gRaisedAt) ::raise(gRaised);
}

// The temporary stream is closed before the step returns, so the whole text is in the file by the
// time the signal may end the process.
void markSaved() { std::ofstream(gSaved) << "saved\n"; }

// A termination or hang-up signal that reaches the client while Run holds its handlers but no program can get
// it (the start failed, or the program has been reaped and its ID may name another process) is sent to no
// process: it ends the client as it would have without the program, through the end-signal watch when that is
// on. The call does not return then.
TEST(ProcessRun, ASignalNoProgramCanGetEndsTheCaller) {
  using Moment = process::detail::RunMoment;
  const struct Case {
    const char* name;
    Moment at;
    int sig;
    bool watched;
  } cases[] = {
      {"SIGTERM as the start fails", Moment::kStartFailed, SIGTERM, false},
      {"SIGHUP as the start fails", Moment::kStartFailed, SIGHUP, false},
      {"SIGTERM once the program is reaped", Moment::kReaped, SIGTERM, false},
      {"SIGHUP once the program is reaped", Moment::kReaped, SIGHUP, false},
      {"SIGTERM once the program is reaped, watched", Moment::kReaped, SIGTERM, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    // This file is the evidence that Run returned. It is written only after the call, so a caller
    // ended inside Run leaves none and the read below gives an empty text.
    const std::string returned = dir.Sub("returned");
    gSaved = dir.Sub("saved");
    // The signal is meant to end the caller of Run, so a forked child plays that part and the test
    // reads its fate from the wait status.
    const pid_t caller = ::fork();
    ASSERT_GE(caller, 0);
    // The default action is restored first because an ignored signal stays ignored across fork,
    // for example SIGHUP under nohup. It would then end nobody, and the watch, which leaves an
    // ignored signal ignored, would not run its step.
    if (caller == 0) {
      ::signal(c.sig, SIG_DFL);
      if (c.watched) process::WatchEndSignals(&markSaved);
      gRaised = c.sig;
      gRaisedAt = c.at;
      process::detail::gAtRunMoment = &raiseAtMoment;
      const process::Program program =
          c.at == Moment::kStartFailed ? process::Program{"/nonexistent/tc-program", {}, {}, process::Stdio::Null} : shell("exit 0");
      auto ran = process::Run(program);
      // Reached only if the call returns. The result goes into the file for the failure message,
      // and _exit then keeps the child from running the rest of the test program.
      std::ofstream(returned) << (ran ? std::to_string(*ran) : ran.error().Text()) << "\n";
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(caller, &status, 0), caller);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << "status " << status;
    EXPECT_EQ(test_support::ReadWholeFile(returned), "") << "the run went on";
    EXPECT_EQ(test_support::ReadWholeFile(gSaved), c.watched ? "saved\n" : "");
  }
}

TEST(ProcessRun, BareNameIsFoundOnPath) {
  ScopedTempDir dir;
  // The script's status of 7 shows that this very file ran, not just that some program started.
  writeFile(dir.Sub("tc-tool"), "#!/bin/sh\nexit 7\n", 0755);
  ScopedEnv env("PATH", dir.Path().string() + ":/usr/bin:/bin");
  auto ran = process::Run({"tc-tool", {}, {}, process::Stdio::Null});
  ASSERT_TRUE(ran) << ran.error().Text();
  EXPECT_EQ(*ran, 7);
}

TEST(ProcessRun, AChildEndingWithItsParentIsStartedAlike) {
  using namespace std::chrono_literals;
  ScopedTempDir dir;
  // The program is taken by value, so the flag is set on a copy and each start below states only
  // what else differs.
  const auto ending = [](process::Program program) {
    program.EndWithParent = true;
    return program;
  };
  // printf repeats its format for each argument. The words "two words" and "" and the variable's
  // x=y therefore give three bracket pairs, the middle one empty.
  process::Program words = ending(shell("printf '[%s]' \"$@\" \"$TC_PROC_NEW\" > \"$OUT\"", {"two words", ""}));
  words.Env = {{"OUT", dir.Sub("words")}, {"TC_PROC_NEW", "x=y"}};
  ASSERT_EQ(process::Run(words).value(), 0);
  EXPECT_EQ(test_support::ReadWholeFile(dir.Sub("words")), "[two words][][x=y]");

  EXPECT_EQ(process::Run(ending(shell("exit 3"))).value(), 3);
  EXPECT_EQ(process::Run(ending(shell("kill -TERM $$"))).value(), 128 + SIGTERM);
  // On /dev/null the read meets end of file at once and returns 1, which the script passes on as
  // its status. With an inherited stdin it could wait for input or succeed with 0.
  process::Program quiet = ending(shell("echo lost; read x; exit $?"));
  quiet.Streams = process::Stdio::Null;
  EXPECT_EQ(process::Run(quiet).value(), 1) << "stdin is /dev/null";

  auto missing = process::Run(ending({"/nonexistent/tc-program", {}, {}, process::Stdio::Null}));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "fork/exec /nonexistent/tc-program: no such file or directory");

  auto captured = process::RunAndCapture(ending(shell("printf out; printf err >&2")), 10s, 1024);
  ASSERT_TRUE(captured) << captured.error().Text();
  EXPECT_EQ(captured->Output, "out");

  {
    process::IgnoreInterrupts scope;  // the child still gets the default handlers
    // An ignored signal stays ignored across exec. If the child kept the scope's setting, the kill
    // would do nothing and the script would go on to exit 0 instead of reporting 130.
    EXPECT_EQ(process::Run(ending(shell("kill -INT $$; exit 0"))).value(), 128 + SIGINT);
  }
}

TEST(ProcessRun, AChildEndingWithItsParentIsSentSIGTERMWhenTheParentIsKilled) {
  using namespace std::chrono_literals;
  ScopedTempDir dir;
  const std::string pidFile = dir.Sub("pid");
  // The orphan comes to this process, which can then wait for it and see how it ended.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    // The ID is written to a temporary name and then moved, so the polling test never reads half a
    // number. exec lets sleep take over the shell's process, so the ID in the file is that of the
    // process which has to end.
    process::Program program = shell("echo $$ > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"; exec sleep 30", {pidFile});
    program.EndWithParent = true;
    ::_exit(process::Run(program) ? 0 : 1);
  }
  pid_t child = 0;
  // Polls for up to 10 seconds (200 times 50 ms). A missing or empty file leaves the ID at 0,
  // which keeps the loop going.
  for (int i = 0; i < 200 && child == 0; ++i) {
    std::istringstream(test_support::ReadWholeFile(pidFile)) >> child;
    if (child == 0) std::this_thread::sleep_for(50ms);
  }
  ::kill(parent, SIGKILL);
  ::waitpid(parent, nullptr, 0);
  // Checked only once the parent is killed and reaped, so a failure leaves no parent running. It
  // also guards the calls below: an ID of 0 would make waitpid and kill address the whole process
  // group.
  ASSERT_GT(child, 0) << "the child never started";

  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 200 && ended == 0; ++i) {
    // With WNOHANG the call gives 0 while the child still runs and its ID once it has ended. An
    // error gives -1, which also leaves the loop and fails the comparison below.
    ended = ::waitpid(child, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(50ms);
  }
  // A child that outlived the wait is killed and reaped here, ahead of the assertion, so that a
  // failing test does not leave it sleeping.
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_EQ(ended, child) << "the child outlived its killed parent";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// The child finishes only once the test lets it (or, should Start wait for it, after some seconds on its
// own): Start has returned while the child still waits, whatever the machine's load.
TEST(ProcessStart, ReturnsWithoutWaitingAndTheChildRunsOn) {
  ScopedTempDir dir;
  std::string marker = dir.Sub("marker"), go = dir.Sub("go");
  // $1 is the text, $2 the marker and $3 the file that releases the child. The loop gives up after
  // 300 rounds of 0.05 seconds, about 15 seconds, so a Start that waited would still return and
  // fail the marker check.
  process::Program program = shell(
      "i=0; while [ ! -e \"$3\" ] && [ $i -lt 300 ]; do sleep 0.05; i=$((i+1)); done; echo \"$1\" > \"$2\"",
      {"finished", marker, go});
  program.Streams = process::Stdio::Null;
  auto started = process::Start(program);
  ASSERT_TRUE(started) << started.error().Text();
  EXPECT_FALSE(std::filesystem::exists(marker));
  std::ofstream(go).put('\n');
  // The loop waits for content, not for the file to exist, because the shell creates the marker
  // for the redirection before echo writes into it.
  for (int i = 0; i < 200 && test_support::ReadWholeFile(marker).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(test_support::ReadWholeFile(marker), "finished\n");
}

TEST(ProcessStart, ChildHasASessionOfItsOwn) {
  ScopedTempDir dir;
  std::string out = dir.Sub("sid");
  // Where ps is missing or fails, the session ID comes from the sixth field of /proc/PID/stat.
  // Cutting at spaces works here because the command name in that line, sh, has none.
  process::Program program =
      shell("ps -o sid= -p $$ > \"$1\" 2>/dev/null || cut -d' ' -f6 /proc/$$/stat > \"$1\"; echo $$ >> \"$1\"", {out});
  program.Streams = process::Stdio::Null;
  ASSERT_TRUE(process::Start(program));
  for (int i = 0; i < 100; ++i) {
    std::string text = test_support::ReadWholeFile(out);
    // Two line ends mean that both the session ID and the process ID are complete; reading earlier
    // could give one number or part of one.
    if (std::count(text.begin(), text.end(), '\n') >= 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::istringstream in(test_support::ReadWholeFile(out));
  long sid = 0, pid = 0;
  in >> sid >> pid;
  // Without this check a file that stayed empty would leave both numbers at 0, and the comparison
  // below would pass.
  EXPECT_NE(pid, 0);
  EXPECT_EQ(sid, pid);  // session leader
}

TEST(IgnoreInterrupts, ClientIgnoresWhileChildGetsDefaults) {
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  {
    process::IgnoreInterrupts scope;
    struct sigaction now {};
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ::sigaction(SIGQUIT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ::raise(SIGINT);  // survives

    // A non-interactive shell cannot undo an inherited SIG_IGN, so this dies only when the
    // child really starts with the default handler.
    auto ran = process::Run(shell("kill -INT $$; exit 0"));
    ASSERT_TRUE(ran) << ran.error().Text();
    EXPECT_EQ(*ran, 128 + SIGINT);
    // SIGQUIT is the other signal the scope ignores, so its return to the default in the child is
    // checked separately: 128 + 3 gives 131.
    ran = process::Run(shell("kill -QUIT $$; exit 0"));
    ASSERT_TRUE(ran);
    EXPECT_EQ(*ran, 128 + SIGQUIT);
  }
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  // The comparison is with the handler found at the start, not with SIG_DFL, since the test may
  // itself be started with interrupts ignored.
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(LookPath, FindsOnlyExecutableFiles) {
  ScopedTempDir dir;
  std::filesystem::create_directories(dir.Sub("a"));
  std::filesystem::create_directories(dir.Sub("b"));
  // A folder normally has execute bits too, so a check of the mode alone would accept a/folder.
  // The search has to pass over it and go on to the file b/folder.
  std::filesystem::create_directories(dir.Sub("a/folder"));
  writeFile(dir.Sub("a/plain"), "x", 0644);
  writeFile(dir.Sub("b/plain"), "x", 0755);
  writeFile(dir.Sub("a/tool"), "x", 0755);
  writeFile(dir.Sub("b/tool"), "x", 0755);
  writeFile(dir.Sub("b/folder"), "x", 0755);
  // The first entry does not exist, which must not stop the search. Folder a comes before b, so
  // a/tool hides b/tool.
  ScopedEnv env("PATH", dir.Sub("missing") + ":" + dir.Sub("a") + ":" + dir.Sub("b"));
  struct Case {
    std::string name;
    std::string found;  // "" = not found
  } cases[] = {
      {"tool", dir.Sub("a/tool")},    // first folder wins
      {"plain", dir.Sub("b/plain")},  // a/plain lacks the execute bit
      {"folder", dir.Sub("b/folder")}, {"absent", ""}, {dir.Sub("a/tool"), dir.Sub("a/tool")},
      {dir.Sub("a/plain"), ""},        {"", ""},
  };
  // A name that contains a slash is checked as a path and not searched for: a/tool is returned as
  // given, while a/plain is refused for its missing execute bit even though b/plain would do.
  for (const auto& c : cases) {
    auto found = process::LookPath(c.name);
    if (c.found.empty()) {
      EXPECT_FALSE(found) << c.name;
    } else {
      ASSERT_TRUE(found) << c.name;
      EXPECT_EQ(*found, c.found);
    }
  }
}

TEST(Executable, IsTheResolvedPathOfThisProgram) {
  auto self = process::Executable();
  ASSERT_TRUE(self) << self.error().Text();
  EXPECT_EQ(self->front(), '/');
  auto resolved = process::EvalSymlinks(*self);
  ASSERT_TRUE(resolved);
  // Resolving the path again changes nothing, so no symbolic link is left in it.
  EXPECT_EQ(*resolved, *self);

  ScopedTempDir dir;
  std::filesystem::create_symlink(*self, dir.Sub("link"));
  auto viaLink = process::EvalSymlinks(dir.Sub("link"));
  ASSERT_TRUE(viaLink);
  EXPECT_EQ(*viaLink, *self);
  EXPECT_FALSE(process::EvalSymlinks(dir.Sub("nothing")));
}

}  // namespace

namespace {

process::Program captureShell(const std::string& code) {
  process::Program program;
  program.Path = "/bin/sh";
  // No placeholder follows the code here, so the first word a caller appends becomes $0 and not
  // $1.
  program.Args = {"-c", code};
  return program;
}

TEST(RunAndCapture, CapturesOutputWithinItsBounds) {
  using namespace std::chrono_literals;
  // The read ends at once on /dev/null, so the script reaches exit 4 instead of waiting until the
  // time limit.
  auto ran = process::RunAndCapture(captureShell("printf out; printf err >&2; read x; exit 4"), 10s, 1024);
  ASSERT_TRUE(ran) << ran.error().Text();
  EXPECT_EQ(ran->ExitCode, 4);
  EXPECT_EQ(ran->Output, "out");  // stderr and stdin go to /dev/null

  const auto start = std::chrono::steady_clock::now();
  auto hung = process::RunAndCapture(captureShell("sleep 30"), 300ms, 1024);
  ASSERT_FALSE(hung);
  EXPECT_NE(hung.error().Text().find("timed out"), std::string::npos);
  // The script would sleep for 30 seconds, so returning within 10 shows that the limit ended the
  // call and not the program.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

  // A program that closes its output but does not end is killed at the time limit as well.
  auto lingering = process::RunAndCapture(captureShell("exec >/dev/null; sleep 30"), 300ms, 1024);
  ASSERT_FALSE(lingering);

  // yes never stops by itself. It passes 4096 bytes long before the 10 seconds are up, so the
  // error must name the size and not the time.
  auto flood = process::RunAndCapture(captureShell("yes"), 10s, 4096);
  ASSERT_FALSE(flood);
  EXPECT_NE(flood.error().Text().find("larger than 4096 bytes"), std::string::npos);

  process::Program missing;
  missing.Path = "/nonexistent/x";
  EXPECT_FALSE(process::RunAndCapture(missing, 1s, 10));
}

// What the program started in the background ends with it, whether it held the output or closed it (a signal
// that asks the client to end meanwhile: captured_signals_test.cpp).
TEST(RunAndCapture, NothingTheProgramStartedRunsOnAfterIt) {
  using namespace std::chrono_literals;
  // The shell itself ends at once in both cases. In the first its child keeps the output open, so
  // no end of file comes and the 300 ms limit fails the call. In the second the output closes with
  // the shell, and the call succeeds with its long limit unused.
  struct Case {
    const char* name;
    const char* code;  // writes its background child's ID to the file "$0"
    std::chrono::milliseconds timeout;
    bool succeeds;
  } cases[] = {
      {"a child holding the output", "sleep 300 & echo $! > \"$0\"; echo version", 300ms, false},
      {"a child that closed the output", "(exec >/dev/null; sleep 300) & echo $! > \"$0\"; echo version", 10s, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    const std::string pidFile = dir.Sub("child");
    process::Program program = captureShell(c.code);
    // The appended word becomes $0 in the script, which is where the code writes the child's ID.
    program.Args.push_back(pidFile);
    auto ran = process::RunAndCapture(program, c.timeout, 1024);
    EXPECT_EQ(static_cast<bool>(ran), c.succeeds) << (ran ? ran->Output : ran.error().Text());
    std::ifstream in(pidFile);
    std::string pid;
    std::getline(in, pid);
    // An empty text would make stoi below throw, so the test stops here if the script never wrote
    // the ID.
    ASSERT_FALSE(pid.empty());
    EXPECT_TRUE(test_support::EndsSoon(std::stoi(pid))) << "the program's child " << pid << " runs on";
  }
}

}  // namespace
