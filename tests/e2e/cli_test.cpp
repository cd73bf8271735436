// End-to-end runs of the built client: help, dispatch, exit codes, built-in and installed plug-ins,
// the quiet switch, interrupts while a plug-in runs, and the API configuration repair before a command.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_runner.hpp"
#include "support/facility.hpp"
#include "support/fake_server.hpp"
#include "support/ports.hpp"
#include "support/read_file.hpp"
#include "support/run_process.hpp"


namespace cli_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using test_support::CLIRunner;
using test_support::ProcessResult;

// Tests the client from the outside, by its exit code, its two output streams and the files that a
// run leaves behind. A typical test writes the state that the run should find, such as a plug-in,
// a document or a broken folder, then starts the client and compares text. The signal tests fork
// the client themselves, because they must act while it is still running. Runs within a test share
// the configuration folder and the variables set on cli_, so the order of set-up and runs matters.
constexpr const char* kPluginName = "e2e-plugin";

// A new fixture object is built for each test, so variables set on cli_ do not carry over to the
// next one.
class ClientTest : public ::testing::Test {
 protected:
  ProcessResult run(const std::vector<std::string>& args) const { return cli_.Run(args); }

  // Installs the test plug-in as the plug-in commands would: its metadata in the installed-plug-ins
  // document and its executable under plugins/<name>/.
  void installPlugin() {
    // The same name serves as folder, as key in the document and as base of the executable's name;
    // the tests below look for the plug-in under it.
    const auto dir = cli_.ConfigHome() / "plugins" / kPluginName;
    // The result's output is the plug-in's metadata as JSON, which goes unchanged into the
    // document below.
    const ProcessResult metadata = cli_.InstallPluginProgram(kPluginName, test_support::PluginFile(TC_E2E_PLUGIN));
    ASSERT_EQ(metadata.exitCode, 0);
    nlohmann::json document;
    document["Plugins"][kPluginName] = nlohmann::json::parse(metadata.out);
    // An ofstream creates no folders, so plugins/ must exist by now; the installation above comes
    // first for that reason.
    std::ofstream(cli_.ConfigHome() / "plugins" / "config.json") << document.dump(2);
    // Checked for updates just now: no run of these tests looks for a newer version.
    char now[32];
    const std::time_t seconds = std::time(nullptr);
    // gmtime gives UTC, which the literal Z states. The format yields 20 characters, so the text
    // and its terminating null fit into the buffer.
    std::strftime(now, sizeof now, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&seconds));
    std::ofstream(dir / ".lastcheck") << now;
  }

  // Replaces the whole core document: a key that is not in the argument is gone afterwards.
  void writeConfig(const nlohmann::json& document) {
    std::ofstream(cli_.ConfigHome() / "config.json") << document.dump(2);
  }

  std::string appHelpStart() const {
    return "NAME:\n   " + exe_ + " - A command line tool to interact with Talvane Cloud\n";
  }
  // words is the full path of the namespace, such as "qv address", and appears in both the NAME
  // and the USAGE part. Only the beginning of the help is built, so callers compare with
  // StartsWith.
  std::string namespaceHelpStart(const std::string& words, const std::string& description) const {
    return "NAME:\n   " + exe_ + " " + words + " - " + description + "\nUSAGE:\n   " + exe_ + " " + words +
           " command [arguments...] [command options]\n";
  }

  CLIRunner cli_;
  // The name by which the client refers to itself when started through cli_. The test that starts
  // it by a relative path spells out that path instead.
  const std::string exe_ = test_support::ClientExecutable();
};

TEST_F(ClientTest, HelpShowsTheApplicationWithTheClientNameAsTyped) {
  const auto result = run({"help"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, StartsWith(appHelpStart()));
  // The version text is fixed here and again in
  // AVersionRequestPrintsTheVersionWhateverThePluginsDeclare, so a new version means changing
  // both.
  EXPECT_THAT(result.out, HasSubstr("VERSION:\n   0.13.1+0536e96-2018-12-20T10:00:05+00:00\n"));
  EXPECT_THAT(result.out, HasSubstr("Enter '" + exe_ + " help [command]' for more information about a command."));
  EXPECT_EQ(result.err, "");
}

TEST_F(ClientTest, CommandsThatSendNoRequestLoadNoNetworkLibraries) {
  // The dynamic loader reports every library it opens on the error stream.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"help"}, {"help", "iam"}, {"--generate-bash-completion"}}) {
    auto options = cli_.Options();
    // LD_DEBUG makes the glibc loader report the files it handles. It is set in a local copy of
    // the options, so other runs stay free of it.
    options.env["LD_DEBUG"] = "files";
    std::vector<std::string> argv = test_support::ClientCommand();
    argv.insert(argv.end(), args.begin(), args.end());
    const auto result = test_support::RunProcess(argv, options);
    EXPECT_EQ(result.exitCode, 0) << args.front();
    // Guards the checks below: with an empty report they would hold without proving anything.
    EXPECT_THAT(result.err, HasSubstr("file=libc.so.6")) << "the loader's report is missing";
    // The names are searched as substrings, so a library counts whatever version suffix its file
    // carries.
    for (const char* lib : {"libcurl", "libgssapi", "libssl", "libkrb5"}) {
      EXPECT_THAT(result.err, Not(HasSubstr(lib))) << args.front() << " loads " << lib;
    }
  }
}

