// Table layout: widths, padding, multi-line cells, colours, East Asian width and batches.
#include "terminal/table.hpp"

#include <sstream>

#include <gtest/gtest.h>

#include "common/paging/held_items.hpp"
#include "support/held_bound.hpp"
#include "terminal/color.hpp"
#include "terminal/console.hpp"

namespace {

// Renders tables into strings with colours off, on top of a base fixture for the bound on held
// records. Tests that need colours turn them on themselves, and TearDown restores the saved
// switch.
class TableTest : public test_support::HeldBoundTest {
 protected:
  void SetUp() override {
    saved_ = terminal::NoColor();
    terminal::SetNoColor(true);
  }
  void TearDown() override {
    terminal::SetNoColor(saved_);
    // This override hides the base's TearDown from the framework, so it has to be called here or
    // the base's own cleanup would not run.
    HeldBoundTest::TearDown();
  }

  // Prints the rows as a single batch. The stream is declared before the table that writes to it,
  // so it is destroyed after it.
  std::string render(std::vector<std::string> headers, const std::vector<std::vector<std::string>>& rows) {
    std::ostringstream out;
    auto table = terminal::NewTable(out, std::move(headers));
    for (const auto& row : rows) table->Add(row);
    table->Print();
    return out.str();
  }

  bool saved_ = false;
};

TEST_F(TableTest, Layouts) {
  // Three blanks follow each cell, and a column other than the last is first padded to its widest
  // cell: "long-name" is 9 wide, so "Name" gets 5 + 3 = 8 blanks. The last column is not padded,
  // which is why "1" under "ID" has just three. A multi-line cell adds lines in which the other
  // cells are empty, and a missing cell writes no blanks.
  struct Case {
    const char* name;
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    std::string want;
  } cases[] = {
      {"widest cell sets the column",
       {"Name", "ID"},
       {{"a", "1"}, {"long-name", "22"}},
       "Name        ID   \n"
       "a           1   \n"
       "long-name   22   \n"},
      {"multi-line cell",
       {"A", "B", "C"},
       {{"x", "1\n2\n3", "z"}},
       "A   B   C   \n"
       "x   1   z   \n"
       "    2      \n"
       "    3      \n"},
      {"east asian and combining width",
       {"Name", "X"},
       {{"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "1"}, {"e\xcc\x81", "2"}},
       "Name     X   \n"
       "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e   1   \n"
       "e\xcc\x81        2   \n"},
      {"fewer cells than headers", {"A", "B"}, {{"only"}}, "A      B   \nonly   \n"},
      {"extra cells are kept unpadded", {"A", "B"}, {{"1", "2", "3"}}, "A   B   \n1   2   3   \n"},
      {"empty row adds nothing", {"A"}, {{}}, "A   \n"},
  };
  for (const auto& c : cases) EXPECT_EQ(render(c.headers, c.rows), c.want) << c.name;
}

TEST_F(TableTest, ColourCodesDoNotCount) {
  terminal::SetNoColor(false);
  // The cell is ten bytes long but shows two columns, so "H" gets one blank of padding plus the
  // usual three. The first column's colour is wrapped around the cell's own bold, hence two resets
  // in a row.
  std::string got = render({"H", "Z"}, {{"\x1b[1mab\x1b[0m", "z"}});
  EXPECT_EQ(got,
            "\x1b[1mH\x1b[0m    \x1b[1mZ\x1b[0m   \n"
            "\x1b[36;1m\x1b[1mab\x1b[0m\x1b[0m   z   \n");
}

TEST_F(TableTest, OutsideSequencesShowInCaretFormAndCountAsShown) {
  terminal::SetNoColor(false);
  // The name hides nothing after it; the client's colour of a later cell stays; widths are those shown.
  std::string got = render({"Name", "State", "X"}, {{"a\x1b[8mb", terminal::SuccessColor("ok"), "1"},
                                                    {"c", "\x1b[2Jd\xc2\x9b", "2"},
                                                    {"e\rf\ng\x07", "x", "3"}});
  // Widths count the caret forms: "a^[[8mb" is 7 wide, so the first column takes 10 with its gap,
  // and "^[[2JdM-^[" is 10 wide, so the second takes 13. The last line has only "g^G" in the first
  // column: 7 + 13 + 3 = 23 blanks.
  const auto blanks = [](size_t n) { return std::string(n, ' '); };
  EXPECT_EQ(got, "\x1b[1mName\x1b[0m" + blanks(6) + "\x1b[1mState\x1b[0m" + blanks(8) + "\x1b[1mX\x1b[0m   \n" +
                     "\x1b[36;1ma^[[8mb\x1b[0m" + blanks(3) + "\x1b[32;1mok\x1b[0m" + blanks(11) + "1   \n" +
                     "\x1b[36;1mc\x1b[0m" + blanks(9) + "^[[2JdM-^[" + blanks(3) + "2   \n" +
                     "\x1b[36;1me^Mf\x1b[0m" + blanks(6) + "x" + blanks(12) + "3   \n" +
                     "\x1b[36;1mg^G\x1b[0m" + blanks(23) + "\n");
}

TEST_F(TableTest, LaterBatchesKeepTheHeaderAndWidths) {
  std::ostringstream out;
  auto table = terminal::NewTable(out, {"N", "V"});
  // The first Print writes the header even without rows; later ones do not repeat it.
  table->Print();
  EXPECT_EQ(out.str(), "N   V   \n");
  table->Print();
  EXPECT_EQ(out.str(), "N   V   \n") << "no rows: nothing after the header";
  // The header is already out at width 1 and stays so. "abcd" widens the column to 4, and the next
  // batch keeps that width: "a" gets 3 + 3 blanks.
  table->Add({"abcd", "1"});
  table->Print();
  table->Add({"a", "2"});
  table->Print();
  EXPECT_EQ(out.str(), "N   V   \nabcd   1   \na      2   \n");
}

// Table rows are records held of the replies: charged against the bound, and past it the table drops its
// rows and prints none, however many bytes arrive after.
TEST_F(TableTest, RowsPastTheBoundOfHeldRecordsAreDroppedAndNotPrinted) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;
  };
  const Case cases[] = {
      {"many rows of short cells", std::vector<std::vector<std::string>>(1000, {"a", "b", "c"})},
      {"one cell too long to be kept inside it", {{std::string(8192, 'x')}}},
      {"a cell of many lines", {{"a", std::string(2000, '\n')}}},
  };
  // Each case's rows take more than 4 KiB beyond what the counts leave.
  const std::uint64_t nearlyFull = paging::kHeldBaseBytes - 4096;
  for (const auto& c : cases) {
    paging::BoundHeld(true);
    // Nothing received and 4096 bytes short of the base bound, so the rows of each case exceed it.
    paging::SetHeld({0, nearlyFull});
    std::ostringstream out;
    auto table = terminal::NewTable(out, {"A", "B", "C"});
    for (const auto& row : c.rows) table->Add(row);
    // A gibibyte arriving now would allow far more rows, but only after the bound was passed: the
    // table stays empty, and the later row "after" is not printed either.
    paging::Received(std::uint64_t{1} << 30);
    table->Add({"after"});
    table->Print();
    // Not even the header is written.
    EXPECT_EQ(out.str(), "") << c.name;
    EXPECT_TRUE(paging::HeldOver()) << c.name;

    // A mebibyte received allows 32 MiB more: every row is kept and printed, and charged.
    paging::SetHeld({1 << 20, nearlyFull});
    std::ostringstream kept;
    table = terminal::NewTable(kept, {"A", "B", "C"});
    for (const auto& row : c.rows) table->Add(row);
    table->Print();
    // The first and the last newline differ, so there is more than the header line.
    EXPECT_NE(kept.str().find('\n'), kept.str().rfind('\n')) << c.name;
    EXPECT_FALSE(paging::HeldOver()) << c.name;
    // The charge exceeds the 4096 bytes that were free in the first half, which shows that these
    // same rows did need the larger allowance.
    EXPECT_GT(paging::Held().held, nearlyFull + 4096) << c.name;
  }
}

TEST(DisplayWidth, CountsColumns) {
  // East Asian characters take two columns and a combining accent none. Bytes outside well-formed
  // UTF-8 count one each: in the last case "a" and the two bytes of a cut-off character make 3.
  struct Case {
    const char* text;
    int want;
  } cases[] = {{"", 0},
               {"abc", 3},
               {"\xe6\x97\xa5\xe6\x9c\xac", 4},
               {"\xef\xbc\xa1", 2},  // fullwidth A
               {"e\xcc\x81", 1},
               {"\xff\xfe", 2},
               {"a\xe6\x97", 3}};
  for (const auto& c : cases) EXPECT_EQ(terminal::DisplayWidth(c.text), c.want) << c.text;
}

}  // namespace
