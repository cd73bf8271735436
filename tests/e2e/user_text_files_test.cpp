// End-to-end runs of every command that reads a file the user names as text, and of the configuration
// documents, with the file as a Windows editor or shell saves it: behind a UTF-8 byte-order mark, or in
// UTF-16 LE or BE behind its mark (PowerShell 5's ">" and Out-File write UTF-16 LE with CR LF line ends).
// Each command sends the text the file holds, without the mark; each document keeps what it holds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/encoding/encoding.hpp"
#include "e2e/dv_fixture.hpp"
#include "iam_policy_fake.hpp"
#include "support/cli_runner.hpp"
#include "support/dv_calls.hpp"
#include "support/fake_server.hpp"

namespace user_text_files_test {
namespace {

using nlohmann::json;
using test_support::ProcessResult;
using test_support::RecordedRequest;
using test_support::Reply;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

// The UTF-16 units of UTF-8 text (of one to three bytes a character, as the files here hold) in the given order.
std::string utf16(const std::string& text, bool bigEndian) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    unsigned unit = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
    for (std::size_t i = 1; i < length; ++i) unit = (unit << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    at += length;
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
  return out;
}

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// How a file is saved: its bytes for UTF-8 text with LF line ends, and that text as the file then holds it.
struct Encoding {
  const char* name;
  std::string (*bytes)(const std::string& text);
  std::string (*text)(const std::string& text);
};

std::string same(const std::string& text) { return text; }

const Encoding kEncodings[] = {
    {"UTF-8 mark", [](const std::string& t) { return "\xEF\xBB\xBF" + t; }, same},
    {"UTF-16 LE mark, CR LF lines", [](const std::string& t) { return "\xFF\xFE" + utf16(crlf(t), false); }, crlf},
    {"UTF-16 BE mark", [](const std::string& t) { return "\xFE\xFF" + utf16(t, true); }, same},
};

std::string jwt(const json& claims) {
  return encoding::Base64URLEncode(R"({"alg":"none"})") + "." + encoding::Base64URLEncode(claims.dump()) + ".c2ln";
}

json pluginMetadata(const std::string& name) {
  return {{"Name", name},
          {"Version", {{"Major", 1}, {"Minor", 2}, {"Build", 3}}},
          {"MinCliVersion", {{"Major", 0}, {"Minor", 0}, {"Build", 0}}},
          {"Namespaces", json::array()},
          {"Commands", {{{"Namespace", ""}, {"Name", "version"}, {"Description", "Version"}}}},
          {"SDKVersion", {{"Major", 0}, {"Minor", 2}, {"Build", 0}}}};
}

// One logged-in, targeted configuration over two fakes on 127.0.0.1: the policy service, the account service
// and the resource manager on the IAM fake's server, the infrastructure API and the catalog on the other.
class UserTextFilesTest : public ::testing::Test {
 protected:
  UserTextFilesTest() {
    cli_.SetEnv("ENV_DV_API_ENDPOINT", server_.URL() + "/rest/v3.1");
    cli_.SetEnv("RESOURCE_CATALOG_ENDPOINT", server_.URL());
    cli_.SetEnv("IAM_ENDPOINT", server_.URL());
    for (const char* name : {"IAM_PAP_ENDPOINT", "ACCOUNT_MANAGEMENT_ENDPOINT", "RESOURCE_MANAGER_ENDPOINT",
                             "RESOURCE_CONTROLLER_ENDPOINT"}) {
      cli_.SetEnv(name, platform_.server.URL());
    }
    platform_.users = {{"alice@example.com", "iam-alice"}};
    fs::create_directories(cli_.ConfigHome() / ".cf");
    fs::create_directories(cli_.ConfigHome() / "plugins" / "dravine");
    fs::create_directories(cli_.ConfigHome() / "plugins" / "echo");
    fs::create_directories(cli_.ConfigHome() / "work");
    documents_ = {
        {"config.json",
         json{{"APIEndpoint", "https://api.example.com"},
              {"ConsoleEndpoint", "https://console.example.com"},
              {"IAMEndpoint", server_.URL()},
              {"CloudName", "veltric"},
              {"CloudType", "public"},
              {"Region", "us-south"},
              {"IAMToken", "Bearer " + jwt({{"email", "user@example.com"}, {"exp", 4102444800}, {"iam_id", "iam-user"}})},
              {"IAMRefreshToken", "iam-refresh-1"},
              {"Account", {{"GUID", "acc-1"}, {"Name", "Account One"}, {"Owner", "owner@example.com"}}},
              {"CheckCLIVersionDisabled", true},
              {"UsageStatsDisabled", true}}
             .dump(2)},
        {".cf/config.json", json{{"ConfigVersion", 3},
                                 {"Target", server_.URL()},
                                 {"APIVersion", "2.150.0"},
                                 {"AccessToken", "bearer cf-token"},
                                 {"RefreshToken", "cf-refresh"},
                                 {"OrganizationFields", {{"GUID", "org-guid"}, {"Name", "my-org"}}},
                                 {"SpaceFields", {{"GUID", "space-guid"}, {"Name", "my-space"}}}}
                                .dump(2)},
        {"plugins/config.json", json{{"Plugins", {{"echo", pluginMetadata("echo")}}}}.dump(2)},
        {"plugins/dravine/config.json",
         json{{"DravineUsername", "someone"}, {"DravineApiKey", std::string(64, 'k')}}.dump(2)},
    };
    for (const auto& [name, text] : documents_) writeDocument(name, text);
  }

