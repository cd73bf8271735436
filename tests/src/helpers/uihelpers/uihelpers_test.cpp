// Key/value tables, the --output check and pretty JSON output.
#include "helpers/uihelpers/uihelpers.hpp"

#include <cmath>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "errors/errors.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "terminal/color.hpp"

namespace {

// Compares, byte for byte, what the helpers write for key/value tables and JSON. The fixture
// builds a terminal UI over string streams, and the tests empty out_ between steps so that each
// check sees one output. Records such as Named describe themselves to the JSON code through a
// static JSONFields, which pairs names with members. Lists are written both whole and item by item
// and must read the same; the item-wise calls share a pending text and a first flag, and
// endPrettyJSONList must follow the last item.
struct Named {
  std::string Name;
  int Count = 0;
  // The order here is the order of the keys in the output, as the pretty JSON test expects Name
  // before Count.
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Name", &Named::Name}, jsonrec::Field{"Count", &Named::Count}};
  }
};

class UIHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = terminal::NoColor();
    // Without colour the expected texts need no escape sequences; the flag outlives the test,
    // hence the restore in TearDown.
    terminal::SetNoColor(true);
  }
  void TearDown() override { terminal::SetNoColor(saved_); }

  // The streams stand before ui_ because members are initialised in order of declaration and ui_
  // is built from them.
  std::istringstream in_;
  std::ostringstream out_, err_;
  std::unique_ptr<terminal::UI> ui_ = terminal::NewUI(in_, out_, err_);
  bool saved_ = false;
};

TEST_F(UIHelpersTest, KeyValueTableHasNoHeaderLine) {
  // The key column is as wide as "Location", 8, plus three blanks, so "Name" is followed by seven.
  // A line break in a value continues on a row with an empty key.
  uihelpers::DisplayKeyValueTable(*ui_, {{"Name", "x"}, {"Location", "y\nz"}});
  EXPECT_EQ(out_.str(), "Name       x   \nLocation   y   \n           z   \n");

  out_.str("");
  uihelpers::DisplayKeyValueTable(*ui_, {});
  EXPECT_EQ(out_.str(), "");

  // Keys alone are coloured, and the escape sequence does not count towards the column's width:
  // three blanks still follow.
  terminal::SetNoColor(false);
  uihelpers::DisplayKeyValueTable(*ui_, {{"Name", "x"}});
  EXPECT_EQ(out_.str(), "\x1b[36;1mName\x1b[0m   x   \n");
  EXPECT_EQ(err_.str(), "");
}

TEST_F(UIHelpersTest, CheckOutputFormat) {
  for (const char* accepted : {"json", "JSON", "Json"}) {
    auto got = uihelpers::CheckOutputFormat(std::string(accepted), *ui_);
    ASSERT_TRUE(got) << accepted;
    EXPECT_EQ(*got, "JSON");
  }
  // An option that was not given is accepted as an empty format, whereas one given as an empty
  // text is rejected below.
  auto absent = uihelpers::CheckOutputFormat(std::nullopt, *ui_);
  ASSERT_TRUE(absent);
  EXPECT_EQ(*absent, "");
  for (const char* rejected : {"yaml", ""}) {
    auto bad = uihelpers::CheckOutputFormat(std::string(rejected), *ui_);
    ASSERT_FALSE(bad) << rejected;
    ASSERT_TRUE(bad.error().Is<errors::InvalidUsageError>());
    EXPECT_EQ(bad.error().As<errors::InvalidUsageError>()->Message, "Invalid output format, only JSON is supported now.");
  }
  // The helper only returns the error; printing it here as well would show it twice.
  EXPECT_EQ(out_.str() + err_.str(), "");
}

TEST_F(UIHelpersTest, PrettyJSONIndentsFourAndEscapesHTML) {
  ASSERT_TRUE(uihelpers::PrintPrettyJSON(*ui_, Named{"a&b<c>", 2}));
  EXPECT_EQ(out_.str(), "{\n    \"Name\": \"a\\u0026b\\u003cc\\u003e\",\n    \"Count\": 2\n}\n");

  out_.str("");
  ASSERT_TRUE(uihelpers::PrintPrettyJSON(*ui_, jsonrec::Json::array()));
  EXPECT_EQ(out_.str(), "[]\n");

  out_.str("");
  // JSON has no NaN; the bad number sits inside a nested array to show that the check goes below
  // the top level.
  jsonrec::Json bad = {{"ok", 1}, {"v", {1.0, NAN}}};
  auto err = uihelpers::PrintPrettyJSON(*ui_, bad);
  ASSERT_FALSE(err);
  EXPECT_EQ(err.error().Text(), "json: unsupported value: NaN");
  EXPECT_EQ(out_.str(), "");

  // A record is checked before any of it is written, also when it is long; a list item that cannot be written
  // is not added.
  struct Measured {
    std::vector<std::string> Names;
    double Value = 0;
    static constexpr auto JSONFields() {
      return jsonrec::Fields{jsonrec::Field{"Names", &Measured::Names}, jsonrec::Field{"Value", &Measured::Value}};
    }
  };
  // The bad value follows 20000 names, so a writer that checked only as it went would already have
  // put out part of the record.
  const Measured infinite{std::vector<std::string>(20000, "name"), -INFINITY};
  err = uihelpers::PrintPrettyJSON(*ui_, infinite);
  ASSERT_FALSE(err);
  EXPECT_EQ(err.error().Text(), "json: unsupported value: -Inf");
  EXPECT_EQ(out_.str(), "");
  // Starting from a non-empty text shows that a refused item leaves earlier pending output
  // untouched.
  std::string pending = "kept";
  err = uihelpers::writePrettyJSONItem(*ui_, pending, Measured{{"a"}, NAN}, false);
  ASSERT_FALSE(err);
  EXPECT_EQ(err.error().Text(), "json: unsupported value: NaN");
  EXPECT_EQ(pending, "kept");
}

