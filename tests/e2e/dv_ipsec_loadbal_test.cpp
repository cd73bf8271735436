// End-to-end runs of `dv ipsec` and `dv loadbal` against a fake infrastructure API on 127.0.0.1:
// exact output and exit codes, and what each run sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dv_fixture.hpp"

namespace dv_ipsec_loadbal_test {
namespace {

using dv_testing::Call;
using ::testing::HasSubstr;
using ::testing::Not;
using json = nlohmann::json;

// Adds two shortcuts to the session fixture: Reply sets what the fake API answers, and Dv runs the
// client and hands back exit code and both output streams. A test registers its replies first,
// runs the client, then reads Calls(), whose list keeps growing over all the runs of one test.
class DvIpsecLoadbalTest : public dv_testing::DvSessionTest {
 protected:
  // Registers one canned answer for a verb and path. The body comes before the ID, so that calls
  // which address no object can leave the ID out. Registering the same verb and path again
  // replaces the earlier answer, which several tests use to turn a success into a fault between
  // two runs.
  void Reply(const std::string& verb, const std::string& service, const std::string& method, const json& body,
             std::int64_t id = 0, int status = 200) {
    // The body is turned into text here, so changing the json object after this call does not
    // change what the server sends.
    server_.Route(verb, Path(service, method, id), test_support::Reply{status, {}, body.dump()});
  }

  // An API fault as the service sends it.
  static json Fault(const std::string& text) { return {{"code", "Dravine_Exception_Public"}, {"error", text}}; }

