// Dispatch of a command line: the core runner's exit codes and usage records, refusals of the
// application framework, command-tree outcomes, plug-in and default-run routing, and the plug-in runner.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "cli/cli.hpp"
#include "cli/cmdline.hpp"
#include "cli/core_runner.hpp"
#include "cli/dependency.hpp"
#include "cli/plugin_runner.hpp"
#include "cli/tree_command_view.hpp"
#include "cliapp/exit.hpp"
#include "cmd/root/root.hpp"
#include "errors/errors.hpp"
#include "support/scoped_config_home.hpp"
#include "support/scoped_env.hpp"
#include "veltric/env.hpp"

namespace cli {
namespace dispatch_test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using Behaviour = std::function<errs::Result<>()>;

// Stands in for a core command: a test sets what Run returns or throws through the behaviour
// member, and reads from the run counter whether dispatch got that far.
class fakeCommand : public command_registry::Command {
 public:
  command_registry::CommandMetadata GetMetadata() const override {
    return {.Name = "fake",
            .Aliases = {"fk"},
            .Description = "A fake command",
            .Usage = "vt fake [-f] [--region REGION]",
            .Flags = {command_registry::BoolFlag("force, f", "Force"), command_registry::StringFlag("region", "Region")}};
  }
  errs::Result<> Run(command_registry::Context&) override {
    // Counted before the behaviour is called, so a run that throws counts too.
    ++runs;
    return behaviour();
  }
  Behaviour behaviour = [] { return errs::Result<>(); };
  int runs = 0;
};

// Takes the place of the real plug-in runner and starts nothing. Each call is kept as one string,
// for example run:{ "a", "--x" }, which lets a test compare the command and its words together.
class recordingPluginRunner : public PluginCommandRunner {
 public:
  errs::Result<> Run(command_registry::Command& command, const std::vector<std::string>& args) override {
    calls.push_back(command.GetMetadata().Name + ":" + ::testing::PrintToString(args));
    return {};
  }
  std::vector<std::string> calls;
};

// Loads the fake command, a namespace with a default run, and the tree root's children.
class fakeFactory : public CoreFactory {
 public:
  fakeFactory(std::shared_ptr<cmdtree::Command> root, std::shared_ptr<fakeCommand> command,
              command_registry::Namespace::DefaultRunFunc defaultRun)
      : root_(std::move(root)), command_(std::move(command)), defaultRun_(std::move(defaultRun)) {}
  std::shared_ptr<cmdtree::Command> TreeRootCommand() override { return root_; }
  errs::Result<> LoadCoreCommands(command_registry::CommandRegistry& registry) override {
    command_registry::Namespace dr;
    dr.Name = "dr";
    dr.Description = "Has a default run";
    dr.DefaultRun = defaultRun_;
    (void)registry.AddNamespace(dr);
    (void)registry.AddCommand(command_);
    const auto view = NewTreeCommandView(*root_);
    for (const auto* child : view->Commands()) {
      // The first tree command that cannot be registered ends the loading, and its error reaches
      // the check in the fixture's constructor.
      if (auto loaded = registry.LoadFromTree(child); !loaded) return loaded;
    }
    return {};
  }

 private:
  std::shared_ptr<cmdtree::Command> root_;
  std::shared_ptr<fakeCommand> command_;
  command_registry::Namespace::DefaultRunFunc defaultRun_;
};

// Mirrors how a result ends the process: 0 for success, the error's own code if it carries one,
// otherwise 1. The cast is made on a pointer so that an error without a code gives null instead of
// throwing.
int exitCodeOf(const errs::Result<>& result) {
  if (result) return 0;
  const auto* coder = dynamic_cast<const errors::ExitCoder*>(&result.error().Base());
  return coder != nullptr ? coder->ExitCode() : 1;
}

// Runs whole command lines through a real Cmdline, core runner, configuration and terminal UI. The
// command, the tree behaviour and the plug-in runner are replaced, and the output goes to string
// streams.
class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() {
    // A collector on PATH that keeps every usage record it is handed.
    std::filesystem::create_directories(bin_.Path());
    const auto collector = bin_.Path() / "talvanecloud-analytics";
    // The script appends its second argument as one line to the file named by TC_TEST_RECORDS.
    // Appending keeps earlier records, so line n of the file belongs to the n-th run.
    std::ofstream(collector) << "#!/bin/sh\nprintf '%s\\n' \"$2\" >> \"$TC_TEST_RECORDS\"\n";
    ::chmod(collector.c_str(), 0755);
    // The temporary directory comes first on PATH so that its script is found ahead of an
    // installed program of the same name. Colour is off because the tests compare output text
    // exactly.
    env_.Set("PATH", bin_.Path().string() + ":/usr/bin:/bin")
        .Set("TC_TEST_RECORDS", bin_.Sub("records"))
        .Set("TALVANECLOUD_ANALYTICS", "true")
        .Set("TALVANECLOUD_COLOR", "false");
    veltric::SetClientName("vt");