  void writeDocument(const std::string& name, const std::string& bytes) const {
    std::ofstream(cli_.ConfigHome() / name, std::ios::binary | std::ios::trunc) << bytes;
  }

  std::string writeFile(const std::string& name, const std::string& bytes) const {
    const auto path = cli_.ConfigHome() / "work" / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return test_support::ClientPath(path);
  }

  static std::string dvPath(const std::string& service, const std::string& method, std::int64_t id = 0) {
    return test_support::DvRestPath(service, method, id);
  }

  /// The infrastructure calls the fake received from the `since`-th request on, decoded.
  std::vector<test_support::DvCall> dvCalls(std::size_t since) const {
    std::vector<test_support::DvCall> calls;
    const auto requests = server_.Requests();
    for (std::size_t i = since; i < requests.size(); ++i) calls.push_back(test_support::DecodeDvCall(requests[i]));
    return calls;
  }

  /// What stands in the configuration folder as a copy moved aside ("<name>.corrupt-<time>").
  std::vector<std::string> movedAside() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(cli_.ConfigHome())) {
      if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path().string());
    }
    return found;
  }

  test_support::FakeServer server_;
  iam_e2e::FakePlatform platform_;
  test_support::CLIRunner cli_;
  std::vector<std::pair<std::string, std::string>> documents_;  // name in the folder, text
};

