// The command tree: POSIX-style option parsing, command selection, run steps and usage.
#include <gtest/gtest.h>

#include <sstream>

#include "cmdtree/command.hpp"

namespace cmdtree {
namespace {

struct Options {
  bool force = false;
  bool all = false;
  std::string output;
  int count = 0;
  std::vector<std::string> tags;
};

void define(FlagSet& set, Options& o) {
  set.BoolVarP(&o.force, "force", "f", false, "Force");
  set.BoolVarP(&o.all, "all", "a", false, "All");
  set.StringVarP(&o.output, "output", "o", "", "Output");
  set.IntVarP(&o.count, "count", "c", 1, "Count");
  set.StringSliceVar(&o.tags, "tag", {}, "Tags");
}

TEST(FlagSetTest, ParsesPosixStyleOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // empty: success
    std::vector<std::string> positional;
    bool force, all;
    std::string output;
    int count;
    std::vector<std::string> tags;
  };
  const Case cases[] = {
      {{"x", "--force", "-o", "json", "y"}, "", {"x", "y"}, true, false, "json", 1, {}},
      {{"-fa", "-c3"}, "", {}, true, true, "", 3, {}},
      {{"-fao", "json"}, "", {}, true, true, "json", 1, {}},
      {{"-c=0x10", "--output=a=b"}, "", {}, false, false, "a=b", 16, {}},
      {{"--force=false", "--all", "true"}, "", {"true"}, false, true, "", 1, {}},
      {{"--tag", "a,b", "--tag=\"c,d\",e"}, "", {}, false, false, "", 1, {"a", "b", "c,d", "e"}},
      {{"--", "-f", "--x"}, "", {"-f", "--x"}, false, false, "", 1, {}},
      {{"-", "--output", "-f"}, "", {"-"}, false, false, "-f", 1, {}},
      {{"--nope"}, "unknown flag: --nope", {}, false, false, "", 1, {}},
      {{"-fz"}, "unknown shorthand flag: 'z' in -z", {}, true, false, "", 1, {}},
      {{"--output"}, "flag needs an argument: --output", {}, false, false, "", 1, {}},
      {{"-o"}, "flag needs an argument: 'o' in -o", {}, false, false, "", 1, {}},
      {{"--count", "x"}, "invalid argument \"x\" for \"-c, --count\" flag: strconv.ParseInt: parsing \"x\": invalid syntax",
       {}, false, false, "", 1, {}},
      {{"--tag=\"a"}, "invalid argument \"\\\"a\" for \"--tag\" flag: extraneous or missing \" in quoted-field",
       {}, false, false, "", 1, {}},
      {{"---x"}, "bad flag syntax: ---x", {}, false, false, "", 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Options o;
    FlagSet set;
    define(set, o);
    auto parsed = set.Parse(c.args);
    if (!c.error.empty()) {
      ASSERT_FALSE(parsed);
      EXPECT_EQ(parsed.error().Text(), c.error);
      continue;
    }
    ASSERT_TRUE(parsed) << parsed.error().Text();
    EXPECT_EQ(set.Args(), c.positional);
    EXPECT_EQ(o.force, c.force);
    EXPECT_EQ(o.all, c.all);
    EXPECT_EQ(o.output, c.output);
    EXPECT_EQ(o.count, c.count);
    EXPECT_EQ(o.tags, c.tags);
  }
}

TEST(FlagSetTest, ChangedMarksAndVisitingOrder) {
  Options o;
  FlagSet set;
  define(set, o);
  ASSERT_TRUE(set.Parse({"--output", "x", "-f", "--force=false"}));
  EXPECT_TRUE(set.Changed("force"));  // set, even to its default
  EXPECT_TRUE(set.Changed("output"));
  EXPECT_FALSE(set.Changed("all"));
  std::vector<std::string> visited;
  set.Visit([&](Flag& f) { visited.push_back(f.Name); });
  EXPECT_EQ(visited, (std::vector<std::string>{"force", "output"}));
  set.SortFlags = false;
  visited.clear();
  set.Visit([&](Flag& f) { visited.push_back(f.Name); });
  EXPECT_EQ(visited, (std::vector<std::string>{"output", "force"}));
  visited.clear();
  set.VisitAll([&](Flag& f) { visited.push_back(f.Name + ":" + f.Value->Type()); });
  EXPECT_EQ(visited, (std::vector<std::string>{"force:bool", "all:bool", "output:string", "count:int", "tag:stringSlice"}));
}

// root -> account (list [alias ls], show) and a hidden old path; steps are recorded in order.
class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root->Use = "vt";
    root->SilenceErrors = true;
    root->SilenceUsage = true;
    root->SetOut(&out);
    root->SetErr(&err);
    root->PersistentPreRunE = step("root-pre");
    root->PersistentFlags().BoolVar(&verbose, "verbose", false, "Verbose");

    account->Use = "account";
    account->Short = "Manage accounts";
    list->Use = "list [flags]";
    list->Aliases = {"ls"};
    list->Short = "List accounts";
    list->Long = "vt account list [--output FORMAT]";
    list->PreRunE = step("list-pre");
    list->RunE = step("list-run");
    define(list->Flags(), options);
    show->Use = "show";
    show->Short = "Show one";
    show->Args = [this](Command&, const std::vector<std::string>& args) -> errs::Result<> {
      steps.push_back("show-args");
      if (args.size() != 1) return errs::Fail("one argument");
      return {};
    };
    show->RunE = step("show-run");
    account->AddCommand(show);
    account->AddCommand(list);
    root->AddCommand(account);
  }

