// The run's application: the mirror of the registry, the client's help texts, completion, the
// unregistered-command handler and the views the registry reads of both frameworks.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/app.hpp"
#include "cli/app_context.hpp"
#include "cli/help.hpp"
#include "cli/tree_command_view.hpp"
#include "support/scoped_env.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace cli {
namespace {

using command_registry::CommandMetadata;

// Keeps what it saw through the context instead of printing, so a test can check name, argument
// count and options in one string, for example "login 1 force=set region=eu".
class fakeCommand : public command_registry::Command {
 public:
  explicit fakeCommand(CommandMetadata metadata) : metadata_(std::move(metadata)) {}
  CommandMetadata GetMetadata() const override { return metadata_; }
  errs::Result<> Run(command_registry::Context& context) override {
    seen = context.CommandFullName() + " " + std::to_string(context.NArg()) + " force=" +
           (context.IsSet("force") ? "set" : "unset") + " region=" + context.String("region");
    return {};
  }
  std::string seen;

 private:
  CommandMetadata metadata_;
};

// Stands between the application and the commands. It wraps the framework's context in the view
// that commands expect, notes the flag names that view reports, and then runs the command.
class recordingRunner : public CoreCommandRunner {
 public:
  errs::Result<> Run(command_registry::Command& command, cliapp::Context& context) override {
    AppContext view(context);
    names = view.CommandFlagNames();
    return command.Run(view);
  }
  std::vector<std::string> names;
};

// A null owner marks a core namespace; one with a plug-in as owner is listed among the plug-in
// entries.
command_registry::Namespace makeNamespace(std::string name, std::string description,
                                          std::shared_ptr<const command_registry::Plugin> owner = nullptr) {
  command_registry::Namespace ns;
  ns.Name = std::move(name);
  ns.Description = std::move(description);
  ns.Plugin = std::move(owner);
  return ns;
}

// Pads the example to 41 columns: "TALVANECLOUD_COLOR=false" has 24 characters and gets 17 spaces.
// An example must not be longer than 41, because the unsigned difference would wrap round to a
// huge count.
std::string envLine(const std::string& example, const std::string& description) {
  return "\n   " + example + std::string(41 - example.size(), ' ') + description;
}

// Fills a registry with one case for each listing rule: hidden options and commands, plug-in
// entries, a namespace with its own help command, and namespaces with nothing to show.
class CliAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The exit and help hooks are global to the process, so they are saved here and put back in
    // TearDown.
    savedExiter_ = cliapp::OsExiter();
    savedPrinter_ = cliapp::HelpPrinter();
    // Exit codes are collected instead of ending the test process. The hook holds a pointer to
    // this fixture, so it must be replaced before the fixture goes away.
    cliapp::OsExiter() = [this](int code) { codes.push_back(code); };
    // Colour codes would break the exact text comparisons.
    terminal::SetNoColor(true);
    veltric::SetClientName("vt");
    plugin = std::make_shared<command_registry::Plugin>();

