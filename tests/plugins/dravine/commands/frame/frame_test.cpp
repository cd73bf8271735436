// The shared command steps: identifier parsing, the confirmation and the exit errors.
#include "plugins/dravine/commands/frame/frame.hpp"

#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "cliapp/exit.hpp"
#include "common/paging/held_items.hpp"
#include "support/held_bound.hpp"
#include "infra/dv/dv.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "terminal/color.hpp"
#include "terminal/ui.hpp"

namespace {

// Runs the error through the exit handler with the process exit swapped for a lambda that only
// notes the code, so a test can read the code and go on running. The result stays -1 if the
// handler never asks for an exit. The saved function is put back before returning, because the
// hook is shared by the whole process.
int exitCode(const errs::Error& err) {
  int code = -1;
  cliapp::ExitFunc saved = cliapp::OsExiter();
  cliapp::OsExiter() = [&](int c) { code = c; };
  std::ostringstream sink;
  cliapp::HandleExitCoder(err, sink);
  cliapp::OsExiter() = saved;
  return code;
}

// An id is accepted only if the whole text is one signed decimal number: 007 reads as 7, not as
// octal, while a blank on either side, a hex prefix or a lone sign is refused. The largest signed
// 64-bit value passes and the next one up fails instead of wrapping. Each refusal carries the
// caller's own message unchanged and exit code 1.
TEST(FrameTest, IdentifiersAreDecimalSigned64BitNumbers) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> id;
  } cases[] = {{"42", 42},       {"+42", 42},   {"-5", -5}, {"007", 7},   {"0", 0},
               {"9223372036854775807", INT64_MAX}, {"9223372036854775808", std::nullopt},
               {"abc", std::nullopt}, {"", std::nullopt}, {"0x10", std::nullopt}, {" 1", std::nullopt},
               {"1 ", std::nullopt},  {"+", std::nullopt}};
  for (const auto& c : cases) {
    auto id = dravine::frame::ParseID(c.text, "Incorrect Usage: The virtual server ID has to be a positive integer.");
    if (c.id) {
      ASSERT_TRUE(id.has_value()) << c.text;
      EXPECT_EQ(*id, *c.id) << c.text;
    } else {
      ASSERT_FALSE(id.has_value()) << c.text;
      EXPECT_EQ(id.error().Text(), "Incorrect Usage: The virtual server ID has to be a positive integer.");
      EXPECT_EQ(exitCode(id.error()), 1);
    }
  }
}

// Gives each test in-memory streams in place of the terminal. The UI is declared after the streams
// it is built on, so it is destroyed before them.
class FrameConfirmTest : public ::testing::Test {
 protected:
  void SetUp() override { terminal::SetNoColor(true); }
  // Builds a new UI over the same three streams with the given text as the user's typing. What was
  // printed before is not cleared here, so a test that calls this in a loop has to empty out_
  // itself.
  terminal::UI& ui(const std::string& input) {
    in_.str(input);
    ui_ = terminal::NewUI(in_, out_, err_);
    return *ui_;
  }
  std::istringstream in_;
  std::ostringstream out_, err_;
  std::unique_ptr<terminal::UI> ui_;
};

TEST_F(FrameConfirmTest, AnswersDecideAndNoPrintsAborted) {
  struct Case {
    const char* input;
    std::optional<bool> goOn;  // nullopt: exit error 1
  } cases[] = {{"y\n", true}, {"YES\n", true}, {"n\n", false}, {"No\n", false}, {"\n", false}, {"maybe\n", std::nullopt}};
  for (const auto& c : cases) {
    // Without this reset the question printed for an earlier case would still be found below, and
    // the check would pass even if the current case printed nothing.
    out_.str("");
    // The percent sign shows that the question is printed as plain text and not used as a format
    // string.
    auto answer = dravine::frame::Confirm(ui(c.input), "Delete at 100%?");
    if (!c.goOn) {
      ASSERT_FALSE(answer.has_value()) << c.input;
      EXPECT_EQ(exitCode(answer.error()), 1);
      EXPECT_FALSE(answer.error().Text().empty());
      // An answer that is neither yes nor no yields an error instead of a bool, so there is no
      // value for the checks below to read.
      continue;
    }
    ASSERT_TRUE(answer.has_value()) << c.input;
    EXPECT_EQ(*answer, *c.goOn) << c.input;
    EXPECT_NE(out_.str().find("Delete at 100%?"), std::string::npos) << out_.str();
    // Compares two bools, so it covers both directions: a no, or just Enter, must end the output
    // with the abort line, and a yes must not.
    EXPECT_EQ(out_.str().ends_with("Aborted.\n"), !*c.goOn) << out_.str();
  }
}

