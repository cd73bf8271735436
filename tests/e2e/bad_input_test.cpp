// End-to-end runs of the built client against damaged configuration documents, hostile servers on
// 127.0.0.1 and signals: what the user sees, what is left on disk, and that nothing hangs.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "session_helpers.hpp"
#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"
#include "support/stall_server.hpp"

namespace bad_input_test {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using test_support::CLIRunner;
using test_support::FakeServer;
using test_support::Reply;
namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

unsigned modeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

std::vector<fs::path> corruptCopies(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("config.json.corrupt-")) found.push_back(entry.path());
  }
  return found;
}

class BadInputTest : public ::testing::Test {
 protected:
  void write(const std::string& relative, const std::string& bytes) {
    const fs::path path = cli_.ConfigHome() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  CLIRunner cli_;
};

TEST_F(BadInputTest, UndecodableDocumentsAreKeptAsideWithOneWarningEach) {
  const std::string core = R"({"APIEndpoint": "https://api.example.test", "IAMToken": "Bearer kept",)";
  const std::string plugins = R"({"Plugins": {"p": {"Name": "p",}}})";
  write("config.json", core);
  write("plugins/config.json", plugins);
  ::chmod((cli_.ConfigHome() / "config.json").c_str(), 0644);

  const auto run = cli_.Run({"--version"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("0.13.1"));

  const auto coreAside = corruptCopies(cli_.ConfigHome());
  const auto pluginsAside = corruptCopies(cli_.ConfigHome() / "plugins");
  ASSERT_EQ(coreAside.size(), 1u);
  ASSERT_EQ(pluginsAside.size(), 1u);
  EXPECT_THAT(coreAside[0].filename().string(), MatchesRegex(R"(config\.json\.corrupt-[0-9]{8}T[0-9]{6}Z)"));
  EXPECT_EQ(slurp(coreAside[0]), core);
  EXPECT_EQ(modeOf(coreAside[0]), 0600u);
  EXPECT_EQ(slurp(pluginsAside[0]), plugins);

  // One warning line per document, naming the copy; then the run goes on with the defaults.
  const std::string err = run.err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_THAT(err, HasSubstr("moved to '" + test_support::ClientPath(coreAside[0]) + "'"));
  EXPECT_THAT(err, HasSubstr("moved to '" + test_support::ClientPath(pluginsAside[0]) + "'"));
  EXPECT_EQ(nlohmann::json::parse(cli_.ReadConfigFile("config.json"))["IAMToken"], "");

  // The next run finds sound documents and says nothing.
  const auto again = cli_.Run({"--version"});
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(corruptCopies(cli_.ConfigHome()).size(), 1u);
}

TEST_F(BadInputTest, ASavedDocumentIsNarrowedToItsOwner) {
  write("config.json", R"({"IAMToken": "Bearer secret"})");
  ::chmod((cli_.ConfigHome() / "config.json").c_str(), 0644);
  const auto run = cli_.Run({"config", "--http-timeout", "5"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(modeOf(cli_.ConfigHome() / "config.json"), 0600u);
  EXPECT_EQ(nlohmann::json::parse(cli_.ReadConfigFile("config.json"))["HTTPTimeout"], 5);
}

TEST_F(BadInputTest, TracedSecretsAreMaskedWhateverTheSpacing) {
  FakeServer zido;
  zido.Route("GET", "/v2/info",
             Reply{200, {{"Content-Type", "application/json"}},
                   "{\n  \"region\" : \"\",\n  \"console_endpoint\" : \"https://console.example.com\",\n"
                   "  \"iam_endpoint\" : \"https://iam.example.com\",\n  \"access_token\" : \"SECRET-ONE\",\n"
                   "  \"refresh_token\"\t:\t\"SECRET-TWO\"\n}"});
  cli_.SetEnv("ZIDO_ENDPOINT", zido.URL());
  const fs::path traceFile = cli_.ConfigHome() / "trace.log";
  cli_.SetEnv("TALVANECLOUD_TRACE", test_support::ClientPath(traceFile));
  const auto run = cli_.Run({"api", zido.URL()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::string trace = slurp(traceFile);
  EXPECT_THAT(trace, HasSubstr("RESPONSE:"));
  EXPECT_THAT(trace, HasSubstr(R"("access_token":"[PRIVATE DATA HIDDEN]")"));
  EXPECT_THAT(trace, HasSubstr(R"("refresh_token":"[PRIVATE DATA HIDDEN]")"));
  EXPECT_EQ(trace.find("SECRET"), std::string::npos);
}

// A server that echoes a secret the client sent, in any spelling its reply's format allows (or as the Basic
// credentials made of it), finds it masked: in the core's trace file (a login's password, a refresh's token),
// in dv's debug log (of a REST call and of an XML-RPC call) and in the command's error that quotes the server's
// text. Each reading is served on each of the three: a JSON, XML, HTML or plain reply, in the charset its
// Content-Type declares, with layers nested in it.
TEST_F(BadInputTest, TracedRepliesAndErrorsMaskTheSentSecretsInEverySpellingTheyEcho) {
  enum class Road { Login, Refresh, DvRest, DvXmlRpc };
  const std::vector<Road> everyRoad{Road::Login, Road::DvRest, Road::DvXmlRpc};
  const auto jsonFault = [](const std::string& text) {
    return R"({"errorCode":"VTNIM0602E","errorMessage":")" + text + R"(","error":")" + text +
           R"(","code":"Dravine_Exception_Public"})";
  };
  const auto xmlFault = [](const std::string& text) {
    return "<?xml version=\"1.0\"?><methodResponse><fault><value><struct><member><name>faultCode</name><value>"
           "<string>Dravine_Exception_Public</string></value></member><member><name>faultString</name><value>"
           "<string>" + text + "</string></value></member></struct></value></fault></methodResponse>";
  };
  const auto htmlPage = [](const std::string& text) {
    return "<!DOCTYPE html><html><head><title>Refused</title></head><body><p>" + text + "</p></body></html>";
  };
  const struct {
    const char* name;
    std::vector<Road> roads;
    std::string secret;       // every one begins with "PwEcho"
    std::string echo;         // the secret as the reply spells it
    std::string contentType;  // of the reply
    std::string (*body)(const std::string& text);
  } cases[] = {
      {"JSON, escaped solidus", everyRoad, "PwEcho/Canary/7x", R"(PwEcho\/Canary\/7x)", "application/json", +jsonFault},
      {"JSON, \\u of non-ASCII letters", everyRoad, "PwEchoGr\u00fc\u00dfe7x", R"(PwEchoGr\u00fc\u00DFe7x)",
       "application/json", +jsonFault},
      {"XML, decimal reference", everyRoad, "PwEcho/Canary/7x", "PwEcho&#47;Canary&#47;7x", "text/xml", +xmlFault},
      {"XML, hexadecimal reference of a letter", everyRoad, "PwEchoGr\u00fc\u00dfe7x", "PwEchoGr&#xFC;&#xdf;e7x",
       "text/xml", +xmlFault},
      {"percent-escapes, %20 where + was sent", everyRoad, "PwEcho Canary 7x", "PwEcho%20Canary%207x", "text/plain",
       +htmlPage},
      {"HTML named references", everyRoad, "PwEchoGr\u00fc\u00dfe7x", "PwEchoGr&uuml;&szlig;e7x", "text/html", +htmlPage},
      {"HTML numeric references without ;", everyRoad, "PwEchoGr\u00fc\u00dfe7x", "PwEchoGr&#252&#223e7x",
       "text/html", +htmlPage},
      {"ISO-8859-1 declared", everyRoad, "PwEchoGr\u00fc\u00dfe7x", "PwEchoGr\xfc\xdf" "e7x",
       "text/html; charset=ISO-8859-1", +htmlPage},
      {"windows-1252 declared", everyRoad, "PwEcho\u20acCanary\u20147x", "PwEcho\x80" "Canary\x97" "7x",
       "application/json; charset=windows-1252", +jsonFault},
      {"an XML fault in windows-1252", everyRoad, "PwEcho\u20acCanary\u20147x", "PwEcho\x80" "Canary\x97" "7x",
       "text/xml; charset=windows-1252", +xmlFault},
      {"an XML fault declared ISO-8859-1 in windows-1252's bytes", everyRoad, "PwEcho\u20acCanary\u00fc7x",
       "PwEcho\x80" "Canary\xfc" "7x", "text/xml",
       +[](const std::string& text) {
         return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><methodResponse><fault><value><struct><member><name>"
                "faultString</name><value><string>" + text + "</string></value></member></struct></value></fault>"
                "</methodResponse>";
       }},
      {"JSON inside a JSON string", everyRoad, "PwEcho/Canary\"7x", R"(PwEcho\\\/Canary\\\"7x)", "application/json",
       +jsonFault},
      {"percent-encoded twice", everyRoad, "PwEcho/Canary 7x", "PwEcho%252FCanary%25207x", "text/plain", +htmlPage},
      {"HTML names of letters past Latin-1", everyRoad, "PwEcho\u0142\u0151x7x", "PwEcho&lstrok;&odblac;x7x", "text/html",
       +htmlPage},
      {"HTML escaped twice beside an ISO-8859-1 byte", everyRoad, "PwEchoGr\u00fc\u00dfe7x",
       "PwEchoGr&amp;uuml;\xdf" "e7x", "text/html; charset=ISO-8859-1", +htmlPage},
      {"a charset with blanks around its =", everyRoad, "PwEchoGr\u00c3\u00bce7x", "PwEchoGr\u00fce7x",
       "text/html; charset = latin1", +htmlPage},
      {"an encoding named by the XML declaration", everyRoad, "PwEchoGr\u00c3\u00bce7x", "PwEchoGr\u00fce7x", "text/xml",
       +[](const std::string& text) { return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><s>" + text + "</s>"; }},
      {"refresh, escaped solidus", {Road::Refresh}, "PwEchoRefresh/Token/7x", R"(PwEchoRefresh\/Token\/7x)",
       "application/json", +jsonFault},
      {"dv REST, the request's Basic credentials", {Road::DvRest}, "PwEcho/Canary/7x",
       "Authorization: Basic Ym9iOlB3RWNoby9DYW5hcnkvN3g=", "application/json", +jsonFault},
  };
  const std::string basicOfBob = "Ym9iOlB3RWNoby9DYW5hcnkvN3g=";  // bob:PwEcho/Canary/7x
  const fs::path traceFile = cli_.ConfigHome() / "trace.log";
  for (const auto& c : cases) {
    for (const Road road : c.roads) {
      SCOPED_TRACE(std::string(c.name) + " on road " + std::to_string(static_cast<int>(road)));
      FakeServer server;
      const std::string body = c.body("Password " + c.echo + " is not valid for bob");
      for (const char* name : {"IAM_ENDPOINT", "ZIDO_ENDPOINT", "ACCOUNT_MANAGEMENT_ENDPOINT",
                               "RESOURCE_MANAGER_ENDPOINT", "RESOURCE_CATALOG_ENDPOINT"}) {
        cli_.SetEnv(name, server.URL());
      }
      std::vector<std::string> command;
      if (road == Road::Login || road == Road::Refresh) {
        fs::remove(traceFile);
        cli_.SetEnv("TALVANECLOUD_TRACE", test_support::ClientPath(traceFile));
        server.Route("POST", "/identity/token", Reply{400, {{"Content-Type", c.contentType}}, body});
        server.Route("GET", "/v2/info",
                     Reply{200, {{"Content-Type", "application/json"}},
                           R"({"region":"us-south","console_endpoint":"https://console.example.test"})"});
        server.Route("GET", "/v2/regions",
                     Reply{200, {{"Content-Type", "application/json"}},
                           R"([{"id":"talvane:yp:us-south","name":"us-south","type":"public"}])"});
        // A refused token: the command refreshes it.
        server.Route("GET", "/v1/resource_groups",
                     Reply{401, {{"Content-Type", "application/json"}}, R"({"errorCode":"BXNIM0407E"})"});
        if (road == Road::Login) {
          write("config.json", "{}");
          command = {"login", "-a", server.URL(), "-u", "bob", "-p", c.secret};
        } else {
          const nlohmann::json session{
              {"APIEndpoint", "https://cloud.talvane.com"},
              {"IAMEndpoint", server.URL()},
              {"CloudType", "public"},
              {"IAMToken", "bearer " + session_e2e::accessToken({{"email", "bob@example.test"}, {"exp", 1000}})},
              {"IAMRefreshToken", c.secret},
              {"Account", {{"GUID", "1001"}, {"Name", "Acme"}, {"Owner", "owner-1"}}}};
          write("config.json", session.dump());
          command = {"target", "-g", "dev"};
        }
      } else {
        cli_.SetEnv("TALVANECLOUD_TRACE", "true");
        write("plugins/dravine/config.json",
              nlohmann::json{{"DravineUsername", "bob"}, {"DravineApiKey", c.secret}}.dump());
        if (road == Road::DvRest) {
          cli_.SetEnv("ENV_DV_API_ENDPOINT", server.URL() + "/rest/v3.1");
          server.Route("GET", "/rest/v3.1/Dravine_Account.json", Reply{500, {{"Content-Type", c.contentType}}, body});
        } else {
          cli_.SetEnv("ENV_DV_API_ENDPOINT", server.URL() + "/xmlrpc/v3.1");
          server.Route("POST", "/xmlrpc/v3.1/Dravine_Account", Reply{200, {{"Content-Type", c.contentType}}, body});
        }
        command = {"dv", "call-api", "Account", "getObject"};
      }
      const auto run = cli_.Run(command);
      EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
      ASSERT_FALSE(server.Requests().empty()) << run.out << run.err;
      // dv's log is the standard error before the command's own error, its last line; the core's error is what the
      // command writes. The error quotes the server's text where the road reads the reply: always in the core, a
      // JSON error in dv's REST, a fault in dv's XML-RPC.
      const bool core = road == Road::Login || road == Road::Refresh;
      const std::size_t lastLine = run.err.rfind('\n', run.err.empty() ? 0 : run.err.size() - 2);
      const std::size_t split = core || lastLine == std::string::npos ? 0 : lastLine + 1;
      const std::string trace = core ? slurp(traceFile) : run.err.substr(0, split);
      const std::string error = core ? run.out + run.err : run.err.substr(split);
      const bool quoted = core || (road == Road::DvRest ? c.body == +jsonFault
                                                        : body.find("<methodResponse>") != std::string::npos);
      EXPECT_THAT(trace, HasSubstr(" is not valid for bob")) << run.out << run.err;
      if (quoted) {
        EXPECT_THAT(error, HasSubstr(" is not valid for bob")) << run.out << run.err;
      }
      for (const std::string& spelling : {std::string("PwEcho"), c.echo, basicOfBob}) {
        EXPECT_EQ(trace.find(spelling), std::string::npos) << spelling << " in:\n" << trace;
        EXPECT_EQ(error.find(spelling), std::string::npos) << spelling << " in:\n" << error;
      }
    }
  }
}

TEST_F(BadInputTest, AHostileReplyIsHandledInTimeWithTracingOnOrOff) {
  std::string hostile;
  while (hostile.size() < (1u << 20)) hostile += R"("token":{)";
  FakeServer zido;
  zido.Route("GET", "/v2/info", Reply{200, {{"Content-Type", "application/json"}}, hostile});
  cli_.SetEnv("ZIDO_ENDPOINT", zido.URL());
  for (const char* trace : {"false", "true"}) {
    SCOPED_TRACE(trace);
    cli_.SetEnv("TALVANECLOUD_TRACE", trace);
    // Far beyond a linear read on a loaded machine, far below a quadratic one.
    cli_.Options().timeout = std::chrono::seconds(120);
    const auto run = cli_.Run({"api", zido.URL()});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.out;
  }
}

TEST_F(BadInputTest, AServerThatNeverAnswersEndsTheCommandAfterAMinute) {
  test_support::StallServer zido;
  cli_.SetEnv("ZIDO_ENDPOINT", zido.URL());
  cli_.SetEnv("TALVANECLOUD_HTTP_TIMEOUT", "0");  // no overall limit
  const auto start = std::chrono::steady_clock::now();
  const auto run = cli_.Run({"api", zido.URL()});
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(run.timedOut) << "the command hung";
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_THAT(run.out + run.err, HasSubstr("net/http: timeout awaiting response headers"));
  EXPECT_GE(took, std::chrono::seconds(55));
  EXPECT_EQ(zido.Accepted(), 1);
}

TEST_F(BadInputTest, ServerTextsCannotDriveTheTerminal) {
  FakeServer zido;
  zido.Route("GET", "/v2/info", Reply{502, {{"Content-Type", "text/plain"}}, "down\x1b]0;owned\x07\x1b[2J for now"});
  cli_.SetEnv("ZIDO_ENDPOINT", zido.URL());
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  const auto run = cli_.Run({"api", zido.URL()});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  const std::string all = run.out + run.err;
  EXPECT_THAT(all, HasSubstr("down^[]0;owned^G^[[2J for now"));
  EXPECT_EQ(all.find("\x1b]"), std::string::npos);
  EXPECT_EQ(all.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(all.find('\x07'), std::string::npos);
}

}  // namespace
}  // namespace bad_input_test
