// End-to-end runs of `dv cdn` and `dv dns` (with the zone-file import) through the client against a
// fake infrastructure API on 127.0.0.1: output, exit codes and the requests sent.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include "dv_fixture.hpp"

namespace dv_netsvc_test {
namespace {

using dv_testing::Call;
using nlohmann::json;
using test_support::Reply;

const std::string kApiError = R"({"error":"Nope.","code":"Dravine_Exception_Public"})";
const std::string kApiErrorText = "Dravine_Exception_Public: Nope. (HTTP 500)";

class DvNetsvcTest : public dv_testing::DvSessionTest {
 protected:
  /// Writes a file in the throw-away configuration home and returns its path as the client spells it.
  std::string WriteFile(const std::string& name, const std::string& content) {
    const auto path = cli_.ConfigHome() / name;
    std::ofstream(path, std::ios::binary) << content;
    return test_support::ClientPath(path);
  }

  /// The zone look-up finds zone 9 named shop.test.
  void RouteZone() {
    server_.Route("GET", Path("Account", "getDomains"), Reply{200, {}, R"([{"id":9,"name":"shop.test"}])"});
  }

  /// The import creates zone 9 named shop.test, and each record it posts comes back with the next ID from 41.
  void RouteImport() {
    server_.Route("POST", Path("Dns_Domain", "createObject"), Reply{200, {}, R"({"id":9,"name":"shop.test"})"});
    server_.Route("POST", Path("Dns_Domain_ResourceRecord", "createObject"), [this](const test_support::RecordedRequest& r) {
      json record = json::parse(r.Body)["parameters"][0];
      record["id"] = 40 + ++recordsMade_;
      return Reply{200, {}, record.dump()};
    });
  }

  std::vector<Call> CallsTo(const std::string& path) const {
    std::vector<Call> found;
    for (auto& call : Calls()) {
      if (call.Path == path) found.push_back(call);
    }
    return found;
  }

 private:
  int recordsMade_ = 0;
};

// ---- dv cdn ----

TEST_F(DvNetsvcTest, CdnPurgeSendsGroupsOfFiveAndPrintsALinePerURL) {
  server_.Route("POST", Path("Network_ContentDelivery_Account", "purgeCache", 7), Reply{200, {}, "[]"});
  std::vector<std::string> args = {"dv", "cdn", "purge", "7"};
  std::vector<std::string> urls;
  for (int i = 1; i <= 7; ++i) urls.push_back("http://c.test/" + std::to_string(i));
  args.insert(args.end(), urls.begin(), urls.end());
  args.push_back("-f");
  const auto result = Run(args);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string expected = "OK\n";
  for (const auto& url : urls) expected += "Content " + url + " is purged on CDN account 7.\n";
  EXPECT_EQ(result.out, expected);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Parameters, json::array({json(std::vector<std::string>(urls.begin(), urls.begin() + 5))}));
  EXPECT_EQ(calls[1].Parameters, json::array({json(std::vector<std::string>(urls.begin() + 5, urls.end()))}));
}

TEST_F(DvNetsvcTest, CdnLoadFailingInALaterGroupReportsTheURLsDoneAndThoseNot) {
  int calls = 0;
  server_.Route("POST", Path("Network_ContentDelivery_Account", "loadContent", 7),
                [&](const test_support::RecordedRequest&) {
                  return ++calls == 1 ? Reply{200, {}, "true"} : Reply{500, {}, kApiError};
                });
  const auto result = Run({"dv", "cdn", "load", "007", "a1", "a2", "a3", "a4", "a5", "a6", "a7"});
  EXPECT_EQ(result.exitCode, 2);
  std::string expected;
  for (int i = 1; i <= 5; ++i) expected += "Content a" + std::to_string(i) + " is loaded on CDN account 7.\n";
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, "Failed to load content [a6 a7] on CDN account 7.\n" + kApiErrorText + "\n");
}