    // Belongs to "api" and must be missing from its help, in the plain and in the documentation
    // form.
    auto secret = command_registry::BoolFlag("secret", "Hidden one");
    secret.Hidden = true;
    add({.Name = "api",
         .Description = "Set or view target API endpoint",
         .Usage = "${COMMAND_NAME} api [URL]",
         .Flags = {command_registry::BoolFlag("skip-ssl-validation", "Bypass SSL validation"),
                   command_registry::StringFlag("unset", "Remove setting"), secret}});
    // One flag name holds both spellings, separated by a comma. Help prints "f, force" as "-f,
    // --force", and a command can ask for it as "force".
    add({.Name = "login",
         .Aliases = {"l"},
         .Description = "Log in",
         .Usage = "${COMMAND_FULL_NAME} [-r REGION]",
         .Flags = {command_registry::BoolFlag("f, force", "Force"), command_registry::StringFlag("r, region", "Region")}});
    // Registered as zeta before alpha on purpose: plug-in entries are listed by name, so the order
    // must come out reversed.
    add({.Name = "zeta", .Description = "A plug-in command", .Plugin = plugin});
    add({.Name = "alpha", .Description = "Another plug-in command", .Plugin = plugin});
    addNamespace(makeNamespace("iam", "Manage identities"));
    add({.Name = "api-keys", .Description = "List API keys", .Usage = "${COMMAND_FULL_NAME}", .Namespace = "iam"});
    // Hidden beside a visible command, so "iam" itself stays visible and only this entry is left
    // out of its help.
    add({.Name = "old", .Description = "Old", .Hidden = true, .Namespace = "iam"});
    addNamespace(makeNamespace("empty", "Nothing visible"));
    // The only command of its namespace is hidden, which makes the namespace "empty" hidden in the
    // listing too.
    add({.Name = "gone", .Hidden = true, .Namespace = "empty"});
    auto cf = makeNamespace("cf", "Run CF");
    cf.DefaultRun = [](const std::vector<std::string>&) -> errs::Result<> { return {}; };
    addNamespace(cf);
    // This namespace brings its own help command, so the application must not add its standard one
    // beside it.
    add({.Name = "help", .Aliases = {"h"}, .Description = "CF help", .Namespace = "cf"});
    addNamespace(makeNamespace("dv", "Plug-in namespace", plugin));
    add({.Name = "list", .Description = "List", .Namespace = "dv", .Plugin = plugin});
    // Has no commands at all and must therefore be listed as hidden.
    addNamespace(makeNamespace("catalog", "Catalog"));
  }
  void TearDown() override {
    cliapp::OsExiter() = savedExiter_;
    cliapp::HelpPrinter() = savedPrinter_;
    // One test changes the client name, which is global too, so it is set back for the tests that
    // follow.
    veltric::SetClientName("vt");
  }

  // Keeps a handle on "login" so that tests can read what it saw. A failed assertion leaves only
  // this helper, and SetUp goes on.
  void add(CommandMetadata metadata) {
    auto command = std::make_shared<fakeCommand>(metadata);
    if (metadata.Name == "login") login = command;
    ASSERT_TRUE(registry->AddCommand(command));
  }
  void addNamespace(const command_registry::Namespace& ns) { ASSERT_TRUE(registry->AddNamespace(ns)); }

  // Runs one command line through a newly made application and returns its standard output. Both
  // streams are cleared first, so they hold the text of the latest call only, while the exit codes
  // keep adding up over a test.
  std::string run(std::vector<std::string> words) {
    out.str("");
    err.str("");
    // The first word of an argument list is the program's own name, as on a real command line.
    words.insert(words.begin(), veltric::ClientName());
    auto app = newApp(*ui, *registry, runner);
    (void)app.Run(words);
    return out.str();
  }

  std::shared_ptr<command_registry::CommandRegistry> registry = command_registry::NewCommandRegistry();
  std::shared_ptr<command_registry::Plugin> plugin;
  std::shared_ptr<fakeCommand> login;
  recordingRunner runner;
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  // Declared after the three streams it is built on, because members are initialised in the order
  // of their declaration.
  std::unique_ptr<terminal::UI> ui = terminal::NewUI(in, out, err);
  std::vector<int> codes;

 private:
  cliapp::ExitFunc savedExiter_;
  cliapp::HelpPrinterFunc savedPrinter_;
};

