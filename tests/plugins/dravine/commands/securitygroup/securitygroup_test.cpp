// The checks of the security-group rule and interface commands: rule-add's and rule-edit's option
// checks in their order, ValidateArgs, and GetComponentId against a fake API on 127.0.0.1.
#include "plugins/dravine/commands/securitygroup/securitygroup.hpp"

#include <gtest/gtest.h>

#include "plugins/dravine/managers/fake_api.hpp"

namespace dravine::securitygroup {
namespace {

// The messages are compared letter for letter, so these constants have to match the command's
// texts exactly.
const std::string kDirection = "Incorrect Usage: -d|--direction has to be either egress or ingress.";
const std::string kEtherType = "Incorrect Usage: -e|--ether-type has to be either IPv4 or IPv6.";
const std::string kNeedProtocol = "Incorrect Usage: -p|--protocal must be set when -M or -m is specified.";
const std::string kProtocol = "Incorrect Usage: Options for -p|--protocol are: icmp,tcp,udp";

// Separates an option that was not given (nullopt) from one given with an empty value, as the
// checks treat them differently: an absent ether type becomes IPv4, an empty one is an error. The
// direction always counts as given. The ports have no such flag, and 0 stands for no port.
RuleOptions given(std::string direction, std::optional<std::string> etherType, std::optional<std::string> protocol,
                  std::int64_t portMax = 0, std::int64_t portMin = 0) {
  return RuleOptions{.direction = direction,
                     .directionSet = true,
                     .etherType = etherType.value_or(""),
                     .etherTypeSet = etherType.has_value(),
                     .protocol = protocol.value_or(""),
                     .protocolSet = protocol.has_value(),
                     .portMax = portMax,
                     .portMin = portMin};
}

// Several cases are wrong in more than one way, which pins the order: direction, then ether type,
// then the protocol that a port requires. Direction and ether type are case-sensitive. The
// protocol is checked and put in lower case only if a port above 0 is given, so TCP with port 22
// is sent as tcp.
TEST(RuleChecks, RuleAddInOrder) {
  struct Case {
    RuleOptions in;
    std::string error;                // empty: accepted
    std::string etherType, protocol;  // what is sent
  } cases[] = {
      {RuleOptions{}, kDirection, "", ""},
      {given("INGRESS", "IPv4", std::nullopt), kDirection, "", ""},
      {given("Egress", "bad", std::nullopt, 22), kDirection, "", ""},  // the direction comes first
      {given("ingress", std::nullopt, std::nullopt), "", "IPv4", ""},
      {given("egress", "IPv6", std::nullopt), "", "IPv6", ""},
      {given("egress", "ipv6", std::nullopt), kEtherType, "", ""},
      {given("egress", "", std::nullopt), kEtherType, "", ""},
      {given("egress", "bad", std::nullopt, 0, 22), kEtherType, "", ""},  // the ether type before the ports
      {given("ingress", std::nullopt, std::nullopt, 0, 22), kNeedProtocol, "", ""},
      {given("ingress", std::nullopt, "", 80), kNeedProtocol, "", ""},
      {given("ingress", std::nullopt, "TCP", 0, 22), "", "IPv4", "tcp"},
      {given("ingress", std::nullopt, "Udp", 53, 53), "", "IPv4", "udp"},
      {given("ingress", std::nullopt, "gre", 80), kProtocol, "", ""},
      {given("ingress", std::nullopt, "TCP"), "", "IPv4", "TCP"},         // no port: sent as typed
      {given("ingress", std::nullopt, "gre", -1, 0), "", "IPv4", "gre"},  // a bound of 0 or less needs none
  };
  for (const auto& c : cases) {
    const auto out = CheckRuleAdd(c.in);
    // For a refused case the columns of what is sent are unused, since there is no result to
    // compare them with.
    if (!c.error.empty()) {
      ASSERT_FALSE(out) << c.in.direction << "/" << c.in.protocol;
      EXPECT_EQ(out.error().Text(), c.error);
      continue;
    }
    ASSERT_TRUE(out) << out.error().Text();
    EXPECT_EQ(out->etherType, c.etherType);
    EXPECT_EQ(out->protocol, c.protocol);
    // The upper port passes through unchanged, even when it is -1.
    EXPECT_EQ(out->portMax, c.in.portMax);
  }
}

// An option is checked only if it was given, so an empty set of options passes here although
// adding a rule refuses it for its direction. The protocol is compared as typed: TCP is refused,
// while adding a rule with a port accepts it. An option given with an empty value is still checked
// and refused.
TEST(RuleChecks, RuleEditOnlyWhatIsGiven) {
  RuleOptions nothing;
  RuleOptions portsAlone;
  portsAlone.portMin = 22;
  struct Case {
    RuleOptions in;
    std::string error;
  } cases[] = {
      {nothing, ""},
      {portsAlone, ""},  // no protocol needed, no ether type assumed
      {given("egress", "IPv6", "udp"), ""},
      {given("", std::nullopt, std::nullopt), kDirection},
      {given("Ingress", "bad", "bad"), kDirection},
      {given("ingress", "IPV4", "bad"), kEtherType},
      {given("ingress", "IPv4", "TCP"), kProtocol},
      {given("ingress", std::nullopt, ""), kProtocol},
  };
  for (const auto& c : cases) {
    const auto out = CheckRuleEdit(c.in);
    if (c.error.empty()) {
      EXPECT_TRUE(out) << out.error().Text();
    } else {
      ASSERT_FALSE(out) << c.in.direction;
      EXPECT_EQ(out.error().Text(), c.error);
    }
  }
}

// Exactly one of two ways is allowed: a component alone, or a server together with an interface.
// Zero and the empty text mean not given, while -1 counts as given. A component with only half of
// the other way is refused too, as with 5, 7 and no interface. The interface's case is ignored,
// but a leading blank is not.
TEST(InterfaceChecks, ValidateArgs) {
  const std::string kEither = "Must set either -n|--network-component or both -s|--server and -i|--interface";
  const std::string kInterface = "-i|--interface must be either public or private";
  struct Case {
    std::int64_t component, server;
    std::string interfaceName, error;
  } cases[] = {
      {5, 0, "", ""},
      {0, 7, "public", ""},
      {0, 7, "PRIVATE", ""},
      {0, 7, "Public", ""},
      {-1, 0, "", ""},
      {0, 0, "", kEither},
      {5, 7, "public", kEither},
      {5, 0, "public", kEither},
      {5, 7, "", kEither},
      {0, 7, "", kEither},
      {0, 0, "public", kEither},
      {0, 7, "both", kInterface},
      {0, 7, " public", kInterface},
  };
  for (const auto& c : cases) {
    const auto out = ValidateArgs(c.component, c.server, c.interfaceName);
    if (c.error.empty()) {
      EXPECT_TRUE(out) << c.component << " " << c.server << " " << c.interfaceName;
    } else {
      ASSERT_FALSE(out) << c.component << " " << c.server << " " << c.interfaceName;
      EXPECT_EQ(out.error().Text(), c.error);
    }
  }
}

// Looks up a server's network component through a fake API that records its requests, so the test
// can check both the answer and whether the API was asked at all.
TEST(InterfaceChecks, GetComponentId) {
  managers::testing::FakeAPI api;
  const std::string path = managers::testing::FakeAPI::Path("Virtual_Guest", "getObject", 7);
  // Port 0 is the private side and port 1 the public one. The entry without an id must not be
  // chosen or counted, and the one without a port belongs to neither side, so a missing port must
  // not be read as 0. That leaves one private component, 100, and two public ones, 101 and 102.
  api.Server.Route("GET", path, test_support::Reply{200, {}, R"({"id": 7, "networkComponents": [
        {"id": 100, "port": 0}, {"id": 101, "port": 1}, {"id": 102, "port": 1}, {"port": 0}, {"id": 104}]})"});
  api.Server.Route(
      "GET", managers::testing::FakeAPI::Path("Virtual_Guest", "getObject", 8),
      test_support::Reply{404, {}, R"({"error":"no such guest","code":"Dravine_Exception_ObjectNotFound"})"});
  auto vs = managers::NewVirtualServerManager(api.Rest());