    ui_ = terminal::NewUI(in_, out_, err_);
    cliapp::ErrWriter() = &err_;  // where the framework reports an error's own text
    auto fail = [](const errs::Error& e) { throw std::runtime_error(e.Text()); };
    config_ = core_config::NewCoreConfig(fail);
    dep_ = std::make_shared<dependency>(*ui_, config_, plugins_config::NewPluginsConfig(fail),
                                        builtin_plugins::PluginList{});

    root_ = cmd::root::GetRootCmd(cmd::dependency::WrapDependency(dep_));
    auto tree = std::make_shared<cmdtree::Command>();
    tree->Use = "tree";
    tree->Short = "A tree command";
    tree->Flags().BoolVar(&treeForce_, "force", false, "Force");
    // Looks up the behaviour when the command runs, so a test can replace it after the command
    // tree has been loaded.
    tree->RunE = [this](cmdtree::Command&, const std::vector<std::string>&) { return treeBehaviour_(); };
    root_->AddCommand(tree);

    pluginRunner_ = std::make_shared<recordingPluginRunner>();
    cmdline_ = std::make_unique<Cmdline>(*ui_, config_, std::make_shared<coreCommandRunner>(*ui_, config_),
                                         pluginRunner_, command_registry::NewCommandRegistry());
    // The dispatcher takes the tree root from the factory when a tree command runs.
    factory_ = std::make_unique<fakeFactory>(root_, command_, [this](const std::vector<std::string>& args) {
      defaultRuns_.push_back(::testing::PrintToString(args));
      return errs::Result<>();
    });
    // The "tree" command must already hang on the root here, because the factory registers the
    // children it finds at this moment.
    EXPECT_TRUE(cmdline_->LoadCoreCommands(*factory_));
  }

  // The framework's error writer is shared by the whole process and points at a member of this
  // fixture. It is set back before the members are destroyed, or later tests would write to a dead
  // stream.
  ~DispatchTest() override { cliapp::ErrWriter() = &std::cerr; }

  // Clears both streams first, so the checks after a call see the output of that call alone. The
  // first word is the client name, as in argv.
  int dispatch(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return exitCodeOf(cmdline_->Run(args));
  }

  // The n-th usage record (from 1), waiting for the collector that runs on its own.
  nlohmann::json record(size_t n) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      // Opened anew on each pass to pick up lines added since the last one. Until the collector
      // has created the file, no lines are read and the loop goes on waiting.
      std::ifstream in(bin_.Sub("records"));
      std::vector<std::string> lines;
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= n) return nlohmann::json::parse(lines[n - 1])["data"];
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A fatal assertion cannot be used in a function that returns a value, so the failure is noted
    // here and a null document is returned.
    ADD_FAILURE() << "no usage record " << n;
    return {};
  }

  // Members are destroyed in reverse order, so the configuration home, the collector's directory
  // and the environment settings outlast the UI, configuration and dispatcher declared below them.
  // Keep these three at the top.
  test_support::ScopedConfigHome home_;
  test_support::ScopedTempDir bin_;
  test_support::ScopedEnv env_;
  std::stringstream in_, out_, err_;
  std::unique_ptr<terminal::UI> ui_;
  std::shared_ptr<core_config::Repository> config_;
  std::shared_ptr<dependency> dep_;
  std::shared_ptr<cmdtree::Command> root_;
  bool treeForce_ = false;
  Behaviour treeBehaviour_ = [] { return errs::Result<>(); };
  std::shared_ptr<fakeCommand> command_ = std::make_shared<fakeCommand>();
  std::shared_ptr<recordingPluginRunner> pluginRunner_;
  std::vector<std::string> defaultRuns_;
  std::unique_ptr<Cmdline> cmdline_;
  std::unique_ptr<fakeFactory> factory_;
};

