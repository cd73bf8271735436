// End-to-end runs of the built-in classic-infrastructure plug-in: its metadata answer, its help, and the
// dispatch of a command line in the child (refused lines, missing settings, commands not built yet).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/encoding/encoding.hpp"
#include "support/cli_runner.hpp"
#include "support/read_file.hpp"
#include "net/url/url.hpp"
#include "support/fake_server.hpp"

namespace dv_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using test_support::CLIRunner;
using test_support::ProcessResult;

// Each test drives the client through cli_ and judges it by exit code, output, error text and the
// requests that server_ recorded. run() passes a command line as a user would type it, while
// runBuiltin() enters the plug-in directly and sets the two variables that give it a namespace and
// a client name. Nothing is signed in until a test calls writeSettings(), so tests that skip it
// see the plug-in without settings.
class DvTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so server_ already has its URL and cli_ can
  // take the variable.
  DvTest() {
    // Any request that escapes reaches this server and is counted.
    cli_.SetEnv("ENV_DV_API_ENDPOINT", server_.URL() + "/rest/v3.1");
  }

  ProcessResult run(const std::vector<std::string>& args) const { return cli_.Run(args); }

  // Runs the plug-in in this process's child as the client does, with the namespace variable set.
  ProcessResult runBuiltin(const std::string& ns, std::vector<std::string> args) const {
    // run() and this helper are const, but setting a variable changes cli_. The cast is valid
    // because the test framework creates the fixture as a non-const object.
    CLIRunner& cli = const_cast<CLIRunner&>(cli_);
    cli.SetEnv("TALVANECLOUD_PLUGIN_NAMESPACE", ns);
    cli.SetEnv("TALVANECLOUD_CLI", "tc");
    // args is a copy, so the caller's list stays as it was. {"help", "block"} becomes run-builtin
    // dravine help block.
    args.insert(args.begin(), {"run-builtin", "dravine"});
    auto result = cli_.Run(args);
    // Both values apply to this one run. Left in place, they would also reach a later run() in the
    // same test.
    cli.SetEnv("TALVANECLOUD_PLUGIN_NAMESPACE", std::nullopt);
    cli.SetEnv("TALVANECLOUD_CLI", std::nullopt);
    return result;
  }

  // Writes config.json where the plug-in looks for it below the test's configuration home. A
  // second call truncates the file, so a loop can replace one credential with another.
  void writeSettings(const nlohmann::json& settings) {
    const auto dir = cli_.ConfigHome() / "plugins" / "dravine";
    std::filesystem::create_directories(dir);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the next child process starts.
    std::ofstream(dir / "config.json") << settings.dump(2);
  }

  test_support::FakeServer server_;
  CLIRunner cli_;
  // Texts printed through run() name the client by this path, whereas runBuiltin() makes them say
  // "tc".
  const std::string exe_ = test_support::ClientExecutable();
};