TEST_F(ClientTest, TheClientIsNamedAsItWasTyped) {
  auto options = cli_.Options();
  // The relative name is resolved from the child's working directory, so the run starts in the
  // client's own folder. The message must then repeat the name as typed, not a full path.
  options.workingDir = std::filesystem::path(test_support::ClientFile()).parent_path().string();
  const auto result = test_support::RunProcess({"./talvanecloud", "nosuch"}, options);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "FAILED\n'nosuch' is not a registered command. See './talvanecloud help'.\n\n");
}

TEST_F(ClientTest, HelpOfANamespaceListsItAsASubApplication) {
  struct Case {
    std::vector<std::string> args;
    std::string words, description;
  };
  // The last case asks with a trailing "help" for a nested namespace, and it must give the same
  // layout as the leading form.
  const Case cases[] = {
      {{"help", "iam"}, "iam", "Manage identities and access to resources"},
      {{"help", "qv"}, "qv", "Manage infrastructure QV services"},
      {{"qv", "address", "help"}, "qv address", "Infrastructure QV IP address service"},
  };
  for (const auto& c : cases) {
    const auto result = run(c.args);
    EXPECT_EQ(result.exitCode, 0) << c.words << ": " << result.err;
    EXPECT_THAT(result.out, StartsWith(namespaceHelpStart(c.words, c.description))) << c.words;
    EXPECT_THAT(result.out, HasSubstr("Enter '" + exe_ + " " + c.words + " help [command]'")) << c.words;
  }
}

TEST_F(ClientTest, AnUnregisteredWordFailsWithExitCode2) {
  struct Case {
    std::vector<std::string> args;
    std::string word, app;
  };
  // app is the level whose help is suggested: once "iam" has matched, the hint reads "iam help"
  // and not the application's help. run-builtin is a working command, as the next test shows, yet
  // help treats it as an unregistered word.
  const Case cases[] = {
      {{"nosuch"}, "nosuch", exe_},
      {{"nosuch", "--force"}, "nosuch", exe_},
      {{"help", "nosuch"}, "nosuch", exe_},
      {{"IAM"}, "IAM", exe_},        // names are matched exactly
      {{"iam", "nosuch"}, "nosuch", exe_ + " iam"},
      {{"help", "run-builtin"}, "run-builtin", exe_},
  };
  for (const auto& c : cases) {
    const auto result = run(c.args);
    EXPECT_EQ(result.exitCode, 2) << c.word;
    EXPECT_EQ(result.err, "FAILED\n'" + c.word + "' is not a registered command. See '" + c.app + " help'.\n\n");
    EXPECT_EQ(result.out, "") << c.word;
  }
}