// "empty" and "catalog" are missing from the list because they have nothing visible. The widest
// entry, "login, l", has 8 characters, and three spaces after it set the column for all
// descriptions.
TEST_F(CliAppTest, ApplicationHelp) {
  const std::string expected =
      "NAME:\n"
      "   vt - A command line tool to interact with Talvane Cloud\n\n"
      "USAGE:\n"
      "   [environment variables] vt [global options] command [arguments...] [command options]\n\n"
      "VERSION:\n"
      "   0.13.1+0536e96-2018-12-20T10:00:05+00:00\n\n"
      "COMMANDS:\n"
      "   api        Set or view target API endpoint\n"
      "   login, l   Log in\n"
      "   iam        Manage identities\n"
      "   cf         Run CF\n"
      "   alpha      Another plug-in command\n"
      "   dv         Plug-in namespace\n"
      "   zeta       A plug-in command\n"
      "   help, h    Show help\n"
      "   \n"
      "Enter 'vt help [command]' for more information about a command.\n\n"
      "ENVIRONMENT VARIABLES:" +
      envLine("TALVANECLOUD_COLOR=false", "Do not colorize output") +
      envLine("TALVANECLOUD_ANALYTICS=false", "Do not collect usage statistics for analytics") +
      envLine("TALVANECLOUD_VERSION_CHECK=false", "Do not check latest version for update") +
      envLine("TALVANECLOUD_HTTP_TIMEOUT=5", "A time limit for HTTP requests") +
      envLine("TALVANECLOUD_API_KEY=api_key_value", "API Key used for login") +
      envLine("TALVANECLOUD_TRACE=true", "Print API request diagnostics to stdout") +
      envLine("TALVANECLOUD_TRACE=path/to/trace.log", "Append API request diagnostics to a log file") +
      envLine("TALVANECLOUD_HOME=path/to/dir", "Path to config directory") +
      "\n\n"
      "GLOBAL OPTIONS:\n"
      "   --version, -v                      Print the version\n"
      "   --help, -h                         Show help\n\n";
  EXPECT_EQ(run({"help"}), expected);
  // A line without any command shows the same help as "help", and neither form asks for an exit
  // code.
  EXPECT_EQ(run({}), expected);
  EXPECT_TRUE(codes.empty());
}

TEST_F(CliAppTest, NamespaceHelp) {
  const std::string expected =
      "NAME:\n"
      "   vt iam - Manage identities\n"
      "USAGE:\n"
      "   vt iam command [arguments...] [command options]\n\n"
      "COMMANDS:\n"
      "   api-keys   List API keys\n"
      "   help, h    Show help\n"
      "   \n"
      "Enter 'vt iam help [command]' for more information about a command.\n\n";
  // The help word may stand before or after the namespace, and its alias works as well; all three
  // give the same text.
  EXPECT_EQ(run({"iam", "help"}), expected);
  EXPECT_EQ(run({"help", "iam"}), expected);
  EXPECT_EQ(run({"iam", "h"}), expected);
  // The words reach the fake command, which prints nothing, so empty output shows that the
  // application's own help did not step in.
  EXPECT_EQ(run({"cf", "help"}), "");  // the namespace's own help command, a core command here
}

TEST_F(CliAppTest, CommandHelp) {
  // The usage text "${COMMAND_NAME} api [URL]" becomes "vt api [URL]", as the first placeholder
  // stands for the client name alone.
  EXPECT_EQ(run({"help", "api"}),
            "NAME:\n"
            "  api - Set or view target API endpoint\n\n"
            "USAGE:\n"
            "   vt api [URL]\n\n"
            "OPTIONS:\n"
            "   --skip-ssl-validation  Bypass SSL validation\n"
            "   --unset value          Remove setting\n\n");
  // Both words are aliases. "${COMMAND_FULL_NAME}" becomes "vt login", the client name and the
  // command's path together, and flags that take a value are shown with "value" after each
  // spelling.
  EXPECT_EQ(run({"h", "l"}),
            "NAME:\n"
            "  login, l - Log in\n\n"
            "USAGE:\n"
            "   vt login [-r REGION]\n\n"
            "OPTIONS:\n"
            "   -f, --force               Force\n"
            "   -r value, --region value  Region\n\n");
  // The full name includes the namespace, and a command without flags gets no OPTIONS section.
  EXPECT_EQ(run({"iam", "help", "api-keys"}), "NAME:\n  api-keys - List API keys\n\nUSAGE:\n   vt iam api-keys\n\n");

  // The name is taken over as the program was started, path included, in command help and
  // application help alike.
  veltric::SetClientName("./bin/vt");
  EXPECT_TRUE(run({"help", "api"}).find("\n   ./bin/vt api [URL]\n") != std::string::npos);
  EXPECT_TRUE(run({"help"}).starts_with("NAME:\n   ./bin/vt - "));
}

