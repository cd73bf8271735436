// The template file of `dv hardware create` and the price table of an order.
#include <sstream>

#include <gtest/gtest.h>

#include "plugins/dravine/commands/hardware/commands.hpp"
#include "terminal/color.hpp"

namespace {

using dravine::hardware::DecodeCreateTemplate;
using dravine::hardware::EncodeCreateTemplate;

TEST(CreateTemplateTest, EncodesSortedCompactAndEscaped) {
  const text::Map params{{"size", "S1"},         {"hostname", "a<b>&c"}, {"portSpeed", 100},
                         {"noPublic", false},    {"sshKeys", text::List{}}, {"extras", text::List{"X", "Y"}},
                         {"postInstallURL", ""}, {"custom", text::Map{{"z", 1}, {"a", true}}}};
  EXPECT_EQ(EncodeCreateTemplate(params),
            R"({"custom":{"a":true,"z":1},"extras":["X","Y"],"hostname":"a\u003cb\u003e\u0026c","noPublic":false,)"
            R"("portSpeed":100,"postInstallURL":"","size":"S1","sshKeys":[]})");
}

TEST(CreateTemplateTest, DecodesTheKindsOfItsKeys) {
  // Holds members without the braces and without portSpeed, so each case below can add its own and
  // close the object. Closed as it stands, it serves as the case of the missing member.
  const std::string base =
      R"("size":"S1","hostname":"h","domain":"d","osName":"o","datacenter":"dal13","billing":"hourly")";
  auto decoded = DecodeCreateTemplate("{" + base +
                                      R"(,"portSpeed":1000,"noPublic":true,"sshKeys":[1,-2],"extras":["E"],"other":[1.5]})");
  ASSERT_TRUE(decoded.has_value()) << decoded.error().Text();
  const text::Map& params = *decoded;
  // The kind is checked as well as the value, because the number must arrive as an integer and not
  // as a float that happens to be whole.
  EXPECT_EQ(params.at("portSpeed").kind(), text::Value::Kind::Int);
  EXPECT_EQ(params.at("portSpeed").AsInt(), 1000);
  EXPECT_TRUE(params.at("noPublic").AsBool());
  ASSERT_EQ(params.at("sshKeys").AsList().size(), 2u);
  EXPECT_EQ(params.at("sshKeys").AsList()[1].AsInt(), -2);
  EXPECT_EQ(params.at("extras").AsList()[0].AsString(), "E");
  EXPECT_EQ(params.at("other").AsList()[0].AsFloat(), 1.5);  // carried along
  // What was decoded encodes to the same members.
  auto again = DecodeCreateTemplate(EncodeCreateTemplate(params));
  ASSERT_TRUE(again.has_value());
  // The comparison goes through the encoded texts. As the encoder sorts its keys, equal members
  // give equal text.
  EXPECT_EQ(EncodeCreateTemplate(*again), EncodeCreateTemplate(params));

  // Each entry breaks one rule, and the message has to name the member at fault. A whole number
  // must also fit: 18446744073709551615 is beyond the signed 64-bit range and gets the same
  // message as 1.5. The object with only a numeric size lacks other members too, yet the wrong
  // kind of size is what gets reported.
  struct Case {
    std::string json;
    std::string error;
  } refused[] = {
      {"[]", "the template is not a JSON object"},
      {"{" + base + R"(,"portSpeed":1.5})", "member \"portSpeed\" must be a whole number"},
      {"{" + base + R"(,"portSpeed":18446744073709551615})", "member \"portSpeed\" must be a whole number"},
      {"{" + base + R"(,"portSpeed":10,"noPublic":"yes"})", "member \"noPublic\" must be true or false"},
      {"{" + base + R"(,"portSpeed":10,"sshKeys":["1"]})", "member \"sshKeys\" must be an array of whole numbers"},
      {"{" + base + R"(,"portSpeed":10,"extras":"E"})", "member \"extras\" must be an array of strings"},
      {R"({"size":1})", "member \"size\" must be a string"},
      {"{" + base + "}", "member \"portSpeed\" is missing"},
  };
  for (const auto& c : refused) {
    auto result = DecodeCreateTemplate(c.json);
    ASSERT_FALSE(result.has_value()) << c.json;
    EXPECT_EQ(result.error().Text(), c.error) << c.json;
  }
}

// A price is listed only if it has a fee, an item and a description, so three of the six are
// skipped. They are left out of the sum as well: 0.1 + 0.2 + 12.345 is 12.645, printed as 12.65,
// without the 5 and the 7.
TEST(PriceTableTest, ShowsPricedItemsAndTheirSum) {
  terminal::SetNoColor(true);
  // With item set to false the description is dropped, which gives a price that has a fee but
  // nothing to name it.
  auto price = [](std::optional<double> fee, std::optional<std::string> description, bool item = true) {
    datatypes::Product_Item_Price p;
    if (fee) p.recurringFee = *fee;
    if (item) {
      p.item.emplace();
      if (description) p.item->description = *description;
    }
    return p;
  };
  const std::vector<datatypes::Product_Item_Price> prices{
      price(0.1, "a"), price(0.2, "b"), price(std::nullopt, "unpriced"), price(5, std::nullopt), price(7, "x", false),
      price(12.345, "c")};
  // The total's label widens the first column. With it the column is 18 + 3 = 21 wide, without it
  // only the 4 of "item" + 3 = 7.
  struct Case {
    bool withTotal;
    std::string out;
  } cases[] = {
      {true, "item                 cost   \na                    0.10   \nb                    0.20   \n"
             "c                    12.35   \nTotal monthly cost   12.65   \n"},
      {false, "item   cost   \na      0.10   \nb      0.20   \nc      12.35   \n"},
  };
  for (const auto& c : cases) {
    std::istringstream in;
    std::ostringstream out, err;
    auto ui = terminal::NewUI(in, out, err);
    dravine::hardware::PrintPriceTable(*ui, prices, c.withTotal);
    EXPECT_EQ(out.str(), c.out);
  }
}

}  // namespace
