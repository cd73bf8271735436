// The cost table of placed orders and the decimal reading of number texts.
#include "plugins/dravine/commands/frame/order_cost.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "infra/datatypes/records/product.hpp"
#include "plugins/dravine/commands/frame/network.hpp"

namespace dravine::frame {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Leaves out whatever is not given, so the tests can tell an absent field from an empty one.
// Without an item the description is ignored, as there is nothing to hold it.
datatypes::Product_Item_Price price(std::optional<std::string> description, std::optional<double> fee,
                                    bool withItem = true) {
  datatypes::Product_Item_Price p;
  if (withItem) {
    datatypes::Product_Item item;
    if (description) item.description = *description;
    p.item = item;
  }
  if (fee) p.recurringFee = *fee;
  return p;
}

// Sets the order details even when the price list is empty. A default-constructed receipt has no
// details at all, and the table has to cope with both.
datatypes::Container_Product_Order_Receipt receipt(std::vector<datatypes::Product_Item_Price> prices) {
  datatypes::Container_Product_Order_Receipt r;
  datatypes::Container_Product_Order order;
  order.prices = std::move(prices);
  r.orderDetails = order;
  return r;
}

// One row per price in the order given, then the total. An absent fee counts as 0 and an absent
// description shows as a dash, but a receipt without prices gives no rows, not even a total of
// 0.00.
TEST(OrderCost, RowsAndTotals) {
  struct Case {
    std::string name;
    datatypes::Container_Product_Order_Receipt receipt;
    Rows rows;
  } cases[] = {
      {"two prices",
       receipt({price("4 Portable Public IP Addresses", 10), price("Routing", 2.5)}),
       {{"4 Portable Public IP Addresses", "10.00"}, {"Routing", "2.50"}, {"Total monthly cost", "12.50"}}},
      {"absent fee counts 0",
       receipt({price("a", 1.5), price("b", std::nullopt), price("c", 2)}),
       {{"a", "1.50"}, {"b", "0.00"}, {"c", "2.00"}, {"Total monthly cost", "3.50"}}},
      {"no description or item",
       receipt({price(std::nullopt, 1), price("x", 0.004, false)}),
       {{"-", "1.00"}, {"-", "0.00"}, {"Total monthly cost", "1.00"}}},
      {"sum in price order, rounded once",
       receipt({price("a", 0.004), price("b", 0.004)}),
       {{"a", "0.00"}, {"b", "0.00"}, {"Total monthly cost", "0.01"}}},
      {"no prices", receipt({}), {}},
      {"no order details", datatypes::Container_Product_Order_Receipt(), {}},
  };
  // The total adds the unrounded fees: 0.004 + 0.004 is 0.008 and prints as 0.01, although both
  // rows show 0.00.
  for (const auto& c : cases) EXPECT_EQ(OrderCostRows(c.receipt), c.rows) << c.name;
}

// 0.125 can be stored exactly in binary, so it lies right between two results, and the tie goes to
// the even digit: 0.12.
TEST(OrderCost, FixedPointWithTwoDecimals) {
  const std::pair<double, std::string> cases[] = {
      {5, "5.00"}, {0, "0.00"}, {1234567.891, "1234567.89"}, {-1.5, "-1.50"}, {0.125, "0.12"}};
  for (const auto& [fee, text] : cases) EXPECT_EQ(FormatCost(fee), text) << fee;
}

// The whole text has to be a signed decimal number. Anything else, including a value one past the
// 64-bit maximum, gives 0 and not a partial or clamped number, so a caller cannot tell bad text
// from a real 0.
TEST(NumberTexts, DecimalOrZero) {
  const std::pair<std::string, std::int64_t> cases[] = {{"10", 10},
                                                        {"010", 10},
                                                        {"007", 7},
                                                        {"+5", 5},
                                                        {"-3", -3},
                                                        {"0x10", 0},
                                                        {"", 0},
                                                        {"abc", 0},
                                                        {"12x", 0},
                                                        {" 1", 0},
                                                        {"9223372036854775807", 9223372036854775807},
                                                        {"9223372036854775808", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(DecimalOrZero(text), value) << text;
}

// A column is as wide as its longest cell plus three blanks: "22" makes the first one 5 wide, so
// "1" is followed by four. The last cell of a line is not padded to its column and just gets the
// three blanks.
TEST(NestedTable, HeaderAndRowsEachEndInALineBreak) {
  const std::string text = NestedTable({"ID", "name"}, {{"1", "a"}, {"22", "bb"}});
  EXPECT_EQ(text, "ID   name   \n1    a   \n22   bb   \n");
  EXPECT_EQ(NestedTable({"ID", "name"}, {}), "ID   name   \n");
}

}  // namespace
}  // namespace dravine::frame