  Command::RunFunc step(std::string name) {
    return [this, name](Command& cmd, const std::vector<std::string>& args) -> errs::Result<> {
      steps.push_back(name + "(" + cmd.Name() + ")");
      seenArgs = args;
      return {};
    };
  }

  std::pair<Command*, std::optional<errs::Error>> execute(std::vector<std::string> args) {
    root->SetArgs(std::move(args));
    return root->ExecuteC();
  }

  std::shared_ptr<Command> root = std::make_shared<Command>();
  std::shared_ptr<Command> account = std::make_shared<Command>();
  std::shared_ptr<Command> list = std::make_shared<Command>();
  std::shared_ptr<Command> show = std::make_shared<Command>();
  Options options;
  bool verbose = false;
  std::ostringstream out;
  std::ostringstream err;
  std::vector<std::string> steps;
  std::vector<std::string> seenArgs;
};

TEST_F(TreeTest, SelectsTheCommandAndRunsItsStepsInOrder) {
  auto [cmd, error] = execute({"account", "--verbose", "ls", "x", "-o", "json", "-f"});
  EXPECT_EQ(cmd, list.get());
  EXPECT_FALSE(error);
  EXPECT_EQ(steps, (std::vector<std::string>{"root-pre(list)", "list-pre(list)", "list-run(list)"}));
  EXPECT_EQ(seenArgs, std::vector<std::string>{"x"});
  EXPECT_TRUE(verbose);
  EXPECT_EQ(options.output, "json");
  std::vector<std::string> changed;
  cmd->Flags().Visit([&](Flag& f) { changed.push_back(f.Name); });
  EXPECT_EQ(changed, (std::vector<std::string>{"force", "output", "verbose"}));
  EXPECT_EQ(cmd->CommandPath(), "vt account list");
  EXPECT_EQ(cmd->Root(), root.get());
  EXPECT_EQ(cmd->Parent(), account.get());
}

TEST_F(TreeTest, ErrorsOfEachStepEndTheRun) {
  root->SetFlagErrorFunc([](Command&, const errs::Error& e) { return errs::New("usage: " + e.Text()); });
  auto [cmd, error] = execute({"account", "list", "--nope"});
  EXPECT_EQ(cmd, list.get());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Text(), "usage: unknown flag: --nope");
  EXPECT_TRUE(steps.empty());

  std::tie(cmd, error) = execute({"account", "show"});
  EXPECT_EQ(cmd, show.get());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Text(), "one argument");
  EXPECT_EQ(steps, std::vector<std::string>{"show-args"});  // the check runs before any pre-run

  account->PersistentPreRunE = [](Command&, const std::vector<std::string>&) -> errs::Result<> {
    return errs::Fail("account pre-run");
  };
  steps.clear();
  std::tie(cmd, error) = execute({"account", "show", "id"});
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Text(), "account pre-run");  // the nearest persistent pre-run replaces the root's
  EXPECT_EQ(steps, std::vector<std::string>{"show-args"});

  std::tie(cmd, error) = execute({"nope"});
  EXPECT_EQ(cmd, root.get());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Text(), "unknown command \"nope\" for \"vt\"");
  EXPECT_EQ(err.str(), "");  // errors silenced
}

TEST_F(TreeTest, HelpRequestsPrintHelpWithoutError) {
  auto [cmd, error] = execute({"account", "list", "--help"});
  EXPECT_EQ(cmd, list.get());
  EXPECT_FALSE(error);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(out.str(),
            "vt account list [--output FORMAT]\n\n"
            "Usage:\n"
            "  vt account list [flags]\n\n"
            "Aliases:\n"
            "  list, ls\n\n"
            "Flags:\n"
            "  -a, --all             All\n"
            "  -c, --count int       Count (default 1)\n"
            "  -f, --force           Force\n"
            "  -h, --help            help for list\n"
            "  -o, --output string   Output\n"
            "      --tag strings     Tags\n\n"
            "Global Flags:\n"
            "      --verbose   Verbose\n");
  out.str("");
  std::tie(cmd, error) = execute({"account"});  // not runnable
  EXPECT_EQ(cmd, account.get());
  EXPECT_FALSE(error);
  EXPECT_NE(out.str().find("Available Commands:\n  list        List accounts\n  show        Show one\n"),
            std::string::npos)
      << out.str();
}

TEST_F(TreeTest, ListingOrderAndShallowCopies) {
  auto names = [](const Command& c) {
    std::vector<std::string> children;
    for (Command* child : c.Commands()) children.push_back(child->Name());
    return children;
  };
  EXPECT_EQ(names(*account), (std::vector<std::string>{"list", "show"}));
  EnableCommandSorting() = false;
  EXPECT_EQ(names(*account), (std::vector<std::string>{"show", "list"}));
  EnableCommandSorting() = true;

  auto old = std::make_shared<Command>(*list);  // an old path sharing options and steps
  old->Use = "accounts";
  old->Hidden = true;
  root->AddCommand(old);
  auto [cmd, error] = execute({"accounts", "-o", "x"});
  EXPECT_EQ(cmd, old.get());
  EXPECT_FALSE(error);
  EXPECT_EQ(options.output, "x");
  EXPECT_TRUE(list->Flags().Changed("output"));
  EXPECT_EQ(cmd->CommandPath(), "vt accounts");
  EXPECT_FALSE(old->IsAvailableCommand());
}

}  // namespace
}  // namespace cmdtree