TEST_F(DvNetsvcTest, CdnUsageIsCheckedBeforeAnyRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"dv", "cdn", "list", "--sortby", "ID"}, "Incorrect Usage: --sortby 'ID' is not supported.\n"},
      {{"dv", "cdn", "origin-add", "7", "http://o.test", "-t", "FLASH"},
       "Incorrect Usage: -t has to be: http or flash or wm.\n"},
      {{"dv", "cdn", "origin-add", "7", "http://o.test", "-t", ""}, "Incorrect Usage: -t has to be: http or flash or wm.\n"},
      {{"dv", "cdn", "load", "7"}, "Incorrect Usage: This command requires at least two arguments.\n"},
      {{"dv", "cdn", "detail", "x7"}, "Incorrect Usage: The account ID has to be a positive integer.\n"},
  };
  for (const auto& c : cases) {
    const auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, 1) << c.args[2];
    EXPECT_EQ(result.err, c.err) << c.args[2];
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(DvNetsvcTest, CdnOriginAddSendsTheMediaType) {
  const std::string path = Path("Network_ContentDelivery_Account", "createOriginPullMapping", 7);
  server_.Route("POST", path, Reply{200, {}, "true"});
  struct Case {
    std::vector<std::string> options;
    json mapping;
  } cases[] = {
      {{}, {{"mediaType", "http"}, {"originUrl", "http://o.test"}, {"isSecureContent", false}}},
      {{"-t", "flash", "-c", "cdn.shop.test"},
       {{"mediaType", "flash"}, {"originUrl", "http://o.test"}, {"isSecureContent", false}, {"cname", "cdn.shop.test"}}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"dv", "cdn", "origin-add", "7", "http://o.test"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = Run(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "OK\nOrigin http://o.test is added to CDN account 7.\n");
    EXPECT_EQ(Calls().back().Parameters, json::array({c.mapping}));
  }
}

TEST_F(DvNetsvcTest, CdnListSortsByTheChosenColumn) {
  server_.Route("GET", Path("Account", "getCdnAccounts"),
                Reply{200, {}, R"([{"id":3,"cdnAccountName":"b","cdnSolutionName":"POP","createDate":"2020-01-02T03:04:05+02:00"},
                                   {"id":1,"cdnAccountName":"c","cdnSolutionName":"EDGE","cdnAccountNote":"n"},
                                   {"id":2,"cdnAccountName":"a","createDate":"2019-05-06T07:08:09Z"}])"});
  struct Case {
    std::string sortby;
    std::vector<std::string> ids;
  } cases[] = {{"", {"1", "2", "3"}}, {"name", {"2", "3", "1"}}, {"created", {"1", "2", "3"}}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"dv", "cdn", "list"};
    if (!c.sortby.empty()) args.insert(args.end(), {"--sortby", c.sortby});
    const auto result = Run(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> ids;
    std::istringstream lines(result.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), "ID   Account Name   Type   Created                Notes");
    while (std::getline(lines, line)) ids.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(ids, c.ids) << c.sortby;
  }
  const auto all = Run({"dv", "cdn", "list"});
  EXPECT_NE(all.out.find("3    b              POP    2020-01-02T01:04:05Z   -"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("1    c              EDGE   -                      n"), std::string::npos) << all.out;
}

TEST_F(DvNetsvcTest, CdnOrderAsksThenPointsAtTheListing) {
  server_.Route("GET", "/rest/v3.1/Dravine_Product_Package/0/getItems.json",
                Reply{200, {}, R"([{"id":1,"keyName":"CDN_ACCOUNT_PAY_AS_YOU_GROW","capacity":0,
                                    "itemCategory":{"categoryCode":"cdn"},"prices":[{"id":11}]},
                                   {"id":2,"capacity":0,"itemCategory":{"categoryCode":"cdn_bandwidth"},"prices":[{"id":12}]},
                                   {"id":3,"capacity":0,"itemCategory":{"categoryCode":"cdn_storage"},"prices":[{"id":13}]}])"});
  server_.Route("POST", Path("Product_Order", "placeOrder"), Reply{200, {}, R"({"orderId":555})"});
  const auto declined = Run({"dv", "cdn", "order"}, "n\n");
  EXPECT_EQ(declined.exitCode, 0) << declined.err;
  EXPECT_NE(declined.out.find("This action will incur charges on your account. Continue?"), std::string::npos);
  EXPECT_TRUE(declined.out.ends_with("Aborted.\n")) << declined.out;
  EXPECT_TRUE(Calls().empty());
  const auto placed = Run({"dv", "cdn", "order", "-f"});
  ASSERT_EQ(placed.exitCode, 0) << placed.err;
  EXPECT_EQ(placed.out, "OK\nThe order 555 was placed.\nYou may run '" + test_support::ClientExecutable() +
                            " dv cdn list --order 555' to find this CDN account.\n");
}