// Each file a command reads as text, in each encoding: the command sends the text the file holds, without
// the mark, decoded from UTF-16, its line breaks as the file has them.
TEST_F(UserTextFilesTest, EveryTextFileIsReadBehindItsMark) {
  server_.Route("POST", dvPath("Dns_Domain", "createObject"), [](const RecordedRequest& r) {
    return Reply{200, {}, json{{"id", 9}, {"name", json::parse(r.Body)["parameters"][0]["name"]}}.dump()};
  });
  server_.Route("POST", dvPath("Dns_Domain_ResourceRecord", "createObject"), [](const RecordedRequest& r) {
    json record = json::parse(r.Body)["parameters"][0];
    record["id"] = 41;
    return Reply{200, {}, record.dump()};
  });
  server_.Route("POST", dvPath("Security_Ssh_Key", "createObject"), Reply{200, {}, R"({"id":3,"fingerprint":"aa:bb"})"});
  server_.Route("POST", dvPath("Security_Certificate", "createObject"), Reply{200, {}, R"({"id":1,"commonName":"shop.test"})"});
  server_.Route("POST", dvPath("Hardware_Server", "setUserMetadata", 5), Reply{200, {}, R"([{"value":"x"}])"});
  server_.Route("POST", dvPath("Virtual_Guest", "createObject"), Reply{200, {}, R"({"id":77})"});
  server_.Route("POST", dvPath("Virtual_Guest", "generateOrderTemplate"), Reply{200, {}, R"({"packageId":46})"});
  server_.Route("GET", dvPath("Product_Package", "getAllObjects"),
                Reply{200, {}, json::array({dv_testing::BareMetalPackage()}).dump()});
  server_.Route("POST", dvPath("Product_Order", "verifyOrder"), Reply{200, {}, R"({"prices":[]})"});
  server_.Route("POST", "/api/v1", Reply{201, {}, ""});

  const std::string zone =
      "$ORIGIN shop.test.\n$TTL 7200\n@ IN NS ns1.platform.test.\nweb 300 IN A 10.0.0.1\n@ IN MX 10 mail.shop.test.\n";
  const std::string vsTemplate =
      "{\n  \"datacenter\": {\"name\": \"dal13\"},\n  \"dedicatedAccountHostOnlyFlag\": false,\n"
      "  \"domain\": \"x.org\",\n  \"hostname\": \"web\",\n  \"hourlyBillingFlag\": true,\n  \"localDiskFlag\": true,\n"
      "  \"maxMemory\": 4096,\n  \"operatingSystemReferenceCode\": \"UBUNTU_20_64\",\n"
      "  \"privateNetworkOnlyFlag\": false,\n  \"startCpus\": 2\n}\n";
  const std::string hwTemplate =
      "{\n  \"billing\": \"hourly\",\n  \"datacenter\": \"dal13\",\n  \"domain\": \"x.org\",\n  \"hostname\": \"db1\",\n"
      "  \"noPublic\": false,\n  \"osName\": \"UBUNTU_20\",\n  \"portSpeed\": 100,\n  \"size\": \"S1\"\n}\n";
  const std::string policy =
      "{\n  \"roles\": [{\"role_id\": \"crn:v1:veltric:public:iam::::role:Viewer\", \"display_name\": \"Viewer\"}],\n"
      "  \"resources\": [{\"attributes\": [{\"name\": \"serviceName\", \"value\": \"svc\"}]}]\n}\n";
  const std::string userData = "#cloud-config\nlocale: fr_FR.UTF-8\nmotd: Bienvenue \xC3\xA0 Z\xC3\xBCrich \xE2\x82\xAC\n";
  const std::string certificate = "-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIU\n-----END CERTIFICATE-----\n";
  const std::string privateKey = "-----BEGIN PRIVATE KEY-----\nMC4CAQAwBQYDK2VwBCIEI\n-----END PRIVATE KEY-----\n";

  struct Reader {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, UTF-8 text with LF line ends
    // The command line, given the files' paths.
    std::function<std::vector<std::string>(const std::vector<std::string>& paths)> line;
    // What was sent from the `since`-th request on, given the files' text as the encoding saved it.
    std::function<void(std::size_t since, const std::vector<std::string>& texts, const Encoding& encoding)> check;
  };
  const Reader readers[] = {
      {"dv dns import",
       {{"zone.db", zone}},
       [](const auto& p) { return std::vector<std::string>{"dv", "dns", "import", p[0]}; },
       [&](std::size_t since, const auto&, const Encoding& encoding) {
         const auto calls = dvCalls(since);
         ASSERT_EQ(calls.size(), 3u);
         // A first line that ends in a carriage return keeps the zone name's final dot.
         const bool crlfLines = encoding.text(zone) != zone;
         EXPECT_EQ(calls[0].Parameters[0]["name"], crlfLines ? "shop.test." : "shop.test");
         EXPECT_EQ(calls[1].Parameters, json::parse(R"([{"domainId":9,"host":"web","type":"A","data":"10.0.0.1","ttl":300}])"));
         EXPECT_EQ(calls[2].Parameters, json::parse(R"([{"domainId":9,"host":"@","type":"MX","data":"mail.shop.test.",)"
                                                    R"("ttl":7200,"mxPriority":10}])"));
       }},
      {"dv security sshkey-add --in-file",
       {{"k.pub", "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAI me@host\n"}},
       [](const auto& p) {
         return std::vector<std::string>{"dv", "security", "sshkey-add", "k", "--in-file", p[0], "--note", "n"};
       },
       [&](std::size_t since, const auto& texts, const Encoding&) {
         const auto calls = dvCalls(since);
         ASSERT_EQ(calls.size(), 1u);
         EXPECT_EQ(calls[0].Parameters, json::array({{{"key", texts[0]}, {"label", "k"}, {"notes", "n"}}}));
       }},
      {"dv security cert-add",
       {{"a.crt", certificate}, {"a.key", privateKey}, {"a.icc", certificate}, {"a.csr", certificate}},
       [](const auto& p) {
         return std::vector<std::string>{"dv", "security", "cert-add", "--crt", p[0], "--key", p[1], "--icc", p[2], "--csr", p[3]};
       },
       [&](std::size_t since, const auto& texts, const Encoding&) {
         const auto calls = dvCalls(since);
         ASSERT_EQ(calls.size(), 1u);
         EXPECT_EQ(calls[0].Parameters, json::array({{{"certificate", texts[0]},
                                                      {"privateKey", texts[1]},
                                                      {"intermediateCertificate", texts[2]},
                                                      {"certificateSigningRequest", texts[3]}}}));
       }},
      {"dv hardware edit --userfile",
       {{"user-data", userData}},
       [](const auto& p) { return std::vector<std::string>{"dv", "hardware", "edit", "5", "-F", p[0]}; },
       [&](std::size_t since, const auto& texts, const Encoding&) {
         const auto calls = dvCalls(since);
         ASSERT_EQ(calls.size(), 1u);
         EXPECT_EQ(calls[0].Parameters, json::array({json::array({texts[0]})}));
       }},
      {"dv vs create --userfile",
       {{"user-data", userData}},
       [](const auto& p) {
         return std::vector<std::string>{"dv", "vs", "create", "-H", "web", "-D", "x.org", "-c", "2", "-m", "4096",
                                         "-d", "dal13", "-o", "UBUNTU_20_64", "-f", "-F", p[0]};
       },
       [&](std::size_t since, const auto& texts, const Encoding&) {
         const auto calls = dvCalls(since);
         ASSERT_EQ(calls.size(), 1u);
         EXPECT_EQ(calls[0].Parameters[0]["userData"], json::array({{{"value", texts[0]}}}));
       }},
      {"dv vs create --template",
       {{"vs.json", vsTemplate}},
       [](const auto& p) { return std::vector<std::string>{"dv", "vs", "create", "--template", p[0], "--test"}; },
       [&](std::size_t since, const auto&, const Encoding&) {
         const auto calls = dvCalls(since);
         ASSERT_EQ(calls.size(), 1u);
         EXPECT_EQ(calls[0].Parameters, json::array({json::parse(vsTemplate)}));
       }},
      {"dv hardware create --template",
       {{"hw.json", hwTemplate}},
       [](const auto& p) { return std::vector<std::string>{"dv", "hardware", "create", "-m", p[0], "--test"}; },
       [&](std::size_t since, const auto&, const Encoding&) {
         const auto calls = dvCalls(since);
         ASSERT_EQ(calls.size(), 2u);
         const json order = calls[1].Parameters[0];
         EXPECT_EQ(order["hardware"], json::array({{{"hostname", "db1"}, {"domain", "x.org"}}}));
         EXPECT_EQ(order["location"], "DALLAS13");
         EXPECT_EQ(order["presetId"], 11);
         EXPECT_EQ(order["useHourlyPricing"], true);
       }},
      {"iam user-policy-create --file",
       {{"policy.json", policy}},
       [](const auto& p) { return std::vector<std::string>{"iam", "user-policy-create", "alice@example.com", "--file", p[0]}; },
       [&](std::size_t, const auto&, const Encoding&) {
         const auto posts = platform_.Requests("POST", "/v1/policies");
         ASSERT_FALSE(posts.empty());
         json expected = json::parse(policy);
         expected["type"] = "access";
         expected["subjects"] = iam_e2e::Attributes({{"iam_id", "iam-alice"}});
         expected["subjects"] = json::array({expected["subjects"]});
         expected["resources"][0] = iam_e2e::Attributes({{"serviceName", "svc"}, {"accountId", "acc-1"}});
         EXPECT_EQ(json::parse(posts.back().Body), expected);
       }},
      {"catalog entry-create -c",
       {{"entry.json", "{\n  \"name\": \"file \xC3\xBC\",\n  \"kind\": \"service\"\n}\n"}},
       [](const auto& p) { return std::vector<std::string>{"catalog", "entry-create", "-c", p[0]}; },
       [&](std::size_t since, const auto&, const Encoding&) {
         const auto requests = server_.Requests();
         ASSERT_EQ(requests.size(), since + 1);
         EXPECT_EQ(requests.back().Body, "{\"name\":\"file \xC3\xBC\",\"kind\":\"service\"}");
       }},
  };
  for (const auto& reader : readers) {
    for (const auto& encoding : kEncodings) {
      SCOPED_TRACE(std::string(reader.name) + ", " + encoding.name);
      std::vector<std::string> paths, texts;
      for (const auto& [name, text] : reader.files) {
        paths.push_back(writeFile(name, encoding.bytes(text)));
        texts.push_back(encoding.text(text));
      }
      const std::size_t since = server_.Requests().size();
      const ProcessResult result = cli_.Run(reader.line(paths));
      EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
      reader.check(since, texts, encoding);
    }
  }
  EXPECT_TRUE(movedAside().empty());
}

