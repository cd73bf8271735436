// The object-filter document built from clauses.
#include "infra/filter/filter.hpp"

#include <gtest/gtest.h>

namespace filter {
namespace {

// A path is split at its dots into nested objects, and the last segment holds the operation.
// Members come out in sorted order, so endDate precedes startDate although DateBetween takes the
// start first.
TEST(Filter, Build) {
  struct Case {
    Filters clauses;
    std::string want;
  };
  // Clause order matters when one path is the start of another. "a" then "a.b" puts b beside a's
  // operation, while "a.b" then "a" replaces the object at a and loses b. A clause without
  // operator or options writes only its parents: "a.b.c" leaves {"a":{"b":{}}} and "a" leaves
  // nothing. Options alone do write the clause, with an empty operation.
  const Case cases[] = {
      {{}, "{}"},
      {{Path("virtualGuests.maxCpu").Eq(2), Path("virtualGuests.maxMemory").Eq(4096)},
       R"({"virtualGuests":{"maxCpu":{"operation":2},"maxMemory":{"operation":4096}}})"},
      {{Path("subnets.version").NotEq(4)}, R"({"subnets":{"version":{"operation":"!= 4"}}})"},
      {{Path("items.itemCategory.categoryCode").Eq("cdn_bandwidth")},
       R"({"items":{"itemCategory":{"categoryCode":{"operation":"cdn_bandwidth"}}}})"},
      {{Path("networkVlans.vlanNumber").In({100, 200})},
       R"({"networkVlans":{"vlanNumber":{"operation":"in","options":[{"name":"data","value":[100,200]}]}}})"},
      {{Path("a.b.c")}, R"({"a":{"b":{}}})"},
      {{Path("a")}, "{}"},
      {{Path(""), Path("", 1)}, "{}"},
      {{Path("a.b").Eq(1), Path("a.b").Eq(2)}, R"({"a":{"b":{"operation":2}}})"},
      {{Path("a").Eq(1), Path("a.b").Eq(2)}, R"({"a":{"b":{"operation":2},"operation":1}})"},
      {{Path("a.b").Eq(2), Path("a").Eq(1)}, R"({"a":{"operation":1}})"},
      {{Path("x").IsNull()}, R"({"x":{"operation":"is null"}})"},
      {{Path("x").NotNull()}, R"({"x":{"operation":"not null"}})"},
      {{Path("createDate").DaysPast(30)}, R"({"createDate":{"operation":"\u003e= currentDate - 30"}})"},
      {{Path("x").NotEq(1).Eq(3)}, R"({"x":{"operation":3}})"},
      {{Path("x", "v").Opt("o", true)}, R"({"x":{"operation":"","options":[{"name":"o","value":true}]}})"},
      {{Path("x").Like("a&b")}, R"({"x":{"operation":"~ a\u0026b"}})"},
      {{Path("x").Date("01/02/2020 00:00:00")},
       R"({"x":{"operation":"isDate","options":[{"name":"date","value":["01/02/2020 00:00:00"]}]}})"},
      {{Path("x").DateBetween("s", "e")},
       R"({"x":{"operation":"betweenDate","options":[{"name":"endDate","value":["e"]},{"name":"startDate","value":["s"]}]}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(Build(c.clauses), c.want);
}

TEST(Filter, OperatorsTable) {
  struct Case {
    Filter f;
    std::string op;
  };
  // All rows start from this one filter, so an operator that changed it in place would show up in
  // the check of p.Op below.
  const Filter p = Path("p");
  const Case cases[] = {{p.Like(1), "~"},
                        {p.NotLike(1), "!~"},
                        {p.LessThan(1), "<"},
                        {p.LessThanOrEqual(1), "<="},
                        {p.GreaterThan(1), ">"},
                        {p.GreaterThanOrEqual(1), ">="},
                        {p.Contains(1), "*="},
                        {p.NotContains(1), "!*="},
                        {p.StartsWith(1), "^="},
                        {p.NotStartsWith(1), "!^="},
                        {p.EndsWith(1), "$="},
                        {p.NotEndsWith(1), "!$="},
                        {p.DateBefore("d"), "lessThanDate"},
                        {p.DateAfter("d"), "greaterThanDate"}};
  for (const auto& c : cases) EXPECT_EQ(c.f.Op, c.op);
  EXPECT_TRUE(p.Op.empty());  // operators return copies
  // Building a single filter must give the same document as a list holding only that filter.
  EXPECT_EQ(p.Eq(1).Build(), Build({p.Eq(1)}));
}

}  // namespace
}  // namespace filter
