// UI operations: stream routing, texts, Confirm, Ask and SelectOne over string streams.
#include "terminal/ui.hpp"

#include <sstream>

#include <gtest/gtest.h>

#include "terminal/color.hpp"

namespace {

// Runs a UI over string streams, with ordinary and error output captured apart so that tests can
// tell where a text went. Colours are off unless a test turns them on, and TearDown restores the
// saved switch.
class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = terminal::NoColor();
    terminal::SetNoColor(true);
  }
  void TearDown() override { terminal::SetNoColor(saved_); }

  // Each call replaces the previous UI, so a reference from an earlier call must not be used
  // afterwards. The input's end state is cleared, since a new string alone would not reset it. The
  // outputs are left as they are: a test that calls this repeatedly empties them itself when it
  // compares whole texts.
  terminal::UI& ui(const std::string& input = "") {
    in_.clear();
    in_.str(input);
    ui_ = terminal::NewUI(in_, out_, err_);
    return *ui_;
  }

  std::istringstream in_;
  std::ostringstream out_, err_;
  // Declared after the streams so that it is destroyed before them.
  std::unique_ptr<terminal::UI> ui_;
  bool saved_ = false;
};

TEST_F(UITest, OutputOperationsWriteToTheirStreams) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; the UI comes in as
    // the argument.
    void (*run)(terminal::UI&);
    const char* out;
    const char* err;
  } cases[] = {
      {"Ok", [](terminal::UI& u) { u.Ok(); }, "OK\n", ""},
      {"Failed", [](terminal::UI& u) { u.Failed("boom"); }, "", "FAILED\nboom\n\n"},
      {"Failed args", [](terminal::UI& u) { u.Failed("%s: %d", {"code", 7}); }, "", "FAILED\ncode: 7\n\n"},
      {"Say percent", [](terminal::UI& u) { u.Say("100%"); }, "100%\n", ""},
      {"Say args", [](terminal::UI& u) { u.Say("%s-%d", {"a", 1}); }, "a-1\n", ""},
      {"Warn", [](terminal::UI& u) { u.Warn("careful %s", {"now"}); }, "careful now\n", ""},
      {"Writer", [](terminal::UI& u) { u.Writer() << "raw"; }, "raw", ""},
  };
  // "100%" without arguments is written as it stands; with arguments the text is a format. Failed
  // writes to the error stream and adds an empty line, while Warn goes to the ordinary output.
  for (const auto& c : cases) {
    out_.str("");
    err_.str("");
    c.run(ui());
    EXPECT_EQ(out_.str(), c.out) << c.name;
    EXPECT_EQ(err_.str(), c.err) << c.name;
  }
}

TEST_F(UITest, ErrorOfTerminalUIGoesToTheErrorStream) {
  terminal::terminalUI t(in_, out_, err_);
  t.Error("oops %d", {2});
  // No arguments, so the lone percent sign is not read as a format.
  t.Error("50%");
  EXPECT_EQ(err_.str(), "oops 2\n50%\n");
  EXPECT_EQ(out_.str(), "");
}

TEST_F(UITest, ColouredOkFailedAndWarn) {
  terminal::SetNoColor(false);
  // Warn colours its whole text, but Failed colours just the word FAILED and leaves the message
  // plain.
  auto& u = ui();
  u.Ok();
  u.Warn("w");
  u.Failed("f");
  EXPECT_EQ(out_.str(), "\x1b[32;1mOK\x1b[0m\n\x1b[35;1mw\x1b[0m\n");
  EXPECT_EQ(err_.str(), "\x1b[31;1mFAILED\x1b[0m\nf\n\n");
}