// Each document of the configuration folder, saved by an editor behind a mark: the run reads what it holds
// (the login, the targets, the installed plug-in, the plug-in's credentials), moves nothing aside, warns of
// nothing.
TEST_F(UserTextFilesTest, EveryConfigurationDocumentIsReadBehindItsMark) {
  server_.Route("POST", dvPath("Security_Ssh_Key", "createObject"), Reply{200, {}, R"({"id":3,"fingerprint":"aa:bb"})"});
  struct Document {
    const char* name;
    std::vector<std::string> line;
    std::function<void(const ProcessResult&, std::size_t since)> check;
  };
  const Document documents[] = {
      {"config.json", {"target"},
       [](const ProcessResult& r, std::size_t) {
         EXPECT_THAT(r.out, HasSubstr("user@example.com"));
         EXPECT_THAT(r.out, HasSubstr("Account One (acc-1)"));
         EXPECT_THAT(r.out, HasSubstr("us-south"));
       }},
      {".cf/config.json", {"target"},
       [](const ProcessResult& r, std::size_t) {
         EXPECT_THAT(r.out, HasSubstr("my-org"));
         EXPECT_THAT(r.out, HasSubstr("my-space"));
       }},
      {"plugins/config.json", {"plugin", "list", "-c"},
       [](const ProcessResult& r, std::size_t) {
         EXPECT_EQ(r.out, "Listing installed plug-ins...\n\nPlugin Name   Version   Command Name   Command Help   \n"
                          "echo          1.2.3      version       Version   \n\n");
       }},
      {"plugins/dravine/config.json", {"dv", "security", "sshkey-add", "k", "-k", "ssh-ed25519 AAAA"},
       [&](const ProcessResult&, std::size_t since) {
         const auto requests = server_.Requests();
         ASSERT_EQ(requests.size(), since + 1);
         EXPECT_EQ(requests.back().Header("Authorization"),
                   "Basic " + encoding::Base64StdEncode("someone:" + std::string(64, 'k')));
       }},
  };
  for (const auto& document : documents) {
    const auto plain = std::find_if(documents_.begin(), documents_.end(), [&](const auto& d) { return d.first == document.name; });
    ASSERT_NE(plain, documents_.end());
    for (const auto& encoding : kEncodings) {
      SCOPED_TRACE(std::string(document.name) + ", " + encoding.name);
      writeDocument(document.name, encoding.bytes(plain->second));
      const std::size_t since = server_.Requests().size();
      const ProcessResult result = cli_.Run(document.line);
      EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
      EXPECT_EQ(result.err, "");
      document.check(result, since);
      EXPECT_TRUE(movedAside().empty());
      writeDocument(document.name, plain->second);
    }
  }
}

}  // namespace
}  // namespace user_text_files_test
