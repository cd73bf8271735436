// A handful of generated operations end to end, over REST and XML-RPC against a fake API, and
// the record shapes the catalogue asks for (bases, cycles, the JSON-only member, renamed members).
#include <gtest/gtest.h>

#include <memory>

#include "infra/datatypes/json.hpp"
#include "infra/datatypes/records/all.hpp"
#include "infra/services/account.hpp"
#include "infra/services/billing.hpp"
#include "infra/services/dns.hpp"
#include "infra/services/hardware.hpp"
#include "infra/services/location.hpp"
#include "net/http/transport.hpp"
#include "support/fake_server.hpp"

namespace {

using test_support::FakeServer;
using test_support::Reply;

// Goes the same two steps as a request body, record to value and value to text, so the expected
// strings below show which members are written and in what order.
std::string json(const datatypes::Entity& record) { return datatypes::EncodeJSON(datatypes::EncodeRecord(record)); }

// googletest constructs the fixture anew for each test, so routes and recorded requests do not
// carry over from one test to the next.
class Bindings : public ::testing::Test {
 protected:
  // The path decides the protocol the tests see: without one the calls arrive as REST, with
  // "/xmlrpc/v3" they arrive as XML-RPC posts.
  session::Session session(std::string_view path = "") {
    session::Session s;
    s.Endpoint = server.URL() + std::string(path);
    s.UserName = "joe";
    s.APIKey = "key";
    // A transport of its own, so that kept-alive connections close with the session.
    s.HTTPClient = std::make_shared<net::http::Client>(std::make_shared<net::http::Transport>());
    return s;
  }
  // Needs at least one recorded request, since back() on an empty list is undefined; call it only
  // after an operation has reached the server. The request is returned by value and does not
  // follow later calls.
  test_support::RecordedRequest last() const { return server.Requests().back(); }

  FakeServer server;
};

// The reply also holds "bogus", which the record has no member for; decoding must pass over it and
// not fail.
TEST_F(Bindings, RestReadsARecordWithItsBaseMembers) {
  server.Route("GET", "/Dravine_Hardware_Server/5.json",
               Reply{200, {}, R"({"hostname":"web1","id":5,"activeTickets":[{"id":1,"title":"t"}],"bogus":{"x":1}})"});
  auto sess = session();
  auto server5 = services::GetHardwareServerService(sess).Id(5).Mask("id,hostname");
  auto got = server5.GetObject();
  ASSERT_TRUE(got.has_value()) << got.error().Text();
  EXPECT_EQ(got->hostname, "web1");  // a member of the base Hardware
  EXPECT_EQ(got->id, 5);
  ASSERT_TRUE(got->activeTickets.has_value());  // its own
  EXPECT_EQ((*got->activeTickets)[0].title, "t");
  // The brackets and the comma are percent-encoded, so the mask "id,hostname" travels as
  // mask[id,hostname].
  EXPECT_EQ(last().Query, "objectMask=mask%5Bid%2Chostname%5D");
}

TEST_F(Bindings, RestSendsArgumentsInTheirPlaces) {
  server.Route("PUT", "/Dravine_Hardware_Server/5.json", Reply{200, {}, "true"});
  server.Route("POST", "/Dravine_Billing_Item/3/cancelItem.json", Reply{200, {}, "true"});
  server.Route("POST", "/Dravine_Dns_Domain.json", Reply{200, {}, R"({"id":9,"name":"example.com"})"});
  auto sess = session();

  datatypes::Hardware_Server edit;
  edit.hostname = "web2";
  edit.activeTickets.emplace();  // present without items: not written
  // EditObject is a PUT on the object's own path, without a method name in it, whereas CancelItem
  // below is a POST with its name after the id.
  auto edited = services::GetHardwareServerService(sess).Id(5).EditObject(edit);
  ASSERT_TRUE(edited.has_value()) << edited.error().Text();
  EXPECT_TRUE(*edited);
  EXPECT_EQ(last().Body, R"({"parameters":[{"hostname":"web2"}]})");

  // Arguments are matched by position, so an absent one must still be sent as null. Dropping the
  // second would move "too slow" from the third place to the second.
  auto cancelled = services::GetBillingItemService(sess).Id(3).CancelItem(true, std::nullopt, "too slow", std::nullopt);
  ASSERT_TRUE(cancelled.has_value()) << cancelled.error().Text();
  EXPECT_EQ(last().Body, R"({"parameters":[true,null,"too slow",null]})");

  datatypes::Dns_Domain zone;
  zone.name = "example.com";
  auto created = services::GetDnsDomainService(sess).CreateObject(zone);
  ASSERT_TRUE(created.has_value()) << created.error().Text();
  EXPECT_EQ(created->id, 9);
  // An unset resourceRecords is written as null, unlike the other unset members of the zone, which
  // are left out.
  EXPECT_EQ(last().Body, R"({"parameters":[{"name":"example.com","resourceRecords":null}]})");
}

TEST_F(Bindings, RestErrorsAndOperationsWithoutResult) {
  server.Route("GET", "/Dravine_Account/getCurrentUser.json",
               Reply{404, {}, R"({"error":"Unable to find object","code":"Dravine_Exception_ObjectNotFound"})"});
  // The operation has no result to fill, so a 200 reply of "null" must count as success and not as
  // a missing value.
  server.Route("GET", "/Dravine_Account/disableEuSupport.json", Reply{200, {}, "null"});
  auto sess = session();
  auto account = services::GetAccountService(sess);

  auto user = account.GetCurrentUser();
  ASSERT_FALSE(user.has_value());
  // The binding returns the general error type; status and exception code are reached by asking it
  // for the dv::Error inside.
  const auto* e = user.error().As<dv::Error>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->StatusCode, 404);
  EXPECT_EQ(e->Exception, "Dravine_Exception_ObjectNotFound");

