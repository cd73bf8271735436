// The command-tree root, its pre-run step and the shared --force, --guid and --output options.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "cmd/cli/flags.hpp"
#include "cmd/cli/root.hpp"
#include "cmd/root/root.hpp"
#include "errors/errors.hpp"
#include "support/scoped_config_home.hpp"
#include "support/wrapped_dependency.hpp"
#include "veltric/env.hpp"

namespace cmd::cli {
namespace {

// Adds a "show" command with the shared options to the real root, so that a test can run whole
// command lines and see what the pre-run step does before the body. The flags and the body point
// into this fixture, so the commands must not be run after it is gone.
class TreeRootTest : public ::testing::Test {
 protected:
  TreeRootTest() {
    veltric::SetClientName("vt");
    ui_ = terminal::NewUI(in_, out_, err_);
    config_ = core_config::NewCoreConfig([](const errs::Error& e) { throw std::runtime_error(e.Text()); });
    dep_ = dependency::WrapDependency(std::make_shared<test_support::WrappedDependency>(*ui_, config_));
    root_ = cmd::root::GetRootCmd(dep_);

    show_ = std::make_shared<cmdtree::Command>();
    show_->Use = "show";
    show_->Aliases = {"sh"};
    show_->Args = ExactArgs(1);
    AddShowGUIDFlag(*show_, &guid_);
    AddOutputFormatFlag(*show_, &format_);
    show_->RunE = [this](cmdtree::Command&, const std::vector<std::string>& args) -> errs::Result<> {
      ++runs_;
      // One plain message and one table: JSON output suppresses the first and keeps the second,
      // which lets a test tell them apart.
      dep_->UI().Say("said " + args.at(0));
      dep_->UI().DisplayKeyValueTable({{"Name", args.at(0)}});
      return {};
    };
    root_->AddCommand(show_);
  }

  // Gives the error of the run, or nullopt when it succeeded; the command that ExecuteC also
  // returns is dropped.
  std::optional<errs::Error> execute(const std::vector<std::string>& args) {
    root_->SetArgs(args);
    return root_->ExecuteC().second;
  }

  test_support::ScopedConfigHome home_;
  std::stringstream in_, out_, err_;
  std::unique_ptr<terminal::UI> ui_;
  std::shared_ptr<core_config::Repository> config_;
  std::shared_ptr<dependency::Dependency> dep_;
  std::shared_ptr<cmdtree::Command> root_;
  std::shared_ptr<cmdtree::Command> show_;
  bool guid_ = false;
  // Starts with a non-empty value so that a test can see that adding the flag clears it.
  OutputFormat format_ = "stale";
  // Counts runs of the body, which is how a test shows that a faulty command line never reached
  // it.
  int runs_ = 0;
};

TEST_F(TreeRootTest, TheRootIsNamedAfterTheClientAndKeepsTheOrderOfItsChildren) {
  EXPECT_EQ(root_->Name(), "vt");
  EXPECT_EQ(root_->Version, "0.13.1+0536e96-2018-12-20T10:00:05+00:00");
  auto later = std::make_shared<cmdtree::Command>();
  later->Use = "later";
  // The seven children are the five trees from GetRootCmd, "show" from the fixture and this one.
  root_->AddCommand(later);
  // The kerrow, account, iam, app and security trees come first, then what was added after them.
  ASSERT_EQ(root_->Commands().size(), 7u);
  EXPECT_EQ(root_->Commands()[0]->Name(), "kerrow");
  EXPECT_EQ(root_->Commands()[1]->Name(), "account");
  EXPECT_EQ(root_->Commands()[4]->Name(), "security");
  EXPECT_EQ(root_->Commands()[5]->Name(), "show");
  EXPECT_EQ(root_->Commands()[6]->Name(), "later");
}

TEST_F(TreeRootTest, UsageFaultsAreInvalidUsageErrors) {
  EXPECT_EQ(format_, "") << "adding --output empties its target";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A wrong argument count, an unknown format, and two options that are valid alone but exclude
  // each other. The format is named in capitals whatever the user typed, so "yaml" is reported as
  // 'YAML'.
  const Case cases[] = {
      {{"show"}, "command accepts 1 arg(s)"},
      {{"show", "x", "--output", "yaml"}, "Unsupported output format 'YAML', only 'JSON' is supported."},
      {{"show", "x", "--guid", "--output", "json"}, "cannot specify both GUID(--guid) and output format (--output)."},
  };
  for (const auto& c : cases) {
    const auto err = execute(c.args);
    ASSERT_TRUE(err) << c.message;
    // The type matters as well as the text, since a plain error with the same message would not
    // count as a usage fault.
    const auto* usage = err->As<errors::InvalidUsageError>();
    ASSERT_NE(usage, nullptr) << err->Text();
    EXPECT_THAT(usage->Message, ::testing::HasSubstr(c.message));
  }
  EXPECT_EQ(runs_, 0);
}

// The format is stored in capitals, so code comparing it needs only "JSON". The UI is still silent
// after the command has returned, because nothing resets it at the end of a run.
TEST_F(TreeRootTest, JSONOutputSilencesTheUIForTheRestOfTheRun) {
  ASSERT_FALSE(execute({"show", "x", "--output", "json"}));
  EXPECT_EQ(format_, "JSON");
  EXPECT_EQ(out_.str().find("said"), std::string::npos);
  EXPECT_NE(out_.str().find("Name"), std::string::npos);
  EXPECT_TRUE(dep_->UI().Slient());
}

// The name and short text come from the deprecated entry, but the aliases come from the
// replacement, so "ignored" is dropped and "sh" taken over.
TEST_F(TreeRootTest, ADeprecatedCopyIsHiddenAndRunsTheReplacement) {
  const DeprecatedCommand old{.Use = "display", .Aliases = {"ignored"}, .Short = "Old name", .Long = "", .ReplacedBy = show_};
  auto copy = old.Command();
  EXPECT_TRUE(copy->Hidden);
  EXPECT_EQ(copy->Name(), "display");
  EXPECT_EQ(copy->Short, "Old name");
  EXPECT_EQ(copy->Aliases, std::vector<std::string>{"sh"});
  root_->AddCommand(copy);
  // Also shows that a run without --output is accepted, although the parser itself rejects an
  // empty format.
  ASSERT_FALSE(execute({"display", "y"}));
  EXPECT_EQ(runs_, 1);
  // Hiding the copy must not hide the command it stands for.
  EXPECT_FALSE(show_->Hidden);
}

TEST(OutputFormatTest, ParsesWithoutRegardToCase) {
  EXPECT_EQ(ParseOutputFormat("json").value(), "JSON");
  EXPECT_EQ(ParseOutputFormat("Json").value(), "JSON");
  EXPECT_FALSE(ParseOutputFormat(""));
  EXPECT_EQ(ParseOutputFormat("yaml").error().Text(), "Unsupported output format 'YAML', only 'JSON' is supported.");
}

}  // namespace
}  // namespace cmd::cli
