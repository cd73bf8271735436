// Running command lines through an application: selection, usage faults, the exit hook, completion,
// the not-found handler and the default help.
#include <gtest/gtest.h>

#include <sstream>

#include "cliapp/app.hpp"
#include "errors/errors.hpp"
#include "errors/exit.hpp"

namespace cliapp {
namespace {

// An application over captured streams with the exit hook recording codes.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedExiter_ = OsExiter();
    OsExiter() = [this](int code) { codes.push_back(code); };
    app.Name = "tool";
    app.Usage = "does things";
    app.Version = "1.2.3";
    app.Writer = &out;
    app.ErrWriter = &err;
    app.EnableBashCompletion = true;
    app.CommandNotFound = [this](Context& ctx, const std::string& word) {
      notFound.push_back(ctx.App().Name + ":" + word);
      Exit(2);
    };
    app.Commands = {
        Command{.Name = "list",
                .Aliases = {"ls"},
                .Usage = "List things",
                .Action = record("list"),
                .Flags = {BoolFlag{.Name = "force, f"}, StringFlag{.Name = "region, r"},
                          IntFlag{.Name = "count"}}},
        Command{.Name = "secret", .Action = record("secret"), .Hidden = true},
        Command{.Name = "fail",
                .Action = [this](Context&) -> errs::Result<> { return errs::Fail(failure.value()); }},
        Command{.Name = "group",
                .ShortName = "g",
                .Usage = "A group",
                .Subcommands = {Command{.Name = "show", .Aliases = {"s"}, .Action = record("show")},
                                Command{.Name = "hidden", .Action = record("hidden"), .Hidden = true}}},
    };
  }
  void TearDown() override { OsExiter() = savedExiter_; }

  ActionFunc record(std::string name) {
    return [this, name](Context& ctx) -> errs::Result<> {
      ran.push_back(name);
      args = ctx.Args();
      fullName = ctx.Command().FullName();
      appName = ctx.App().Name;
      forceSet = ctx.IsSet("force");
      fSet = ctx.IsSet("f");
      region = ctx.String("r");
      count = ctx.Int("count");
      return {};
    };
  }

  errs::Result<> run(std::vector<std::string> words) {
    words.insert(words.begin(), "tool");
    return app.Run(words);
  }

  App app;
  std::ostringstream out;
  std::ostringstream err;
  std::vector<int> codes;
  std::vector<std::string> notFound;
  std::vector<std::string> ran;
  std::vector<std::string> args;
  std::string fullName;
  std::string appName;
  bool forceSet = false;
  bool fSet = false;
  std::string region;
  int64_t count = 0;
  std::optional<errs::Error> failure;

 private:
  ExitFunc savedExiter_;
};

TEST_F(AppTest, SelectsCommandsByNameAliasAndShortName) {
  ASSERT_TRUE(run({"ls", "a", "-f", "--region", "eu", "b", "--count=0x10"}));
  EXPECT_EQ(ran, std::vector<std::string>{"list"});
  EXPECT_EQ(args, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(forceSet);
  EXPECT_TRUE(fSet);
  EXPECT_EQ(region, "eu");
  EXPECT_EQ(count, 16);
  EXPECT_EQ(fullName, "list");
  EXPECT_TRUE(codes.empty());

  ASSERT_TRUE(run({"g", "s", "x"}));
  EXPECT_EQ(ran.back(), "show");
  EXPECT_EQ(args, std::vector<std::string>{"x"});
  EXPECT_EQ(fullName, "group show");
  EXPECT_EQ(appName, "tool group");
}

TEST_F(AppTest, RefusedCommandLinesEndWithTheUsageCode) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"list", "--nope"}, "Incorrect Usage. flag provided but not defined: -nope\n\n"},
      {{"list", "--region"}, "Incorrect Usage. flag needs an argument: -region\n\n"},
      {{"list", "-f", "--force"}, "Incorrect Usage. Cannot use two forms of the same flag: f force\n\n"},
      {{"--bogus", "list"}, "Incorrect Usage. flag provided but not defined: -bogus\n\n"},
      {{"group", "-x"}, "Incorrect Usage. flag provided but not defined: -x\n\n"},
  };
  for (const auto& [words, message] : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    out.str("");
    codes.clear();
    EXPECT_FALSE(run(words));
    EXPECT_TRUE(out.str().starts_with(message)) << out.str();
    EXPECT_GT(out.str().size(), message.size()) << "help follows the reason";
    EXPECT_EQ(codes, std::vector<int>{errors::kUsageExitCode});
  }
  EXPECT_TRUE(ran.empty());
}