  errs::Result<> done = account.DisableEuSupport();
  EXPECT_TRUE(done.has_value()) << done.error().Text();
}

// The value is pasted in as it stands, so callers pass finished markup such as <int>3</int>; plain
// text holding < or & would have to be escaped first.
std::string xmlResponse(const std::string& value) {
  return "<?xml version=\"1.0\"?><methodResponse><params><param><value>" + value +
         "</value></param></params></methodResponse>";
}
std::string xmlMember(const std::string& name, const std::string& value) {
  return "<member><name>" + name + "</name><value>" + value + "</value></member>";
}

TEST_F(Bindings, XmlRpcReadsAListOfRecords) {
  const std::string dal = "<struct>" + xmlMember("id", "<int>3</int>") + xmlMember("name", "<string>dal10</string>") +
                          xmlMember("longName", "<string>Dallas 10</string>") + "</struct>";
  const std::string lon = "<struct>" + xmlMember("name", "<string>lon02</string>") + "</struct>";
  // XML-RPC has one path for each service and names the method in the body, so the method name is
  // checked there and not in the path.
  server.Route("POST", "/xmlrpc/v3/Dravine_Location_Datacenter",
               Reply{200, {}, xmlResponse("<array><data><value>" + dal + "</value><value>" + lon + "</value></data></array>")});
  auto sess = session("/xmlrpc/v3");
  auto got = services::GetLocationDatacenterService(sess).GetDatacenters();
  ASSERT_TRUE(got.has_value()) << got.error().Text();
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ((*got)[0].id, 3);  // members of the base Location
  EXPECT_EQ((*got)[0].longName, "Dallas 10");
  // The second struct has only a name, which shows that a list element may lack members the first
  // one has.
  EXPECT_EQ((*got)[1].name, "lon02");
  EXPECT_NE(last().Body.find("<methodName>getDatacenters</methodName>"), std::string::npos);
}

TEST_F(Bindings, XmlRpcSendsRecordsAndNulls) {
  const std::string user = "<struct>" + xmlMember("id", "<int>77</int>") + xmlMember("username", "<string>ann</string>") + "</struct>";
  server.Route("POST", "/xmlrpc/v3/Dravine_Account", Reply{200, {}, xmlResponse(user)});
  auto sess = session("/xmlrpc/v3");
  datatypes::User_Customer templ;
  templ.username = "ann";
  templ.firstName = "Ann";
  auto got = services::GetAccountService(sess).CreateUser(templ, "s3cret", std::nullopt, false);
  ASSERT_TRUE(got.has_value()) << got.error().Text();
  EXPECT_EQ(got->id, 77);
  EXPECT_EQ(got->username, "ann");
  const std::string body = last().Body;
  EXPECT_NE(body.find("<methodName>createUser</methodName>"), std::string::npos);
  // The template, the password (sent as it is; only the debug log masks it), a null, false.
  EXPECT_NE(body.find("<param><value><struct><member><name>firstName</name><value><string>Ann</string></value></member>"
                      "<member><name>username</name><value><string>ann</string></value></member></struct></value></param>"
                      "<param><value><string>s3cret</string></value></param><param><value/></param>"
                      "<param><value><boolean>0</boolean></value></param></params>"),
            std::string::npos)
      << body;
}

/// Keeps the arguments of the last call; every call succeeds with the result left fresh.
struct Recorder : session::TransportHandler {
  // A copy, because the vector passed to DoRequest belongs to the caller and the tests read the
  // arguments after the call has returned.
  std::vector<datatypes::Value> args;
  errs::Result<> DoRequest(session::Session&, std::string_view, std::string_view, const std::vector<datatypes::Value>& a,
                           const dv::Options&, datatypes::Out) override {
    args = a;
    return {};
  }
};

