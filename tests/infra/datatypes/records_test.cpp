// Records in the generated shape: bases, absent versus empty, every member kind, both codecs.
#include <gtest/gtest.h>

#include "infra/datatypes/json.hpp"
#include "infra/datatypes/result.hpp"
#include "infra/datatypes/xmlrpc.hpp"
#include "test_records.hpp"

namespace datatypes {
namespace {

using testing::Dns_Domain;
using testing::Order;
using testing::Order_Guest_Upgrade;
using testing::Tag;

std::string toJSON(const Entity& r) { return EncodeJSON(EncodeRecord(r)); }

template <class R>
errs::Result<> fromJSON(std::string_view text, R& out) {
  auto doc = DecodeJSON(text);
  if (!doc) return std::unexpected(doc.error());
  DecodeState st;
  Out(out).Decode(*doc, st);
  return st.Result();
}

TEST(Records, ThreeDeepBaseChainReadsAndWritesEveryLevelSideBySide) {
  Order_Guest_Upgrade order;
  ASSERT_TRUE(fromJSON(R"({"quantity":2,"bootable":true,"price":"12.50","ids":[1,-2],"unknown":{"x":1},
      "tag":{"id":7,"name":"a"},"tags":[{"id":1}],"tagCount":1,"notes":[],"resource":{"whatever":[1]},
      "createDate":"2018-03-07T09:05:03.250-06:00","blob":"aGk=","complexType":"x",
      "orderContainers":[{"quantity":1}]})",
                       order));
  EXPECT_EQ(order.quantity, 2);     // Order, three bases up
  EXPECT_EQ(order.bootable, true);  // Order_Hardware
  EXPECT_EQ(order.price, 12.5);     // Order_Guest, quoted decimal
  ASSERT_TRUE(order.ids);           // its own
  EXPECT_EQ(*order.ids, (std::vector<std::int64_t>{1, -2}));
  ASSERT_TRUE(order.tag);
  EXPECT_EQ(order.tag->name, "a");
  ASSERT_TRUE(order.tags && order.tags->size() == 1);
  EXPECT_EQ((*order.tags)[0].id, 1);
  EXPECT_EQ(order.tagCount, 1u);
  ASSERT_TRUE(order.notes);  // present without items: not absent
  EXPECT_TRUE(order.notes->empty());
  EXPECT_TRUE(order.resource);  // an Entity member: present, contents dropped
  ASSERT_TRUE(order.createDate);
  EXPECT_EQ(order.createDate->String(), "2018-03-07T09:05:03-06:00");
  EXPECT_EQ(order.blob, (Bytes{'h', 'i'}));
  ASSERT_TRUE(order.orderContainers && order.orderContainers->size() == 1);
  EXPECT_EQ((*order.orderContainers)[0].quantity, 1);

  EXPECT_EQ(toJSON(order),
            R"({"blob":"aGk=","bootable":true,"complexType":"x","createDate":"2018-03-07T09:05:03-06:00",)"
            R"("ids":[1,-2],"orderContainers":[{"quantity":1}],"price":12.5,"quantity":2,"resource":{},)"
            R"("tag":{"id":7,"name":"a"},"tagCount":1,"tags":[{"id":1}]})");
}

TEST(Records, AbsentAndEmpty) {
  Order order;
  EXPECT_EQ(toJSON(order), "{}");
  order.notes.emplace();  // present, no items: not written either
  order.tag.emplace();    // a record without members: an empty object in JSON
  EXPECT_EQ(toJSON(order), R"({"tag":{}})");

  Order read;
  ASSERT_TRUE(fromJSON(R"({"quantity":null,"notes":null,"tag":null})", read));
  EXPECT_FALSE(read.quantity);
  EXPECT_FALSE(read.notes);
  EXPECT_FALSE(read.tag);

  Dns_Domain domain;
  EXPECT_EQ(toJSON(domain), R"({"resourceRecords":null})");
  domain.resourceRecords.emplace();
  EXPECT_EQ(toJSON(domain), R"({"resourceRecords":[]})");
  // XML-RPC follows the general rule for it.
  EXPECT_EQ(
      EncodeMethodCall("m", {EncodeRecord(domain)}),
      R"(<?xml version="1.0" encoding="UTF-8"?><methodCall><methodName>m</methodName><params><param><value><struct/></value></param></params></methodCall>)");
}