TEST_F(DispatchTest, CoreCommandOutcomesBecomeExitCodesAndRecords) {
  struct Case {
    std::string name;
    Behaviour behaviour;
    int code;
    std::string err;
    bool help;
  };
  // A usage error ends with 2 and shows the help as well. An error with its own code and no text
  // prints nothing. A plain failure ends with 1 under a FAILED line, while an exception also ends
  // with 1 but prints its bare text.
  const Case cases[] = {
      {"success", [] { return errs::Result<>(); }, 0, "", false},
      {"usage", [] { return errs::Result<>(errs::Fail(errors::NewInvalidUsageError("bad"))); }, 2,
       "FAILED\nIncorrect Usage: bad\n\n", true},
      {"own code", [] { return errs::Result<>(errs::Fail(errors::NewExitError(3, ""))); }, 3, "", false},
      {"other", [] { return errs::Result<>(errs::Fail("boom")); }, 1, "FAILED\nboom\n\n", false},
      {"exception", []() -> errs::Result<> { throw std::runtime_error("kaput"); }, 1, "kaput\n", false},
  };
  size_t n = 0;
  for (const auto& c : cases) {
    command_->behaviour = c.behaviour;
    // Uses the alias and the short option on purpose: the record must still name the command
    // "fake" and the option "force".
    EXPECT_EQ(dispatch({"vt", "fk", "-f"}), c.code) << c.name;
    EXPECT_EQ(err_.str(), c.err) << c.name;
    EXPECT_EQ(out_.str().find("NAME:") != std::string::npos, c.help) << c.name << ": " << out_.str();
    // Waiting for each record before the next dispatch keeps the collectors from overlapping, so
    // the order of the lines matches the order of the cases.
    const auto usage = record(++n);
    EXPECT_EQ(usage["command"], "fake") << c.name;
    EXPECT_EQ(usage["exit_code"], c.code) << c.name << ": a failure is never recorded as a success";
    EXPECT_EQ(usage["with_options"], nlohmann::json::array({"force"})) << c.name;
  }
}

TEST_F(DispatchTest, ALineTheFrameworkRefusesEndsWithTwoWithoutRunningTheCommand) {
  // One line has an undeclared option, the other a declared option without its value. Both are
  // refused while the line is parsed, which is why the run counter stays at 0.
  for (const auto& args : {std::vector<std::string>{"vt", "fake", "--nope"},
                                              std::vector<std::string>{"vt", "fake", "--region"}}) {
    EXPECT_EQ(dispatch(args), 2) << ::testing::PrintToString(args);
  }
  EXPECT_EQ(command_->runs, 0);
}

TEST_F(DispatchTest, TreeCommandOutcomes) {
  EXPECT_EQ(dispatch({"vt", "tree", "--force"}), 0) << err_.str();
  EXPECT_TRUE(treeForce_);
  auto usage = record(1);
  EXPECT_EQ(usage["command"], "tree");
  EXPECT_EQ(usage["with_options"], nlohmann::json::array({"force"}));
  EXPECT_EQ(usage["exit_code"], 0);

  // An undeclared option is refused before the tree command's own function matters, yet it still
  // leaves a usage record with code 2.
  EXPECT_EQ(dispatch({"vt", "tree", "--bad"}), 2);
  EXPECT_THAT(err_.str(), StartsWith("FAILED\nIncorrect Usage: "));
  EXPECT_THAT(out_.str(), StartsWith("NAME:\n  tree - A tree command\n")) << "the help of exactly that command";
  EXPECT_EQ(record(2)["exit_code"], 2);

  treeBehaviour_ = [] { return errs::Result<>(errs::Fail("broken")); };
  EXPECT_EQ(dispatch({"vt", "tree"}), 1);
  EXPECT_EQ(err_.str(), "FAILED\nbroken\n\n");
  EXPECT_EQ(record(3)["exit_code"], 1);

  // An error with a code but no text sets the exit code silently, without even the FAILED line.
  treeBehaviour_ = [] { return errs::Result<>(errs::Fail(errors::NewExitError(4, ""))); };
  EXPECT_EQ(dispatch({"vt", "tree"}), 4);
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(record(4)["exit_code"], 4);
}