TEST_F(CliAppTest, DocumentationFormOfCommandHelp) {
  // While this variable is set, the same help request gives Markdown with HTML lists in place of
  // the plain layout.
  test_support::ScopedEnv doc("VT_GEN_DOC", "");
  EXPECT_EQ(run({"help", "api"}),
            "## veltric NAMESPACE api\n"
            "{: #veltric_NAMESPACE_api}\n"
            "Set or view target API endpoint\n\n"
            "```\n"
            "vt api [URL]\n"
            "```\n\n"
            "<strong>Prerequisites</strong>: None\n\n"
            "<strong>Command Options</strong>:\n"
            "<dl>\n"
            "  <dt>skip-ssl-validation</dt>\n"
            "  <dd>Bypass SSL validation</dd>\n"
            "  <dt>unset</dt>\n"
            "  <dd>Remove setting</dd>\n"
            "</dl>\n\n"
            "<strong>Examples</strong>:\n");
}

TEST_F(CliAppTest, CommandListOrderAndVisibility) {
  auto app = newApp(*ui, *registry, runner);
  std::vector<std::string> names;
  // A star marks an entry that is in the command list but hidden from help and completion.
  for (const auto& c : app.Commands) names.push_back(c.Name + (c.Hidden ? "*" : ""));
  // Core entries keep the order of registration, commands and namespaces mixed; plug-in entries
  // follow sorted by name, and the application's help comes last.
  EXPECT_EQ(names, (std::vector<std::string>{"api", "login", "iam", "empty*", "cf", "catalog*", "alpha", "dv",
                                             "zeta", "help"}));
  auto subNames = [&](const std::string& ns) {
    std::vector<std::string> subs;
    for (const auto& s : app.FindCommand(ns)->AllSubcommands()) subs.push_back(s.Name);
    return subs;
  };
  EXPECT_EQ(subNames("iam"), (std::vector<std::string>{"api-keys", "old", "help"}));
  EXPECT_EQ(subNames("cf"), std::vector<std::string>{"help"});  // no second help command
  EXPECT_EQ(subNames("catalog"), std::vector<std::string>{"help"});
  // Completion prints each visible name followed by its aliases and leaves out hidden entries. The
  // request is understood with one dash or two, at the top and inside a namespace.
  EXPECT_EQ(run({"--generate-bash-completion"}), "api\nlogin\nl\niam\ncf\nalpha\ndv\nzeta\nhelp\nh\n");
  EXPECT_EQ(run({"iam", "-generate-bash-completion"}), "api-keys\nhelp\nh\n");
}

// The application a version request gets prints the line the whole application prints.
TEST_F(CliAppTest, VersionRequestsGetTheLineOfTheWholeApplication) {
  for (const std::string word : {"--version", "-version", "--v", "-v"}) {
    const std::vector<std::string> args{veltric::ClientName(), word};
    ASSERT_TRUE(IsVersionRequest(args)) << word;
    const std::string whole = run({word});
    EXPECT_EQ(whole, "vt version 0.13.1+0536e96-2018-12-20T10:00:05+00:00\n");
    // The earlier output is already copied into "whole", so the stream is cleared to hold only
    // what the small application prints.
    out.str("");
    // This application is made from the UI alone, without a registry, and must still print the
    // same line.
    ASSERT_TRUE(newVersionApp(*ui).Run(args));
    EXPECT_EQ(out.str(), whole) << word;
  }
  // A version request is the client name followed by exactly one version flag. No word, a second
  // word on either side, a longer flag or the bare word "version" all fail the test.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"vt"}, {"vt", "--version", "help"}, {"vt", "help", "--version"}, {"vt", "--verbose"}, {"vt", "version"}}) {
    EXPECT_FALSE(IsVersionRequest(args)) << args.back();
  }
  EXPECT_TRUE(err.str().empty());
  EXPECT_TRUE(codes.empty());
}