  // A component id is used as it is, and so is the lack of a server or an interface.
  EXPECT_EQ(GetComponentId(*vs, 55, 7, "public").value(), 55);
  EXPECT_EQ(GetComponentId(*vs, 0, 0, "public").value(), 0);
  EXPECT_EQ(GetComponentId(*vs, 0, 7, "").value(), 0);
  // Has to come before the first real lookup, because the server keeps every request it receives.
  EXPECT_TRUE(api.Server.Requests().empty());

  // The one private component (port 0 with an id) is chosen; the interface's case does not count.
  EXPECT_EQ(GetComponentId(*vs, 0, 7, "Private").value(), 100);
  // Stops the test here if the count is wrong, since the next line reads the first request.
  ASSERT_EQ(api.Server.Requests().size(), 1u);
  const auto sent = managers::testing::Decode(api.Server.Requests()[0]);
  EXPECT_EQ(sent.Path, path);
  // Only the two fields that the choice depends on are requested.
  EXPECT_EQ(sent.Mask, "mask[networkComponents[id,port]]");

  // Two public ones: the count, with the interface as typed.
  auto two = GetComponentId(*vs, 0, 7, "PUBLIC");
  // With more than one match the lookup fails instead of picking the first, so no rule is applied
  // to an interface the user did not single out.
  ASSERT_FALSE(two);
  EXPECT_EQ(two.error().Text(), "Instance 7 has 2 PUBLIC interface.");

  auto missing = GetComponentId(*vs, 0, 8, "public");
  ASSERT_FALSE(missing);
  // A failed request reaches the caller with the API's error code still in its text, and is not
  // turned into a count of 0 interfaces.
  EXPECT_NE(missing.error().Text().find("Dravine_Exception_ObjectNotFound"), std::string::npos);
}

}  // namespace
}  // namespace dravine::securitygroup