TEST(Records, MismatchKeepsTheRestAndNamesTheField) {
  Order order;
  auto done = fromJSON(R"({"quantity":"two","notes":["a"],"tag":{"id":1.5,"name":"n"}})", order);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().Text(),
            "json: cannot unmarshal string into field Container_Product_Order.quantity of type int64");
  EXPECT_FALSE(order.quantity);
  ASSERT_TRUE(order.notes);
  EXPECT_EQ(order.tag->name, "n");
  EXPECT_FALSE(order.tag->id);
}

TEST(Records, CopiesAreDeep) {
  Order a;
  a.tag.emplace().name = "first";
  a.notes = std::vector<std::string>{"x"};
  Order b = a;
  b.tag->name = "second";
  b.notes->push_back("y");
  EXPECT_EQ(a.tag->name, "first");
  EXPECT_EQ(a.notes->size(), 1u);
}

// Members hold their values through one untyped holder: each copy, move and reset must leave every value
// owned exactly once, also when the source lives inside the value it replaces (the sanitizer build sees a
// double delete or a use after free).
TEST(Records, AssignmentsAndMovesKeepEachValueOnce) {
  Order a;
  a.tag.emplace().name = "kept";
  Order b;
  b.tag.emplace().name = "dropped";
  b = a;
  EXPECT_EQ(b.tag->name, "kept");
  b = static_cast<const Order&>(b);
  EXPECT_EQ(b.tag->name, "kept");

  Order moved = std::move(b);
  EXPECT_EQ(moved.tag->name, "kept");
  EXPECT_FALSE(b.tag);  // NOLINT(bugprone-use-after-move): a moved-from member is absent
  b = std::move(moved);
  EXPECT_EQ(b.tag->name, "kept");

  // A nested list moved into the list that holds it, and a value made from the one it replaces.
  List<Order> outer;
  auto& inner = outer.emplace().emplace_back();
  inner.orderContainers.emplace().emplace_back().quantity = 7;
  outer = std::move(inner.orderContainers);
  ASSERT_TRUE(outer);
  ASSERT_EQ(outer->size(), 1u);
  EXPECT_EQ((*outer)[0].quantity, 7);
  a.tag.emplace(*a.tag);
  EXPECT_EQ(a.tag->name, "kept");
  a.tag.reset();
  EXPECT_FALSE(a.tag);
  a.tag.reset();
}

TEST(Records, SetComplexType) {
  Order_Guest_Upgrade upgrade;
  upgrade.orderContainers.emplace().emplace_back();
  ASSERT_TRUE(SetComplexType(&upgrade));
  EXPECT_EQ(upgrade.complexType, "Dravine_Container_Product_Order_Virtual_Guest_Upgrade");
  EXPECT_FALSE((*upgrade.orderContainers)[0].complexType);  // nested orders are not stamped

  Tag tag;
  auto notOrder = SetComplexType(&tag);
  ASSERT_FALSE(notOrder);
  EXPECT_EQ(notOrder.error().Text(), "Did not pass a pointer to a product order: Tag");
  auto byValue = SetComplexType(upgrade);
  ASSERT_FALSE(byValue);
  EXPECT_EQ(byValue.error().Text(), "Did not pass a pointer to a product order.");
}

TEST(Records, XmlRpcStructReadsIntoTheChain) {
  auto reply = DecodeMethodResponse(
      "<?xml version=\"1.0\"?><methodResponse><params><param><value><struct>"
      "<member><name>quantity</name><value><int>3</int></value></member>"
      "<member><name>createDate</name><value><dateTime.iso8601>20180307T09:05:03</dateTime.iso8601></value></member>"
      "<member><name>blob</name><value><base64>aGk=</base64></value></member>"
      "<member><name>tags</name><value><array><data><value><struct><member><name>name</name><value>t</value></member>"
      "</struct></value></data></array></value></member>"
      "<member><name>price</name><value><double>1.25</double></value></member>"
      "<member><name>bootable</name><value><boolean>1</boolean></value></member>"
      "</struct></value></param></params></methodResponse>");
  ASSERT_TRUE(reply) << reply.error().Text();
  Order_Guest_Upgrade order;
  DecodeState st("xmlrpc");
  Out(order).Decode(reply->Result, st);
  ASSERT_TRUE(st.Result());
  EXPECT_EQ(order.quantity, 3);
  EXPECT_EQ(order.createDate->String(), "2018-03-07T09:05:03Z");
  EXPECT_EQ(order.blob, (Bytes{'h', 'i'}));
  EXPECT_EQ((*order.tags)[0].name, "t");
  EXPECT_EQ(order.price, 1.25);
  EXPECT_EQ(order.bootable, true);
}

}  // namespace
}  // namespace datatypes