TEST(FrameTest, FailureAndNotFoundCarryTheErrorTextAndTheirCodes) {
  // The values fill the {{.ID}} placeholder of whichever of the two texts is chosen.
  const auto values = dravine::frame::IDValues("ID", 9);
  // A manager's own text around the API's not-found error.
  const errs::Error missing =
      errs::Make<errs::WrappedError>("Dravine_Exception_ObjectNotFound: Unable to find object with id of '9'.",
                                     dv::MakeError(404, "Dravine_Exception_ObjectNotFound", "gone"));
  const errs::Error other = errs::New("boom");
  // Two catalogue texts stand for a command's failure and not-found texts.
  const char* failure = "Failed to get hardware {{.ID}}.\n";
  const char* notFoundText = "Failed to update the hostname/domain of hardware server: {{.ID}}.\n";
  // The not-found error sits inside a wrapper here and still selects the second text, with exit
  // code 0. The wrapper's text is what follows the filled template, not the inner "gone". The
  // template ends in a line break, so the error starts on its own line.
  auto notFound = dravine::frame::FailureOrNotFound(failure, notFoundText, values, missing);
  EXPECT_EQ(notFound.Text(), "Failed to update the hostname/domain of hardware server: 9.\n"
                             "Dravine_Exception_ObjectNotFound: Unable to find object with id of '9'.");
  EXPECT_EQ(exitCode(notFound), 0);
  // Any error of another kind takes the first text and exit code 2, with the error's text again on
  // the next line.
  auto failed = dravine::frame::FailureOrNotFound(failure, notFoundText, values, other);
  EXPECT_EQ(failed.Text(), "Failed to get hardware 9.\nboom");
  EXPECT_EQ(exitCode(failed), 2);
}