TEST_F(DispatchTest, PluginCommandsGoToThePluginRunnerWithTheWordsAfterTheCommand) {
  plugin::PluginMetadata metadata;
  metadata.Name = "p";
  metadata.Namespaces.push_back({.Name = "pn", .Description = "Plug-in namespace"});
  metadata.Namespaces.push_back({.Name = "star", .Description = "Takes every word"});
  metadata.Commands.push_back({.Namespace = "pn", .Name = "run", .Aliases = {"r"}});
  // A command named "*" takes whatever follows its namespace, so no word is used up as a command
  // name.
  metadata.Commands.push_back({.Namespace = "star", .Name = "*"});
  ASSERT_TRUE(cmdline_->LoadPluginCommands(metadata, true));

  EXPECT_EQ(dispatch({"vt", "pn", "run", "a", "--x"}), 0);
  // The global option before the namespace is not passed on, and the alias "r" arrives as the
  // command's real name, "run".
  EXPECT_EQ(dispatch({"vt", "-q", "pn", "r"}), 0);
  // Here "x" stays among the arguments, giving *:{ "x", "y" }, whereas "run" above was removed
  // from its list.
  EXPECT_EQ(dispatch({"vt", "star", "x", "y"}), 0);
  EXPECT_THAT(pluginRunner_->calls, ::testing::ElementsAre(R"(run:{ "a", "--x" })", "run:{}", R"(*:{ "x", "y" })"));
}

TEST_F(DispatchTest, ANamespaceDefaultRunGetsEveryWordButHelp) {
  EXPECT_EQ(dispatch({"vt", "dr", "a", "--b"}), 0);
  // The word "help" and an empty list both bypass the default run, so just the first line leaves
  // an entry in the recorded runs.
  EXPECT_EQ(dispatch({"vt", "dr", "help"}), 0);
  EXPECT_EQ(dispatch({"vt", "dr"}), 0);
  // Each dispatch clears the output, so this is the help printed for the bare namespace.
  EXPECT_THAT(out_.str(), StartsWith("NAME:\n   vt dr - Has a default run\n"));
  EXPECT_THAT(defaultRuns_, ::testing::ElementsAre(R"({ "a", "--b" })"));
}

TEST(RequestCompletionTest, AnyWordAsksWithOneOrTwoDashes) {
  EXPECT_TRUE(requestCompletion({"vt", "iam", "--generate-bash-completion"}));
  EXPECT_TRUE(requestCompletion({"-generate-bash-completion"}));
  // Neither the bare word nor the one with three dashes counts; the match is on the exact word
  // with one or two dashes.
  EXPECT_FALSE(requestCompletion({"vt", "generate-bash-completion", "---generate-bash-completion"}));
}

TEST(RetrieveCommandAndFlagsTest, ReportsDeclaredOptionsUpToTheEndOfOptions) {
  const command_registry::CommandMetadata declared{
      .Name = "list", .Flags = {command_registry::BoolFlag("force", ""), command_registry::StringFlag("sortby", "")}};
  // "--force=true" counts as "force" with its value cut off, and "-sortby" counts with a single
  // dash. "x" and "id" are not options, "--other" is not declared, and "--" ends the scan before
  // the last "--force".
  auto [name, flags] = retrieveCommandAndFlags(declared, {"--force=true", "x", "-sortby", "id", "--other", "--", "--force"});
  EXPECT_EQ(name, "list");
  EXPECT_THAT(flags, ::testing::ElementsAre("force", "sortby"));

  command_registry::CommandMetadata catchAll = declared;
  catchAll.Name = "*";
  // For a catch-all command the first word is reported as the name, even if it looks like an
  // option. The option is given twice but reported once.
  std::tie(name, flags) = retrieveCommandAndFlags(catchAll, {"--force", "--force"});
  EXPECT_EQ(name, "--force");
  EXPECT_THAT(flags, ::testing::ElementsAre("force"));
  std::tie(name, flags) = retrieveCommandAndFlags(catchAll, {});
  EXPECT_EQ(name, "");
}