TEST_F(DvTest, SendMetadataListsNamespacesAndCommandsInOrder) {
  const auto result = run({"run-builtin", "dravine", "SendMetadata"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto metadata = nlohmann::json::parse(result.out);
  // The whole object is compared, so an extra or missing key fails as well as a different number.
  EXPECT_EQ(metadata["MinCliVersion"], (nlohmann::json{{"Major", 0}, {"Minor", 4}, {"Build", 3}}));

  std::vector<std::string> namespaces;
  for (const auto& ns : metadata["Namespaces"]) namespaces.push_back(ns["Name"]);
  // This list has its own order: vs comes before vlan here, but after it in the commands below.
  EXPECT_EQ(namespaces, (std::vector<std::string>{"dv", "block", "cdn", "file", "dns", "globalip", "hardware", "image",
                                                  "ipsec", "loadbal", "security", "securitygroup", "subnet", "vs",
                                                  "vlan", "order", "user"}));

  const auto& commands = metadata["Commands"];
  // Fatal on purpose: the fixed indexes 190 and 191 below are only valid when the count holds.
  ASSERT_EQ(commands.size(), 192u);
  // Top-level commands in "dv", subcommands in "dv <namespace>", in the records' order (vlan before vs).
  std::vector<std::string> order;
  for (const auto& c : commands) {
    const std::string ns = c["Namespace"];
    // A namespace is noted only when it differs from the one before, so 192 commands shrink to 18
    // entries. A group whose commands were split up would show twice, and "dv" does so by design:
    // init opens the list, call-api and help close it.
    if (order.empty() || order.back() != ns) order.push_back(ns);
    EXPECT_EQ(c["Alias"], "") << c["Name"];
    EXPECT_TRUE(c["Aliases"].is_null()) << c["Name"];
    EXPECT_EQ(c["Hidden"], false) << c["Name"];
  }
  EXPECT_EQ(order, (std::vector<std::string>{"dv", "dv block", "dv cdn", "dv file", "dv dns", "dv globalip",
                                             "dv hardware", "dv image", "dv ipsec", "dv loadbal", "dv security",
                                             "dv securitygroup", "dv subnet", "dv vlan", "dv vs", "dv order", "dv user",
                                             "dv"}));
  EXPECT_EQ(commands[0]["Name"], "init");
  EXPECT_EQ(commands[190]["Name"], "call-api");
  EXPECT_EQ(commands[191]["Name"], "help");
  // Metadata keeps the ${COMMAND_NAME} placeholder as it is; it is the printed help that has to
  // replace it.
  EXPECT_EQ(commands[191]["Usage"], "${COMMAND_NAME} dv help [COMMAND]");

  // Looks a command up by namespace and name together, since a name such as "create" occurs in
  // more than one group. It returns a copy, and a miss is recorded as a failure naming the pair.
  auto find = [&](const std::string& ns, const std::string& name) {
    for (const auto& c : commands) {
      if (c["Namespace"] == ns && c["Name"] == name) return c;
    }
    ADD_FAILURE() << ns << " " << name;
    return nlohmann::json();
  };
  struct FlagCase {
    std::string ns, command, flag;
    bool hasValue;
  };
  // Flag names are matched character for character, spaces included: "t, new-tier" has a blank
  // after the comma, "t,tier" has none, and "package-type " ends with one.
  const FlagCase flags[] = {
      {"dv block", "volume-cancel", "f,force", false},        {"dv block", "volume-modify", "t, new-tier", true},
      {"dv order", "package-list", "package-type ", true},    {"dv block", "access-authorize", "d,hardware-id", true},
      {"dv hardware", "create", "e,extra", true},             {"dv block", "replica-order", "t,tier", true},
      {"dv", "init", "u,dv-user", true},                      {"dv user", "create", "a,api-key", false},
  };
  for (const auto& f : flags) {
    bool found = false;
    const auto command = find(f.ns, f.command);
    for (const auto& flag : command["Flags"]) {
      if (flag["Name"] != f.flag) continue;
      found = true;
      EXPECT_EQ(flag["HasValue"], f.hasValue) << f.flag;
      EXPECT_EQ(flag["Hidden"], false) << f.flag;  // also the hidden flags of init
    }
    // Without this check a missing flag would pass unnoticed, because the loop above would simply
    // compare nothing.
    EXPECT_TRUE(found) << f.ns << " " << f.command << " " << f.flag;
  }
  EXPECT_EQ(server_.Requests().size(), 0u);
}

TEST_F(DvTest, ClientListsEveryDvCommand) {
  // The core's registry reaches the plug-in's commands: a namespace's help lists them.
  const auto result = run({"dv", "block", "--help"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("volume-list"));
  EXPECT_THAT(result.out, HasSubstr("snapshot-schedule-list"));
}

TEST_F(DvTest, DvHelpPrintsThePluginApplication) {
  const auto result = run({"dv", "help"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The full text is compared, so blanks count: names are padded to 16 columns ("securitygroup" is
  // 13 characters plus 3 spaces), a line of three spaces follows the commands, and the text ends
  // with two empty lines.
  const std::string expected =
      "NAME:\n"
      "   " + exe_ + " dv - Manage Gen1 infrastructure services\n"
      "\n"
      "USAGE:\n"
      "   " + exe_ + " dv command [arguments...] [options...]\n"
      "\n"
      "COMMANDS:\n"
      "   init            Initialize the configuration settings\n"
      "   block           Gen1 infrastructure Block Storage\n"
      "   cdn             Gen1 infrastructure Content Delivery Network\n"
      "   file            Gen1 infrastructure File Storage\n"
      "   dns             Gen1 infrastructure Domain Name System\n"
      "   globalip        Gen1 infrastructure Global IP addresses\n"
      "   hardware        Gen1 infrastructure hardware servers\n"
      "   image           Gen1 infrastructure Compute images\n"
      "   ipsec           Gen1 infrastructure IPSEC VPN\n"
      "   loadbal         Gen1 infrastructure Load balancers\n"
      "   security        Gen1 infrastructure SSH Keys and SSL Certificates\n"
      "   securitygroup   Gen1 infrastructure network security groups\n"
      "   subnet          Gen1 infrastructure Network subnets\n"
      "   vlan            Gen1 infrastructure Network VLANs\n"
      "   vs              Gen1 infrastructure Virtual Servers\n"
      "   order           Gen1 infrastructure Orders\n"
      "   user            Gen1 infrastructure Manage Users\n"
      "   call-api        Call arbitrary API endpoints.\n"
      "   help            Print command usage message\n"
      "   \n"
      "Enter '" + exe_ + " dv help [command]' for more information about a command.\n"
      "\n\n";
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, "");
}

TEST_F(DvTest, HelpOfAGroupACommandAndInit) {
  auto result = runBuiltin("dv", {"help", "block"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, StartsWith("NAME:\n   tc dv block - Gen1 infrastructure Block Storage\n"));
  // The leading line break ties the match to the start of a line, and the eight spaces check the
  // padding: 17 characters of name plus 8 put the description at column 25.
  EXPECT_THAT(result.out, HasSubstr("\n   volume-set-lun-id        Set the LUN ID on an existing block storage volume.\n"));

  result = runBuiltin("dv", {"help", "vs", "list"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // A command's help gives only its own name under NAME and the full path, with group and client
  // name, under USAGE. A group's help gives the full path under NAME.
  EXPECT_THAT(result.out, StartsWith("NAME:\n   list - List virtual server instances on your account\n\nUSAGE:\n"
                                     "   tc dv vs list [OPTIONS]\nEXAMPLE:\n   tc dv vs list --domain example.com"));
  EXPECT_THAT(result.out, HasSubstr("\nOPTIONS:\n   -c value, --cpu value"));

  result = runBuiltin("dv", {"help", "init"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, StartsWith("NAME:\n   init - Initialize the configuration settings\n\nUSAGE:\n"
                                     "   tc dv init [OPTIONS]  \n\nOPTIONS:\n   -a value, --api-endpoint value"));
  // Both default endpoints are on the build's infrastructure host, the one the session defaults to.
  const std::string host = TC_INFRA_REST_HOST;
  // Help built from the same empty value would still match the next expectation, so the host is
  // checked by itself first.
  EXPECT_NE(host, "");
  EXPECT_THAT(result.out, HasSubstr("default is: https://" + host + "/rest/v3.1 for API key authentication, https://" +
                                    host + "/mobile/v3.1 for Vivuzader authentication"));
  EXPECT_THAT(result.out, Not(HasSubstr("dv-user")));  // the hidden flags
  EXPECT_THAT(result.out, Not(HasSubstr("dv-password")));

  // The hidden flag is accepted all the same: a user name without a password is init's own refusal.
  result = runBuiltin("dv", {"init", "--dv-user", "someone"});
  // A flag unknown to the parser would end in "flag provided but not defined" instead, so this
  // message shows that parsing succeeded and init itself refused.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "Incorrect usage: Use Dravine user name and password or Dravine account linked with target account to "
            "init.\n");
}

TEST_F(DvTest, HelpTextsShowTheClientName) {
  // Covers each form of help: the application, a group, a command inside a group and a top-level
  // command. The first element spells out its type so that the braced list can be deduced.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"help"}, {"help", "hardware"}, {"help", "hardware", "create"},
        {"help", "loadbal", "group-add"}, {"help", "call-api"}}) {
    const auto result = runBuiltin("dv", args);
    EXPECT_EQ(result.exitCode, 0) << args.back() << result.err;
    EXPECT_THAT(result.out, Not(HasSubstr("${COMMAND_NAME}"))) << args.back();
    // Checked as well as the missing placeholder, since a text that merely dropped it would pass
    // the check above.
    EXPECT_THAT(result.out, HasSubstr("tc dv")) << args.back();
  }
}

TEST_F(DvTest, UnknownHelpWordsFailWithExitCode1) {
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  // The message joins all the words after help with a blank and drops square brackets. "[vs]" is
  // therefore reported as vs and still refused, although vs without brackets is a group; "init
  // more" fails because init has nothing below it.
  const Case cases[] = {
      {{"help", "nosuch"}, "nosuch"},
      {{"help", "vs", "nosuch"}, "vs nosuch"},
      {{"help", "init", "more"}, "init more"},
      {{"help", "[vs]"}, "vs"},
  };
  for (const auto& c : cases) {
    const auto result = runBuiltin("dv", c.args);
    EXPECT_EQ(result.exitCode, 1) << c.named;
    EXPECT_EQ(result.err, "'" + c.named + "' is not a registered command. See 'tc dv help'.\n");
  }
}

TEST_F(DvTest, AnEmptyNamespaceStillFindsTopLevelCommands) {
  // Here the variable is set but empty, and the outcome has to match that of the namespace "dv".
  const auto result = runBuiltin("", {"help"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, StartsWith("NAME:\n   tc dv - Manage Gen1 infrastructure services\n"));
}

TEST_F(DvTest, WithoutSettingsACommandAsksForInitAndSendsNothing) {
  const auto result = run({"dv", "block", "volume-list", "--sortby", "id"});
  EXPECT_EQ(result.exitCode, 1);
  // The advice carries the path the client was started with, so a user can copy the command as
  // printed.
  EXPECT_EQ(result.err, "Please run command '" + exe_ +
                            " dv init' to configure authentication before using Gen1 infrastructure service.\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(server_.Requests().size(), 0u);
}

// The plug-in's settings cannot be loaded (its folder is a file): a command says so and ends with 1,
// its help still shows, and nothing is sent.
TEST_F(DvTest, SettingsThatCannotBeLoadedFailACommandButNotTheHelp) {
  // Only the parent folder is made. A plain file then takes the name that writeSettings() would
  // use for a folder, so no config.json can exist below it.
  std::filesystem::create_directories(cli_.ConfigHome() / "plugins");
  std::ofstream(cli_.ConfigHome() / "plugins" / "dravine") << "not a folder";
  for (const std::vector<std::string>& command : {std::vector<std::string>{"dv", "block", "volume-list"},
                                                  std::vector<std::string>{"dv", "vs", "list"}}) {
    SCOPED_TRACE(command.back());
    const auto result = run(command);
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_THAT(result.err, StartsWith("FAILED\nConfiguration error: "));
    // The prefix is 29 characters with its final line break, so anything longer holds some reason.
    // The wording of that reason is left open.
    EXPECT_GT(result.err.size(), std::string("FAILED\nConfiguration error: \n").size()) << "the reason follows";
    EXPECT_EQ(result.out, "");
  }
  const auto help = run({"dv", "help"});
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_THAT(help.out, StartsWith("NAME:\n   " + exe_ + " dv - Manage Gen1 infrastructure services\n"));
  EXPECT_EQ(server_.Requests().size(), 0u);
  // The obstructing file must survive the runs: the plug-in may neither replace nor rewrite it.
  EXPECT_EQ(test_support::ReadWholeFile((cli_.ConfigHome() / "plugins" / "dravine").string()), "not a folder");
}

TEST_F(DvTest, ARefusedCommandLineShowsTheHelpAndFails) {
  // The namespace already holds the group, so the arguments start at the command itself and do not
  // repeat "block".
  const auto result = runBuiltin("dv block", {"volume-list", "--nosuch"});
  EXPECT_EQ(result.exitCode, 1);
  // Two streams are involved: the help goes to standard output and the reason to standard error.
  // The reason shows the flag with one dash even though it was typed with two.
  EXPECT_THAT(result.out, StartsWith("Incorrect Usage.\n\nNAME:\n   volume-list - List block storage\n"));
  EXPECT_EQ(result.err, "FAILED\nflag provided but not defined: -nosuch\n\n");
}

// A signed-in command reaches the API with the credential of the settings, on the endpoint of its kind.
TEST_F(DvTest, EitherCredentialReachesTheAPI) {
  struct Case {
    std::string label;
    nlohmann::json settings;
    std::string path, user;
  };
  // The endpoint variable names /rest/v3.1 for both cases, yet the token is expected under
  // /mobile/v3.1: the kind of credential decides the path, while the host stays that of the
  // variable.
  const Case cases[] = {
      {"API key", {{"DravineUsername", "someone"}, {"DravineApiKey", "key"}}, "/rest/v3.1", "someone:key"},
      {"token", {{"orvid_user_id", "1234"}, {"orvid_token", "tok"}}, "/mobile/v3.1", "1234:tok"},
  };
  for (const auto& c : cases) {
    // Replaces the file of the previous case, so the second run finds only the token and no API
    // key beside it.
    writeSettings(c.settings);
    const std::string path = c.path + "/Dravine_Account/getVirtualGuests.json";
    server_.Route("GET", path, test_support::Reply{200, {}, "[]"});
    // The server keeps its records across the loop, so each case counts from here and expects
    // exactly one more.
    const std::size_t before = server_.Requests().size();
    const auto result = run({"dv", "vs", "list", "--sortby", "memory"});
    EXPECT_EQ(result.exitCode, 0) << c.label << result.err;
    // An empty list still prints the table's header line.
    EXPECT_THAT(result.out, StartsWith("id   hostname   domain")) << c.label;
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), before + 1) << c.label;
    EXPECT_EQ(requests.back().Path, path) << c.label;
    // Basic authentication encodes user and secret joined by a colon: "someone:key" for the key,
    // "1234:tok" for the token.
    EXPECT_EQ(requests.back().Header("Authorization"), "Basic " + encoding::Base64StdEncode(c.user)) << c.label;
  }
}

// dv call-api: the request it sends and the reply printed with a tab per level.
class DvCallAPITest : public DvTest {
 protected:
  // The base constructor has already set the endpoint, so every test here starts signed in with an
  // API key. The redirect test rebuilds the same 64-character key for its expected header, so the
  // two must change together.
  DvCallAPITest() { writeSettings({{"DravineUsername", "someone"}, {"DravineApiKey", std::string(64, 'k')}}); }

  // Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. When
  // nothing was sent, it yields an empty record rather than reading the back of an empty list.
  test_support::RecordedRequest onlyRequest() const {
    const auto requests = server_.Requests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? test_support::RecordedRequest{} : requests.back();
  }
};

TEST_F(DvCallAPITest, OptionsAndReply) {
  // The route fixes how the path is built: Account gains its prefix, --init 5 becomes the last
  // segment, and getObject does not appear at all.
  server_.Route("GET", "/rest/v3.1/Dravine_Account/5.json",
                test_support::Reply{200, {}, R"(  {"id":5, "name":"a\"b,c:d", "list":[1,{"e":[]},{}],"n":1.50} )"});
  const auto result = run({"dv", "call-api", "Account", "getObject", "--init", "5", "--mask", "id,name", "--limit", "2"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The reply is laid out as text and not re-encoded: 1.50 keeps its zero, keys keep their order,
  // and the quote, comma and colon inside the string stay untouched. Empty [] and {} stay on one
  // line. Leading blanks vanish, but the blank after the closing brace remains.
  EXPECT_EQ(result.out,
            "{\n\t\"id\": 5,\n\t\"name\": \"a\\\"b,c:d\",\n\t\"list\": [\n\t\t1,\n\t\t{\n\t\t\t\"e\": []\n\t\t},\n\t\t{}\n"
            "\t],\n\t\"n\": 1.50\n} ");
  const auto sent = onlyRequest();
  const auto query = net::url::ParseQuery(sent.Query);
  // Fatal because the optional is dereferenced below.
  ASSERT_TRUE(query.has_value()) << sent.Query;
  // The bare list id,name is wrapped in mask[...], and a limit without an offset starts at 0,
  // giving "0,2".
  EXPECT_EQ(query->Get("objectMask"), "mask[id,name]");
  EXPECT_EQ(query->Get("resultLimit"), "0,2");
  EXPECT_FALSE(query->Has("objectFilter"));
}

TEST_F(DvCallAPITest, ParametersGoInTheBody) {
  // Parameters turn the call into a POST. A service name that already has the prefix does not get
  // it twice.
  server_.Route("POST", "/rest/v3.1/Dravine_Network_Storage/getThing.json", test_support::Reply{200, {}, "null"});
  const auto result = run({"dv", "call-api", "Dravine_Network_Storage", "getThing", "--mask", "mask[id]",
                           "--parameters", R"([7, "x", {"notes": "n"}, null, true])"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // A null reply counts as success and prints nothing.
  EXPECT_EQ(result.out, "");
  const auto sent = onlyRequest();
  // Both sides are parsed first, so spacing does not matter; what counts is that number, string,
  // object, null and boolean all arrive with their types and in order.
  EXPECT_EQ(nlohmann::json::parse(sent.Body),
            nlohmann::json::parse(R"({"parameters":[7,"x",{"notes":"n"},null,true]})"));
  // A mask already written as mask[...] is not wrapped again, and it stays in the query even when
  // the call has a body.
  EXPECT_EQ(net::url::ParseQuery(sent.Query)->Get("objectMask"), "mask[id]");
}

TEST_F(DvCallAPITest, TextThatIsNotJSONIsPrintedAsItCame) {
  // The reply is a JSON string whose content is no JSON. The content is printed without its quotes
  // and without an added line break.
  server_.Route("GET", "/rest/v3.1/Dravine_Account/getBlob.json", test_support::Reply{200, {}, R"("plain text")"});
  auto result = run({"dv", "call-api", "Account", "getBlob"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "plain text");
}

TEST_F(DvCallAPITest, FailuresEndWithExitCode1) {
  server_.Route("GET", "/rest/v3.1/Dravine_Account/getNothing.json",
                test_support::Reply{404, {}, R"({"error":"Unable to find object","code":"Dravine_Exception_ObjectNotFound"})"});
  auto result = run({"dv", "call-api", "Account", "getNothing"});
  EXPECT_EQ(result.exitCode, 1);
  // The error joins the reply's code and message with the HTTP status.
  EXPECT_EQ(result.err, "Dravine_Exception_ObjectNotFound: Unable to find object (HTTP 404)\n");
  EXPECT_EQ(result.out, "");
  // This one request is the baseline: the count is checked again at the end, after eight refused
  // command lines that must not add to it.
  EXPECT_EQ(server_.Requests().size(), 1u);

  // One argument is too few and three are too many.
  const std::vector<std::string> refused[] = {{"dv", "call-api", "Account"},
                                              {"dv", "call-api", "Account", "getObject", "extra"}};
  for (const auto& args : refused) {
    result = run(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Incorrect Usage: This command requires two arguments.\n");
  }
  // An object and a number are valid JSON but no array, the next two do not parse, and the last
  // two are arrays holding numbers too large for a double and for a 64-bit integer. All get the
  // same message.
  for (std::string parameters : {"{\"a\":1}", "7", "[1,", "nonsense", "[1e999]", "[99999999999999999999999]"}) {
    result = run({"dv", "call-api", "Account", "getObject", "--parameters", parameters});
    EXPECT_EQ(result.exitCode, 1) << parameters;
    EXPECT_EQ(result.err, "The parameters must be a JSON array, such as '[\"first\", 2]'.\n") << parameters;
  }
  EXPECT_EQ(server_.Requests().size(), 1u);
}

// A redirect to another port of the same host: the REST call's Basic header with the API key is not sent
// there, and a call with a body (the XML-RPC call, whose body holds the API key) fails unsent.
TEST_F(DvCallAPITest, ARedirectToAnotherPortCarriesNoCredential) {
  // A second server on its own port is enough to make another origin, even on the same host.
  test_support::FakeServer otherPort;
  const std::string refused = "redirect to another origin refused: the request's body is not sent there";
  struct Case {
    std::string label, endpoint, method, path;
    std::vector<std::string> args;
    bool arrives;
  } cases[] = {
      {"REST", "/rest/v3.1", "GET", "/rest/v3.1/Dravine_Account/getCurrentUser.json",
       {"dv", "call-api", "Account", "getCurrentUser"}, true},
      {"REST with parameters", "/rest/v3.1", "POST", "/rest/v3.1/Dravine_Account/getThing.json",
       {"dv", "call-api", "Account", "getThing", "--parameters", "[1]"}, false},
      {"XML-RPC", "/xmlrpc/v3.1", "POST", "/xmlrpc/v3.1/Dravine_Account",
       {"dv", "call-api", "Account", "getCurrentUser"}, false},
  };
  for (const auto& c : cases) {
    // The endpoint's path selects the protocol: the same call-api arguments give a GET under
    // /rest/v3.1 and a POST under /xmlrpc/v3.1.
    cli_.SetEnv("ENV_DV_API_ENDPOINT", server_.URL() + c.endpoint);
    const std::string target = otherPort.URL() + c.path;
    // 307 obliges a client to repeat the method and the body, which is the case to be refused. A
    // 302 may turn a POST into a GET without a body and would not test that.
    server_.Route(c.method, c.path, test_support::Reply{c.method == "GET" ? 302 : 307, {{"Location", target}}, ""});
    // The target would answer with 200, so a refused case cannot fail merely for want of a route.
    otherPort.Route(c.method, c.path, test_support::Reply{200, {}, R"({"id":1})"});
    // Counts carry over between cases: the first goes from 0 to 1, and the refused ones must leave
    // it at 1.
    const std::size_t before = otherPort.Requests().size();
    const auto result = run(c.args);
    const auto asked = server_.Requests();
    ASSERT_FALSE(asked.empty()) << c.label << ": " << result.err;
    const auto sent = asked.back();
    EXPECT_EQ(sent.Path, c.path) << c.label;
    const auto moved = otherPort.Requests();
    if (!c.arrives) {
      EXPECT_EQ(result.exitCode, 1) << c.label;
      EXPECT_THAT(result.err, HasSubstr("Post \"" + target + "\": " + refused)) << c.label;
      EXPECT_EQ(moved.size(), before) << c.label;
      continue;
    }
    EXPECT_EQ(result.exitCode, 0) << c.label << ": " << result.err;
    EXPECT_EQ(result.out, "{\n\t\"id\": 1\n}") << c.label;
    // Shows that the first request did carry the key; otherwise its absence after the redirect
    // would prove nothing.
    EXPECT_EQ(sent.Header("Authorization"), "Basic " + encoding::Base64StdEncode("someone:" + std::string(64, 'k')));
    // Fatal because the last record is read next.
    ASSERT_EQ(moved.size(), before + 1) << c.label;
    EXPECT_FALSE(moved.back().HasHeader("Authorization")) << c.label;
  }
}

// Replies nested deeper than 1000 levels (arrays, structs, a fault's value) end the command with the
// reader's error instead of exhausting the stack.
TEST_F(DvCallAPITest, DeeplyNestedXmlRpcRepliesFailTheCommand) {
  cli_.SetEnv("ENV_DV_API_ENDPOINT", server_.URL() + "/xmlrpc/v3.1");
  auto repeat = [](const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
  };
  // Forty times the permitted depth, so the reader has to stop long before the innermost element.
  const int depth = 40000;
  // Opening and closing tags are repeated equally often, so the nesting is balanced and depth is
  // what the reader objects to. At 43 characters a level this reply exceeds 1.7 million
  // characters.
  const std::string arrays = repeat("<value><array><data>", depth) + repeat("</data></array></value>", depth);
  const std::string structs =
      repeat("<value><struct><member><name>a</name>", depth) + repeat("</member></struct></value>", depth);
  const std::string replies[] = {
      "<?xml version=\"1.0\"?><methodResponse><params><param>" + arrays + "</param></params></methodResponse>",
      "<?xml version=\"1.0\"?><methodResponse><params><param>" + structs + "</param></params></methodResponse>",
      "<?xml version=\"1.0\"?><methodResponse><fault>" + structs + "</fault></methodResponse>",
  };
  for (const std::string& reply : replies) {
    server_.Route("POST", "/xmlrpc/v3.1/Dravine_Account", test_support::Reply{200, {}, reply});
    const auto result = run({"dv", "call-api", "Account", "getCurrentUser"});
    // The first 80 characters are enough to tell the three replies apart and keep a failure
    // message readable.
    EXPECT_EQ(result.exitCode, 1) << reply.substr(0, 80);
    EXPECT_EQ(result.err, "xmlrpc: invalid response: exceeded max depth\n") << reply.substr(0, 80);
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace dv_test
