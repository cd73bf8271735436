// The network, product, security, ticket, user and virtual bindings against a fake API on
// 127.0.0.1, over REST and XML-RPC, case tables by rule: where arguments go, which verb and path a
// method takes, how results decode, how order containers are marked, and what the debug log masks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "infra/datatypes/json.hpp"
#include "infra/datatypes/records/all.hpp"
#include "infra/services/network.hpp"
#include "infra/services/product.hpp"
#include "infra/services/security.hpp"
#include "infra/services/ticket.hpp"
#include "infra/services/user.hpp"
#include "infra/services/virtual.hpp"
#include "infra/session/internal.hpp"
#include "net/http/transport.hpp"
#include "support/fake_server.hpp"

namespace {

using test_support::FakeServer;
using test_support::Reply;

// Each test gets its own server through a fresh fixture, so a count of recorded requests covers
// that test alone.
class Services : public ::testing::Test {
 protected:
  // The endpoint is the bare server address, which makes the calls go out as REST with paths such
  // as /Dravine_Network/4.json.
  session::Session rest() {
    session::Session s;
    s.Endpoint = server.URL();
    s.UserName = "joe";
    s.APIKey = "key";
    // The session gets a client and transport of its own, so its connections are not shared with
    // those of another row or test.
    s.HTTPClient = std::make_shared<net::http::Client>(std::make_shared<net::http::Transport>());
    return s;
  }
  // Differs from the REST session in the endpoint alone; the path /xmlrpc/v3 is what switches the
  // protocol.
  session::Session xmlrpc() {
    session::Session s = rest();
    s.Endpoint = server.URL() + "/xmlrpc/v3";
    return s;
  }
  // Valid only once a request has been recorded, because back() on an empty list is undefined.
  // After several calls it shows the latest, so checks must follow the call they belong to.
  test_support::RecordedRequest last() const { return server.Requests().back(); }