TEST_F(UITest, ConfirmReadsOnceAndNeverReasks) {
  // An empty line returns the start value, whichever it is. In "maybe\ny\n" the second line would
  // be a valid yes, so a repeated question would show up as success. The final "y" has no newline
  // and counts as end of input, not as an answer.
  struct Case {
    const char* input;
    bool start;
    bool want;
    const char* error;  // "" when none
  } cases[] = {
      {"Y\n", false, true, ""},
      {"yes\n", false, true, ""},
      {"NO\n", true, false, ""},
      {"\n", true, true, ""},
      {"\n", false, false, ""},
      {"maybe\ny\n", false, false, "input must be 'y', 'n', 'yes' or 'no'"},
      {"y", false, false, "Could not read from input: EOF"},
  };
  for (const auto& c : cases) {
    out_.str("");
    auto got = ui(c.input).ConfirmWithDefault(c.start, "Delete %s?", {"it"});
    if (*c.error == '\0') {
      ASSERT_TRUE(got.has_value()) << c.input << got.error().Text();
      EXPECT_EQ(*got, c.want) << c.input;
    } else {
      ASSERT_FALSE(got.has_value()) << c.input;
      EXPECT_EQ(got.error().Text(), c.error);
    }
    EXPECT_EQ(out_.str().find("Delete it?> "), 0u) << out_.str();
    // The search starts at 1 to skip the question at the very beginning; another match would be a
    // second question.
    EXPECT_EQ(out_.str().find("Delete it?", 1), std::string::npos) << "asked twice: " << out_.str();
  }
  auto err = ui("maybe\n").Confirm("Sure?");
  ASSERT_FALSE(err);
  EXPECT_TRUE(err.error() == terminal::ErrInputNotBool());
}

TEST_F(UITest, AskTrimsAndEchoesNonConsoleInput) {
  // The trimmed answer is what gets echoed: the outer blanks and the carriage return are gone from
  // the output too.
  auto answer = ui("  hello world \r\n").Ask("Name %d", {1});
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "hello world");
  EXPECT_EQ(out_.str(), "Name 1> hello world\n");

  out_.str("");
  // An empty line is a valid, empty answer, not an error.
  auto empty = ui("\n").Ask("Name");
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "");

  // Text that ends without a newline is lost: the call reports end of input instead of returning
  // it.
  auto eof = ui("no newline").Ask("Name");
  ASSERT_FALSE(eof);
  EXPECT_EQ(eof.error().Text(), "Could not read from input: EOF");
}

TEST_F(UITest, AskForPasswordFromAFileDoesNotEchoTheAnswer) {
  auto answer = ui("s3cr3t\n").AskForPassword("Password");
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "s3cr3t");
  // Only the newline is written after the question, so the answer does not reach the output.
  EXPECT_EQ(out_.str(), "Password> \n");
}

TEST_F(UITest, SelectOneReasksUntilInRange) {
  // The result counts from 0 while the list counts from 1: "3" is out of range for two choices,
  // and "2" returns 1.
  auto got = ui("3\n2\n").SelectOne({"a", "b"}, "Pick %s", {"one"});
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, 1);
  const std::string question = "Pick one\n1. a\n2. b\nEnter a number> ";
  EXPECT_EQ(out_.str(), question + "3\nPlease enter a number between 1 to 2.\n" + question + "2\n");

  out_.str("");
  terminal::SetNoColor(false);
  // "x" is no number but gets the same range message as a number outside the list.
  ASSERT_TRUE(ui("x\n1\n").SelectOne({"a", "b"}, "Pick"));
  EXPECT_NE(out_.str().find("\x1b[31;1mPlease enter a number between 1 to 2.\x1b[0m\n"), std::string::npos);
  EXPECT_NE(out_.str().find("Enter a number\x1b[36;1m>\x1b[0m "), std::string::npos);
}

TEST_F(UITest, SelectOneEmptyAnswer) {
  // Without an empty choice, an empty answer gives -1, so callers must check before using the
  // result as an index.
  auto none = ui("\n").SelectOne({"a", "b"}, "Pick");
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, -1);
  // With two empty choices the first one, index 1, is returned.
  auto emptyChoice = ui("\n").SelectOne({"a", "", ""}, "Pick");
  ASSERT_TRUE(emptyChoice);
  EXPECT_EQ(*emptyChoice, 1);
  auto eof = ui("").SelectOne({"a"}, "Pick");
  ASSERT_FALSE(eof);
  EXPECT_EQ(eof.error().Text(), "Could not read from input: EOF");
}

TEST_F(UITest, TablePrintsToOut) {
  // The table writes to the UI's ordinary output: "Name" is 4 wide, so "a" is followed by 3 + 3
  // blanks.
  auto table = ui().Table({"Name", "ID"});
  table->Add({"a", "1"});
  table->Print();
  EXPECT_EQ(out_.str(), "Name   ID   \na      1   \n");
  EXPECT_EQ(err_.str(), "");
}

}  // namespace