// The API's error code decides, and it has to match as a whole. A 500 with the right code counts
// and a 404 with another code does not, nor does a code that merely begins with the right one.
// Wrapping does not hide the kind, but a plain error that spells the same words has none.
TEST(FrameTest, NotFoundIsTheKindOfTheAPIErrorNotItsText) {
  struct Case {
    errs::Error err;
    bool notFound;
  } cases[] = {
      {dv::MakeError(404, "Dravine_Exception_ObjectNotFound", "Unable to find object"), true},
      {dv::MakeError(500, "Dravine_Exception_ObjectNotFound", "gone"), true},
      {errs::Wrap("Failed to get hardware 5.\n", dv::MakeError(404, "Dravine_Exception_ObjectNotFound", "gone")), true},
      {dv::MakeError(404, "Dravine_Exception_Public", "Dravine_Exception_ObjectNotFound"), false},
      {dv::MakeError(404, "Dravine_Exception_ObjectNotFoundHere", "gone"), false},
      {errs::New("Dravine_Exception_ObjectNotFound: gone (HTTP 404)"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(dravine::frame::IsNotFound(c.err), c.notFound) << c.err.Text();
}

TEST(FrameTest, ListingRanksOrderAsTheRecordOrdersDo) {
  using Rank = dravine::frame::ListingRank;
  // Builds a rank from a signed key and an id in the default mode, where records without the key
  // come first and the id matters only among those.
  auto number = [](std::optional<std::int64_t> key, std::optional<std::int64_t> id = std::nullopt) {
    utils::Rank r;
    r.Number(key);
    r.Id(id);
    return Rank(r);
  };
  // Text that reads as a number is ranked by its value, so 900 comes before 1000 although the
  // bytes would sort the other way round.
  auto numberInText = [](std::optional<std::string> key, std::optional<std::int64_t> id = std::nullopt) {
    utils::Rank r;
    r.NumberInText(key);
    r.Id(id);
    return Rank(r);
  };
  // Keeps the key unsigned. If UINT64_MAX went through the signed path it would become -1 and rank
  // before 9.
  auto unsignedNumber = [](std::uint64_t key) {
    utils::Rank r;
    r.Number(std::optional<std::uint64_t>(key));
    return Rank(r);
  };
  auto instant = [](std::int64_t unix, std::int32_t nanos) {
    utils::Rank r;
    datatypes::Time t;
    t.Unix = unix, t.Nanos = nanos;
    r.Instant(t);
    return Rank(r);
  };
  struct Case {
    const char* name;
    Rank before, after;
  } cases[] = {
      {"without the key first", number(std::nullopt, 9), number(-5, 1)},
      {"those by id", number(std::nullopt, 1), number(std::nullopt, 2)},
      {"an absent id first", number(std::nullopt), number(std::nullopt, -3)},
      {"a present key's id does not count", number(1, 9), number(2, 1)},
      {"signed numbers by value", number(-10), number(2)},
      {"unsigned numbers by value", unsignedNumber(9), unsignedNumber(UINT64_MAX)},
      {"instants by seconds", instant(100, 999), instant(101, 0)},
      {"then by nanoseconds", instant(100, 1), instant(100, 2)},
      {"numbers in text by value", numberInText("900"), numberInText("1000")},
      {"signed numbers in text", numberInText("-4"), numberInText("+3")},
      {"numbers in text before other texts", numberInText("99"), numberInText("1a")},
      {"other texts byte-wise", numberInText("B"), numberInText("a")},
  };
  // Both directions are checked, since a comparison that returned true for everything would pass
  // the first expectation alone.
  for (const auto& c : cases) {
    EXPECT_TRUE(c.before < c.after) << c.name;
    EXPECT_FALSE(c.after < c.before) << c.name;
  }
  // Equal keys rank equal, so the reply's order stays: numbers in text that differ only in spelling too.
  for (const auto& [a, b] : {std::pair{numberInText("7"), numberInText("007")}, {number(4, 1), number(4, 2)}}) {
    // Neither side being less is what makes two ranks equal. The second pair has ids 1 and 2 under
    // the same key 4, so the id must not serve as a tie-breaker when the key is present.
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
  }
}

// Where the column's order falls back to Id, every comparison with a record without the key goes by the ids.
TEST(FrameTest, ListingRanksThatFallBackToIdCompareByIdWhereAKeyIsAbsent) {
  using Rank = dravine::frame::ListingRank;
  // The fallback mode is chosen when the rank is constructed, before the key and the id are added.
  // It changes only comparisons in which at least one side has no key.
  auto text = [](std::optional<std::string> key, std::optional<std::int64_t> id) {
    utils::Rank r(utils::Absent::ById);
    r.Text(key);
    r.Id(id);
    return Rank(r);
  };
  struct Case {
    const char* name;
    Rank before, after;
  } cases[] = {
      {"key on both: the key, not the ids", text("a", 2), text("b", 1)},
      {"key on the lower id only", text("a", 1), text(std::nullopt, 2)},
      {"key on the higher id only", text(std::nullopt, 1), text("a", 2)},
      {"key on neither", text(std::nullopt, 1), text(std::nullopt, 2)},
      {"an absent id first", text("a", std::nullopt), text(std::nullopt, 1)},
  };
  // The two cases with a key on one side mirror each other: "a" with id 1 precedes a keyless id 2,
  // and a keyless id 1 precedes "a" with id 2. The key's presence alone therefore decides nothing
  // in this mode.
  for (const auto& c : cases) {
    EXPECT_TRUE(c.before < c.after) << c.name;
    EXPECT_FALSE(c.after < c.before) << c.name;
  }
}

// The items c and b both have size 2 and arrive in that order, so they must be printed in that
// order even though b sorts before c by name.
TEST(FrameTest, ListedRowsPrintTheCellsInRankOrderKeepingTiesInArrivalOrder) {
  terminal::SetNoColor(true);
  std::istringstream in;
  std::ostringstream out, err;
  auto ui = terminal::NewUI(in, out, err);
  dravine::frame::ListedRows rows({"name", "size"});
  struct Item {
    std::string name;
    std::int64_t size;
  };
  const Item items[] = {{"c", 2}, {"a", 1}, {"b", 2}, {"", 0}};
  for (const auto& item : items) {
    utils::Rank rank;
    rank.Number(std::optional<std::int64_t>(item.size));
    // The cell callback is asked by the column names given to the constructor. The headings passed
    // to Print are separate texts and only label the columns.
    rows.Add(item, dravine::frame::ListingRank(rank), [](const Item& i, const std::string& column) {
      return column == "name" ? i.name : std::to_string(i.size);
    });
  }
  rows.Print(*ui, {"Name", "Size"});
  std::string lines;  // each line without the blanks that end it
  std::istringstream printed(out.str());
  // Table cells are padded with blanks, which would make the expected text hard to read. On a line
  // of blanks only, find_last_not_of returns npos, and adding 1 wraps it to 0, so the line becomes
  // empty.
  for (std::string line; std::getline(printed, line);) lines += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
  EXPECT_EQ(lines, "Name   Size\n       0\na      1\nc      2\nb      2\n");
}

using ListedRowsHeld = test_support::HeldBoundTest;

// Runs each way of using up memory twice: once with the bound in force, where everything must be
// dropped, and once with a raised bound, where everything must be printed. The second run shows
// that the rows are refused for their size and not for some other reason.
TEST_F(ListedRowsHeld, PastTheBoundOfHeldRecordsAreDroppedAndNotPrinted) {
  terminal::SetNoColor(true);
  struct Case {
    const char* name;
    int rows;
    std::string cell;  // of each row
    std::string rankText;
  };
  const Case cases[] = {
      {"many rows of short cells", 1000, "a", ""},
      {"one cell too long to be kept inside the packed cells' storage", 1, std::string(8192, 'x'), ""},
      {"one rank of a long text", 1, "a", std::string(8192, 'r')},
  };
  // Each case's rows take more than 4 KiB beyond what the counts leave.
  const std::uint64_t nearlyFull = paging::kHeldBaseBytes - 4096;
  for (const auto& c : cases) {
    for (const bool widened : {false, true}) {
      paging::BoundHeld(true);
      // A mebibyte received allows 32 MiB more: every row is kept, charged and printed.
      paging::SetHeld({widened ? std::uint64_t{1} << 20 : 0, nearlyFull});
      std::istringstream in;
      std::ostringstream out, err;
      auto ui = terminal::NewUI(in, out, err);
      dravine::frame::ListedRows rows({"a", "b"});
      // Each row holds two cells, because the callback below returns the same text for both
      // columns.
      for (int i = 0; i < c.rows; ++i) {
        utils::Rank rank;
        rank.Text(c.rankText);
        rows.Add(c.cell, dravine::frame::ListingRank(rank), [](const std::string& cell, const std::string&) { return cell; });
      }
      // Once the bound was passed nothing more is kept, however many bytes arrive later.
      if (!widened) paging::Received(std::uint64_t{1} << 30);
      dravine::frame::ListingRank last;
      // One short row with a default rank, small enough to fit if dropping were decided anew for
      // each row.
      rows.Add(std::string("after"), last, [](const std::string& cell, const std::string&) { return cell; });
      rows.Print(*ui, {"A", "B"});
      EXPECT_EQ(paging::HeldOver(), !widened) << c.name;
      if (widened) {
        EXPECT_NE(out.str().find("after"), std::string::npos) << c.name;
        // The held count must have grown by more than the 4096 bytes left free in the other run.
        // This proves that the case really is large enough to pass the bound there.
        EXPECT_GT(paging::Held().held, nearlyFull + 4096) << c.name;
      } else {
        // Nothing at all is printed, not even the headings or the rows that were added before the
        // bound was passed.
        EXPECT_EQ(out.str(), "") << c.name;
      }
    }
  }
}

}  // namespace