TEST(BindingSecrets, PasswordArgumentsAreMarked) {
  auto recorder = std::make_shared<Recorder>();
  // No endpoint or credentials are set, since the recorder takes the place of the transport and
  // nothing goes over the network.
  session::Session sess;
  sess.TransportHandler = recorder;
  // Reads whatever the recorder holds at that moment, so it must run after each call and before
  // the next one overwrites the arguments.
  auto secrets = [&] {
    std::vector<bool> out;
    for (const auto& a : recorder->args) out.push_back(a.Secret());
    return out;
  };
  ASSERT_TRUE(services::GetHardwareServerService(sess).SetOperatingSystemPassword("pw").has_value());
  EXPECT_EQ(secrets(), (std::vector<bool>{true}));
  ASSERT_TRUE(services::GetHardwareServerService(sess).UpdateIpmiPassword("pw").has_value());
  EXPECT_EQ(secrets(), (std::vector<bool>{true}));
  ASSERT_TRUE(services::GetAccountService(sess).CreateUser(std::nullopt, "a", "b", true).has_value());
  // One flag for each argument in order: the absent template is not secret, both texts after it
  // are, and the boolean is not.
  EXPECT_EQ(secrets(), (std::vector<bool>{false, true, true, false}));
  // The counterexample: a text argument that is no password must stay unmarked, so the mark cannot
  // come from the argument's type.
  ASSERT_TRUE(services::GetHardwareServerService(sess).BootToRescueLayer("linux").has_value());
  EXPECT_EQ(secrets(), (std::vector<bool>{false}));
}

// Record type names and service names take their prefix from the one API description.
TEST(GeneratedRecords, TypeAndServiceNamesShareTheDescriptionsPrefix) {
  EXPECT_EQ(datatypes::TypePrefix(), "Dravine_");
  datatypes::Hardware_Server server;
  EXPECT_EQ(datatypes::APITypeName(server), std::string(datatypes::TypePrefix()) + "Hardware_Server");
  EXPECT_EQ(services::Account::kService, std::string(datatypes::TypePrefix()) + "Account");
  // The service and the record must agree on the full name, because one appears in request paths
  // and the other in complexType.
  EXPECT_EQ(services::Hardware_Server::kService, datatypes::APITypeName(server));
}

TEST(GeneratedRecords, ShapesOfTheCatalogue) {
  // Three bases deep: every level's members side by side in one object.
  datatypes::Container_Product_Order_Virtual_Guest_Upgrade order;
  order.quantity = 2;                                             // Container_Product_Order
  order.virtualGuests.emplace().emplace_back().hostname = "vm";   // Container_Product_Order
  order.clusterIdentifier = "c1";                                 // Container_Product_Order_Hardware_Server
  order.bootMode = "UEFI";                                        // Container_Product_Order_Virtual_Guest
  // Members of all levels are sorted together, whatever the order of assignment, and unset ones
  // are left out.
  EXPECT_EQ(json(order), R"({"bootMode":"UEFI","clusterIdentifier":"c1","quantity":2,"virtualGuests":[{"hostname":"vm"}]})");
  // Takes a pointer because it writes the name into the record itself, built from the record's own
  // type and not from one of its bases.
  ASSERT_TRUE(datatypes::SetComplexType(&order).has_value());
  EXPECT_EQ(order.complexType, "Dravine_Container_Product_Order_Virtual_Guest_Upgrade");

  // Records that refer to each other: an account's hardware holds the account again.
  datatypes::Account account;
  account.id = 1;
  // Each emplace creates one level: the list, its first item, then the inner account. The outer id
  // stays apart from the inner companyName.
  account.hardware.emplace().emplace_back().account.emplace().companyName = "ACME";
  EXPECT_EQ(json(account), R"({"hardware":[{"account":{"companyName":"ACME"}}],"id":1})");

  // A member named like a C++ keyword keeps its wire name.
  datatypes::Container_Graph graph;
  graph.template_ = "line";
  EXPECT_EQ(json(graph), R"({"template":"line"})");
  datatypes::Scale_Policy_Trigger_ResourceUse_Watch watch;
  watch.operator_ = ">";
  EXPECT_EQ(json(watch), R"({"operator":"\u003e"})");

  // An Entity member only tells whether the reply held it.
  datatypes::Event_Log log;
  auto reply = datatypes::DecodeJSON(R"({"resource":{"id":5},"eventName":"Login"})");
  ASSERT_TRUE(reply.has_value());
  // Decoding reports through this state and has no return value to test, so Failed() must be asked
  // before the record is relied on.
  datatypes::DecodeState st;
  datatypes::DecodeRecord(*reply, log, st);
  EXPECT_FALSE(st.Failed());
  EXPECT_TRUE(log.resource.has_value());
  // The id 5 inside resource is gone after the round trip; only the presence of the member
  // survives, as an empty object.
  EXPECT_EQ(json(log), R"({"eventName":"Login","resource":{}})");
}

}  // namespace