// ---- dv dns ----

TEST_F(DvNetsvcTest, DnsArgumentCountsAndTheirExitCodes) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  } cases[] = {
      {{"dv", "dns", "zone-delete"}, 2, "Incorrect Usage: This command requires one argument.\n"},
      {{"dv", "dns", "zone-delete", "a", "b"}, 2, "Incorrect Usage: This command requires one argument.\n"},
      {{"dv", "dns", "zone-print"}, 1, "Incorrect Usage: This command requires one argument.\n"},
      {{"dv", "dns", "record-add", "shop.test", "www", "A"}, 1, "Incorrect Usage: This command requires four arguments.\n"},
      {{"dv", "dns", "record-remove", "abc"}, 1, "Incorrect Usage: The record ID has to be a positive integer.\n"},
      {{"dv", "dns", "import"}, 1, "Incorrect Usage: This command requires one argument.\n"},
  };
  for (const auto& c : cases) {
    const auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.code) << c.args[2];
    EXPECT_EQ(result.err, c.err) << c.args[2];
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(DvNetsvcTest, DnsZoneLookUpFailures) {
  struct Case {
    Reply reply;
    std::string cause;
  } cases[] = {
      {Reply{200, {}, "[]"}, "Failed to find ID for domain: shop.test on your account."},
      {Reply{200, {}, R"([{"id":9},{"id":10}])"}, "Failed to find ID for domain: shop.test on your account."},
      {Reply{500, {}, kApiError}, kApiErrorText},
  };
  for (const auto& c : cases) {
    server_.Route("GET", Path("Account", "getDomains"), c.reply);
    const auto result = Run({"dv", "dns", "record-list", "shop.test"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "Failed to get zone ID from zone name: shop.test.\n" + c.cause + "\n");
    const Call lookUp = Calls().back();
    EXPECT_EQ(lookUp.Filter, json::parse(R"({"domains":{"name":{"operation":"shop.test"}}})"));
  }
}

TEST_F(DvNetsvcTest, DnsRecordAddSendsTheDefaultTtl) {
  RouteZone();
  server_.Route("POST", Path("Dns_Domain_ResourceRecord", "createObject"),
                Reply{200, {}, R"({"id":31,"host":"www","type":"a","data":"1.2.3.4","ttl":7200})"});
  const auto result = Run({"dv", "dns", "record-add", "shop.test", "www", "a", "1.2.3.4"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "OK\nCreated resource record under zone shop.test: ID=31, type=a, record=www, data=1.2.3.4, ttl=7200.\n");
  EXPECT_EQ(Calls().back().Parameters,
            json::parse(R"([{"domainId":9,"host":"www","type":"a","data":"1.2.3.4","ttl":7200}])"));
}

TEST_F(DvNetsvcTest, DnsRecordEditGoesOnPastAFailureAndReportsItLast) {
  RouteZone();
  server_.Route("GET", Path("Dns_Domain", "getResourceRecords", 9),
                Reply{200, {}, R"([{"id":1,"host":"www","type":"a","data":"1.1.1.1","ttl":60},
                                   {"id":2,"host":"www","type":"a","data":"2.2.2.2","ttl":60},
                                   {"id":3,"host":"www","type":"a","data":"3.3.3.3","ttl":60}])"});
  for (int id : {1, 3}) server_.Route("PUT", Path("Dns_Domain_ResourceRecord", "editObject", id), Reply{200, {}, "true"});
  server_.Route("PUT", Path("Dns_Domain_ResourceRecord", "editObject", 2), Reply{500, {}, kApiError});
  const auto result = Run({"dv", "dns", "record-edit", "shop.test", "--by-record", "www", "--ttl", "0"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out,
            "OK\nUpdated resource record under zone shop.test: ID=1, type=a, record=www, data=1.1.1.1, ttl=0.\n"
            "OK\nUpdated resource record under zone shop.test: ID=3, type=a, record=www, data=3.3.3.3, ttl=0.\n");
  EXPECT_EQ(result.err, "Failed to update resource record 2 under zone shop.test.\n" + kApiErrorText + "\n");
  const auto list = CallsTo(Path("Dns_Domain", "getResourceRecords", 9));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Filter, json::parse(R"({"resourceRecords":{"host":{"operation":"www"}}})"));
  EXPECT_EQ(CallsTo(Path("Dns_Domain_ResourceRecord", "editObject", 2)).at(0).Parameters,
            json::parse(R"([{"id":2,"host":"www","type":"a","data":"2.2.2.2","ttl":0}])"));
}

TEST_F(DvNetsvcTest, DnsZonePrintSplitsAtEscapedLineBreaks) {
  RouteZone();
  server_.Route("GET", Path("Dns_Domain", "getZoneFileContents", 9),
                Reply{200, {}, R"("\"$ORIGIN shop.test.\\nweb IN A 1.2.3.4\\n\"")"});
  const auto result = Run({"dv", "dns", "zone-print", "shop.test"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "$ORIGIN shop.test.\nweb IN A 1.2.3.4\n\n");
}

TEST_F(DvNetsvcTest, DnsObjectsNotFoundEndWithExitCodeZero) {
  RouteZone();
  const std::string missing = R"({"error":"Unable to find object with id of '9'.","code":"Dravine_Exception_ObjectNotFound"})";
  const std::string missingText = "Dravine_Exception_ObjectNotFound: Unable to find object with id of '9'. (HTTP 404)";
  server_.Route("DELETE", Path("Dns_Domain", "deleteObject", 9), Reply{404, {}, missing});
  server_.Route("DELETE", Path("Dns_Domain_ResourceRecord", "deleteObject", 5), Reply{404, {}, missing});
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"dv", "dns", "zone-delete", "shop.test"}, "Unable to find zone with ID: 9.\n" + missingText + "\n"},
      {{"dv", "dns", "record-remove", "+5"}, "Unable to find resource record with ID: 5.\n" + missingText + "\n"},
  };
  for (const auto& c : cases) {
    const auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, 0) << c.args[2];
    EXPECT_EQ(result.out, "") << c.args[2];
    EXPECT_EQ(result.err, c.err) << c.args[2];
  }
}