TEST_F(UIHelpersTest, ListsWrittenItemByItemReadAsTheWholeList) {
  struct Nested {
    std::string Name;
    std::vector<std::string> Tags;
    static constexpr auto JSONFields() {
      return jsonrec::Fields{jsonrec::Field{"Name", &Nested::Name}, jsonrec::Field{"Tags", &Nested::Tags}};
    }
  };
  std::vector<std::vector<Nested>> cases{{}, {{"one", {}}}, {{"a\nb", {"x", "y"}}, {"c", {"z"}}}};
  cases.emplace_back();
  // The strings vary from 0 to 49 characters, so items differ in length and flushes do not keep
  // falling at the same point of an item.
  for (int i = 0; i < 3000; ++i) cases.back().push_back({"item " + std::to_string(i), {"t", std::string(i % 50, 'x')}});
  for (const auto& items : cases) {
    out_.str("");
    ASSERT_TRUE(uihelpers::PrintPrettyJSON(*ui_, items));
    const std::string whole = out_.str();
    // The whole-list output is itself checked against a dump of the JSON tree; otherwise both
    // writers could share the same mistake and still agree.
    EXPECT_EQ(whole, jsonrec::Dump(jsonrec::ToJson(items), 4) + "\n");
    out_.str("");
    ASSERT_TRUE(uihelpers::PrintPrettyJSONList(*ui_, items));
    EXPECT_EQ(out_.str(), whole);
  }
}

// Items written by the caller, with sorted keys at four blanks a level or at one, read as the whole list
// written so, also past the writer's flushes.
TEST_F(UIHelpersTest, ItemTextsWrittenOneByOneReadAsTheWholeList) {
  // "b" is put before "a" so that the sorting of keys has something to change.
  std::string many = "[";
  for (int i = 0; i < 3000; ++i) many += std::string(i ? "," : "") + R"({"b":[)" + std::to_string(i) + R"(],"a":"x y"})";
  many += "]";
  // Brackets, commas, colons and escaped quotes inside strings must pass unchanged. A run of
  // backslashes decides whether the next quote ends the string: after two it does, after three it
  // does not.
  const std::vector<std::string> cases{"[]", R"([{}])", R"([{"b":1,"a":{"d":[],"c":{},"e":[1,{"y":2,"x":"a\n  b"}]}},[]])",
                                       R"([{"s":"a,b:{c}[\"]\\","t":["]",{"}":","}]},"x{",[[],{}]])",
                                       R"([{"s":"\\\"","t":"\\\\","u":"x\\\\\"y:\\"},"\\",["\"]"]])", many};
  for (const auto& text : cases) {
    auto list = jsonrec::Parse(text);
    ASSERT_TRUE(list) << text;
    for (const int unit : {4, 1}) {
      out_.str("");
      std::string pending;
      // While first is true no item has been written. An empty list leaves it so, and
      // endPrettyJSONList then has to produce "[]".
      bool first = true;
      for (const auto& item : *list) {
        uihelpers::writePrettyJSONText(*ui_, pending, jsonrec::DumpSorted(item, unit), first, unit);
        first = false;
      }
      uihelpers::endPrettyJSONList(*ui_, pending, first);
      // The result has four blanks a level even when the item came with one, so the writer widens
      // the indentation it is given.
      EXPECT_EQ(out_.str(), jsonrec::DumpSorted(*list, 4) + "\n") << text.substr(0, 80) << " unit " << unit;
    }
    out_.str("");
    std::string pending;
    bool first = true;
    for (const auto& item : *list) {
      // Here the item has no layout at all, and the writer must add every line break and indent
      // itself.
      uihelpers::writePrettyJSONCompact(*ui_, pending, jsonrec::DumpSorted(item), first);
      first = false;
    }
    uihelpers::endPrettyJSONList(*ui_, pending, first);
    EXPECT_EQ(out_.str(), jsonrec::DumpSorted(*list, 4) + "\n") << text.substr(0, 80) << " compact";
    out_.str("");
    ASSERT_TRUE(uihelpers::PrintPrettyJSON(*ui_, *list));
    // Compared with Dump and not DumpSorted: printing a JSON value directly does not promise
    // sorted keys.
    EXPECT_EQ(out_.str(), jsonrec::Dump(*list, 4) + "\n");
  }
}

}  // namespace