TEST_F(CliAppTest, CoreCommandsRunThroughTheRunner) {
  // The alias reaches "login" under its full name. Options are accepted after the argument x, so
  // one argument is left over and both options are set.
  run({"l", "x", "-f", "--region", "eu"});
  EXPECT_EQ(login->seen, "login 1 force=set region=eu");
  // The list keeps the combined spellings and ends with the help flag, which the command did not
  // declare itself.
  EXPECT_EQ(runner.names, (std::vector<std::string>{"f, force", "r, region", "help, h"}));
  EXPECT_TRUE(codes.empty());
}

TEST_F(CliAppTest, RefusedAndUnregisteredWordsEndWithTwo) {
  run({"nope"});
  EXPECT_EQ(err.str(), "FAILED\n'nope' is not a registered command. See 'vt help'.\n\n");
  run({"iam", "nope"});
  // The hint names the namespace in which the word was not found, so the user is sent to the right
  // help.
  EXPECT_EQ(err.str(), "FAILED\n'nope' is not a registered command. See 'vt iam help'.\n\n");
  // A wrong option is reported on standard output, followed by the command's help, unlike an
  // unknown word, which goes to the error stream.
  EXPECT_TRUE(run({"login", "--bogus"}).starts_with("Incorrect Usage. flag provided but not defined: -bogus\n\n"
                                                     "NAME:\n  login, l - Log in\n"));
  // run() does not clear the codes, so these are the results of all three lines in order.
  EXPECT_EQ(codes, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(login->seen, "");
}

TEST(TreeCommandViewTest, ShowsTheTreeAsTheRegistryReadsIt) {
  auto root = std::make_shared<cmdtree::Command>();
  root->Use = "vt";
  // The flags write through pointers to their variables; static storage keeps those valid for as
  // long as the tree exists.
  static std::string trace;
  root->PersistentFlags().StringVar(&trace, "trace", "", "Trace");
  auto account = std::make_shared<cmdtree::Command>();
  account->Use = "account";
  account->Aliases = {"acc"};
  account->Short = "Manage accounts";
  auto list = std::make_shared<cmdtree::Command>();
  list->Use = "list";
  list->Long = "${COMMAND_FULL_NAME} [--guid]";
  list->Hidden = true;
  static bool force = false;
  static int count = 0;
  list->Flags().BoolVarP(&force, "force", "f", false, "Force");
  list->Flags().IntVar(&count, "count", 0, "Count");
  // Hidden flags must not be dropped by the view, only marked.
  list->Flags().Lookup("count")->Hidden = true;
  account->AddCommand(list);
  root->AddCommand(account);

  auto view = NewTreeCommandView(*root);
  ASSERT_EQ(view->Commands().size(), 1u);
  const auto* a = view->Commands()[0];
  EXPECT_EQ(a->Name(), "account");
  EXPECT_EQ(a->Aliases(), std::vector<std::string>{"acc"});
  // Parents and roots are compared by address: walking down and back up must give the same view
  // objects, not new ones for each call.
  EXPECT_EQ(a->Parent(), view.get());
  const auto* l = a->Commands().at(0);
  EXPECT_EQ(l->CommandPath(), "vt account list");
  EXPECT_EQ(l->Root(), view.get());
  // The placeholder passes through unchanged; the view does not fill it in.
  EXPECT_EQ(l->Long(), "${COMMAND_FULL_NAME} [--guid]");
  EXPECT_TRUE(l->Hidden());
  std::vector<std::string> flags;
  for (const auto& f : l->Flags()) {
    flags.push_back(f.Shorthand + "|" + f.Name + "|" + f.ValueType + (f.Hidden ? "|hidden" : ""));
  }
  // "count" comes before "force" although it was declared later. The root's persistent "trace" is
  // listed for the leaf too, after the leaf's own flags.
  EXPECT_EQ(flags, (std::vector<std::string>{"|count|int|hidden", "f|force|bool", "|trace|string"}));
}

}  // namespace
}  // namespace cli
