// The code generated from the tiny description, compiled and used: member names, bases across
// description files, cycles, copies, the JSON-only member, and the operations' argument lists.
#include <gtest/gtest.h>

#include "infra/datatypes/json.hpp"
#include "infra/datatypes/records/all.hpp"
#include "infra/datatypes/xmlrpc.hpp"
#include "infra/services/gizmo.hpp"
#include "infra/services/tiny.hpp"
#include "infra/session/secret_argument_table.hpp"

namespace {

using datatypes::Value;

// Exercises the generated code at three levels. Records are built or decoded and compared through
// their JSON text, with json() and decode() as the two directions. Services are called on a
// session whose transport is a Recorder, which keeps what would be sent and decodes a reply set
// beforehand into the typed result. The secret argument table is read directly and then applied to
// plain decoded arguments, to see which values are masked in logged text while the sent text stays
// the same.
std::string json(const datatypes::Entity& record) { return datatypes::EncodeJSON(datatypes::EncodeRecord(record)); }

// Parses the text to a plain value first and then fills the record from it. Failures are recorded
// with EXPECT, so the test goes on to its own checks.
template <class R>
R decode(std::string_view text) {
  R record;
  auto value = datatypes::DecodeJSON(text);
  EXPECT_TRUE(value.has_value());
  datatypes::DecodeState st;
  datatypes::DecodeRecord(*value, record, st);
  // The streamed message is evaluated only when the check fails, so Error() is not dereferenced
  // after a successful decode.
  EXPECT_FALSE(st.Failed()) << st.Error()->Text();
  return record;
}

TEST(TinyRecords, WriteAndReadUnderWireNames) {
  datatypes::Widget w;
  w.id = 7;  // the base's member
  // The members for "class" and "template" end in an underscore because those words are reserved
  // in C++; the wire names have none.
  w.class_ = "big";
  w.template_.emplace().name = "inner";
  // The first emplace() makes the absent list present and returns it; emplace_back() then adds a
  // part to it and returns that part.
  w.parts.emplace().emplace_back().tags = std::vector<std::string>{"a"};
  w.partCount = 1;
  w.resource.emplace();
  const std::string text = json(w);
  // Keys come out in alphabetical order, not in the order of assignment. The emplaced but empty
  // resource is written as {}, while members left unset, such as zeta, are omitted.
  EXPECT_EQ(text, R"({"class":"big","id":7,"partCount":1,"parts":[{"tags":["a"]}],"resource":{},"template":{"name":"inner"}})");

  const auto back = decode<datatypes::Widget>(text);
  EXPECT_EQ(json(back), text);
  EXPECT_EQ(back.template_->name, "inner");
  EXPECT_FALSE(back.zeta.has_value());
}

TEST(TinyRecords, ReadingSkipsUnknownEntriesAndDropsWhatAnEntityHolds) {
  // One text holds four cases: an entry with no member is skipped, the string "2.5" is read as a
  // number, null leaves parts absent, and resource becomes present although its entry "x" is
  // dropped.
  const auto w = decode<datatypes::Widget>(R"({"zeta":true,"unknown":[1,2],"resource":{"x":1},"alpha":"2.5","parts":null})");
  EXPECT_EQ(w.zeta, true);
  EXPECT_EQ(w.alpha, 2.5);
  EXPECT_TRUE(w.resource.has_value());
  EXPECT_FALSE(w.parts.has_value());
  EXPECT_EQ(json(w), R"({"alpha":2.5,"resource":{},"zeta":true})");
}

TEST(TinyRecords, BaseFromAnotherFileAndCycles) {
  // Gadget_Special (Gadget.json) extends Widget (Widget.json), which holds a Gadget.
  const auto g = decode<datatypes::Gadget_Special>(R"({"id":3,"name":"n","gadget":{"widgets":[{"id":4}]}})");
  EXPECT_EQ(g.TypeName(), "Gadget_Special");
  // The API name is the record's type name with the prefix of the API's types in front.
  EXPECT_EQ(datatypes::APITypeName(g), "Dravine_Gadget_Special");
  EXPECT_EQ(g.id, 3);
  // Stops the test here if either optional is absent, since the next line dereferences both.
  ASSERT_TRUE(g.gadget && g.gadget->widgets);
  EXPECT_EQ((*g.gadget->widgets)[0].id, 4);
}

TEST(TinyRecords, CopiesAreDeep) {
  datatypes::Widget a;
  a.template_.emplace().parts.emplace().emplace_back().label = "x";
  // After this copy, the change made through b must not show in a, although the parts sit two
  // levels down behind optional members.
  datatypes::Widget b = a;
  (*b.template_->parts)[0].label = "y";
  datatypes::Widget c;
  // Move assignment must carry over the changed label, so c holds "y" while a keeps "x".
  c = std::move(b);
  EXPECT_EQ((*a.template_->parts)[0].label, "x");
  EXPECT_EQ((*c.template_->parts)[0].label, "y");
}

TEST(TinyRecords, AlwaysInJsonMemberIsWrittenInJsonOnly) {
  datatypes::Gadget g;
  // An absent list is written as null here, where other records omit an absent member; a present
  // but empty list is written as [].
  EXPECT_EQ(json(g), R"({"widgets":null})");
  g.widgets.emplace();
  EXPECT_EQ(json(g), R"({"widgets":[]})");
  // At this point widgets is present and empty, and the XML-RPC text still leaves it out, so the
  // omission does not depend on the member being unset.
  const std::string call = datatypes::EncodeMethodCall("m", {datatypes::EncodeRecord(g)});
  EXPECT_EQ(call.find("widgets"), std::string::npos) << call;
}

/// Records each call's service, method, arguments and the reply's secret member names; answers
/// with `reply`.
struct Recorder : session::TransportHandler {
  std::string service, method;
  std::vector<Value> args;
  std::vector<std::string_view> secretMembers;
  int calls = 0;
  // Stays in place from call to call until a test sets another, so a test sets it before a call
  // whose result type needs a different shape. It starts as a null value.
  Value reply;
  errs::Result<> DoRequest(session::Session&, std::string_view svc, std::string_view m, const std::vector<Value>& a,
                           const dv::Options&, datatypes::Out result) override {
    // Counted before anything else, so the number shows whether a call reached the transport, even
    // if decoding its reply then fails.
    ++calls;
    service = svc;
    method = m;
    args = a;
    // Copies the views and not the text. The names must outlive the call, because tests read them
    // after it has returned.
    secretMembers.assign(result.SecretMembers.begin(), result.SecretMembers.end());
    datatypes::DecodeState st;
    // Decodes the preset reply into the caller's typed result, so a reply that does not fit the
    // type comes back as the call's error.
    result.Decode(reply, st);
    return st.Result();
  }
};

// Gives each test its own session and Recorder, so the call count and the recorded arguments start
// afresh. The fixture keeps a shared pointer to the handler that the session uses, which lets a
// test set replies and read calls while the session holds it.
class TinyServices : public ::testing::Test {
 protected:
  TinyServices() { sess.TransportHandler = recorder; }
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  session::Session sess;
};

TEST_F(TinyServices, OperationsFollowTheCallRule) {
  auto widgets = services::GetTinyWidgetService(sess);

  // The Recorder still holds its initial null reply, which this operation accepts.
  ASSERT_TRUE(widgets.SetPassword("pw").has_value());
  EXPECT_EQ(recorder->service, "Dravine_Tiny_Widget");
  EXPECT_EQ(recorder->method, "setPassword");
  ASSERT_EQ(recorder->args.size(), 1u);

  recorder->reply = Value("token");
  auto token = widgets.Login("me", std::nullopt);
  ASSERT_TRUE(token.has_value());
  EXPECT_EQ(*token, "token");
  ASSERT_EQ(recorder->args.size(), 2u);
  EXPECT_TRUE(recorder->args[1].IsNull());  // absent, in its place

  // Clears the "token" reply of the login call, which would otherwise be decoded as the report.
  recorder->reply = Value();
  ASSERT_TRUE(widgets.GetReport(std::nullopt, std::nullopt, true).has_value());
  // Absent arguments are sent as null and not left out, so true stays in third place.
  EXPECT_EQ(datatypes::EncodeJSON(Value(recorder->args)), "[null,null,true]");

  datatypes::Widget_Part part;
  part.size = 2;
  recorder->reply = Value(true);
  ASSERT_TRUE(widgets.EditParts(std::vector<datatypes::Widget_Part>{part, datatypes::Widget_Part{}}).value());
  // The second part has no member set and is still sent, as {}, so the list keeps its length.
  EXPECT_EQ(datatypes::EncodeJSON(Value(recorder->args)), R"([[{"size":2},{}]])");

  recorder->reply = Value("pop");
  // The method name goes out with the description's own capitals; the C++ name changes only the
  // first letter.
  EXPECT_EQ(widgets.GetpointOfPresence().value(), "pop");
  EXPECT_EQ(recorder->method, "getpointOfPresence");

  ASSERT_TRUE(services::GetGizmoService(sess).Ping().has_value());
  EXPECT_EQ(recorder->service, "Dravine_Gizmo");
  EXPECT_TRUE(recorder->args.empty());
  // Every reply is logged with the description's secret members masked.
  EXPECT_EQ(recorder->secretMembers, (std::vector<std::string_view>{"pin", "secretCode"}));
}

// The session's table: every method of the description, with its secret parameters' positions (named like a
// password or marked in the description; bit 0: the first argument) and the arguments declared as records that
// lead to secrets; the session marks them on every call, and every text of a call of a method not in it.
TEST(TinySecretArguments, TheTableNamesEachMethodsSecretPositionsAndRecords) {
  const session::SecretTable& table = session::generated::kSecretTable;
  EXPECT_EQ(table.typePrefix, "Dravine_");
  std::vector<std::string> methods;
  // The listed order is by service, then by method without regard to case: getpointOfPresence
  // stands between getPin and getReport, where a byte order would put it after getTotal.
  for (const auto& entry : table.methods) methods.push_back(std::string(entry.service) + "." + std::string(entry.method));
  EXPECT_EQ(methods, (std::vector<std::string>{
                         "Dravine_Gizmo.ping",
                         "Dravine_Tiny_Widget.createObject",
                         "Dravine_Tiny_Widget.editParts",
                         "Dravine_Tiny_Widget.getCount",
                         "Dravine_Tiny_Widget.getGadget",
                         "Dravine_Tiny_Widget.getIds",
                         "Dravine_Tiny_Widget.getName",
                         "Dravine_Tiny_Widget.getObject",
                         "Dravine_Tiny_Widget.getPartCount",
                         "Dravine_Tiny_Widget.getParts",
                         "Dravine_Tiny_Widget.getPin",
                         "Dravine_Tiny_Widget.getpointOfPresence",
                         "Dravine_Tiny_Widget.getReport",
                         "Dravine_Tiny_Widget.getSeen",
                         "Dravine_Tiny_Widget.getTotal",
                         "Dravine_Tiny_Widget.login",
                         "Dravine_Tiny_Widget.setPassword",
                         "Dravine_Tiny_Widget_Part.getObject",
                         "Dravine_Tiny_Widget_Part.getWidgets",
                         "Dravine_Tiny_Widget_Part.placeOrder",
                         "Dravine_Tiny_Widget_Part.verifyOrder",
                     }));
  // Yields null for a pair that is not in the table. That differs from an entry without secrets,
  // such as getReport, which is found with no positions and no records.
  const auto find = [&](std::string_view service, std::string_view method) {
    return session::FindSecretArguments(table.methods, service, method);
  };
  ASSERT_NE(find("Dravine_Tiny_Widget", "login"), nullptr);
  EXPECT_EQ(find("Dravine_Tiny_Widget", "login")->positions, 0b10u);  // marked "secret"
  // The lookup ignores case: "setpassword" finds setPassword. Bit 0 stands for its one argument,
  // while login above has bit 1 for its second.
  EXPECT_EQ(find("Dravine_Tiny_Widget", "setpassword")->positions, 0b1u);  // named so
  ASSERT_NE(find("Dravine_Tiny_Widget", "getReport"), nullptr);
  EXPECT_EQ(find("Dravine_Tiny_Widget", "getReport")->positions, 0u);
  EXPECT_TRUE(find("Dravine_Tiny_Widget", "getReport")->records.empty());
  // Both parts of the pair count: login exists on Tiny_Widget, but not on Widget_Part.
  EXPECT_EQ(find("Dravine_Tiny_Widget_Part", "login"), nullptr);
  ASSERT_NE(find("Dravine_Tiny_Widget_Part", "placeOrder"), nullptr);
  EXPECT_TRUE(find("Dravine_Tiny_Widget_Part", "placeOrder")->records.empty());  // no order container here leads to secrets

  // Each record that leads to a secret, with its members (its bases' too) that are secret ("*") or lead to
  // one (">" and the member's record): Widget only through its parts, and Gadget through its widgets.
  std::vector<std::string> records;
  // Turns each table row into one line of text, so that the whole graph can be compared at once.
  // Widget_Part, for example, becomes "Widget_Part secretCode* widget>Widget".
  for (const auto& record : table.records) {
    std::string line(record.name);
    for (const auto& member : record.members) {
      line += " " + std::string(member.name);
      if (member.secret) line += "*";
      // member.record is an index into table.records, and a negative number means that the member
      // leads to no record.
      if (member.record >= 0) line += ">" + std::string(table.records[static_cast<std::size_t>(member.record)].name);
    }
    records.push_back(line);
  }
  EXPECT_EQ(records, (std::vector<std::string>{
                         "Gadget widgets>Widget",
                         "Gadget_Special gadget>Gadget parts>Widget_Part template>Widget",
                         "Tiny_Widget gadget>Gadget parts>Widget_Part pin* template>Widget",
                         "Widget gadget>Gadget parts>Widget_Part template>Widget",
                         "Widget_Part secretCode* widget>Widget",
                     }));
  const auto* createObject = find("Dravine_Tiny_Widget", "createObject");
  ASSERT_NE(createObject, nullptr);
  EXPECT_EQ(createObject->positions, 0u);
  // The one declared record argument is stored as an index into table.records, which the next line
  // resolves to its name.
  ASSERT_EQ(createObject->records.size(), 1u);
  EXPECT_EQ(table.records[static_cast<std::size_t>(createObject->records[0])].name, "Widget");
}

// Plain values (what a raw call decodes from its text) are marked by the types the description declares for
// the arguments, at every depth: records in records, in lists and lists of lists, through cycles; a struct
// whose "complexType" names a record is read as that record. Member names in any case; nothing by name alone.
TEST(TinySecretArguments, ArgumentsAreMarkedByTheirDeclaredRecordsAtEveryDepth) {
  const session::SecretTable& table = session::generated::kSecretTable;
  struct Case {
    std::string label, method, args, logged;
  };
  // Each case gives the arguments as JSON and the text expected in the log. The expected text has
  // its keys sorted, as the encoder writes them, so in the first case "gadget" moves to the front.
  // A masked member keeps the spelling it came with, as "SecretCode" shows.
  const Case cases[] = {
      {"records in lists, in records, in lists of lists, any case", "createObject",
       R"([{"label":"x","parts":[{"label":"l","secretCode":"S1"}],"template":{"template":{"parts":[{"SecretCode":"S2"}]}},)"
       R"("gadget":{"widgets":[{"parts":[[{"secretCode":"S3"}]]}]}}])",
       R"([{"gadget":{"widgets":[{"parts":[[{"secretCode":"********"}]]}]},"label":"x","parts":[{"label":"l",)"
       R"("secretCode":"********"}],"template":{"template":{"parts":[{"SecretCode":"********"}]}}}])"},
      {"a member of another record than the declared one", "createObject", R"([{"pin":"P0"}])", R"([{"pin":"P0"}])"},
      {"complexType names the record", "createObject", R"([{"complexType":"Dravine_Tiny_Widget","pin":"P0"}])",
       R"([{"complexType":"Dravine_Tiny_Widget","pin":"********"}])"},
      {"complexType without the prefix, in another case", "createObject",
       R"([{"complexType":"TINY_WIDGET","parts":[{"secretCode":"S1"}],"pin":"P0"}])",
       R"([{"complexType":"TINY_WIDGET","parts":[{"secretCode":"********"}],"pin":"********"}])"},
      {"complexType names another record: the declared one's secrets stay", "createObject",
       R"([{"complexType":"Dravine_Widget_Part","parts":[{"secretCode":"S1\"\\"}],"secretCode":"S2"}])",
       R"([{"complexType":"Dravine_Widget_Part","parts":[{"secretCode":"********"}],"secretCode":"********"}])"},
      {"complexType below a member declared as the base of every record", "createObject",
       R"([{"resource":{"complexType":"Widget_Part","secretCode":"S1","label":"l"}}])",
       R"([{"resource":{"complexType":"Widget_Part","label":"l","secretCode":"********"}}])"},
      {"complexType in a list below members the table does not know", "createObject",
       R"([{"resource":{"items":[[{"complexType":"Tiny_Widget","pin":"P0"}]]}}])",
       R"([{"resource":{"items":[[{"complexType":"Tiny_Widget","pin":"********"}]]}}])"},
      {"complexType of no record of the table", "createObject",
       R"([{"complexType":"Dravine_Gizmo","parts":[{"secretCode":"S1"}],"pin":"P0"}])",
       R"([{"complexType":"Dravine_Gizmo","parts":[{"secretCode":"********"}],"pin":"P0"}])"},
      {"a list argument; a null member stays", "editParts",
       R"([[{"secretCode":"S1"},{"widget":{"parts":[{"secretCode":"S2"}]}},{"secretCode":null},"text"]])",
       R"([[{"secretCode":"********"},{"widget":{"parts":[{"secretCode":"********"}]}},{"secretCode":null},"text"]])"},
      {"not a struct where a record is declared", "createObject", R"(["S1",[["S2"]],null])", R"(["S1",[["S2"]],null])"},
      {"a whole argument", "login", R"(["me","C0",{"secretCode":"S1"}])", R"(["me","********",{"secretCode":"S1"}])"},
  };
  for (const auto& c : cases) {
    // The cases run against Tiny_Widget methods; the entry found here decides which arguments are
    // masked whole and which are followed as records.
    const auto* entry = session::FindSecretArguments(table.methods, "Dravine_Tiny_Widget", c.method);
    ASSERT_NE(entry, nullptr) << c.label;
    auto args = datatypes::DecodeJSON(c.args);
    ASSERT_TRUE(args.has_value()) << c.label;
    const std::vector<Value> marked = session::MarkSecretArguments(table, *entry, args->AsArray());
    // Passing true asks for the masked form. In the login case the second argument becomes
    // asterisks as a whole, while secretCode in the third stays readable, because no record is
    // declared there and the name alone does not count.
    EXPECT_EQ(datatypes::EncodeJSON(Value(marked), true), c.logged) << c.label;
    // The same marked values without the flag give the original text, so marking is a property
    // carried along with a value and does not replace its content.
    EXPECT_EQ(datatypes::EncodeJSON(Value(marked)), datatypes::EncodeJSON(*args)) << c.label;  // sent unchanged
  }
}