  FakeServer server;
};

// Wraps one finished value element's content; the text is not escaped, so callers supply the typed
// markup themselves.
std::string xmlResponse(const std::string& value) {
  return "<?xml version=\"1.0\"?><methodResponse><params><param><value>" + value +
         "</value></param></params></methodResponse>";
}

// Counts from the Unix epoch in UTC, so at(0) is 1970-01-01T00:00:00Z and at(86400) is exactly one
// day later. Widening whole seconds to nanoseconds loses nothing.
datatypes::Time at(int seconds) {
  return datatypes::Time::FromSys(std::chrono::sys_time<std::chrono::nanoseconds>(std::chrono::seconds(seconds)));
}

// A call may succeed with its arguments swapped or shortened, so every row compares the complete
// body as well as the outcome.
TEST_F(Services, ArgumentsKeepTheirPlacesOverRest) {
  struct Case {
    std::string what;
    std::string path;  // POST
    // Takes the session as a parameter because the loop makes a new one for each row; the row
    // itself holds only the call.
    std::function<bool(session::Session&)> call;
    std::string body;
    // Must suit the result type, or decoding fails and the row with it. The default fits a record;
    // rows returning a boolean, a number or a list give "true", "1" or "[]" instead.
    std::string reply = "{}";
  };
  // The rows capture these records by reference, so they are declared before the table and live
  // until the loop has run.
  datatypes::Network_Subnet subnet;
  subnet.networkIdentifier = "10.0.0.0";
  datatypes::Ticket ticket;
  ticket.subjectId = 1001;
  datatypes::Container_Product_Order order;
  order.quantity = 1;
  const Case cases[] = {
      {"an absent record keeps its place", "/Dravine_Network/createSubnet.json",
       [&](session::Session& s) {
         // The second record is absent but still takes its place as null, so the list keeps two
         // entries.
         return services::GetNetworkService(s).CreateSubnet(subnet, std::nullopt).has_value();
       },
       R"({"parameters":[{"networkIdentifier":"10.0.0.0"},null]})"},
      {"an empty list is an empty array", "/Dravine_Virtual_Guest_Block_Device_Template_Group/addLocations.json",
       [](session::Session& s) {
         // An empty list and a missing one are different values over REST: this row sends [[]],
         // the next one [null]. The outer brackets are the parameter list, the inner ones the
         // argument.
         return services::GetVirtualGuestBlockDeviceTemplateGroupService(s)
             .AddLocations(std::vector<datatypes::Location>{})
             .has_value();
       },
       R"({"parameters":[[]]})", "true"},
      {"a missing list is null", "/Dravine_Virtual_Guest_Block_Device_Template_Group/addLocations.json",
       [](session::Session& s) {
         return services::GetVirtualGuestBlockDeviceTemplateGroupService(s).AddLocations(std::nullopt).has_value();
       },
       R"({"parameters":[null]})", "true"},
      {"four arguments, the list last",
       "/Dravine_Virtual_Guest_Block_Device_Template_Group/createPublicArchiveTransaction.json",
       [](session::Session& s) {
         // Three absent values and an empty list together show that null and [] keep apart within
         // one call.
         return services::GetVirtualGuestBlockDeviceTemplateGroupService(s)
             .CreatePublicArchiveTransaction(std::nullopt, std::nullopt, std::nullopt,
                                             std::vector<datatypes::Location>{})
             .has_value();
       },
       R"({"parameters":[null,null,null,[]]})", "1"},
      {"a standard ticket of a template and a text sends eight", "/Dravine_Ticket/createStandardTicket.json",
       [&](session::Session& s) {
         // Only two arguments carry a value, yet all eight are sent; the six trailing nulls are
         // not trimmed.
         return services::GetTicketService(s)
             .CreateStandardTicket(ticket, "help", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt)
             .has_value();
       },
       R"({"parameters":[{"subjectId":1001},"help",null,null,null,null,null,null]})"},
      {"GetVlans sends eight in order", "/Dravine_Product_Order/getVlans.json",
       [&](session::Session& s) {
         // The numbers differ (1, 2, 3, 4), so any two exchanged places change the body. The empty
         // list between [3] and 4 must stay as [] to keep the later arguments in position.
         return services::GetProductOrderService(s)
             .GetVlans(1, 2, "items", std::vector<std::int64_t>{3}, std::vector<std::int64_t>{}, 4, order, true)
             .has_value();
       },
       R"({"parameters":[1,2,"items",[3],[],4,{"quantity":1},true]})"},
      {"two times between texts", "/Dravine_Network_ContentDelivery_Account/getBandwidthData.json",
       [](session::Session& s) {
         // Times go out as quoted UTC texts, without a fraction when there are only whole seconds.
         return services::GetNetworkContentDeliveryAccountService(s).GetBandwidthData(at(0), at(86400)).has_value();
       },
       R"({"parameters":["1970-01-01T00:00:00Z","1970-01-02T00:00:00Z"]})", "[]"},
  };
  for (const auto& c : cases) {
    // The route is set just before the call with the row's own reply; the two addLocations rows
    // use the same path one after the other.
    server.Route("POST", c.path, Reply{200, {}, c.reply});
    auto sess = rest();
    // Success here means that the reply was also decoded into the result type, not merely that the
    // request arrived.
    EXPECT_TRUE(c.call(sess)) << c.what << ": " << last().Path;
    EXPECT_EQ(last().Method, "POST") << c.what;
    EXPECT_EQ(last().Path, c.path) << c.what;
    EXPECT_EQ(last().Body, c.body) << c.what;
  }
}

// XML-RPC treats a missing list differently from REST: it is sent as an empty array and not as a
// null. A missing record is still an empty value element.
TEST_F(Services, ListsAndAbsentValuesOverXmlRpc) {
  server.Route("POST", "/xmlrpc/v3/Dravine_Virtual_Guest_Block_Device_Template_Group",
               Reply{200, {}, xmlResponse("<boolean>1</boolean>")});
  server.Route("POST", "/xmlrpc/v3/Dravine_Network", Reply{200, {}, xmlResponse("<struct></struct>")});
  auto sess = xmlrpc();
  auto images = services::GetVirtualGuestBlockDeviceTemplateGroupService(sess);
  struct Case {
    std::function<bool()> call;
    // Begins at the first param and ends with the closing params tag, so a surplus or lost
    // argument breaks the match.
    std::string params;  // after the headers
  };
  // The first two rows expect the same text on purpose: over this protocol a missing list cannot
  // be told from an empty one.
  const Case cases[] = {
      {[&] { return images.AddLocations(std::nullopt).value_or(false); },  // missing: an empty array
       "<param><value><array><data/></array></value></param></params>"},
      {[&] { return images.AddLocations(std::vector<datatypes::Location>{}).value_or(false); },
       "<param><value><array><data/></array></value></param></params>"},
      {[&] { return services::GetNetworkService(sess).CreateSubnet(std::nullopt, std::nullopt).has_value(); },
       "<param><value/></param><param><value/></param></params>"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.call());
    const std::string body = last().Body;
    // Only the tail is compared, because the headers stand ahead of the arguments in the same
    // parameter list.
    EXPECT_TRUE(body.ends_with(c.params + "</methodCall>")) << body;
  }
}

// The verb follows the operation: DeleteObject is DELETE, EditObjects is PUT, and both leave the
// method name out of the path. DeleteObjects and CreateObjects carry a list, so they are POST with
// their name in the path, and calls without arguments are GET.
TEST_F(Services, VerbsAndPathsOverRest) {
  struct Case {
    std::string verb;
    std::string path;
    std::function<bool(session::Session&)> call;
    std::string query;
    std::string body;
  };
  datatypes::Network_SecurityGroup group;
  group.name = "g";
  // One list is a single argument, hence the double brackets in the expected bodies: the parameter
  // list around the list of groups.
  const std::vector<datatypes::Network_SecurityGroup> groups{group};
  const Case cases[] = {
      {"DELETE", "/Dravine_Network/4.json",
       [](session::Session& s) { return services::GetNetworkService(s).Id(4).DeleteObject().has_value(); }, "", ""},
      {"POST", "/Dravine_Network_SecurityGroup/deleteObjects.json",
       [&](session::Session& s) {
         return services::GetNetworkSecurityGroupService(s).DeleteObjects(groups).has_value();
       },
       "", R"({"parameters":[[{"name":"g"}]]})"},
      {"PUT", "/Dravine_Network_SecurityGroup.json",
       [&](session::Session& s) { return services::GetNetworkSecurityGroupService(s).EditObjects(groups).has_value(); },
       "", R"({"parameters":[[{"name":"g"}]]})"},
      {"POST", "/Dravine_Network_SecurityGroup/createObjects.json",
       [&](session::Session& s) {
         return services::GetNetworkSecurityGroupService(s).CreateObjects(groups).has_value();
       },
       "", R"({"parameters":[[{"name":"g"}]]})"},
      {"GET", "/Dravine_Network_Vlan/5.json",
       [](session::Session& s) {
         // GetObject has no method name in its path, and the mask goes into the query, leaving the
         // body empty.
         return services::GetNetworkVlanService(s).Id(5).Mask("id,vlanNumber").GetObject().has_value();
       },
       "objectMask=mask%5Bid%2CvlanNumber%5D", ""},
      {"GET", "/Dravine_Virtual_Guest/7/powerOn.json",
       [](session::Session& s) { return services::GetVirtualGuestService(s).Id(7).PowerOn().has_value(); }, "", ""},
  };
  for (const auto& c : cases) {
    // Picks a reply that the result type can decode: createObjects returns a list, the GET with a
    // mask returns a record, and the remaining rows return a boolean. A new row with another
    // result type needs its own branch.
    const std::string reply = c.path.ends_with("createObjects.json") ? "[]"
                              : c.verb == "GET" && c.query != ""     ? "{}"
                                                                     : "true";
    server.Route(c.verb, c.path, Reply{200, {}, reply});
    auto sess = rest();
    EXPECT_TRUE(c.call(sess)) << c.path;
    EXPECT_EQ(last().Method, c.verb) << c.path;
    EXPECT_EQ(last().Path, c.path);
    // Also compared for rows without a mask, where it must be empty; a stray parameter would fail
    // the row.
    EXPECT_EQ(last().Query, c.query) << c.path;
    EXPECT_EQ(last().Body, c.body) << c.path;
  }
}

// The declared result type decides how a reply is read, so the same JSON number can become a
// signed or an unsigned integer.
TEST_F(Services, ResultsDecodeByTheirTypes) {
  server.Route("GET", "/Dravine_Network_Vlan/5/getDedicatedFirewallFlag.json", Reply{200, {}, "1"});
  server.Route("GET", "/Dravine_Network_Vlan/5/getTotalPrimaryIpAddressCount.json", Reply{200, {}, "254"});
  server.Route("GET", "/Dravine_Network_Vlan/5/getPrimaryRouter.json", Reply{200, {}, R"({"hostname":"fcr01"})"});
  server.Route("GET", "/Dravine_Network_ContentDelivery_Account/6/getLogEnabledFlag.json", Reply{200, {}, "\"yes\""});
  server.Route("POST", "/Dravine_Ticket/8/getAttachedFile.json", Reply{200, {}, "\"YWJj\""});  // base64
  // The body is not valid JSON, and the next route answers with an empty one. An operation without
  // a result must succeed on both, since it has nothing to decode.
  server.Route("DELETE", "/Dravine_Network_Application_Delivery_Controller_LoadBalancer_Service/9.json",
               Reply{200, {}, "not decoded"});
  server.Route("DELETE", "/Dravine_Network_Application_Delivery_Controller_LoadBalancer_VirtualServer/9.json",
               Reply{200, {}, ""});
  auto sess = rest();
  auto vlan = services::GetNetworkVlanService(sess).Id(5);

  auto flag = vlan.GetDedicatedFirewallFlag();  // an integer property, not a boolean
  ASSERT_TRUE(flag.has_value()) << flag.error().Text();
  EXPECT_EQ(*flag, std::int64_t{1});
  auto count = vlan.GetTotalPrimaryIpAddressCount();  // a count: unsigned
  ASSERT_TRUE(count.has_value()) << count.error().Text();
  EXPECT_EQ(*count, std::uint64_t{254});
  auto router = vlan.GetPrimaryRouter();
  ASSERT_TRUE(router.has_value()) << router.error().Text();
  EXPECT_EQ(router->hostname, "fcr01");
  auto logs = services::GetNetworkContentDeliveryAccountService(sess).Id(6).GetLogEnabledFlag();  // text
  ASSERT_TRUE(logs.has_value()) << logs.error().Text();
  EXPECT_EQ(*logs, "yes");
  // Takes an argument and is therefore a POST, unlike the getters above. The quoted text YWJj is
  // base64 and arrives as the three bytes of "abc".
  auto file = services::GetTicketService(sess).Id(8).GetAttachedFile(3);
  ASSERT_TRUE(file.has_value()) << file.error().Text();
  EXPECT_EQ(std::string(file->begin(), file->end()), "abc");
  EXPECT_EQ(last().Body, R"({"parameters":[3]})");
  errs::Result<> removed =
      services::GetNetworkApplicationDeliveryControllerLoadBalancerServiceService(sess).Id(9).DeleteObject();
  EXPECT_TRUE(removed.has_value()) << removed.error().Text();
  removed =
      services::GetNetworkApplicationDeliveryControllerLoadBalancerVirtualServerService(sess).Id(9).DeleteObject();
  EXPECT_TRUE(removed.has_value()) << removed.error().Text();
}

// decltype does not evaluate its operand, so the static_asserts send nothing and need no session;
// a wrong result type stops the build and not the run.
TEST_F(Services, GetterResultTypesFollowTheRecord) {
  // One Hardware, not a list; an integer flag; text; a count companion.
  static_assert(
      std::is_same_v<decltype(services::Virtual_Guest{}.GetFrontendRouters()), errs::Result<datatypes::Hardware>>);
  // The backend getter is a true list while the frontend one above is a single record, although
  // both names are plural. The result type cannot be derived from the name.
  static_assert(std::is_same_v<decltype(services::Virtual_Guest{}.GetBackendRouters()),
                               errs::Result<std::vector<datatypes::Hardware>>>);
  static_assert(
      std::is_same_v<decltype(services::Network_Vlan{}.GetSecondaryRouter()), errs::Result<datatypes::Hardware>>);
  static_assert(
      std::is_same_v<decltype(services::Network_Vlan{}.GetPrimaryRouter()), errs::Result<datatypes::Hardware_Router>>);
  static_assert(
      std::is_same_v<decltype(services::Network_Vlan{}.GetDedicatedFirewallFlag()), errs::Result<std::int64_t>>);
  static_assert(std::is_same_v<decltype(services::Network_ContentDelivery_Account{}.GetLogEnabledFlag()),
                               errs::Result<std::string>>);
  static_assert(
      std::is_same_v<decltype(services::Network_Vlan{}.GetTotalPrimaryIpAddressCount()), errs::Result<std::uint64_t>>);
  // The Count companion of a relation is unsigned, in contrast to GetHardwareCount below, which is
  // signed.
  static_assert(std::is_same_v<decltype(services::Ticket{}.GetAttachedHardwareCount()), errs::Result<std::uint64_t>>);
  static_assert(
      std::is_same_v<decltype(services::Network{}.GetSubnets()), errs::Result<std::vector<datatypes::Network_Subnet>>>);
  // Getter-shaped table rows keep their own result.
  static_assert(std::is_same_v<decltype(services::User_Customer{}.GetHardwareCount()), errs::Result<std::int64_t>>);
  // The compile-time check covers the type only; this request shows that a plain object, not an
  // array, is also decoded into it.
  server.Route("GET", "/Dravine_Virtual_Guest/5/getFrontendRouters.json", Reply{200, {}, R"({"id":3})"});
  auto sess = rest();
  auto router = services::GetVirtualGuestService(sess).Id(5).GetFrontendRouters();
  ASSERT_TRUE(router.has_value()) << router.error().Text();
  EXPECT_EQ(router->id, 3);
}

// The three calls return a boolean, a list and a record, so the failure must come through
// unchanged whatever the result type is.
TEST_F(Services, AFailureIsTheErrorWithoutAValue) {
  const std::string fault = R"({"code":"Dravine_Exception_ObjectNotFound","error":"Unable to find object"})";
  server.Route("GET", "/Dravine_Network/isConnectedToPrivateEndpointService.json", Reply{404, {}, fault});
  server.Route("GET", "/Dravine_Network/getAllObjects.json", Reply{404, {}, fault});
  server.Route("GET", "/Dravine_Network.json", Reply{404, {}, fault});
  auto sess = rest();
  auto network = services::GetNetworkService(sess);
  // The results are temporaries that end with this statement; the vector keeps the errors for the
  // loop.
  const std::vector<errs::Error> errors = {network.IsConnectedToPrivateEndpointService().error(),
                                           network.GetAllObjects().error(), network.GetObject().error()};
  for (const auto& err : errors) {
    const auto* e = err.As<dv::Error>();
    ASSERT_NE(e, nullptr) << err.Text();
    EXPECT_EQ(e->StatusCode, 404);
    EXPECT_EQ(e->Exception, "Dravine_Exception_ObjectNotFound");
  }
}

// PlaceOrder and VerifyOrder write the container's full type name into complexType before
// encoding. They take a pointer for that, so the caller's own record is changed.
TEST_F(Services, OrderContainersAreMarkedBeforeTheyAreSent) {
  server.Route("POST", "/Dravine_Product_Order/placeOrder.json", Reply{200, {}, R"({"orderId":12})"});
  server.Route("POST", "/Dravine_Product_Order/verifyOrder.json",
               Reply{500, {}, R"({"code":"Dravine_Exception_Order","error":"bad"})"});
  server.Route("POST", "/Dravine_Product_Order/placeQuote.json", Reply{200, {}, R"({"orderId":13})"});
  auto sess = rest();
  auto orders = services::GetProductOrderService(sess);

  datatypes::Container_Product_Order_Network_Vlan vlan;
  vlan.complexType = "Dravine_Something_Else";  // replaced
  vlan.quantity = 1;
  vlan.name = "front";  // a member of the container's own type goes too
  // The mark comes from the real type of the object behind the pointer, so the wrong name set
  // above is overwritten and the members of the derived type are encoded too.
  auto placed = orders.PlaceOrder(&vlan, false);
  ASSERT_TRUE(placed.has_value()) << placed.error().Text();
  EXPECT_EQ(placed->orderId, 12);
  EXPECT_EQ(
      last().Body,
      R"({"parameters":[{"complexType":"Dravine_Container_Product_Order_Network_Vlan","name":"front","quantity":1},false]})");

  datatypes::Container_Product_Order plain;
  auto verified = orders.VerifyOrder(&plain);  // one parameter; the mark stays after a failure
  ASSERT_FALSE(verified.has_value());
  // An otherwise empty order consists of the mark alone, and the list has a single entry where
  // PlaceOrder sends two.
  EXPECT_EQ(last().Body, R"({"parameters":[{"complexType":"Dravine_Container_Product_Order"}]})");
  EXPECT_EQ(plain.complexType, "Dravine_Container_Product_Order");

  datatypes::Container_Product_Order quote;  // not marked
  // PlaceQuote encodes the record as it is, so an unset complexType is simply absent and the body
  // holds an empty object.
  ASSERT_TRUE(orders.PlaceQuote(quote).has_value());
  EXPECT_EQ(last().Body, R"({"parameters":[{}]})");

  // Refusals send nothing.
  const std::size_t sent = server.Requests().size();
  // Neither record is an order container. The receipt's type name even begins with
  // Container_Product_Order, so the name's beginning is not enough to be accepted.
  datatypes::Container_Product_Order_Receipt receipt;
  datatypes::Network_Vlan notAnOrder;
  // Keeps the result of a call beside the text expected from it, so the loop can compare both.
  struct Refusal {
    errs::Result<datatypes::Container_Product_Order_Receipt> got;
    std::string text;
  };
  // The calls run while this array is being filled, after the request count was taken. A null
  // pointer gives the bare message; another record adds its type name without the Dravine_ prefix.
  const Refusal refusals[] = {
      {orders.PlaceOrder(nullptr, true), "Did not pass a pointer to a product order."},
      {orders.PlaceOrder(&receipt, true), "Did not pass a pointer to a product order: Container_Product_Order_Receipt"},
      {orders.PlaceOrder(&notAnOrder, std::nullopt), "Did not pass a pointer to a product order: Network_Vlan"},
  };
  for (const auto& r : refusals) {
    ASSERT_FALSE(r.got.has_value());
    EXPECT_EQ(r.got.error().Text(), r.text);
  }
  auto unverified = orders.VerifyOrder(nullptr);
  ASSERT_FALSE(unverified.has_value());
  EXPECT_EQ(unverified.error().Text(), "Did not pass a pointer to a product order.");
  // Compared last, after all four refused calls, so it proves that each was turned down before any
  // request went out.
  EXPECT_EQ(server.Requests().size(), sent);
}

// The same marking must happen ahead of the XML encoding, so the name is looked for in the
// recorded body.
TEST_F(Services, OrderContainersOverXmlRpc) {
  server.Route(
      "POST", "/xmlrpc/v3/Dravine_Product_Order",
      Reply{200, {}, xmlResponse("<struct><member><name>orderId</name><value><int>4</int></value></member></struct>")});
  auto sess = xmlrpc();
  datatypes::Container_Product_Order_Network_Vlan vlan;
  auto placed = services::GetProductOrderService(sess).PlaceOrder(&vlan, true);
  ASSERT_TRUE(placed.has_value()) << placed.error().Text();
  EXPECT_EQ(placed->orderId, 4);
  // The struct closes right after complexType because nothing else was set, and the boolean of the
  // second argument follows it as 1.
  EXPECT_NE(
      last().Body.find("<member><name>complexType</name><value><string>Dravine_Container_Product_Order_Network_Vlan"
                       "</string></value></member></struct></value></param><param><value><boolean>1</boolean>"),
      std::string::npos)
      << last().Body;
}

// ---- Secrets in the debug log ---------------------------------------------------------------------

class DebugLog : public Services {
 protected:
  // The log output is set for the whole process, not for a session, so it has to be in place
  // before the first call that is to be logged.
  void SetUp() override { session::SetDebugLogOutput(&log); }
  // Detaches the stream while it still exists: googletest runs TearDown before it destroys the
  // fixture and with it the member log.
  void TearDown() override { session::SetDebugLogOutput(nullptr); }
  // Both protocols share this setup, so a test can run the same calls over each and compare what
  // reaches the log.
  session::Session debugging(bool overXmlRpc) {
    session::Session s = overXmlRpc ? xmlrpc() : rest();
    s.HTTPClient = nullptr;  // the XML-RPC debug log needs the process's transport
    s.Debug = true;
    return s;
  }
  std::ostringstream log;
};

TEST_F(DebugLog, PortalLoginTokenSendsFourParametersAndLogsNoSecret) {
  // Both calls of this test reach the same path, so the handler chooses the reply by the method
  // name in the body: a boolean for updateSecurityAnswers, a token record otherwise.
  server.Route("POST", "/xmlrpc/v3/Dravine_User_Customer", [](const test_support::RecordedRequest& r) {
    if (r.Body.find("updateSecurityAnswers") != std::string::npos)
      return Reply{200, {}, xmlResponse("<boolean>1</boolean>")};
    return Reply{200,
                 {},
                 xmlResponse("<struct><member><name>hash</name><value><string>h4sh-v4lue</string></value>"
                             "</member><member><name>userId</name><value><int>7</int></value></member></struct>")};
  });
  auto sess = debugging(true);
  // The two absent values are still sent as empty value elements, which makes four parameters in
  // all.
  auto token = services::GetUserCustomerService(sess).GetPortalLoginToken("ann", "hunter2", std::nullopt, std::nullopt);
  ASSERT_TRUE(token.has_value()) << token.error().Text();
  EXPECT_EQ(token->hash, "h4sh-v4lue");
  const std::string body = last().Body;
  EXPECT_TRUE(
      body.ends_with("<param><value><string>ann</string></value></param><param><value><string>hunter2</string>"
                     "</value></param><param><value/></param><param><value/></param></params></methodCall>"))
      << body;
  // A snapshot of the log up to here; the later call needs a fresh log.str() for its own check.
  const std::string text = log.str();
  // One secret went out as an argument and the other came back in the reply, so both directions of
  // the log are covered.
  for (const char* secret : {"hunter2", "h4sh-v4lue"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << text;
  EXPECT_NE(text.find("<name>userId</name><value><int>7</int>"), std::string::npos) << text;  // the rest stays

  // Here the secrets are items within a list argument, so masking must reach every element and not
  // just single texts.
  ASSERT_TRUE(services::GetUserCustomerService(sess)
                  .UpdateSecurityAnswers(std::nullopt, std::vector<std::string>{"fluffy", "paris"})
                  .has_value());
  EXPECT_NE(last().Body.find("fluffy"), std::string::npos);  // sent unchanged
  for (const char* secret : {"fluffy", "paris"}) EXPECT_EQ(log.str().find(secret), std::string::npos) << secret;
}

// Covers secrets in three positions: a direct argument, members of a record argument and members
// of a reply, which may itself be a list.
TEST_F(DebugLog, SecretArgumentsAndRepliesAreMaskedOverBothTransports) {
  datatypes::Container_User_Customer_External_Binding binding;
  // The one member that is not secret. It is searched for in the log later, to show that the
  // record was logged and only its secret members were masked.
  binding.username = "ann";
  binding.password = "pa55word";
  binding.securityCode = "123456";
  binding.authenticationToken = "auth-tok";
  for (bool overXmlRpc : {false, true}) {
    // Empties the log between the rounds; otherwise the text of the REST round could satisfy the
    // checks for "ann" and the mask in the XML-RPC round.
    log.str("");
    const std::string hostReply = overXmlRpc ? xmlResponse("<boolean>1</boolean>") : "true";
    // Both forms carry the same data, a list with one key record, so the checks after the calls
    // need no case for the protocol.
    const std::string keysReply =
        overXmlRpc ? xmlResponse(
                         "<array><data><value><struct><member><name>authenticationKey</name><value><string>"
                         "k3y-material</string></value></member><member><name>id</name><value><int>1</int>"
                         "</value></member></struct></value></data></array>")
                   : R"([{"authenticationKey":"k3y-material","id":1}])";
    const std::string tokenReply =
        overXmlRpc
            ? xmlResponse(
                  "<struct><member><name>hash</name><value><string>h4sh-v4lue</string></value></member></struct>")
            : R"({"hash":"h4sh-v4lue","userId":7})";
    if (overXmlRpc) {
      server.Route("POST", "/xmlrpc/v3/Dravine_Network_Storage_Allowed_Host", Reply{200, {}, hostReply});
      // The handler refers to this round's reply texts by reference, so the route may be called
      // only while the round lasts. It serves two methods and tells them apart by the name in the
      // body.
      server.Route("POST", "/xmlrpc/v3/Dravine_User_Customer", [&](const test_support::RecordedRequest& r) {
        return Reply{200, {}, r.Body.find("getApiAuthenticationKeys") != std::string::npos ? keysReply : tokenReply};
      });
    } else {
      // Over REST each method has a path of its own, so fixed replies are enough and no body needs
      // to be searched.
      server.Route("POST", "/Dravine_Network_Storage_Allowed_Host/3/setCredentialPassword.json",
                   Reply{200, {}, hostReply});
      server.Route("GET", "/Dravine_User_Customer/7/getApiAuthenticationKeys.json", Reply{200, {}, keysReply});
      server.Route("POST", "/Dravine_User_Customer/performExternalAuthentication.json", Reply{200, {}, tokenReply});
    }
    auto sess = debugging(overXmlRpc);
    ASSERT_TRUE(services::GetNetworkStorageAllowedHostService(sess).Id(3).SetCredentialPassword("s3cret").has_value());
    auto keys = services::GetUserCustomerService(sess).Id(7).GetApiAuthenticationKeys();
    ASSERT_TRUE(keys.has_value()) << keys.error().Text();
    ASSERT_EQ(keys->size(), 1u);
    EXPECT_EQ((*keys)[0].authenticationKey, "k3y-material");  // the caller gets it unchanged
    // Must stay the last of the three calls, because the check of the sent password below looks at
    // the latest request.
    auto token = services::GetUserCustomerService(sess).PerformExternalAuthentication(binding);
    ASSERT_TRUE(token.has_value()) << token.error().Text();
    EXPECT_NE(last().Body.find("pa55word"), std::string::npos);  // sent unchanged

    const std::string text = log.str();
    EXPECT_NE(text.find("ann"), std::string::npos) << text;  // what is not secret is logged
    // Lists every secret of the round: the direct argument, the key from the reply, the three from
    // the binding and the hash of the token.
    for (const char* secret : {"s3cret", "k3y-material", "pa55word", "123456", "auth-tok", "h4sh-v4lue"}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << (overXmlRpc ? "xml-rpc: " : "rest: ") << secret << "\n"
                                                      << text;
    }
    // Missing secrets alone would also fit an empty log; finding the mask shows that something was
    // logged in their place.
    EXPECT_NE(text.find(datatypes::kMasked), std::string::npos);
  }
}

}  // namespace