TEST_F(AppTest, ActionErrorsArePrintedAndGiveTheirCode) {
  const std::tuple<errs::Error, std::string, int> cases[] = {
      {errors::NewExitError(3, "custom"), "custom\n", 3},
      {errors::NewExitError(4, ""), "", 4},
      {errs::New("plain"), "plain\n", 1},
      {errors::NewExitError(5, "via framework"), "via framework\n", 5},
      {errs::Wrap("while listing: ", errors::NewExitError(7, "gone")), "while listing: gone\n", 7},
  };
  for (const auto& [error, printed, code] : cases) {
    err.str("");
    codes.clear();
    failure = error;
    auto result = run({"fail"});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), error);
    EXPECT_EQ(err.str(), printed);
    EXPECT_EQ(codes, std::vector<int>{code});
  }
  errors::MultiError multi;
  multi.Append(errors::NewExitError(6, "first"));
  multi.Append(errs::New("second"));
  failure = *multi.ErrorOrNil();
  err.str("");
  codes.clear();
  (void)run({"fail"});
  EXPECT_EQ(err.str(), "first\n");
  EXPECT_EQ(codes, std::vector<int>{6});
}

TEST_F(AppTest, UnknownWordsGoToTheNotFoundHandlerOfTheirLevel) {
  EXPECT_TRUE(run({"nope", "x"}));
  EXPECT_TRUE(run({"group", "nope"}));
  EXPECT_EQ(notFound, (std::vector<std::string>{"tool:nope", "tool group:nope"}));
  EXPECT_EQ(codes, (std::vector<int>{2, 2}));
  EXPECT_TRUE(ran.empty());

  app.CommandNotFound = nullptr;
  App plain = app;
  plain.CommandNotFound = nullptr;
  std::vector<std::string> words{"tool", "nope"};
  EXPECT_FALSE(plain.Run(words));  // the help action fails with the exit error
  EXPECT_EQ(err.str(), "No help topic for 'nope'\n");
  EXPECT_EQ(codes.back(), 3);
}

TEST_F(AppTest, CompletionListsVisibleNamesOfTheLevel) {
  ASSERT_TRUE(run({"--generate-bash-completion"}));
  EXPECT_EQ(out.str(), "list\nls\nfail\ngroup\ng\nhelp\nh\n");
  out.str("");
  ASSERT_TRUE(run({"group", "-generate-bash-completion"}));
  EXPECT_EQ(out.str(), "help\nh\nshow\ns\n");
  out.str("");
  ASSERT_TRUE(run({"--generate-bash-completion", "list"}));  // a leaf without completion of its own
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(codes.empty());
}

TEST_F(AppTest, HelpAndVersion) {
  ASSERT_TRUE(run({"-v"}));
  EXPECT_EQ(out.str(), "tool version 1.2.3\n");
  out.str("");
  ASSERT_TRUE(run({"list", "-h"}));
  EXPECT_TRUE(out.str().starts_with("NAME:\n   tool list - List things\n")) << out.str();
  EXPECT_NE(out.str().find("\n   --count value             (default: 0)\n"), std::string::npos) << out.str();
  out.str("");
  ASSERT_TRUE(run({}));
  EXPECT_TRUE(out.str().starts_with("NAME:\n   tool - does things\n")) << out.str();
  EXPECT_EQ(out.str().find("secret"), std::string::npos);
  out.str("");
  ASSERT_TRUE(run({"help", "group"}));  // the group is a command of the application: its command help
  EXPECT_TRUE(out.str().starts_with("NAME:\n   tool group - A group\n")) << out.str();
  EXPECT_TRUE(ran.empty());
}

TEST_F(AppTest, ReplacedHelpPrinterSeesTheRecord) {
  const HelpPrinterFunc saved = HelpPrinter();
  std::vector<std::string> seen;
  HelpPrinter() = [&](std::ostream&, const std::string&, const HelpData& data) {
    seen.push_back(data.AppRecord != nullptr ? "app " + data.AppRecord->Name : "command " + data.CommandRecord->Name);
  };
  (void)run({"help"});
  (void)run({"help", "list"});
  (void)run({"group"});
  HelpPrinter() = saved;
  EXPECT_EQ(seen, (std::vector<std::string>{"app tool", "command list", "app tool group"}));
}

}  // namespace
}  // namespace cliapp