// Notes each program it is asked to run and returns a preset outcome, which can be an exit code or
// a failure to launch.
class fakeLauncher : public process::Launcher {
 public:
  errs::Result<int> Run(const process::Program& program) override {
    ran.push_back(program);
    // Read during the launch, since a child process inherits the environment as it is at that
    // moment.
    namespaceSeen = veltric::EnvPluginNamespace.Get();
    return result;
  }
  errs::Result<> Start(const process::Program&) override { return {}; }
  std::vector<process::Program> ran;
  std::string namespaceSeen;
  errs::Result<int> result = 0;
};

// Returns a preset answer, either a notification or an error, and notes which plug-ins were asked
// about.
class fakeChecker : public pluginupdate::PluginVersionChecker {
 public:
  errs::Result<pluginupdate::Notification> CheckPlugin(const plugin::PluginMetadata& metadata) override {
    asked.push_back(metadata.Name);
    return answer;
  }
  std::vector<std::string> asked;
  errs::Result<pluginupdate::Notification> answer = pluginupdate::Notification();
};

class PluginRunnerTest : public ::testing::Test {
 protected:
  PluginRunnerTest() {
    veltric::SetClientName("./vt");
    ui_ = terminal::NewUI(in_, out_, err_);
    config_ = core_config::NewCoreConfig([](const errs::Error& e) { throw std::runtime_error(e.Text()); });
  }

  // Runs the command "list" of a plug-in "dravine", installed or built in as the flag says. Each
  // call makes a new runner, so whatever carries over between calls lives in the fixture's
  // configuration, launcher and checker.
  errs::Result<> run(bool external, plugin::VersionType minVersion, const std::vector<std::string>& args) {
    auto owner = std::make_shared<command_registry::Plugin>();
    owner->Name = "dravine";
    owner->MinCliVersion = minVersion;
    owner->External = external;
    command_registry::NonRunnableCommand command({.Name = "list", .Namespace = "dv vs", .Plugin = owner});
    pluginCommandRunner runner(*ui_, config_, checker_, launcher_);
    return runner.Run(command, args);
  }

  test_support::ScopedConfigHome home_;
  // This fixture sets up no collector, so usage records are switched off for its tests.
  test_support::ScopedEnv env_{"TALVANECLOUD_ANALYTICS", "false"};
  std::stringstream in_, out_, err_;
  std::unique_ptr<terminal::UI> ui_;
  std::shared_ptr<core_config::Repository> config_;
  fakeLauncher launcher_;
  std::shared_ptr<fakeChecker> checker_ = std::make_shared<fakeChecker>();
};

TEST_F(PluginRunnerTest, ABuiltinPluginRunsInACopyOfTheClient) {
  ASSERT_TRUE(run(false, {}, {"--sortby", "id", "-d", "zone1"}));
  ASSERT_EQ(launcher_.ran.size(), 1u);
  EXPECT_EQ(launcher_.ran[0].Path, "./vt");
  // The child is told the plug-in and the command, followed by the user's words in their order.
  // The namespace is not among them; it travels in the environment, as the next check shows.
  EXPECT_THAT(launcher_.ran[0].Args,
              ::testing::ElementsAre("run-builtin", "dravine", "list", "--sortby", "id", "-d", "zone1"));
  EXPECT_EQ(launcher_.namespaceSeen, "dv vs");
  EXPECT_EQ(veltric::EnvCLIName.Get(), "./vt");
  EXPECT_TRUE(launcher_.ran[0].EndWithParent) << "a built-in child ends with the client";
}