TEST_F(TinyServices, AMissingListIsNotAnEmptyOne) {
  auto widgets = services::GetTinyWidgetService(sess);
  recorder->reply = Value(true);
  ASSERT_TRUE(widgets.EditParts(std::nullopt).has_value());
  ASSERT_EQ(recorder->args.size(), 1u);
  // The value remembers that it stands for an absent list. JSON shows it as a plain null, whereas
  // XML-RPC writes an empty array element for it, as the checks below show.
  EXPECT_TRUE(recorder->args[0].IsMissingList());
  EXPECT_EQ(datatypes::EncodeJSON(Value(recorder->args)), "[null]");
  EXPECT_NE(datatypes::EncodeMethodCall("m", recorder->args).find("<param><value><array><data/></array></value></param>"),
            std::string::npos);
  // A list that is present but empty is no missing list, and JSON shows it as [] inside the
  // arguments.
  ASSERT_TRUE(widgets.EditParts(std::vector<datatypes::Widget_Part>{}).has_value());
  EXPECT_FALSE(recorder->args[0].IsMissingList());
  EXPECT_EQ(datatypes::EncodeJSON(Value(recorder->args)), "[[]]");
}

TEST_F(TinyServices, SecretMembersAreMarkedInArguments) {
  datatypes::Widget_Part part;
  part.label = "l";
  part.secretCode = "9876";
  recorder->reply = Value(true);
  // The part is passed as a typed record, so its secret member is marked while it is encoded, not
  // by a lookup of the method in the table.
  ASSERT_TRUE(services::GetTinyWidgetService(sess).EditParts(std::vector{part}).has_value());
  EXPECT_EQ(datatypes::EncodeJSON(Value(recorder->args)), R"([[{"label":"l","secretCode":"9876"}]])");  // sent as it is
  // The record marks its secret member itself (this test's session does not know the tiny description, so it masks
  // every text of the call as well).
  EXPECT_EQ(datatypes::EncodeJSON(datatypes::EncodeRecord(part), true), R"({"label":"l","secretCode":"********"})");
}