TEST_F(DvNetsvcTest, DnsRecordListPrintsTheTypeInCapitals) {
  RouteZone();
  server_.Route("GET", Path("Dns_Domain", "getResourceRecords", 9),
                Reply{200, {}, R"([{"id":1,"host":"www","type":"cname","ttl":60,"data":"web.shop.test."},{"id":2}])"});
  const auto result = Run({"dv", "dns", "record-list", "shop.test", "--type", "cname", "--ttl", "0"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "ID   host   type    ttl   data   \n"
            "1    www    CNAME   60    web.shop.test.   \n"
            "2    -      -       -     -   \n");
  EXPECT_EQ(Calls().back().Filter, json::parse(R"({"resourceRecords":{"type":{"operation":"cname"}}})"));
}

TEST_F(DvNetsvcTest, DnsZoneListAndZoneCreate) {
  server_.Route("GET", Path("Account", "getDomains"),
                Reply{200, {}, R"([{"id":9,"name":"shop.test","serial":2026121501,"updateDate":"2026-12-15T10:00:00-05:00"},
                                   {"id":10,"name":"b.test"}])"});
  const auto listed = Run({"dv", "dns", "zone-list", "ignored"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out,
            "ID   name        serial       updated   \n"
            "9    shop.test   2026121501   2026-12-15T15:00:00Z   \n"
            "10   b.test      -            -   \n");
  server_.Route("POST", Path("Dns_Domain", "createObject"), Reply{200, {}, R"({"id":11,"name":"new.test"})"});
  const auto created = Run({"dv", "dns", "zone-create", "new.test"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_EQ(created.out, "OK\nZone new.test was created.\n");
  server_.Route("POST", Path("Dns_Domain", "createObject"), Reply{500, {}, kApiError});
  const auto refused = Run({"dv", "dns", "zone-create", "new.test"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.err, "Failed to create zone: new.test.\n" + kApiErrorText + "\n");
}

// ---- dv dns import ----

const std::string kZoneFile =
    "$ORIGIN shop.test.\n"
    "$TTL 7200\n"
    "@ IN SOA ns1.shop.test. admin.shop.test. ( 1 7200 3600 1209600 3600 )\n"
    "  IN NS ns1.platform.test.\n"
    "  IN NS ns2.platform.test.\n"
    "web 300 IN A 10.0.0.1\n"
    "@ IN MX 10 mail.shop.test.\n";

TEST_F(DvNetsvcTest, DnsImportDryRunPrintsOnlyOK) {
  const auto result = Run({"dv", "dns", "import", WriteFile("zone.db", kZoneFile), "--dry-run"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\n");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(Calls().empty());
}

TEST_F(DvNetsvcTest, DnsImportCreatesTheZoneAndTheRecordsItDoesNotSupply) {
  RouteImport();
  const auto result = Run({"dv", "dns", "import", WriteFile("zone.db", kZoneFile)});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Zone shop.test was created.\n"
            "Created resource record under zone shop.test: ID=41, type=A, record=web, data=10.0.0.1, ttl=300.\n"
            "Created resource record under zone shop.test: ID=42, type=MX, record=@, data=mail.shop.test., ttl=7200.\n");
  const auto zones = CallsTo(Path("Dns_Domain", "createObject"));
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0].Parameters[0]["name"], "shop.test");
  const auto records = CallsTo(Path("Dns_Domain_ResourceRecord", "createObject"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Parameters, json::parse(R"([{"domainId":9,"host":"web","type":"A","data":"10.0.0.1","ttl":300}])"));
  EXPECT_EQ(records[1].Parameters,
            json::parse(R"([{"domainId":9,"host":"@","type":"MX","data":"mail.shop.test.","ttl":7200,"mxPriority":10}])"));
}

// An owner that begins with "@", or is an escaped "@", is a name: its record is no record of the apex.
TEST_F(DvNetsvcTest, DnsImportCreatesOwnersThatBeginWithAnAtUnderTheirNames) {
  RouteImport();
  const auto result = Run({"dv", "dns", "import",
                           WriteFile("zone.db", "$ORIGIN shop.test.\n@www IN A 10.0.0.1\n\\064 IN NS ns1.p.test.\n")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Zone shop.test was created.\n"
            "Created resource record under zone shop.test: ID=41, type=A, record=\\@www, data=10.0.0.1, ttl=3600.\n"
            "Created resource record under zone shop.test: ID=42, type=NS, record=\\@, data=ns1.p.test., ttl=3600.\n");
  const auto records = CallsTo(Path("Dns_Domain_ResourceRecord", "createObject"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Parameters[0]["host"], "\\@www");
  EXPECT_EQ(records[1].Parameters[0]["host"], "\\@");
}

TEST_F(DvNetsvcTest, DnsImportRefusesAFileThatDoesNotParseAndSendsNothing) {
  struct Case {
    std::string name, content, cause;
  } cases[] = {
      {"empty", "", "Unable to parse zone from BIND file."},
      {"ttl first", "$TTL 60\n$ORIGIN shop.test.\n", "Unable to parse zone from BIND file."},
      {"syntax error on the last line", "$ORIGIN shop.test.\nweb IN A 10.0.0.1\nbad IN A 10.0.0\n",
       "dns: Syntax error, could not parse the RR's rdata: \"10.0.0\" at line: 3:10"},
      {"include", "$ORIGIN shop.test.\nweb IN A 10.0.0.1\n$INCLUDE /etc/passwd\n",
       "dns: $INCLUDE directive was seen in the zone: \"$INCLUDE\" at line: 3:1"},
      {"owner outside the zone", "$ORIGIN shop.test.\nwww.other.test. IN A 10.0.0.1\n",
       "dns: owner name outside the zone: \"www.other.test.\" at line: 2:1"},
      {"not a whole label", "$ORIGIN shop.test.\nmyshop.test. IN A 10.0.0.1\n",
       "dns: owner name outside the zone: \"myshop.test.\" at line: 2:1"},
      {"ttl beyond 32 bits", "$ORIGIN shop.test.\nweb 4294967296 IN A 10.0.0.1\n",
       "dns: Syntax error, could not parse the RR's TTL: \"4294967296\" at line: 2:5"},
      {"unclosed parenthesis", "$ORIGIN shop.test.\nnote IN TXT ( \"a\"\nweb IN A 10.0.0.1\n",
       "dns: unclosed parenthesis: \"(\" at line: 2:13"},
      {"unmatched parenthesis", "$ORIGIN shop.test.\nweb IN TXT \"a\" )\nw IN A 10.0.0.1\n",
       "dns: unmatched parenthesis: \")\" at line: 2:16"},
  };
  for (const auto& c : cases) {
    for (const bool dryRun : {false, true}) {
      std::vector<std::string> args = {"dv", "dns", "import", WriteFile("zone.db", c.content)};
      if (dryRun) args.push_back("--dry-run");
      const auto result = Run(args);
      EXPECT_EQ(result.exitCode, 2) << c.name;
      EXPECT_EQ(result.out, "") << c.name;
      EXPECT_EQ(result.err, "Failed to parse file.\n" + c.cause + "\n") << c.name;
    }
  }
  EXPECT_TRUE(Calls().empty());
}

// The same file with LF line ends names the zone without its final dot; CR LF line ends keep it.
TEST_F(DvNetsvcTest, DnsImportOfACrLfFileNamesTheZoneWithItsDot) {
  server_.Route("POST", Path("Dns_Domain", "createObject"), Reply{200, {}, R"({"id":9,"name":"shop.test."})"});
  const auto result = Run({"dv", "dns", "import", WriteFile("zone.db", "$ORIGIN shop.test.\r\n@ IN NS ns1.p.test.\r\n")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Zone shop.test. was created.\n");
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls().at(0).Parameters[0]["name"], "shop.test.");
}

TEST_F(DvNetsvcTest, DnsImportGoesOnPastARefusedRecordAndStopsAtARefusedZone) {
  server_.Route("POST", Path("Dns_Domain", "createObject"), Reply{200, {}, R"({"id":9,"name":"shop.test"})"});
  server_.Route("POST", Path("Dns_Domain_ResourceRecord", "createObject"), [&](const test_support::RecordedRequest& r) {
    json record = json::parse(r.Body)["parameters"][0];
    if (record["host"] == "b") return Reply{500, {}, kApiError};
    record["id"] = 1;
    return Reply{200, {}, record.dump()};
  });
  const std::string file = WriteFile("zone.db", "$ORIGIN shop.test.\na A 10.0.0.1\nb 0 A 10.0.0.2\nc TXT \"x y\"\n");
  const auto result = Run({"dv", "dns", "import", file});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out,
            "Zone shop.test was created.\n"
            "Created resource record under zone shop.test: ID=1, type=A, record=a, data=10.0.0.1, ttl=3600.\n"
            "Created resource record under zone shop.test: ID=1, type=TXT, record=c, data=x y, ttl=3600.\n");
  EXPECT_EQ(result.err,
            "Failed to create resource record under zone shop.test: type=A, record=b, data=10.0.0.2, ttl=0.\n" +
                kApiErrorText + "\n");
  EXPECT_EQ(CallsTo(Path("Dns_Domain_ResourceRecord", "createObject")).at(1).Parameters[0]["ttl"], 60);

  server_.Route("POST", Path("Dns_Domain", "createObject"), Reply{500, {}, kApiError});
  const std::size_t before = Calls().size();
  const auto refused = Run({"dv", "dns", "import", file});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.err, "Failed to create zone: shop.test.\n" + kApiErrorText + "\n");
  EXPECT_EQ(Calls().size(), before + 1);
}

TEST_F(DvNetsvcTest, DnsImportReadsNoFileAboveSixteenMebibytes) {
  const std::string big = WriteFile("big.db", "$ORIGIN shop.test.\n" + std::string((16u << 20) - 18, ';'));
  const std::string missing = test_support::ClientPath(cli_.ConfigHome() / "missing.db");
  const std::string fifo = (cli_.ConfigHome() / "zone.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path, err;
  } cases[] = {
      {big, "Failed to read file: " + big + ".\nThe file is larger than 16 MiB.\n"},
      {missing, "Failed to read file: " + missing + ".\nopen " + missing + ": no such file or directory\n"},
      // Refused without waiting for a writer of the pipe.
      {fifo, "Failed to read file: " + fifo + ".\n" + fifo + " is not a regular file.\n"},
  };
  for (const auto& c : cases) {
    const auto result = Run({"dv", "dns", "import", c.path, "--dry-run"});
    EXPECT_FALSE(result.timedOut) << c.path;
    EXPECT_EQ(result.exitCode, 2) << c.path;
    EXPECT_EQ(result.err, c.err);
  }
  std::filesystem::resize_file(cli_.ConfigHome() / "big.db", 16u << 20);
  // The client reads and parses all 16 MiB: under the sanitizers on a loaded machine that takes a while.
  const auto atLimit = Run({"dv", "dns", "import", big, "--dry-run"});
  EXPECT_FALSE(atLimit.timedOut);
  EXPECT_EQ(atLimit.exitCode, 0) << atLimit.err;
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace dv_netsvc_test