TEST_F(ClientTest, RunBuiltinNeedsAKnownPluginName) {
  auto result = run({"run-builtin"});
  // The code is 1 and not 2, because the command word itself is registered and only its plug-in
  // name is missing or unknown.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "FAILED\nInvalid usage: plugin name not specified\n\n");

  result = run({"run-builtin", "nosuch", "SendMetadata"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "FAILED\nplugin 'nosuch' not found\n\n");
  EXPECT_EQ(result.out, "");
}

TEST_F(ClientTest, BuiltinPluginsAnswerSendMetadata) {
  struct Case {
    std::string asked, name;
    int major, minor, build;
    size_t namespaces;
  };
  const Case cases[] = {
      {"Dravine", "dravine", 0, 1, 10, 17},  // found without regard to letter case
      {"resource-catalog", "resource-catalog", 0, 0, 0, 0},
      {"kerrow", "kerrow", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto result = run({"run-builtin", c.asked, "SendMetadata"});
    ASSERT_EQ(result.exitCode, 0) << c.asked << ": " << result.err;
    const auto metadata = nlohmann::json::parse(result.out);
    EXPECT_EQ(metadata["Name"], c.name);
    // Whole objects are compared, so an additional or missing version field would fail as well as
    // a wrong number.
    EXPECT_EQ(metadata["Version"], (nlohmann::json{{"Major", c.major}, {"Minor", c.minor}, {"Build", c.build}}));
    EXPECT_EQ(metadata["SDKVersion"], (nlohmann::json{{"Major", 0}, {"Minor", 2}, {"Build", 0}}));
    // size() is 0 for a JSON null as for an empty array, so either form passes for the plug-ins
    // without namespaces.
    EXPECT_EQ(metadata["Namespaces"].size(), c.namespaces) << c.asked;
  }
  const auto dv = nlohmann::json::parse(run({"run-builtin", "dravine", "SendMetadata"}).out);
  EXPECT_EQ(dv["Namespaces"][0]["Name"], "dv");
  // Index 16 is the last of the 17 namespaces counted above, so together with index 0 this fixes
  // both ends of the order. The aliases must be null here, since an empty array would not compare
  // equal.
  EXPECT_EQ(dv["Namespaces"][16], (nlohmann::json{{"ParentName", "dv"}, {"Name", "user"}, {"Aliases", nullptr},
                                                  {"Description", "Gen1 infrastructure Manage Users"}}));
}

// A configured locale without a catalogue (a hand-edited document) ends the client's start, whatever the
// command, naming the client resource it looked for: also a built-in plug-in's start, which builds the
// same client first (the plug-ins' own rules are unit tests, PluginMessages).
TEST_F(ClientTest, ALocaleWithoutACatalogueEndsTheStartNamingTheClientsResource) {
  writeConfig({{"Locale", "xx_XX"}});
  const std::vector<std::vector<std::string>> lines = {{"help"},
                                                       {"--version"},
                                                       {"plugin", "list"},
                                                       {"dv", "help"},
                                                       {"run-builtin", "dravine", "SendMetadata"},
                                                       {"run-builtin", "resource-catalog", "SendMetadata"}};
  for (const auto& line : lines) {
    // Only lines with a second word have a line[1] to read; "help" alone is labelled by its single
    // word.
    const std::string label = line[0] + (line.size() > 1 ? " " + line[1] : "");
    const auto result = run(line);
    EXPECT_EQ(result.exitCode, 1) << label;
    EXPECT_EQ(result.err, "FAILED\nAsset veltric/i18n/resources/xx_XX.all.json not found\n\n") << label;
    EXPECT_EQ(result.out, "") << label;
  }
}

TEST_F(ClientTest, InstalledPluginIsListedAndRunsWithItsEnvironment) {
  installPlugin();
  // The pattern joins the e2e row directly to the help row, so no other entry may stand between
  // them.
  auto result = run({"help"});
  // Plug-in entries follow the core ones; the application's help command comes last.
  EXPECT_THAT(result.out, ::testing::ContainsRegex("\n   e2e +End-to-end test plug-in\n   help, h +Show help\n"));

  result = run({"help", "e2e"});
  EXPECT_THAT(result.out, StartsWith(namespaceHelpStart("e2e", "End-to-end test plug-in")));
  EXPECT_THAT(result.out, HasSubstr("echo"));
  EXPECT_THAT(result.out, HasSubstr("wait-interrupt"));

  result = run({"e2e", "echo", "a b", "--force"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The plug-in prints its arguments with bars between them, which shows that "a b" arrived as one
  // argument. The whole output is compared, so the namespace, the client's name and the
  // configuration folder must all match.
  EXPECT_EQ(result.out, "args=echo|a b|--force\nns=e2e\ncli=" + exe_ +
                            "\ncfhome=" + test_support::ClientPath(cli_.ConfigHome()) + "\n");
  EXPECT_EQ(result.err, "");

  // The client uses 1 for its own failures, so the empty error stream is needed to tell a
  // plug-in's 1 from a client error.
  for (const int code : {7, 1}) {
    result = run({"e2e", "exit", std::to_string(code)});
    EXPECT_EQ(result.exitCode, code);
    EXPECT_EQ(result.err, "") << "the client adds nothing to a failing plug-in";
  }
}

TEST_F(ClientTest, AnInstalledPluginWithoutItsExecutableCannotRun) {
  installPlugin();
  // The document still lists the plug-in, so "e2e" is a registered word and the run fails only on
  // starting the program, with 1 instead of the 2 for an unregistered word.
  std::filesystem::remove(cli_.ConfigHome() / "plugins" / kPluginName / test_support::ExecutableName(kPluginName));
  const auto result = run({"e2e", "echo"});
  EXPECT_EQ(result.exitCode, 1);
  // The cause follows the colon and can differ between systems, so only the beginning is compared.
  EXPECT_THAT(result.err, StartsWith("FAILED\nCould not run plug-in 'e2e-plugin': "));
}

TEST_F(ClientTest, TheQuietSwitchCountsOnlyDirectlyAfterTheProgramName) {
  installPlugin();
  for (const std::string quiet : {"-q", "--q", "--quiet", "-quiet"}) {
    auto result = run({quiet, "e2e", "echo", "x"});
    EXPECT_EQ(result.exitCode, 0) << quiet << ": " << result.err;
    EXPECT_THAT(result.out, StartsWith("args=echo|x\n")) << quiet;

    // With the switch alone no command is left, and the client answers as it does to an empty
    // line. The application help is printed even though the switch is on.
    result = run({quiet});
    EXPECT_EQ(result.exitCode, 0) << quiet;
    EXPECT_THAT(result.out, StartsWith(appHelpStart())) << quiet;
  }
  // Behind the command, the same word is an ordinary argument and reaches the plug-in.
  const auto result = run({"e2e", "echo", "-q"});
  EXPECT_THAT(result.out, StartsWith("args=echo|-q\n"));
}

// The application reads a version word as its flag, even where an installed plug-in declares a top-level
// catch-all command or a command of that name.
TEST_F(ClientTest, AVersionRequestPrintsTheVersionWhateverThePluginsDeclare) {
  const std::string line = exe_ + " version 0.13.1+0536e96-2018-12-20T10:00:05+00:00\n";
  auto result = run({"--version"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, line);

  installPlugin();
  const auto document = cli_.ConfigHome() / "plugins" / "config.json";
  // The document can be extended only after installPlugin, which writes it anew. The edit happens
  // in memory and takes effect with the write below.
  nlohmann::json installed = nlohmann::json::parse(std::ifstream(document));
  // A reference, not a copy, so the two entries added below become part of the document that is
  // written back.
  auto& commands = installed["Plugins"][kPluginName]["Commands"];
  commands.push_back({{"Namespace", ""}, {"Name", "*"}, {"Hidden", true}});
  // This entry has exactly the name of the version flag, so it would win if plug-in commands were
  // looked up before the flags.
  commands.push_back({{"Namespace", ""}, {"Name", "-v"}, {"Description", "A version of its own"}});
  std::ofstream(document) << installed.dump(2);
  for (const std::string word : {"--version", "-v"}) {
    result = run({word});
    EXPECT_EQ(result.exitCode, 0) << word;
    EXPECT_EQ(result.out, line) << word;
    EXPECT_EQ(result.err, "") << word;
  }
}

TEST_F(ClientTest, HelpWordsTurnALineIntoAHelpRequest) {
  installPlugin();
  const std::string appHelp = appHelpStart();
  const std::string iamHelp = namespaceHelpStart("iam", "Manage identities and access to resources");
  const std::string e2eHelp = namespaceHelpStart("e2e", "End-to-end test plug-in");
  const std::string echoHelp = "NAME:\n  echo - Print the arguments and the environment\n";
  // A namespace without a further word counts as a request for its help, as an empty line does for
  // the application. Words after the help word may be dropped: "iam -h x" still gives the help of
  // iam.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, appHelp},
      {{"-h"}, appHelp},
      {{"--h"}, appHelp},
      {{"--help"}, appHelp},
      {{"-help"}, appHelp},
      {{"-h", "iam"}, appHelp},  // words after a leading help word are dropped
      {{"iam"}, iamHelp},
      {{"iam", "help"}, iamHelp},
      {{"iam", "h"}, iamHelp},
      {{"iam", "-h", "x"}, iamHelp},
      {{"help", "iam"}, iamHelp},
      {{"e2e", "--help"}, e2eHelp},
      {{"help", "e2e", "echo"}, e2eHelp},  // a namespace after "help" asks for the namespace's help
      {{"e2e", "echo", "--help"}, echoHelp},
      {{"e2e", "echo", "-help", "x"}, echoHelp},
      {{"e2e", "help", "echo"}, echoHelp},
  };
  for (const auto& [args, expected] : cases) {
    const auto result = run(args);
    const std::string line = ::testing::PrintToString(args);
    EXPECT_EQ(result.exitCode, 0) << line << ": " << result.err;
    // Only the beginning is compared, which is enough to tell the application's, a namespace's and
    // a command's help apart.
    EXPECT_THAT(result.out, StartsWith(expected)) << line;
  }
  const auto echoHelpOut = run({"e2e", "echo", "-h"}).out;
  EXPECT_THAT(echoHelpOut, HasSubstr(exe_ + " e2e echo [ARGS...]"));
  EXPECT_THAT(echoHelpOut, HasSubstr("--force"));

  // Past the first two words of a level a help word is the command's own argument.
  const auto result = run({"e2e", "echo", "x", "--help"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // In "e2e echo --help" the help word follows the command directly and counts; here x stands
  // between them, so the plug-in gets both words.
  EXPECT_THAT(result.out, StartsWith("args=echo|x|--help\n"));
}

// The client started in a process group of its own, as a shell starts a foreground job.
struct GroupedChild {
  // Both fields stay -1 when the pipe cannot be made, and pid is also -1 after a failed fork.
  // Otherwise the caller must collect the process with waitpid and close out.
  pid_t pid = -1;
  int out = -1;
};

// Starts argv with its standard output piped to the caller, while standard input and error are
// inherited. The argument and environment arrays are built before the fork, so the child calls
// nothing but async-signal-safe functions, which matters if the test process has other threads.
GroupedChild startInOwnGroup(const std::vector<std::string>& argv, const std::map<std::string, std::optional<std::string>>& env) {
  test_support::ProcessOptions options;
  options.env = env;
  std::vector<std::string> envTexts = test_support::ChildEnvironment(options);
  std::vector<std::string> args = argv;
  // The lists point into the strings of args and envTexts, so both vectors must stay alive and
  // unchanged until execve.
  std::vector<char*> argp = test_support::PointerList(args), envp = test_support::PointerList(envTexts);

  int pipeFds[2];
  // O_CLOEXEC closes both pipe descriptors on execve, but the copy that dup2 makes does not
  // inherit the flag. The client therefore holds the write end as its standard output and nowhere
  // else.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    dup2(pipeFds[1], 1);
    // An ignored signal stays ignored across execve. The default is restored in case the tests
    // themselves were started with SIGINT ignored, as some shells do for background jobs.
    signal(SIGINT, SIG_DFL);
    execve(argp[0], argp.data(), envp.data());
    // After a failed execve, _exit skips the exit handlers and the buffered output copied from the
    // test process. 127 is the code shells use for a command that was not found.
    _exit(127);
  }
  // While the parent kept its own write end open, read could not report end of file, even after
  // the client and its plug-in had ended.
  close(pipeFds[1]);
  // Parent and child both set the group, because either may run first. The group then exists
  // before the caller sends it a signal, and a refusal here after the child's execve does no harm.
  if (pid > 0) setpgid(pid, pid);
  return {pid, pipeFds[0]};
}

// Collects output until the marker appears, the stream ends or a read fails; the limit is tested
// before each read. The whole text is searched every time, so a marker split over two reads is
// still found. It returns whatever was read, so callers must check for the marker themselves.
std::string readUntil(int fd, const std::string& marker, std::chrono::seconds limit) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[256];
  while (text.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

TEST_F(ClientTest, AnInterruptWhileAPluginRunsReachesThePluginAndTheClientPassesItsCodeOn) {
  installPlugin();
  // The helper returns while the client is still running, which a plain run does not, so the test
  // can send a signal in between.
  const GroupedChild child = startInOwnGroup({test_support::ClientFile(), "e2e", "wait-interrupt"}, cli_.Options().env);
  ASSERT_GT(child.pid, 0);
  // "ready" is the point of agreement between the two sides: an interrupt sent earlier could
  // arrive before the plug-in is waiting for it.
  const std::string before = readUntil(child.out, "ready\n", test_support::kHangLimit);
  ASSERT_THAT(before, HasSubstr("ready\n"));

  // As the terminal does on Ctrl-C: the whole foreground group gets the interrupt.
  ASSERT_EQ(kill(-child.pid, SIGINT), 0);
  const std::string after = readUntil(child.out, "interrupted\n", test_support::kHangLimit);
  int status = 0;
  ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
  close(child.out);

  EXPECT_THAT(after, HasSubstr("interrupted\n"));
  // WIFEXITED is false for a process killed by a signal, so this tells a client that outlived the
  // interrupt from one that died of it. Only then does WEXITSTATUS have a meaning, and 42 is the
  // plug-in's code passed on.
  ASSERT_TRUE(WIFEXITED(status)) << "the client itself was ended by the interrupt";
  EXPECT_EQ(WEXITSTATUS(status), 42);
}

TEST_F(ClientTest, ATerminationOrHangUpOfTheClientIsPassedOnToThePlugin) {
  installPlugin();
  // Each signal needs a client of its own, since the one before has ended by then.
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const GroupedChild child = startInOwnGroup({test_support::ClientFile(), "e2e", "wait-interrupt"}, cli_.Options().env);
    ASSERT_GT(child.pid, 0);
    ASSERT_THAT(readUntil(child.out, "ready\n", test_support::kHangLimit), HasSubstr("ready\n"));
    // A positive pid addresses one process and not its group, so the plug-in's "interrupted" line
    // can come only from the client passing the signal on.
    ASSERT_EQ(kill(child.pid, sig), 0);  // to the client alone, as a service manager or a closed terminal does
    const std::string after = readUntil(child.out, "interrupted\n", test_support::kHangLimit);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    close(child.out);
    EXPECT_THAT(after, HasSubstr("interrupted\n"));
    ASSERT_TRUE(WIFEXITED(status)) << "the client ended before its plug-in";
    EXPECT_EQ(WEXITSTATUS(status), 42);
  }
}

TEST_F(ClientTest, AConfigurationThatCannotBeSavedEndsTheRunBeforeAnyCommand) {
  // A folder at the document's own path stops any attempt to write a file there, and unlike a
  // missing permission it also stops root.
  std::filesystem::create_directories(cli_.ConfigHome() / "config.json");
  const auto result = run({"plugin", "repos"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, StartsWith("FAILED\nConfiguration error: "));
  EXPECT_EQ(result.out, "");
}

// How a configuration folder is made unusable, in a fresh folder of its own.
struct BrokenStore {
  const char* name;
  // Receives a folder that already exists and is empty, and puts into it whatever makes the store
  // unusable.
  std::function<void(const std::filesystem::path&)> make;
  bool stopsRoot = true;  // a read-only folder stops no write of root's
};

// The version line and help need no usable store: each prints what it prints with a sound folder. Any
// other command fails before it runs, with the store's reason, and exit code 1.
void expectOnlyTheVersionAndHelpRun(CLIRunner& cli, const std::vector<BrokenStore>& cases) {
  const std::vector<std::vector<std::string>> free{{"--version"}, {"help"}, {"plugin", "help"}};
  std::vector<ProcessResult> sound;
  // The reference outputs are taken first, while the configuration home is still the sound one.
  // The loop below compares by index, so sound must keep the order of free.
  for (const auto& line : free) sound.push_back(cli.Run(line));
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.stopsRoot && ::geteuid() == 0) {
      std::printf("[ SKIPPED  ] %s: root writes into a read-only folder\n", c.name);
      continue;
    }
    // Each case that runs gets its own number and thus its own folder, so the remains of one
    // cannot influence the next.
    const auto home = cli.ConfigHome() / ("broken-" + std::to_string(++made));
    std::filesystem::create_directories(home);
    c.make(home);
    cli.SetEnv("TALVANECLOUD_CONFIG_HOME", test_support::ClientPath(home));
    for (size_t i = 0; i < free.size(); ++i) {
      const auto result = cli.Run(free[i]);
      EXPECT_EQ(result.exitCode, 0) << free[i].front() << ": " << result.err;
      EXPECT_EQ(result.out, sound[i].out) << free[i].front();
      EXPECT_EQ(result.err, sound[i].err) << free[i].front();
    }
    // One command only lists and the other changes a setting, so both reading and writing must be
    // stopped before anything is printed.
    for (const std::vector<std::string>& command : {std::vector<std::string>{"plugin", "list"},
                                                    std::vector<std::string>{"config", "--http-timeout", "7"}}) {
      const auto result = cli.Run(command);
      EXPECT_EQ(result.exitCode, 1) << command.front() << ": " << result.out << result.err;
      EXPECT_THAT(result.err, StartsWith("FAILED\nConfiguration error: ")) << command.front();
      // The prefix with its line break is the shortest possible failure text, so a longer one
      // proves that a reason is given without fixing its wording.
      EXPECT_GT(result.err.size(), std::string("FAILED\nConfiguration error: \n").size()) << "the reason follows";
      EXPECT_EQ(result.out, "") << command.front();
    }
    // Gives the owner full access again after a case that took it away; otherwise the folder's
    // contents could not be deleted later. The option adds bits and leaves the others alone.
    std::filesystem::permissions(home, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  }
  // The runner belongs to the caller, so it is pointed back at the sound folder before returning.
  cli.SetEnv("TALVANECLOUD_CONFIG_HOME", test_support::ClientPath(cli.ConfigHome()));
}

void writeStoreFile(const std::filesystem::path& path, const std::string& content) { std::ofstream(path) << content; }

TEST_F(ClientTest, AnUnusablePluginStoreLetsOnlyTheVersionAndHelpRun) {
  namespace fs = std::filesystem;
  // Each case blocks a different step: the plug-in folder cannot be entered, the document cannot
  // be read as a file, or its lock cannot be opened as one.
  expectOnlyTheVersionAndHelpRun(
      cli_, {
                {"plugins a file", [](const fs::path& home) { writeStoreFile(home / "plugins", "x"); }},
                {"the store a folder", [](const fs::path& home) { fs::create_directories(home / "plugins" / "config.json"); }},
                {"no store, its lock a folder",
                 [](const fs::path& home) { fs::create_directories(home / "plugins" / "config.json.lock"); }},
            });
}

TEST_F(ClientTest, AnUnusablePluginStoreOfLinksOrModesLetsOnlyTheVersionAndHelpRun) {
  namespace fs = std::filesystem;
  expectOnlyTheVersionAndHelpRun(
      cli_, {
                {"no store, its lock a dangling link",
                 [](const fs::path& home) {
                   fs::create_directories(home / "plugins");
                   // The link's target lies in a folder that does not exist, so opening the lock
                   // through the link cannot create the file either.
                   fs::create_symlink(home / "missing" / "lock", home / "plugins" / "config.json.lock");
                 }},
                {"a read-only folder without the store",
                 [](const fs::path& home) {
                   // The file must be written before the permissions change, because afterwards
                   // the folder accepts no new entries from an ordinary user.
                   writeStoreFile(home / "config.json", R"({"CheckCLIVersionDisabled":true})");
                   // Without a further option, permissions replaces the whole mode: the folder can
                   // be read and entered, but not written.
                   fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec);
                 },
                 false},
            });
}

// A document whose link leads to a device node is an error of its store, never replaced: the node stays a
// character device, the version line is printed as ever, and a command that needs the store fails with
// the reason.
TEST_F(ClientTest, ADocumentThatLeadsToADeviceIsAnErrorOfItsStoreAndTheDeviceStays) {
  // Creating a character device takes privileges that an ordinary user lacks, so this is required
  // before anything is set up.
  TC_REQUIRE_FACILITY(::geteuid() == 0, "root (device nodes)");
  namespace fs = std::filesystem;
  const ProcessResult version = run({"--version"});
  ASSERT_EQ(version.exitCode, 0) << version.err;
  // Each document is paired with a command that needs it, so the refusal can be traced to that
  // store.
  const struct {
    const char* document;
    std::vector<std::string> command;
  } cases[] = {
      {"config.json", {"plugin", "repos"}},
      {".cf/config.json", {"config", "--list"}},
      {"plugins/config.json", {"plugin", "list"}},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    const auto home = cli_.ConfigHome() / ("devices-" + std::to_string(++made));
    fs::create_directories(home / ".cf");
    fs::create_directories(home / "plugins");
    // Numbers 1 and 3 denote the null device on Linux. The node is made in the test's own folder,
    // so a client that replaced it would leave the system's device untouched.
    ASSERT_EQ(::mknod((home / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    fs::create_symlink(home / "null", home / c.document);
    cli_.SetEnv("TALVANECLOUD_CONFIG_HOME", home.string());

    const ProcessResult shown = run({"--version"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.out, version.out);
    const ProcessResult refused = run(c.command);
    EXPECT_EQ(refused.exitCode, 1) << refused.out;
    EXPECT_THAT(refused.err, StartsWith("FAILED\nConfiguration error: "));
    EXPECT_THAT(refused.err, HasSubstr("is not a regular file."));

    struct stat node {};
    // lstat does not follow links, so it describes whatever now stands at this path. A regular
    // file put in its place would fail the type check, and another device the number check.
    ASSERT_EQ(::lstat((home / "null").c_str(), &node), 0);
    EXPECT_TRUE(S_ISCHR(node.st_mode)) << "the device was replaced";
    EXPECT_EQ(node.st_rdev, ::makedev(1, 3));
    // The link must survive too: saving by renaming a new file over it would leave a regular file
    // at this path.
    EXPECT_TRUE(fs::is_symlink(home / c.document));
  }
  cli_.SetEnv("TALVANECLOUD_CONFIG_HOME", cli_.ConfigHome().string());
}

// The core document reads but cannot be written (its lock is a folder): logging out still clears the
// tokens of the Cloud Foundry document, and the run ends with the configuration's failure and code.
// The two documents one command changes are saved together or not at all: a lock of one that cannot be
// taken leaves the other as it was.
TEST_F(ClientTest, AConfigurationErrorLeavesTheOtherDocumentAsItWas) {
  std::filesystem::create_directories(cli_.ConfigHome() / ".cf");
  // The folder occupies the lock's name, so the lock cannot be taken although the document beside
  // it can be read.
  std::filesystem::create_directories(cli_.ConfigHome() / "config.json.lock");
  std::ofstream(cli_.ConfigHome() / "config.json") << "{}";
  const std::string cf = R"({"AccessToken":"bearer secret-access","RefreshToken":"secret-refresh"})";
  std::ofstream(cli_.ConfigHome() / ".cf" / "config.json") << cf;
  const auto result = run({"logout"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, StartsWith("FAILED\nConfiguration error: "));
  // The text is compared character by character, so even the same content written again in another
  // layout would fail.
  EXPECT_EQ(cli_.ReadConfigFile(".cf/config.json"), cf);
}

// A folder name that no single code page holds: on Windows it reaches the file system only as UTF-16.
TEST_F(ClientTest, AConfigurationFolderNamedOutsideAnyCodePageHoldsItsPlugins) {
  // The escapes spell out the UTF-8 bytes, so the name does not depend on the encoding assumed for
  // this source file.
  const auto home = cli_.ConfigHome() / "Z\xC3\xBCrich-\xCE\xA9\xCE\xBC-\xE6\x97\xA5\xE6\x9C\xAC";  // Zürich-Ωμ-日本
  std::filesystem::create_directories(home / "downloads");
  cli_.SetEnv("TALVANECLOUD_CONFIG_HOME", test_support::ClientPath(home));
  // The downloaded file is called "tool", while the installed folder and program must carry the
  // plug-in's own name, as checked below.
  const auto file = home / "downloads" / test_support::ExecutableName("tool");
  std::filesystem::copy_file(test_support::PluginFile(TC_E2E_PLUGIN), file);

  auto result = run({"plugin", "install", test_support::ClientPath(file), "-f"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("was successfully installed into " +
                                    test_support::ClientPath(home / "plugins" / kPluginName) + "."));
  EXPECT_TRUE(std::filesystem::is_regular_file(home / "plugins" / kPluginName / test_support::ExecutableName(kPluginName)));
  EXPECT_THAT(test_support::ReadWholeFile((home / "plugins" / "config.json").string()), HasSubstr(kPluginName));

  // Code 7 comes from the plug-in, so the client has not only stored a program below this folder
  // but also started it.
  result = run({"e2e", "exit", "7"});
  EXPECT_EQ(result.exitCode, 7) << result.err;
  result = run({"plugin", "uninstall", kPluginName});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Uninstalling must remove the plug-in's folder and not merely its entry in the document.
  EXPECT_FALSE(std::filesystem::exists(home / "plugins" / kPluginName));
}

TEST_F(ClientTest, AnUnreachableEndpointIsAWarningAndThePluginRuns) {
  installPlugin();
  // Nothing listens on this port, so the request gets no HTTP answer at all, unlike in the next
  // test.
  const std::string closedURL = "http://127.0.0.1:" + std::to_string(test_support::ClosedPort());
  writeConfig({{"APIEndpoint", closedURL}});
  cli_.SetEnv("ZIDO_ENDPOINT", closedURL);

  const auto result = run({"e2e", "echo"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.err, StartsWith("Could not refresh API configuration: Get \"" + closedURL + "/v2/info\": "));
  EXPECT_THAT(result.out, HasSubstr("echo")) << "the plug-in runs";
  // An endpoint that could not be reached is kept, so a passing network problem does not lose the
  // setting.
  EXPECT_EQ(nlohmann::json::parse(cli_.ReadConfigFile("config.json"))["APIEndpoint"], closedURL);
}

TEST_F(ClientTest, AnEndpointThatAnswersWithAnErrorIsUnset) {
  installPlugin();
  test_support::FakeServer server;
  // The server does answer, only with a status of failure; this is what separates the case from
  // the unreachable endpoint above.
  server.Route("GET", "/v2/info", test_support::Reply{.Status = 500, .Headers = {}, .Body = R"({"description":"broken"})"});
  writeConfig({{"APIEndpoint", server.URL()}});
  cli_.SetEnv("ZIDO_ENDPOINT", server.URL());

  const auto result = run({"e2e", "echo"});
  // An answer with an error is treated more strictly than no answer: the run ends with 1, the
  // empty output shows that the plug-in did not start, and the saved endpoint is blanked.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, StartsWith("FAILED\nCould not refresh API configuration: "));
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(nlohmann::json::parse(cli_.ReadConfigFile("config.json"))["APIEndpoint"], "");
}

TEST_F(ClientTest, PluginCommandsJoinTheQVNamespacesThatExist) {
  // Must come before installPlugin, which stores the plug-in's metadata once: a variable set later
  // would leave the stored commands as they are.
  cli_.SetEnv("E2E_PLUGIN_QV", "1");
  installPlugin();
  auto result = run({"qv", "vpc", "vpc-echo", "x"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The namespace arrives as the full path "qv vpc", while the arguments begin with the command
  // itself.
  EXPECT_THAT(result.out, StartsWith("args=vpc-echo|x\nns=qv vpc\n"));
  EXPECT_THAT(run({"qv", "vpc", "help"}).out, HasSubstr("Echo under qv vpc"));
  EXPECT_THAT(run({"help", "qv"}).out, HasSubstr("Infrastructure QV virtual private cloud"));

  // No namespace "nosuchkind" comes into being below qv: the word fails with 2 like any
  // unregistered one, and the help of qv does not list it.
  result = run({"qv", "nosuchkind", "lost"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.err, HasSubstr("'nosuchkind' is not a registered command"));
  EXPECT_THAT(run({"help", "qv"}).out, Not(HasSubstr("nosuchkind")));
}

}  // namespace
}  // namespace cli_test