TEST_F(TinyServices, GettersReadTheirMember) {
  // Id() gives a service bound to one object. The id does not appear among the arguments, which
  // stay empty for the getter below.
  auto widget = services::GetTinyWidgetService(sess).Id(4);
  recorder->reply = Value("w");
  EXPECT_EQ(widget.GetName().value(), "w");  // a member of a base's base
  EXPECT_EQ(recorder->method, "getName");
  EXPECT_TRUE(recorder->args.empty());
  recorder->reply = Value(std::uint64_t{3});
  EXPECT_EQ(widget.GetPartCount().value(), 3u);  // a count companion
  // One record without members still counts as an element, so the decoded list has size 1.
  recorder->reply = Value(datatypes::Array{datatypes::EncodeRecord(datatypes::Widget_Part{})});
  EXPECT_EQ(widget.GetParts().value().size(), 1u);
}

TEST_F(TinyServices, OrderContainersAreMarkedOrRefusedUnsent) {
  auto parts = services::GetTinyWidgetPartService(sess);
  datatypes::Container_Product_Order_Tiny order;
  order.quantity = 2;
  // An empty struct is enough for the receipt to decode, since the test looks at what was sent and
  // not at the answer.
  recorder->reply = Value::Record();
  ASSERT_TRUE(parts.PlaceOrder(&order, true).has_value());
  // The call writes the type name into the caller's own order, which is why it takes a pointer;
  // the same name is in the arguments sent.
  EXPECT_EQ(order.complexType, "Dravine_Container_Product_Order_Tiny");
  EXPECT_EQ(datatypes::EncodeJSON(Value(recorder->args)),
            R"([{"complexType":"Dravine_Container_Product_Order_Tiny","quantity":2},true])");

  // Taken after the accepted order, so the last check can show that neither refused call reached
  // the transport.
  const int calls = recorder->calls;
  datatypes::Widget notAnOrder;
  // A Widget is accepted by the compiler but refused at run time, and the error names its type. A
  // null pointer has no type to name and gets the shorter message.
  auto refused = parts.VerifyOrder(&notAnOrder);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().Text(), "Did not pass a pointer to a product order: Widget");
  auto none = parts.PlaceOrder(nullptr, false);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().Text(), "Did not pass a pointer to a product order.");
  EXPECT_EQ(recorder->calls, calls);
}

TEST_F(TinyServices, ResultsDecodeIntoTheirTypes) {
  auto parts = services::GetTinyWidgetPartService(sess).Id(9);
  auto reply = datatypes::DecodeJSON(R"([{"id":1,"class":"c"},{"name":"two"}])");
  ASSERT_TRUE(reply.has_value());
  // Sets a list of two records with different members, so each element must be decoded by itself:
  // the first has a class and the second a name.
  recorder->reply = *reply;
  auto widgets = parts.GetWidgets();
  ASSERT_TRUE(widgets.has_value());
  ASSERT_EQ(widgets->size(), 2u);
  EXPECT_EQ((*widgets)[0].class_, "c");
  EXPECT_EQ((*widgets)[1].name, "two");

  recorder->reply = Value(std::uint64_t{5});
  // The unsigned reply is decoded as the count, and the argument 3 is sent as a plain number.
  EXPECT_EQ(services::GetTinyWidgetService(sess).GetCount(3).value(), 5u);
  EXPECT_EQ(datatypes::EncodeJSON(Value(recorder->args)), "[3]");
}

}  // namespace