TEST_F(PluginRunnerTest, TheChildsOutcomeBecomesTheExitCode) {
  // The child ran and ended with 5. That code is passed on in an error without text, so the client
  // adds no message of its own to the child's output.
  launcher_.result = 5;
  auto result = run(false, {}, {});
  EXPECT_EQ(exitCodeOf(result), 5);
  EXPECT_EQ(result.error().Text(), "");

  // Here the child could not be started at all, so there is no code to pass on: the result is 1
  // with a text that names the plug-in.
  launcher_.result = errs::Fail("exec failed");
  result = run(false, {}, {});
  EXPECT_EQ(exitCodeOf(result), 1);
  EXPECT_EQ(result.error().Text(), "Could not run plug-in 'dravine': exec failed");
}

TEST_F(PluginRunnerTest, OnlyAnInstalledPluginIsCheckedForUpdatesAndItRunsWhateverTheAnswer) {
  checker_->answer = pluginupdate::Notification("Plug-in 'dravine 2.0.0' is now available (you have 1.0.0).");
  ASSERT_TRUE(run(true, {}, {}));
  EXPECT_EQ(out_.str(),
            "\nPlug-in 'dravine 2.0.0' is now available (you have 1.0.0).\n"
            "Use './vt config --check-version=false' to disable update check.\n\n");
  EXPECT_THAT(checker_->asked, ::testing::ElementsAre("dravine"));

  // A failed check becomes a warning, and the plug-in is still started.
  checker_->answer = errs::Fail("Could not get plugins from repository: down");
  // Cleared by hand, because run leaves the streams alone.
  out_.str("");
  ASSERT_TRUE(run(true, {}, {}));
  EXPECT_THAT(out_.str(), HasSubstr("Warning: an error occurred while checking updates for plug-in 'dravine':\n"
                                    "Could not get plugins from repository: down"));

  // The next two runs must not reach the checker: the first is for a built-in plug-in, the second
  // comes after the check is disabled. The count of asked names therefore stays at 2 while the
  // launches reach 4.
  ASSERT_TRUE(run(false, {}, {}));
  config_->SetCheckCLIVersionDisabled(true);
  ASSERT_TRUE(run(true, {}, {}));
  EXPECT_EQ(checker_->asked.size(), 2u) << "neither a built-in plug-in nor a disabled check asks";
  ASSERT_EQ(launcher_.ran.size(), 4u);
  EXPECT_FALSE(launcher_.ran[0].EndWithParent) << "an installed plug-in's lifetime is its own";
}

TEST_F(PluginRunnerTest, AnInstalledPluginNeedingANewerClientIsNotStarted) {
  // Version 99.0.0 stands for a client newer than the one under test. The requirement is checked
  // before anything else happens, so neither the update checker nor the launcher is called.
  const auto result = run(true, {99, 0, 0}, {});
  ASSERT_FALSE(result);
  EXPECT_EQ(exitCodeOf(result), 1);
  EXPECT_THAT(result.error().Text(), StartsWith("Talvane Cloud CLI 99.0.0 or later is required to run plug-in 'dravine'."));
  EXPECT_THAT(result.error().Text(), HasSubstr("Run './vt update' to update your CLI"));
  EXPECT_TRUE(launcher_.ran.empty());
  EXPECT_TRUE(checker_->asked.empty());
}

}  // namespace
}  // namespace dispatch_test
}  // namespace cli

namespace cli {
namespace dispatch_test {
namespace {

TEST(RunDeathTest, AnUnexpectedFailureIsAFatalErrorWithExitCode1) {
  // The call runs in a child process, whose exit code and error output are then checked. An empty
  // argument list has no first word, which triggers the failure, and the brackets are escaped
  // because the expected text is a regular expression.
  EXPECT_EXIT(std::exit(cli::Run({})), ::testing::ExitedWithCode(1), "FAILED\nfatal error: index out of range \\[0\\] with length 0");
}

TEST(RunDeathTest, AReportedFailureUsesTheErrorsOwnCode) {
  // The pattern "^$" demands empty error output: an error without text sets the exit code and
  // prints nothing.
  EXPECT_EXIT(std::exit(Report(errors::NewExitError(9, ""))), ::testing::ExitedWithCode(9), "^$");
  EXPECT_EXIT(std::exit(Report(errs::New("plain"))), ::testing::ExitedWithCode(1), "FAILED\nplain\n");
}

}  // namespace
}  // namespace dispatch_test
}  // namespace cli