  // Runs the client with "dv" put in front of the given words, so {"ipsec", "list"} runs `dv ipsec
  // list`. The arguments are taken by value because the list is changed here. The input text
  // answers the confirmation prompts of commands such as cancel and group-delete.
  test_support::ProcessResult Dv(std::vector<std::string> args, const std::string& input = "") const {
    args.insert(args.begin(), "dv");
    return Run(args, input);
  }
};

// The fields `ipsec detail` asks for whatever sections are included. The tests add the optional
// sections and the closing bracket themselves and compare the mask as text, so the order of the
// names matters as much as the names.
constexpr const char* kContextBase =
    "id,accountId,advancedConfigurationFlag,createDate,customerPeerIpAddress,modifyDate,name,friendlyName,"
    "internalPeerIpAddress,phaseOneAuthentication,phaseOneDiffieHellmanGroup,phaseOneEncryption,phaseOneKeylife,"
    "phaseTwoAuthentication,phaseTwoDiffieHellmanGroup,phaseTwoEncryption,phaseTwoKeylife,"
    "phaseTwoPerfectForwardSecrecy,presharedKey";

// A tunnel with every field of the detail table filled in. The modify date carries a +01:00 offset
// on purpose of two checks: detail has to print it in UTC, while update has to send it back
// exactly as it was read. The key is a distinctive text so that a search of the output can find
// it.
json tunnelContext() {
  return {{"id", 7},
          {"accountId", 99},
          {"name", "ipsec7"},
          {"friendlyName", "office"},
          {"internalPeerIpAddress", "10.0.0.1"},
          {"customerPeerIpAddress", "198.51.100.4"},
          {"advancedConfigurationFlag", 0},
          {"presharedKey", "s3cr3t-Key!"},
          {"phaseOneAuthentication", "MD5"},
          {"phaseOneDiffieHellmanGroup", 2},
          {"phaseOneEncryption", "3DES"},
          {"phaseOneKeylife", 3600},
          {"phaseTwoAuthentication", "MD5"},
          {"phaseTwoDiffieHellmanGroup", 2},
          {"phaseTwoEncryption", "3DES"},
          {"phaseTwoKeylife", 28800},
          {"phaseTwoPerfectForwardSecrecy", 1},
          {"createDate", "2026-01-02T03:04:05Z"},
          {"modifyDate", "2026-02-03T04:05:06+01:00"}};
}

// ---- dv ipsec ----

TEST_F(DvIpsecLoadbalTest, IpsecDetailPrintsIncludedSectionsInFixedOrderAndNeverTheKey) {
  // Runs the same command twice: first with trace on, to inspect the request and the masking, then
  // with trace off, to compare the whole table.
  auto context = tunnelContext();
  // The first translation has all its values; the second has only an ID, so each of its other
  // columns must come out as a dash.
  context["addressTranslations"] = {{{"id", 3},
                                     {"internalIpAddressId", 11},
                                     {"internalIpAddressRecord", {{"ipAddress", "10.0.0.9"}}},
                                     {"customerIpAddressId", 12},
                                     {"customerIpAddressRecord", {{"ipAddress", "192.0.2.9"}}},
                                     {"notes", "web"}},
                                    {{"id", 4}}};
  context["serviceSubnets"] = {{{"id", 21}, {"networkIdentifier", "10.1.0.0"}, {"cidr", 26}, {"note", "svc"}}};
  Reply("GET", "Account", "getNetworkTunnelContexts", json::array({context}));
  // Tracing prints the reply to the error stream, which is one more place where the key could show
  // up.
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");

  // The codes are given out of order, with an unknown one and a repeat. The result must be the
  // same as for "at" and "ss" once each, and the unknown "xx" must not fail the run.
  const auto result = Dv({"ipsec", "detail", "7", "-i", "ss", "-i", "at", "-i", "xx", "-i", "ss"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The trace shows the reply with the key masked.
  EXPECT_THAT(result.err, HasSubstr(R"("presharedKey":"********")"));
  // Both streams are joined so that the key is caught wherever it is printed.
  EXPECT_THAT(result.out + result.err, Not(HasSubstr("s3cr3t-Key!")));

  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  // Translations come before subnets in the mask although "ss" was given first, and the repeated
  // "ss" adds nothing.
  EXPECT_EQ(calls[0].Mask,
            std::string("mask[") + kContextBase +
                ",addressTranslations[internalIpAddressRecord[ipAddress],customerIpAddressRecord[ipAddress]]"
                ",serviceSubnets]");
  // The ID is sent as the JSON number 7; the text "7" would not compare equal.
  EXPECT_EQ(calls[0].Filter, json::parse(R"({"networkTunnelContexts":{"id":{"operation":7}}})"));

  cli_.SetEnv("TALVANECLOUD_TRACE", std::nullopt);
  // No unknown or repeated code this time, but "ss" still comes first, so the table below also
  // proves the fixed order of the sections.
  const auto plain = Dv({"ipsec", "detail", "7", "-i", "ss", "-i", "at"});
  // The first column is as wide as its longest label, 31 characters, plus three spaces. Each row
  // ends in three spaces, and rows of a nested table end in six, three from each table. The blank
  // row after a section is the end of the nested text, padded like any other row. The modify date
  // shows the conversion: 04:05:06+01:00 becomes 03:05:06Z.
  EXPECT_EQ(plain.out,
            "Name                              Value   \n"
            "ID                                7   \n"
            "Name                              ipsec7   \n"
            "Friendly name                     office   \n"
            "Internal peer IP address          10.0.0.1   \n"
            "Remote peer IP address            198.51.100.4   \n"
            "Advanced configuration flag       0   \n"
            "Preshared key                     ******   \n"
            "Phase 1 authentication            MD5   \n"
            "Phase 1 diffie hellman group      2   \n"
            "Phase 1 encryption                3DES   \n"
            "Phase 1 key life                  3600   \n"
            "Phase 2 authentication            MD5   \n"
            "Phase 2 diffie hellman group      2   \n"
            "Phase 2 encryption                3DES   \n"
            "Phase 2 key life                  28800   \n"
            "Phase 2 perfect forward secrecy   1   \n"
            "Created                           2026-01-02T03:04:05Z   \n"
            "Modified                          2026-02-03T03:05:06Z   \n"
            "Address Translations              ID   Static IP address   Static IP address ID   Remote IP address   "
            "Remote IP address ID   Note      \n"
            "                                  3    10.0.0.9            11                     192.0.2.9           "
            "12                     web      \n"
            "                                  4    -                   -                      -                   "
            "-                      -      \n"
            "                                     \n"
            "Service Subnets                   ID   Network identifier   CIDR   Note      \n"
            "                                  21   10.1.0.0             26     svc      \n"
            "                                     \n");
}

// Checks how each include code maps to a part of the mask and to a labelled row. The replies hold
// none of the requested subnets, so a section that was asked for must still appear, with "None" as
// its value.
TEST_F(DvIpsecLoadbalTest, IpsecDetailIncludeCodes) {
  auto context = tunnelContext();
  // Without a key in the reply the table must show a dash; the asterisks stand only for a key that
  // is there.
  context.erase("presharedKey");
  Reply("GET", "Account", "getNetworkTunnelContexts", json::array({context}));
  // One run: the values for --include, the text they add to the mask after the base fields, and
  // rows that must be in the table.
  struct Case {
    std::vector<std::string> include;
    std::string maskTail;
    std::vector<std::string> lines;  // expected among the output's lines
  } cases[] = {
      // One flag value is one code: "at,is" is not a recognised code.
      {{"at,is"}, "", {"Preshared key                     -   "}},
      {{"rs"}, ",customerSubnets", {"Remote Subnets                    None   "}},
      {{"is", "sr"},
       ",internalSubnets,staticRouteSubnets",
       {"Internal Subnets                  None   ", "Static Subnets                    None   "}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"ipsec", "detail", "7"};
    // Uses the long flag, once per code; the previous test covers the short form.
    for (const auto& code : c.include) args.insert(args.end(), {"--include", code});
    // The call list still holds the runs of earlier cases, so the count is taken before each run
    // and compared after it.
    const auto before = Calls().size();
    const auto result = Dv(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Calls().back().Mask, std::string("mask[") + kContextBase + c.maskTail + "]") << c.maskTail;
    EXPECT_EQ(Calls().size(), before + 1);
    // The line break is part of the searched text, so a row with anything after its trailing
    // spaces does not match.
    for (const auto& line : c.lines) EXPECT_THAT(result.out, HasSubstr(line + "\n")) << c.maskTail;
  }
}

// Mistakes that the client must find by itself, before it talks to the API. No reply is
// registered, and the call list has to be empty at the end.
TEST_F(DvIpsecLoadbalTest, IpsecUsageErrorsSendNothing) {
  // The words after `dv ipsec` and the message without its line break. The cases also fix the
  // order of the checks: with "-a SHA1 -c AES" the first flag passes and the second is reported.
  // Names are case-sensitive, so "md5", "aes128" and "REMOTE" are refused. Key lifetimes of 119
  // and 172801 lie just outside the range of 120 to 172800. A subnet ID of 0 counts as not given,
  // so "-s 0 -n" goes on to creation, which is refused for internal and service subnets.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"detail"}, "Incorrect Usage: This command requires one argument."},
      {{"config", "1", "2"}, "Incorrect Usage: This command requires one argument."},
      {{"config", "seven"}, "Incorrect Usage: The context ID has to be a positive integer."},
      {{"order"}, "Incorrect Usage: -d|--datacenter is required."},
      {{"update", "7", "-a", "md5"}, "Incorrect Usage: -a|--phase1-auth must be either MD5 or SHA1 or SHA256."},
      {{"update", "7", "-a", "SHA1", "-c", "AES"},
       "Incorrect Usage: -c|--phase1-crypto must be either DES or 3DES or AES128 or AES192 or AES256."},
      {{"update", "7", "-d", "3"}, "Incorrect Usage: -d|--phase1-dh must be either 0 or 1 or 2 or 5."},
      {{"update", "7", "-t", "119"}, "Incorrect Usage: -t|--phase1-key-ttl must be in range 120-172800."},
      {{"update", "7", "-t", "172801"}, "Incorrect Usage: -t|--phase1-key-ttl must be in range 120-172800."},
      {{"update", "7", "-u", "SHA512"}, "Incorrect Usage: -u|--phase2-auth must be either MD5 or SHA1 or SHA256."},
      {{"update", "7", "-y", "aes128"},
       "Incorrect Usage: -y|--phase2-crypto must be either DES or 3DES or AES128 or AES192 or AES256."},
      {{"update", "7", "-e", "4"}, "Incorrect Usage: -e|--phase2-dh must be either 0 or 1 or 2 or 5."},
      {{"update", "7", "-f", "2"}, "Incorrect Usage: -f|--phase2-forward-secrecy must be either 0 or 1."},
      {{"update", "7", "-l", "100"}, "Incorrect Usage: -l|--phase2-key-ttl must be in range 120-172800."},
      {{"subnet-add", "7", "-s", "5"},
       "Incorrect Usage: The subnet type has to be either internal, or remote or service."},
      {{"subnet-add", "7", "-t", "internal"},
       "Incorrect Usage: Either -s|--subnet-id or -n|--network must be provided."},
      {{"subnet-add", "7", "-t", "internal", "-s", "0", "-n", "10.0.0.0/24"},
       "Incorrect Usage: Unable to create internal subnet."},
      {{"subnet-add", "7", "-t", "service", "-n", "10.0.0.0/24"}, "Incorrect Usage: Unable to create service subnet."},
      {{"subnet-remove", "7", "5"}, "Incorrect Usage: This command requires three arguments."},
      {{"subnet-remove", "7", "five", "remote"}, "Incorrect Usage: The subnet ID has to be a positive integer."},
      {{"subnet-remove", "7", "5", "REMOTE"},
       "Incorrect Usage: The subnet type has to be either internal, or remote or service."},
      {{"translation-add", "7"}, "Incorrect Usage: -s|--static-ip is required."},
      {{"translation-add", "7", "-s", "10.0.0.9"}, "Incorrect Usage: -r|--remote-ip is required."},
      {{"translation-remove", "7"}, "Incorrect Usage: This command requires two arguments."},
      {{"translation-update", "7", "x"}, "Incorrect Usage: The translation ID has to be a positive integer."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"ipsec"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = Dv(args);
    // Exit code 1 stands for wrong usage; failures reported by the API or found in its replies
    // give 2 in the other tests.
    EXPECT_EQ(result.exitCode, 1) << c.err;
    EXPECT_EQ(result.err, c.err + "\n");
    EXPECT_EQ(result.out, "");
  }
  // One check after the loop is enough, because the list would hold a call from any of the runs.
  EXPECT_TRUE(Calls().empty());
}

// Update reads the context, changes the fields whose flags were given and writes the whole object
// back. The zeros matter: "-d 0" and "-f 0" are valid values and must not be taken for flags that
// were left out. The lifetimes 120 and 172800 are the two ends of the accepted range.
TEST_F(DvIpsecLoadbalTest, IpsecUpdateSendsGivenValuesAndAGivenZero) {
  Reply("GET", "Account", "getNetworkTunnelContexts", json::array({tunnelContext()}));
  Reply("PUT", "Network_Tunnel_Module_Context", "editObject", true, 7);
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  const auto result =
      Dv({"ipsec", "update", "7", "-n", "branch", "-k", "n3w-Key?", "-d", "0", "-f", "0", "-t", "120", "-l", "172800"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Shows that the parameters really were traced; without this, the two checks for absent keys
  // could pass just because nothing was printed.
  EXPECT_THAT(result.err, HasSubstr("[DEBUG] Parameters:"));
  // The new key is in the request and the old one in the reply, so each needs its own check.
  EXPECT_THAT(result.out + result.err, Not(HasSubstr("n3w-Key?")));
  EXPECT_THAT(result.out + result.err, Not(HasSubstr("s3cr3t-Key!")));
  EXPECT_THAT(result.out, HasSubstr("OK\nUpdated IPSec 7.\n"));

  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  // The mask names six fields, but the fake server answers with the full record whatever the mask
  // says. That is why the expected write below holds all the fields.
  EXPECT_EQ(calls[0].Mask, "mask[id,name,friendlyName,internalPeerIpAddress,customerPeerIpAddress,createDate]");
  EXPECT_EQ(calls[1].Verb, "PUT");
  // Starts from the record that was read and changes just the six fields that have flags in this
  // run; everything else must survive the round trip.
  auto expected = tunnelContext();
  expected["friendlyName"] = "branch";
  expected["presharedKey"] = "n3w-Key?";
  expected["phaseOneDiffieHellmanGroup"] = 0;
  expected["phaseTwoPerfectForwardSecrecy"] = 0;
  expected["phaseOneKeylife"] = 120;
  expected["phaseTwoKeylife"] = 172800;
  // The date must go back with its offset as read, not in the UTC form that detail prints.
  expected["modifyDate"] = "2026-02-03T04:05:06+01:00";
  EXPECT_EQ(calls[1].Parameters, json::array({expected}));

  // No flags: the context goes back as read.
  cli_.SetEnv("TALVANECLOUD_TRACE", std::nullopt);
  // Even with nothing to change the client still reads and writes, and succeeds.
  const auto unchanged = Dv({"ipsec", "update", "7"});
  ASSERT_EQ(unchanged.exitCode, 0) << unchanged.err;
  EXPECT_EQ(unchanged.out, "OK\nUpdated IPSec 7.\n");
  // Compared with a fresh record, so a field that the client drops, adds or reformats on the way
  // makes this fail.
  EXPECT_EQ(Calls().back().Parameters, json::array({tunnelContext()}));
}

// Follows the two ways through subnet-add: a network text leads to look-up, creation and
// attachment, and an existing ID leads to look-up and attachment only.
TEST_F(DvIpsecLoadbalTest, IpsecSubnetAddCreatesARemoteSubnetOrAttachesAGivenOne) {
  // The account ID is needed besides the tunnel ID, because a new subnet is created under the
  // account of the tunnel.
  Reply("GET", "Account", "getNetworkTunnelContexts", json::array({{{"id", 7}, {"accountId", 99}}}));
  Reply("POST", "Network_Customer_Subnet", "createObject", {{"id", 555}, {"accountId", 99}});
  // The command's words differ from the API's: "remote" goes to the customer subnet method and
  // "internal" to the private subnet method.
  Reply("POST", "Network_Tunnel_Module_Context", "addCustomerSubnetToNetworkTunnel", true, 7);
  Reply("POST", "Network_Tunnel_Module_Context", "addPrivateSubnetToNetworkTunnel", true, 7);

  const auto created = Dv({"ipsec", "subnet-add", "7", "-t", "remote", "-n", "10.0.0.0/24"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_EQ(created.out, "Created subnet 10.0.0.0/24 #555.\nOK\nAdded remote subnet #555 to IPSec 7.\n");
  auto calls = Calls();
  // Look-up, creation, attachment, in this order: creation needs the account ID from the first
  // call, and attachment needs the new ID from the second.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Mask, "mask[id,accountId]");
  // The network text is split at the slash: "/24" becomes the number 24, and 99 is the account ID
  // from the look-up.
  EXPECT_EQ(calls[1].Parameters, json::parse(R"([{"accountId":99,"networkIdentifier":"10.0.0.0","cidr":24}])"));
  EXPECT_EQ(calls[2].Path, Path("Network_Tunnel_Module_Context", "addCustomerSubnetToNetworkTunnel", 7));
  // The ID 555 comes from the reply to createObject, not from the command line.
  EXPECT_EQ(calls[2].Parameters, json::array({555}));

  // An existing subnet: -n is ignored and nothing is created.
  const auto attached = Dv({"ipsec", "subnet-add", "7", "-t", "internal", "-s", "12", "-n", "10.0.0.0/24"});
  ASSERT_EQ(attached.exitCode, 0) << attached.err;
  EXPECT_EQ(attached.out, "OK\nAdded internal subnet #12 to IPSec 7.\n");
  calls = Calls();
  // Three calls from the first run plus two from this one, the look-up and the attachment, so the
  // last has index 4.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[4].Path, Path("Network_Tunnel_Module_Context", "addPrivateSubnetToNetworkTunnel", 7));
  EXPECT_EQ(calls[4].Parameters, json::array({12}));

  // A network text without a prefix length: exit 1 after the look-up, nothing created.
  const auto bad = Dv({"ipsec", "subnet-add", "7", "-t", "remote", "-n", "10.0.0.0"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_THAT(bad.err, HasSubstr("Incorrect Usage: "));
  // Five earlier calls plus the look-up. The text is not examined until the tunnel has been read,
  // unlike the usage errors that send nothing.
  EXPECT_EQ(Calls().size(), 6u);
}

// Pairs each subnet type with its own API method for adding and removing, then covers the failures
// of subnet-remove and the config command.
TEST_F(DvIpsecLoadbalTest, IpsecSubnetTypesCallTheirOwnMethods) {
  Reply("GET", "Account", "getNetworkTunnelContexts", json::array({{{"id", 7}, {"accountId", 99}}}));
  // The words after `dv ipsec`, the API method that must be called last, and the exact output.
  struct Case {
    std::vector<std::string> args;
    std::string method, out;
  } cases[] = {
      {{"subnet-add", "7", "-t", "service", "-s", "12"},
       "addServiceSubnetToNetworkTunnel",
       "OK\nAdded service subnet #12 to IPSec 7.\n"},
      {{"subnet-add", "7", "-t", "remote", "-s", "13"},
       "addCustomerSubnetToNetworkTunnel",
       "OK\nAdded remote subnet #13 to IPSec 7.\n"},
      {{"subnet-remove", "7", "12", "internal"},
       "removePrivateSubnetFromNetworkTunnel",
       "OK\nRemoved internal subnet #12 from IPSec 7.\n"},
      {{"subnet-remove", "7", "13", "remote"},
       "removeCustomerSubnetFromNetworkTunnel",
       "OK\nRemoved remote subnet #13 from IPSec 7.\n"},
      {{"subnet-remove", "7", "14", "service"},
       "removeServiceSubnetFromNetworkTunnel",
       "OK\nRemoved service subnet #14 from IPSec 7.\n"},
  };
  for (const auto& c : cases) {
    Reply("POST", "Network_Tunnel_Module_Context", c.method, true, 7);
    std::vector<std::string> args = {"ipsec"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = Dv(args);
    ASSERT_EQ(result.exitCode, 0) << c.method << ": " << result.err;
    EXPECT_EQ(result.out, c.out);
    // The output alone would not show a mix-up of two methods, so the path of the last call is
    // compared as well, including the tunnel ID 7.
    EXPECT_EQ(Calls().back().Path, Path("Network_Tunnel_Module_Context", c.method, 7));
  }

  // Replaces the success that the last case of the loop registered, so the same command now fails.
  Reply("POST", "Network_Tunnel_Module_Context", "removeServiceSubnetFromNetworkTunnel", Fault("Attached"), 7, 500);
  const auto failed = Dv({"ipsec", "subnet-remove", "7", "14", "service"});
  EXPECT_EQ(failed.exitCode, 2);
  // The client's own sentence and the API's error are on separate lines here. Other commands join
  // them without a break, so the exact text is compared for each command.
  EXPECT_EQ(failed.err,
            "Failed to remove service subnet #14 from IPSec 7.\nDravine_Exception_Public: Attached (HTTP 500)\n");

  // The request goes out as a GET although it starts work on the device; registering it under
  // another verb would not match.
  Reply("GET", "Network_Tunnel_Module_Context", "applyConfigurationsToDevice", true, 7);
  const auto config = Dv({"ipsec", "config", "7"});
  ASSERT_EQ(config.exitCode, 0) << config.err;
  EXPECT_EQ(config.out, "OK\nConfiguration request received for IPSec 7.\n");
  Reply("GET", "Network_Tunnel_Module_Context", "applyConfigurationsToDevice", Fault("Busy"), 7, 500);
  const auto busy = Dv({"ipsec", "config", "7"});
  EXPECT_EQ(busy.exitCode, 2);
  EXPECT_EQ(busy.err,
            "Failed to enqueue configuration request for IPSec 7.\nDravine_Exception_Public: Busy (HTTP 500)\n");

  // A context that does not exist stops subnet-remove before any change.
  Reply("GET", "Account", "getNetworkTunnelContexts", json::array());
  // Asks for tunnel 8 while the reply is an empty list with status 200.
  const auto missing = Dv({"ipsec", "subnet-remove", "8", "12", "internal"});
  EXPECT_EQ(missing.exitCode, 2);
  // The API reported no error, so the not-found text is made by the client from the empty list, in
  // the same form as a real API fault but without an HTTP status.
  EXPECT_EQ(missing.err,
            "Failed to get IPSec with ID 8.\nDravine_Exception_ObjectNotFound: Unable to find object with id 8\n");
  // The look-up being the last call shows that no removal was sent.
  EXPECT_EQ(Calls().back().Path, Path("Account", "getNetworkTunnelContexts"));
}

// Covers the four translation commands' exchange with the API: the translation is first searched
// in the tunnel's list, and only then edited or removed by its ID.
TEST_F(DvIpsecLoadbalTest, IpsecTranslationMessagesJoinTheErrorWithoutALineBreak) {
  // A tunnel with a single translation, ID 3, so that 3 is found and 9 is not.
  json context = {
      {"id", 7},
      {"addressTranslations",
       {{{"id", 3}, {"internalIpAddress", "10.0.0.9"}, {"customerIpAddress", "192.0.2.9"}, {"notes", "web"}}}}};
  Reply("GET", "Account", "getNetworkTunnelContexts", json::array({context}));
  Reply("POST", "Network_Tunnel_Module_Context", "editAddressTranslation", context["addressTranslations"][0], 7);
  Reply("POST", "Network_Tunnel_Module_Context", "deleteAddressTranslation", Fault("Busy"), 7, 500);
  Reply("POST", "Network_Tunnel_Module_Context", "createAddressTranslation", {{"id", 8}}, 7);

  // Translation 9 is not in the list, so the failure comes from the client's search and not from
  // the delete call, whose fault text would be "Busy".
  const auto missing = Dv({"ipsec", "translation-remove", "7", "9"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err,
            "Failed to get translation with ID 9 from IPSec 7.Dravine_Exception_ObjectNotFound: Unable to find object "
            "with id 9\n");

  // Translation 3 is found, so this run gets as far as the delete call and shows the API's fault
  // instead.
  const auto busy = Dv({"ipsec", "translation-remove", "7", "3"});
  EXPECT_EQ(busy.exitCode, 2);
  EXPECT_EQ(busy.err,
            "Failed to remove translation with ID 3 from IPSec 7.Dravine_Exception_Public: Busy (HTTP 500)\n");

  const auto updated = Dv({"ipsec", "translation-update", "7", "3"});
  ASSERT_EQ(updated.exitCode, 0) << updated.err;
  EXPECT_EQ(updated.out, "OK\nUpdated translation with ID 3 in IPSec 7.\n");
  // No flags were given, so the translation must go back with the values that were read.
  EXPECT_EQ(Calls().back().Parameters[0],
            json::parse(R"({"id":3,"internalIpAddress":"10.0.0.9","customerIpAddress":"192.0.2.9","notes":"web"})"));

  const auto added = Dv({"ipsec", "translation-add", "7", "-s", "10.0.0.5", "-r", "192.0.2.5"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  // The number 8 at the end is the ID from the reply to createAddressTranslation.
  EXPECT_EQ(added.out, "OK\nCreated translation from 10.0.0.5 to 192.0.2.5 #8.\n");
  EXPECT_EQ(Calls().back().Parameters,
            json::parse(R"([{"internalIpAddress":"10.0.0.5","customerIpAddress":"192.0.2.5","notes":""}])"));
}

// Takes list, order and cancel through their empty, failing and successful outcomes. The replies
// are registered again as the test moves on, so the order of the blocks matters.
TEST_F(DvIpsecLoadbalTest, IpsecListOrderAndCancel) {
  Reply("GET", "Account", "getNetworkTunnelContexts", json::array());
  // An order number of 0 means no order was chosen: the request must carry no filter, and an empty
  // result is a success with exit code 0.
  const auto none = Dv({"ipsec", "list", "--order", "0"});
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(none.out, "No IPSec was found.\n");
  EXPECT_TRUE(Calls().back().Filter.is_null());

  Reply("GET", "Account", "getNetworkTunnelContexts", Fault("Down"), 0, 500);
  const auto failed = Dv({"ipsec", "list"});
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.err, "Failed to get IPSec on your account.Dravine_Exception_Public: Down (HTTP 500)\n");

  // The path is written out because package 0 is a real ID here, while Reply uses 0 as its default
  // for calls that address no object.
  server_.Route("GET", "/rest/v3.1/Dravine_Product_Package/0/getItems.json",
                test_support::Reply{200, {}, R"([{"id":1,"prices":[{"id":44}]}])"});
  Reply("GET", "Location_Datacenter", "getDatacenters", json::parse(R"([{"id":3,"name":"dal10"}])"));
  Reply("POST", "Product_Order", "placeOrder", {{"orderId", 9001}});
  // Data center names are compared case-sensitively, so "DAL10" does not find "dal10".
  const auto unknown = Dv({"ipsec", "order", "-d", "DAL10"});
  EXPECT_EQ(unknown.exitCode, 2);
  // The price and location look-ups have replies, so the reason is the client's own. It follows on
  // a new line, while the sentence before it has no space after "IPSec.".
  EXPECT_EQ(unknown.err, "Failed to order IPSec.Please try again later.\nInvalid datacenter name specified.\n");
  const auto ordered = Dv({"ipsec", "order", "-d", "dal10"});
  ASSERT_EQ(ordered.exitCode, 0) << ordered.err;
  // The hint repeats the path of the client under test, so the expected text has to be built at
  // run time.
  EXPECT_EQ(ordered.out, "OK\nOrder 9001 was placed.\nYou may run '" + test_support::ClientExecutable() +
                             " dv ipsec list --order 9001' to find this IPSec VPN after it is ready.\n");

  // Remembers the number of calls so far, to show that the prompt comes before any request.
  const auto sent = Calls().size();
  // Answers to the prompt. "n" and an empty line both mean no, which is a normal end with exit
  // code 0; a word that is neither yes nor no gives exit code 1.
  struct Case {
    std::string input;
    int code;
    std::string out;
  } answers[] = {{"n\n", 0, "Aborted.\n"}, {"\n", 0, "Aborted.\n"}, {"maybe\n", 1, ""}};
  for (const auto& a : answers) {
    const auto result = Dv({"ipsec", "cancel", "7"}, a.input);
    EXPECT_EQ(result.exitCode, a.code) << a.input;
    EXPECT_THAT(result.out, HasSubstr("This will cancel the IPSec: 7 and cannot be undone. Continue?"));
    EXPECT_THAT(result.out, HasSubstr(a.out));
  }
  // Not even the look-up of the tunnel may be sent while the user has not agreed.
  EXPECT_EQ(Calls().size(), sent);

  // Cancelling acts on the billing item and not on the tunnel: 61 is read from the tunnel's record
  // and then used as the object ID of cancelItem.
  Reply("GET", "Account", "getNetworkTunnelContexts", json::parse(R"([{"id":7,"billingItem":{"id":61}}])"));
  Reply("POST", "Billing_Item", "cancelItem", true, 61);
  // With -f there is no question, so the output can be compared as a whole.
  const auto cancelled = Dv({"ipsec", "cancel", "7", "-f", "--immediate", "--reason", "moved"});
  ASSERT_EQ(cancelled.exitCode, 0) << cancelled.err;
  EXPECT_EQ(cancelled.out, "OK\nIPSec 7 is cancelled.\n");
  EXPECT_EQ(Calls().back().Parameters, json::parse(R"([true,true,"moved",""])"));
}

// ---- dv loadbal ----

constexpr const char* kLB = "Network_Application_Delivery_Controller_LoadBalancer_VirtualIpAddress";

// A load balancer with two virtual servers. The first has one group with two services, the second
// of them without an address or a health check name. The second server has no port, no allocation,
// no routing type name and no services. These gaps let one record exercise both the full rows and
// the dashes.
json loadBalancer() {
  return json::parse(R"({
    "id": 5, "ipAddress": {"ipAddress": "203.0.113.5"}, "connectionLimit": 500,
    "dedicatedFlag": false, "highAvailabilityFlag": true, "sslEnabledFlag": true, "sslActiveFlag": false,
    "loadBalancerHardware": [{"datacenter": {"name": "dal10"}}],
    "virtualServers": [
      {"id": 31, "port": 80, "allocation": 60, "serviceGroups": [
        {"routingTypeId": 2, "routingType": {"name": "HTTP"}, "routingMethodId": 10,
         "routingMethod": {"name": "ROUND_ROBIN"}, "services": [
           {"id": 41, "ipAddress": {"ipAddress": "10.0.0.41"}, "port": 8080, "enabled": 1, "status": "UP",
            "healthChecks": [{"healthCheckTypeId": 21, "type": {"name": "HTTP"}}], "groupReferences": [{"weight": 2}]},
           {"id": 42, "port": 8081, "enabled": 0, "status": "DOWN",
            "healthChecks": [{"healthCheckTypeId": 3}], "groupReferences": [{"weight": 1}]}]}]},
      {"id": 32, "serviceGroups": [
        {"routingTypeId": 3, "routingMethodId": 11, "routingMethod": {"name": "LEAST_CONNECTIONS"}}]}
    ]})");
}

// Compares the whole three-level output: load balancer, service groups within it, services within
// a group.
TEST_F(DvIpsecLoadbalTest, LoadbalDetailNestsGroupsAndServices) {
  Reply("GET", "Network_Application_Delivery_Controller_LoadBalancer_VirtualIpAddress", "getObject", loadBalancer(), 5);
  const auto result = Dv({"loadbal", "detail", "5"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The mask has to name each nested part that the table prints, down to the health check type and
  // the weight reference.
  EXPECT_EQ(Calls()[0].Mask,
            "mask[loadBalancerHardware[datacenter],ipAddress,virtualServers[serviceGroups[routingMethod,routingType,"
            "services[healthChecks[type],groupReferences,ipAddress]]]]");
  // A group's "Guest ID" is the ID of its virtual server, 31 and 32. Routing and health check rows
  // join ID and name with a colon, and a missing name leaves "3:-". The percent sign is added to a
  // missing allocation too, giving "-%". Rows end in three, six or nine spaces by depth, since
  // each enclosing table adds its own three.
  EXPECT_EQ(result.out,
            "Name                Value   \n"
            "ID                  5   \n"
            "IP address          203.0.113.5   \n"
            "Datacenter          dal10   \n"
            "Connections limit   500   \n"
            "Dedicated           false   \n"
            "HA                  true   \n"
            "SSL enabled         true   \n"
            "SSL active          false   \n"
            "Service Group 1     Name             Value      \n"
            "                    Guest ID         31      \n"
            "                    Port             80      \n"
            "                    Allocation       60%      \n"
            "                    Routing type     2:HTTP      \n"
            "                    Routing method   10:ROUND_ROBIN      \n"
            "                    Service 1        Name           Value         \n"
            "                                     Service ID     41         \n"
            "                                     IP address     10.0.0.41         \n"
            "                                     Port           8080         \n"
            "                                     Health check   21:HTTP         \n"
            "                                     Weight         2         \n"
            "                                     Enabled        1         \n"
            "                                     Status         UP         \n"
            "                                           \n"
            "                    Service 2        Name           Value         \n"
            "                                     Service ID     42         \n"
            "                                     IP address     -         \n"
            "                                     Port           8081         \n"
            "                                     Health check   3:-         \n"
            "                                     Weight         1         \n"
            "                                     Enabled        0         \n"
            "                                     Status         DOWN         \n"
            "                                           \n"
            "                       \n"
            "Service Group 2     Name             Value      \n"
            "                    Guest ID         32      \n"
            "                    Port             -      \n"
            "                    Allocation       -%      \n"
            "                    Routing type     3:-      \n"
            "                    Routing method   11:LEAST_CONNECTIONS      \n"
            "                       \n");
}

// Checks the numbering separately, since the previous record has one group per server and cannot
// tell the numbering of groups from that of servers.
TEST_F(DvIpsecLoadbalTest, LoadbalDetailNumbersGroupsAcrossServersAndServicesWithinGroups) {
  // One virtual server with two groups of one service each: both group rows repeat its guest id, and the
  // service numbering starts again in each group.
  const json service = {{"id", 41}, {"enabled", 1}, {"healthChecks", {{{"healthCheckTypeId", 21}}}}};
  // Both groups sit in server 31 and share the same service, so only the counters can make their
  // headings differ.
  json lb = {
      {"id", 6},
      {"virtualServers",
       {{{"id", 31},
         {"port", 80},
         {"allocation", 100},
         {"serviceGroups",
          {{{"routingTypeId", 2}, {"services", {service}}}, {{"routingTypeId", 3}, {"services", {service}}}}}}}}};
  Reply("GET", kLB, "getObject", lb, 6);
  const auto result = Dv({"loadbal", "detail", "6"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto first = result.out.find("Service Group 1 ");
  const auto second = result.out.find("Service Group 2 ");
  // Stops here if a heading is missing, because the positions are used to cut the text and substr
  // throws when it starts past the end.
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  // Cuts the output into the part from the first heading to the second and the part from the
  // second to the end, so each group is searched alone.
  for (const auto& group : {result.out.substr(first, second - first), result.out.substr(second)}) {
    EXPECT_THAT(group, HasSubstr("Guest ID         31 "));
    EXPECT_THAT(group, HasSubstr("Service 1 "));
    // If the count ran on across groups, the second group's only service would be headed "Service
    // 2" and fail here.
    EXPECT_THAT(group, Not(HasSubstr("Service 2 ")));
  }
  EXPECT_THAT(result.out, HasSubstr("Service Group 1     Name "));
  EXPECT_THAT(result.out, HasSubstr("Datacenter          -   \n"));

  // No virtual servers: the eight rows of the load balancer only.
  Reply("GET", kLB, "getObject", {{"id", 6}}, 6);
  const auto bare = Dv({"loadbal", "detail", "6"});
  ASSERT_EQ(bare.exitCode, 0) << bare.err;
  // Missing flags print as a dash, not as "false", so an unknown value can be told from one that
  // is off.
  EXPECT_EQ(bare.out,
            "Name                Value   \n"
            "ID                  6   \n"
            "IP address          -   \n"
            "Datacenter          -   \n"
            "Connections limit   -   \n"
            "Dedicated           -   \n"
            "HA                  -   \n"
            "SSL enabled         -   \n"
            "SSL active          -   \n");

  // Written out because the object ID is a real 0. The path also shows that getObject is addressed
  // by the ID alone, without a method name.
  server_.Route("GET", "/rest/v3.1/Dravine_" + std::string(kLB) + "/0.json",
                test_support::Reply{404, {}, Fault("Gone").dump()});
  // An ID of 0 is not refused as wrong usage; it is sent, and the API's 404 decides the result.
  const auto zero = Dv({"loadbal", "detail", "0"});
  EXPECT_EQ(zero.exitCode, 2);
  EXPECT_EQ(zero.err, "Failed to get load balancer with ID 0.\nDravine_Exception_Public: Gone (HTTP 404)\n");
}

// Three records that differ only in their flags cover the values of the "SSL Offload" and "Type"
// columns.
TEST_F(DvIpsecLoadbalTest, LoadbalListRowsAndEmptyResult) {
  // This one keeps the high availability flag while also being dedicated, so the row shows that
  // "Dedicated" wins over "HA". With SSL not enabled it must print "Not Supported".
  auto second = loadBalancer();
  second["id"] = 6;
  second["dedicatedFlag"] = true;
  second["sslEnabledFlag"] = false;
  // Neither dedicated nor highly available, which gives "Standard". SSL is both enabled and
  // active, which gives "On"; the first record is enabled but not active and gives "Off".
  auto third = loadBalancer();
  third["id"] = 7;
  third["highAvailabilityFlag"] = false;
  third["sslActiveFlag"] = true;
  Reply("GET", "Account", "getAdcLoadBalancers", json::array({loadBalancer(), second, third}));
  // The data center and address become filters, while an order number of 0 must add none.
  const auto result = Dv({"loadbal", "list", "-d", "dal10", "-o", "0", "-p", "203.0.113.5"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "ID   VIP Address   Location   SSL Offload     Connections/second   Type   \n"
            "5    203.0.113.5   dal10      Off             500                  HA   \n"
            "6    203.0.113.5   dal10      Not Supported   500                  Dedicated   \n"
            "7    203.0.113.5   dal10      On              500                  Standard   \n");
  EXPECT_EQ(Calls()[0].Mask, "mask[loadBalancerHardware[datacenter.name],billingItem.orderItem.order.id,ipAddress]");
  // Each filter is nested along the path of the field it tests, and both conditions share one
  // object.
  EXPECT_EQ(Calls()[0].Filter,
            json::parse(R"({"adcLoadBalancers":{"loadBalancerHardware":{"datacenter":{"name":)"
                        R"({"operation":"dal10"}}},"ipAddress":{"ipAddress":{"operation":"203.0.113.5"}}}})"));

  Reply("GET", "Account", "getAdcLoadBalancers", json::array());
  const auto none = Dv({"loadbal", "list"});
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(none.out, "No load balancer was found.\n");
  // Either no filter or an empty one is accepted, since both ask for all load balancers.
  EXPECT_TRUE(Calls().back().Filter.is_null() || Calls().back().Filter == json::object()) << Calls().back().Filter;
}

// Checks which items become rows, how they are sorted and how numbers are printed.
TEST_F(DvIpsecLoadbalTest, LoadbalCreateOptionsSortByFeeAndFormatNumbers) {
  // The fees are out of order, and the middle item has neither a description nor a capacity. The
  // path is written out because of the real package ID 0.
  server_.Route("GET", "/rest/v3.1/Dravine_Product_Package/0/getItems.json", test_support::Reply{200, {}, R"([
                  {"id": 1, "description": "Load Balancer 250", "capacity": 12.9, "prices": [{"id": 101, "recurringFee": 10}]},
                  {"id": 2, "prices": [{"id": 102, "recurringFee": 1}]},
                  {"id": 3, "description": "Load Balancer 100", "capacity": 100, "prices": [{"id": 103, "recurringFee": 2.5}]}
                ])"});
  const auto result = Dv({"loadbal", "create-options"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Sorted by fee, so 2.50 comes before 10.00, and printed with two decimals. The capacity 12.9 is
  // cut to 12, not rounded to 13. Price 102 has the lowest fee but is left out with its incomplete
  // item.
  EXPECT_EQ(result.out,
            "Price ID   Capacity   Description         Price   \n"
            "103        100        Load Balancer 100   2.50   \n"
            "101        12         Load Balancer 250   10.00   \n");
  EXPECT_EQ(Calls()[0].Filter, json::parse(R"({"items":{"description":{"operation":"*= Load Balancer"}}})"));

  // The reply is not empty, but its only item cannot be shown, so the command must fail as if
  // nothing had been found.
  server_.Route("GET", "/rest/v3.1/Dravine_Product_Package/0/getItems.json",
                test_support::Reply{200, {}, R"([{"id": 2}])"});
  const auto none = Dv({"loadbal", "create-options"});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.err, "Failed to get load balancer product packages.No product item found for load balancer\n");
}

TEST_F(DvIpsecLoadbalTest, LoadbalCataloguesSortById) {
  // The order of the entries is neither by ID nor by name, so an unsorted result or one sorted by
  // name would be noticed.
  const json entries =
      json::parse(R"([{"id": 21, "name": "HTTP"}, {"id": 3, "name": "TCP"}, {"id": 11, "name": "DNS"}])");
  Reply("GET", "Network_Application_Delivery_Controller_LoadBalancer_Health_Check_Type", "getAllObjects", entries);
  Reply("GET", "Network_Application_Delivery_Controller_LoadBalancer_Routing_Method", "getAllObjects", entries);
  Reply("GET", "Network_Application_Delivery_Controller_LoadBalancer_Routing_Type", "getAllObjects", Fault("No"), 0,
        500);
  // The IDs are compared as numbers: 3 comes before 11, while a comparison as text would put it
  // last.
  const std::string sorted = "ID   Name   \n3    TCP   \n11   DNS   \n21   HTTP   \n";
  // An extra argument is not examined.
  const auto checks = Dv({"loadbal", "health-checks", "extra"});
  ASSERT_EQ(checks.exitCode, 0) << checks.err;
  EXPECT_EQ(checks.out, sorted);
  const auto methods = Dv({"loadbal", "routing-methods"});
  EXPECT_EQ(methods.out, sorted);
  const auto types = Dv({"loadbal", "routing-types"});
  EXPECT_EQ(types.exitCode, 2);
  EXPECT_EQ(types.err, "Failed to get routing types.Dravine_Exception_Public: No (HTTP 500)\n");
}

// The load balancer counterpart of the usage checks for `dv ipsec`: each mistake is reported
// before any request is sent.
TEST_F(DvIpsecLoadbalTest, LoadbalUsageErrorsSendNothing) {
  // The order of the checks shows in the cases: a bad ID is reported before missing flags, and
  // missing flags are reported one at a time. For group-add an allocation of 0 counts as missing.
  // For service-add a port of 0 counts as given, so the next missing flag, the weight, is
  // reported. Giving both --enabled and --disabled is refused even with another valid change.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"detail", "5", "6"}, "Incorrect Usage: This command requires one argument."},
      {{"detail", "five"}, "Incorrect Usage: The load balancer ID has to be a positive integer."},
      {{"create", "12"}, "Incorrect Usage: This command requires two arguments."},
      {{"create", "x", "dal10"}, "Incorrect Usage: The price ID has to be a positive integer."},
      {{"cancel", "x"}, "Incorrect Usage: The load balancer ID has to be a positive integer."},
      {{"group-add", "5"}, "Incorrect Usage: -a|--allocation is required."},
      {{"group-add", "5", "-a", "0", "-p", "80", "-t", "2", "-m", "10"},
       "Incorrect Usage: -a|--allocation is required."},
      {{"group-add", "5", "-a", "50", "-t", "2", "-m", "10"}, "Incorrect Usage: -p|--port is required."},
      {{"group-add", "5", "-a", "50", "-p", "80", "-m", "10"}, "Incorrect Usage: -t|--routing-type is required."},
      {{"group-add", "5", "-a", "50", "-p", "80", "-t", "2"}, "Incorrect Usage: -m|--routing-method is required."},
      {{"group-add", "x", "-a", "50"}, "Incorrect Usage: The load balancer ID has to be a positive integer."},
      {{"group-delete", "x"}, "Incorrect Usage: The service group ID has to be a positive integer."},
      {{"group-edit", "5"}, "Incorrect Usage: This command requires two arguments."},
      {{"group-edit", "5", "x", "-a", "1"}, "Incorrect Usage: The service group ID has to be a positive integer."},
      {{"group-edit", "5", "31"}, "Incorrect Usage: At least one property is required to be changed."},
      {{"group-reset", "x", "31"}, "Incorrect Usage: The load balancer ID has to be a positive integer."},
      {{"service-add", "5", "31"}, "Incorrect Usage: -i|--ip-address is required."},
      {{"service-add", "5", "31", "-i", "10.0.0.1"}, "Incorrect Usage: -p|--port is required."},
      {{"service-add", "5", "31", "-i", "10.0.0.1", "-p", "0"}, "Incorrect Usage: -w|--weight is required."},
      {{"service-add", "5", "31", "-i", "10.0.0.1", "-p", "0", "-w", "1"},
       "Incorrect Usage: -t|--healthcheck-type is required."},
      {{"service-delete", "x"}, "Incorrect Usage: The service ID has to be a positive integer."},
      {{"service-edit", "5", "41"}, "Incorrect Usage: At least one property is required to be changed."},
      {{"service-edit", "5", "x", "-p", "1"}, "Incorrect Usage: The service ID has to be a positive integer."},
      {{"service-edit", "5", "41", "-p", "81", "--enabled", "--disabled"},
       "Incorrect Usage: unable to specify both --enabled and --disabled."},
      {{"service-toggle"}, "Incorrect Usage: This command requires one argument."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"loadbal"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = Dv(args);
    EXPECT_EQ(result.exitCode, 1) << c.err;
    EXPECT_EQ(result.err, c.err + "\n");
  }
  // No reply is registered in this test, so the empty list covers all the runs above.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(DvIpsecLoadbalTest, LoadbalServiceAddressTheServiceDoesNotKnowFailsBeforeAnyChange) {
  // The API answers with status 200 and an object without an ID; the client must take this as an
  // unknown address.
  Reply("POST", "Network_Subnet_IpAddress", "getByIpAddress", json::object());
  // Both commands print the same sentences, but only service-edit puts a line break between them.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"service-add", "5", "31", "-i", "10.9.9.9", "-p", "80", "-w", "1", "-t", "21"},
       "Failed to find IP address 10.9.9.9.IP address 10.9.9.9 is not found.\n"},
      {{"service-edit", "5", "41", "-i", "10.9.9.9"},
       "Failed to find IP address 10.9.9.9.\nIP address 10.9.9.9 is not found.\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"loadbal"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = Dv(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, c.err);
    // The address look-up being the last call shows that the load balancer was neither read nor
    // written.
    EXPECT_EQ(Calls().back().Path, Path("Network_Subnet_IpAddress", "getByIpAddress"));
    EXPECT_EQ(Calls().back().Parameters, json::array({"10.9.9.9"}));
  }
  // One look-up for each of the two cases and nothing else.
  EXPECT_EQ(Calls().size(), 2u);
}

// Both commands change a service inside the nested virtual server list and write that list back
// through editObject on the load balancer; no call addresses a single service.
TEST_F(DvIpsecLoadbalTest, LoadbalServiceAddAndEditWriteTheLoadBalancer) {
  Reply("POST", "Network_Subnet_IpAddress", "getByIpAddress", {{"id", 777}, {"ipAddress", "10.0.0.77"}});
  Reply("GET", kLB, "getObject", loadBalancer(), 5);
  Reply("PUT", kLB, "editObject", true, 5);

  // The number 32 is the ID of a virtual server, although the command calls it a service group.
  // Its group has no service list yet, so the client must start one. Port 0 is a given value and
  // must be sent.
  const auto added =
      Dv({"loadbal", "service-add", "5", "32", "-i", "10.0.0.77", "-p", "0", "-w", "3", "-t", "5", "--disabled"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  EXPECT_EQ(added.out, "OK\nService is being added to service group 32 in load balancer 5.\n");
  auto calls = Calls();
  // Address look-up, read, write: the address is resolved first, so an unknown one fails before
  // the load balancer is read.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(
      calls[1].Mask,
      "mask[virtualServers[serviceGroups[services[enabled,port,ipAddressId,healthChecks,groupReferences.weight]]]]");
  // Index 1 is server 32, the second in the record; its first group receives the service.
  const json written = calls[2].Parameters[0]["virtualServers"][1]["serviceGroups"][0]["services"];
  // The address is sent as the ID 777 from the look-up, --disabled becomes 0, and the weight and
  // health check type are wrapped in one-element lists.
  EXPECT_EQ(written, json::parse(R"([{"enabled":0,"port":0,"ipAddressId":777,"healthChecks":[{"healthCheckTypeId":5}],)"
                                 R"("groupReferences":[{"weight":3}]}])"));

  // A group that is no virtual server of the load balancer: nothing is written.
  const auto unknown = Dv({"loadbal", "service-add", "5", "99", "-i", "10.0.0.77", "-p", "80", "-w", "1", "-t", "21"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.err,
            "Failed to add service to service group 99 in load balancer 5.\nService group is 99 not found.\n");
  // The last call is a read, so the run ended before the write.
  EXPECT_EQ(Calls().back().Verb, "GET");

  const json servers = json::parse(R"([{"id": 31, "serviceGroups": [{"services": [
      {"id": 41, "enabled": 1, "port": 8080, "ipAddressId": 1, "healthChecks": [{"healthCheckTypeId": 21}],
       "groupReferences": [{"weight": 2}]}]}]}])");
  // service-edit reads the virtual servers through their own method, not through getObject as
  // service-add does. This smaller record contains only service 41.
  Reply("GET", kLB, "getVirtualServers", servers, 5);
  // A weight of 0 is a real change here and must not be mistaken for a missing flag.
  const auto edited = Dv({"loadbal", "service-edit", "5", "41", "--disabled", "-w", "0"});
  ASSERT_EQ(edited.exitCode, 0) << edited.err;
  EXPECT_EQ(edited.out, "OK\nService 41 is being updated in load balancer 5.\n");
  calls = Calls();
  // The complete server list is sent, with only the enabled flag and the weight changed; port,
  // address ID and health check must be kept as read.
  EXPECT_EQ(calls.back().Parameters, json::parse(R"([{"virtualServers": [{"id": 31, "serviceGroups": [{"services": [
      {"id": 41, "enabled": 0, "port": 8080, "ipAddressId": 1, "healthChecks": [{"healthCheckTypeId": 21}],
       "groupReferences": [{"weight": 0}]}]}]}]}])"));
  // No -i: no address look-up.
  EXPECT_EQ(calls[calls.size() - 2].Path, Path(kLB, "getVirtualServers", 5));

  // Service 42 exists in the larger record but not in the reply to getVirtualServers, so the
  // search has to fail.
  const auto missing = Dv({"loadbal", "service-edit", "5", "42", "--enabled"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err, "Failed to update service 42 in load balancer 5.\nService 42 is not found.\n");
  EXPECT_EQ(Calls().back().Verb, "GET");
}

// Covers edit, add, reset and delete of groups, all of which name a group by the ID of its virtual
// server.
TEST_F(DvIpsecLoadbalTest, LoadbalGroupCommands) {
  Reply("GET", kLB, "getObject", loadBalancer(), 5);
  Reply("PUT", kLB, "editObject", true, 5);

  // The group is found among all virtual servers; a given 0 is sent.
  const auto edited = Dv({"loadbal", "group-edit", "5", "32", "-a", "0", "-m", "12"});
  ASSERT_EQ(edited.exitCode, 0) << edited.err;
  EXPECT_EQ(edited.out, "OK\nLoad balancer 5's service group 32 is being updated.\n");
  // Index 1 is server 32, so the search did not stop at the first server.
  const json server = Calls().back().Parameters[0]["virtualServers"][1];
  // The allocation belongs to the virtual server, while the routing method and type belong to the
  // group inside it, so one command changes two levels. The type was not given and keeps its 3.
  EXPECT_EQ(server["allocation"], 0);
  EXPECT_EQ(server["serviceGroups"][0]["routingMethodId"], 12);
  EXPECT_EQ(server["serviceGroups"][0]["routingTypeId"], 3);

  const auto sent = Calls().size();
  const auto missing = Dv({"loadbal", "group-edit", "5", "77", "-p", "443"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err, "Failed to edit load balancer 5's service group 77.\nService group is 77 not found.\n");
  // Exactly one more call, the read; the failed search prevents the write.
  EXPECT_EQ(Calls().size(), sent + 1);
  EXPECT_EQ(Calls().back().Verb, "GET");

  const auto added = Dv({"loadbal", "group-add", "5", "-a", "40", "-p", "443", "-t", "3", "-m", "11"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  EXPECT_EQ(added.out, "OK\nLoad balancer service group is being added.\n");
  // The record has two servers, so index 2 is the new one, added at the end. It carries no ID.
  EXPECT_EQ(Calls().back().Parameters[0]["virtualServers"][2],
            json::parse(R"({"allocation":40,"port":443,"serviceGroups":[{"routingTypeId":3,"routingMethodId":11}]})"));

  // Server 31 and its inner group 310 have different IDs on purpose: the user gives 31, but the
  // reset must be sent to 310.
  Reply("GET", kLB, "getVirtualServers", json::parse(R"([{"id": 31, "serviceGroups": [{"id": 310}]}])"), 5);
  Reply("GET", "Network_Application_Delivery_Controller_LoadBalancer_Service_Group", "kickAllConnections", true, 310);
  const auto reset = Dv({"loadbal", "group-reset", "5", "31"});
  ASSERT_EQ(reset.exitCode, 0) << reset.err;
  EXPECT_EQ(reset.out, "OK\nLoad balancer 5's service group 31 connections are being reset.\n");

  // Deletion needs no such translation and goes straight to virtual server 31. The fault is in
  // place before the refused run, so "Aborted" and exit code 0 also show that the call was not
  // made.
  Reply("DELETE", "Network_Application_Delivery_Controller_LoadBalancer_VirtualServer", "deleteObject", Fault("Locked"),
        31, 500);
  const auto refused = Dv({"loadbal", "group-delete", "31"}, "n\n");
  EXPECT_EQ(refused.exitCode, 0);
  EXPECT_THAT(refused.out, HasSubstr("This will delete the service group: 31. Continue?"));
  EXPECT_THAT(refused.out, HasSubstr("Aborted.\n"));
  // The full word "yes" is accepted as agreement; the API's fault then gives exit code 2.
  const auto failed = Dv({"loadbal", "group-delete", "31"}, "yes\n");
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.err, "Failed to delete service group 31.\nDravine_Exception_Public: Locked (HTTP 500)\n");
}

// Checks that the costly or lasting actions ask first, and what follows after agreement, refusal
// or -f.
TEST_F(DvIpsecLoadbalTest, LoadbalCreateCancelAndServiceToggle) {
  Reply("GET", "Location", "getDatacenters", json::parse(R"([{"id": 3, "name": "dal10"}])"));
  Reply("POST", "Product_Order", "placeOrder", {{"orderId", 9002}});
  const auto declined = Dv({"loadbal", "create", "101", "dal10"}, "no\n");
  EXPECT_EQ(declined.exitCode, 0);
  EXPECT_THAT(declined.out, HasSubstr("This action will incur charges on your account. Continue?"));
  // Refusing ends the run before the data center look-up, so nothing at all has been sent.
  EXPECT_TRUE(Calls().empty());

  // With -f the question is skipped and the name is looked up; the comparison is case-sensitive,
  // as for the tunnel order.
  const auto unknown = Dv({"loadbal", "create", "101", "DAL10", "-f"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.err,
            "Failed to create load balancer with price ID 101 on DAL10.\nNo data center is found with name DAL10\n");

  const auto created = Dv({"loadbal", "create", "101", "dal10", "-f"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_EQ(created.out, "OK\nOrder 9002 was placed.\nLoad balancer is being created. Run '" +
                             test_support::ClientExecutable() +
                             " dv loadbal list --order 9002' to find this load balancer after it is ready.\n");
  // The location is the data center's ID 3 sent as text, while the price ID from the command line
  // is sent as a number.
  EXPECT_EQ(Calls().back().Parameters[0],
            json::parse(R"({"complexType":"Dravine_Container_Product_Order_Network_LoadBalancer","location":"3",)"
                        R"("packageId":0,"prices":[{"id":101}],"quantity":1})"));

  // An empty object stands for a load balancer without a billing item; the client has to stop with
  // its own message instead of trying to cancel.
  Reply("GET", kLB, "getBillingItem", json::object(), 5);
  const auto noItem = Dv({"loadbal", "cancel", "5", "-f"});
  EXPECT_EQ(noItem.exitCode, 2);
  EXPECT_EQ(noItem.err, "Failed to cancel load balancer 5.\nNo billing item is found with load balancer with ID: 5\n");

  Reply("GET", "Network_Application_Delivery_Controller_LoadBalancer_Service", "toggleStatus", true, 41);
  // An answer that is neither yes nor no is an error with exit code 1, whereas a plain refusal
  // ends with 0.
  const auto bad = Dv({"loadbal", "service-toggle", "41"}, "perhaps\n");
  EXPECT_EQ(bad.exitCode, 1);
  // The short "y" is enough to agree, and the question stays in the output ahead of the result, so
  // both are searched for separately.
  const auto toggled = Dv({"loadbal", "service-toggle", "41"}, "y\n");
  ASSERT_EQ(toggled.exitCode, 0) << toggled.err;
  EXPECT_THAT(toggled.out, HasSubstr("This action will toggle the status on the servce 41. Continue?"));
  EXPECT_THAT(toggled.out, HasSubstr("OK\nLoad balancer service 41 status is updated.\n"));
}

}  // namespace
}  // namespace dv_ipsec_loadbal_test
