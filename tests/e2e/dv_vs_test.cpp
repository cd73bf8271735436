// End-to-end runs of the `dv vs` commands (other than the dedicated-host ones) against a fake
// infrastructure API on 127.0.0.1: what each sends, prints and ends with.
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/dv_fixture.hpp"
#include "support/many_items.hpp"
#include "support/scoped_config_home.hpp"

namespace dv_vs_test {
namespace {

using dv_testing::Call;
using json = nlohmann::json;
using test_support::Reply;
using ::testing::HasSubstr;
using ::testing::Not;

// The client builds its error text from this body as code, then error, then the HTTP status, which
// gives kFaultText. The body, kFaultText and the 500 in fault() have to change together, because
// the tests compare standard error for exact equality.
const std::string kFault = R"({"error":"Nope.","code":"Dravine_Exception_Public"})";
const std::string kFaultText = "Dravine_Exception_Public: Nope. (HTTP 500)";
// The tests pair this body with status 404 by hand, as fault() covers just the 500. The client
// passes the text through unread: the create test serves it for image 9 and still expects the
// words about id '5'.
const std::string kMissing = R"({"error":"Unable to find object with id of '5'.","code":"Dravine_Exception_ObjectNotFound"})";
const std::string kMissingText = "Dravine_Exception_ObjectNotFound: Unable to find object with id of '5'. (HTTP 404)";

// The body goes out as it stands, so it has to be a complete JSON or XML document by itself: a
// bare true, [] or a text with its own quotes.
Reply ok(const std::string& body) { return Reply{200, {}, body}; }
// A command that meets this reply ends with exit code 2 in these tests, while refused usage ends
// with 1. That difference shows whether a failure came from the API or from the command line.
Reply fault() { return Reply{500, {}, kFault}; }

// Base of the tests for the vs commands. A test sets replies on server_, runs the client with Run,
// then compares the exit code, both output streams and the requests in Calls(). Calls() keeps
// growing during a test, so a test that runs the client more than once notes the size beforehand
// or looks at the last entry. Setting a route again for the same verb and path replaces its reply.
class DvVsTest : public dv_testing::DvSessionTest {
 protected:
  /// The mask as the session sends it.
  static std::string Mask(const std::string& mask) { return "mask[" + mask + "]"; }

  /// What the prompt shows for a question answered with `answer` (standard input is no terminal).
  static std::string Asked(const std::string& question, const std::string& answer) {
    // The answer is part of the expected output because the client prints it back when no terminal
    // does so. Asked("Cpu: ", "2") gives "Cpu: > 2" and a line end.
    return question + "> " + answer + "\n";
  }

  // The hints printed by reload and create quote the path of the running client, as in "Run
  // '<path> dv vs ready 5'", so the expected texts have to be put together with it at run time.
  const std::string exe_ = test_support::ClientExecutable();
};

// --- power actions -----------------------------------------------------------------------------

TEST_F(DvVsTest, PowerActionsAskCallAndReport) {
  // A row ties a command and its flag to the API method that must appear in the request path. For
  // example, reboot alone gives rebootDefault, with --soft rebootSoft and with --hard rebootHard,
  // while power-off uses powerOff both without a flag and with --hard.
  struct Case {
    std::vector<std::string> args;  // after "dv vs"
    std::string method;
    std::string question, success, failure;
  };
  // Shared by the rows that differ in flag but not in wording, so that a changed question is
  // changed once.
  const std::string reboot = "This will reboot virtual server instance: 5. Continue?";
  const std::string powerOff = "This will power off virtual server instance: 5. Continue?";
  const Case cases[] = {
      {{"pause", "5"}, "pause", "This will pause virtual server instance: 5. Continue?",
       "Virtual server instance: 5 was paused.", "Failed to pause virtual server instance: 5."},
      {{"resume", "5"}, "resume", "This will resume virtual server instance: 5. Continue?",
       "Virtual server instance: 5 was resumed.", "Failed to resume virtual server instance: 5."},
      {{"power-on", "5"}, "powerOn", "This will power on virtual server instance: 5. Continue?",
       "Virtual server instance: 5 was power on.", "Failed to power on virtual server instance: 5."},
      {{"power-off", "5"}, "powerOff", powerOff, "Virtual server instance: 5 was power off.",
       "Failed to power off virtual server instance: 5."},
      {{"power-off", "5", "--soft"}, "powerOffSoft", powerOff, "Virtual server instance: 5 was power off.",
       "Failed to power off virtual server instance: 5."},
      {{"power-off", "5", "--hard"}, "powerOff", powerOff, "Virtual server instance: 5 was power off.",
       "Failed to power off virtual server instance: 5."},
      {{"reboot", "5"}, "rebootDefault", reboot, "Virtual server instance: 5 was rebooted.",
       "Failed to reboot virtual server instance: 5."},
      {{"reboot", "5", "--soft"}, "rebootSoft", reboot, "Virtual server instance: 5 was rebooted.",
       "Failed to reboot virtual server instance: 5."},
      {{"reboot", "5", "--hard"}, "rebootHard", reboot, "Virtual server instance: 5 was rebooted.",
       "Failed to reboot virtual server instance: 5."},
      // Rescue asks the reboot question and reports a reboot; only its failure says rescue.
      {{"rescue", "5"}, "executeRescueLayer", reboot, "Virtual server instance: 5 was rebooted.",
       "Failed to rescue virtual server instance: 5."},
  };
  // Each row runs twice: first with the reply true and the answer y, then with a fault and -f. The
  // order matters, because -f is appended to the same argument list and would silence the question
  // in the first run.
  for (const auto& c : cases) {
    // Just the rows with a flag have a third argument, so the size is checked before args[2] is
    // read. The label becomes "pause" or "power-off --soft" and tells in a failure message which
    // row broke.
    const std::string label = c.args[0] + (c.args.size() > 2 ? " " + c.args[2] : "");
    std::vector<std::string> args = {"dv", "vs"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string path = Path("Virtual_Guest", c.method, 5);

    server_.Route("GET", path, ok("true"));
    const std::size_t before = Calls().size();
    auto result = Run(args, "y\n");
    EXPECT_EQ(result.exitCode, 0) << label << result.err;
    EXPECT_EQ(result.out, Asked(c.question, "y") + "OK\n" + c.success + "\n") << label;
    EXPECT_EQ(result.err, "") << label;
    auto calls = Calls();
    // Exactly one request may be added by the run. The assertion stops the test on a mismatch,
    // since the lines below call back(), which needs a list that is not empty.
    ASSERT_EQ(calls.size(), before + 1) << label;
    EXPECT_EQ(calls.back().Verb, "GET") << label;
    EXPECT_EQ(calls.back().Path, path) << label;
    // An action without arguments sends no parameter list: the recorded value is null, not an
    // empty array.
    EXPECT_TRUE(calls.back().Parameters.is_null()) << label;

    // The fault replaces the true set above for the same path. As -f skips the question, standard
    // output must stay empty, and standard error holds the action's own line followed by the API's
    // text.
    server_.Route("GET", path, fault());
    args.push_back("-f");
    result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << label;
    EXPECT_EQ(result.out, "") << label;
    EXPECT_EQ(result.err, c.failure + "\n" + kFaultText + "\n") << label;
  }
}

// An XML-RPC reply that holds no result is the action's failure, not its success.
TEST_F(DvVsTest, AnXmlRpcReplyWithoutAResultFailsThePowerAction) {
  // With this endpoint the client speaks XML-RPC: the call is a POST to one address per service,
  // ending in Dravine_Virtual_Guest, in place of a GET that has the method and the id in its path.
  // That is why the routes below look different from those of the other tests.
  cli_.SetEnv("ENV_DV_API_ENDPOINT", server_.URL() + "/xmlrpc/v3.1");
  struct Case {
    std::string reply, error;
  } cases[] = {
      {"<methodResponse></methodResponse>", "<methodResponse> without <params> or <fault>"},
      {"<methodResponse><methodResponse><params><param><value><boolean>1</boolean></value></param></params>"
       "</methodResponse></methodResponse>",
       "unexpected element <methodResponse> in <methodResponse>"},
      {"<methodResponse><params><param></param></params></methodResponse>", "<param> without <value>"},
  };
  // The replies arrive with HTTP 200, so the failure can come from nothing but reading the body.
  // It still has to end with exit code 2 and with the power action's own failure line in front of
  // the parser's message.
  for (const auto& c : cases) {
    server_.Route("POST", "/xmlrpc/v3.1/Dravine_Virtual_Guest", ok("<?xml version=\"1.0\"?>" + c.reply));
    const auto result = Run({"dv", "vs", "power-off", "5", "-f"});
    EXPECT_EQ(result.exitCode, 2) << c.reply;
    EXPECT_EQ(result.out, "") << c.reply;
    EXPECT_EQ(result.err, "Failed to power off virtual server instance: 5.\nxmlrpc: invalid response: " + c.error + "\n")
        << c.reply;
  }
  // One request per row: a reply that cannot be read does not make the client send the action
  // again, which would matter for a call that changes a server's state.
  EXPECT_EQ(server_.Requests().size(), std::size(cases));
  // The counterpart to the rows above: the same command and address succeed once the reply holds a
  // boolean 1. This shows that the failures came from the shape of the reply and not from the
  // endpoint setting.
  server_.Route("POST", "/xmlrpc/v3.1/Dravine_Virtual_Guest",
                ok("<?xml version=\"1.0\"?><methodResponse><params><param><value><boolean>1</boolean></value></param>"
                   "</params></methodResponse>"));
  // Passing -f leaves out the question, so the output starts with OK.
  const auto result = Run({"dv", "vs", "power-off", "5", "-f"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nVirtual server instance: 5 was power off.\n");
}

// Covers how the answer to a question steers a command, with pause as the example. A no ends with
// exit code 0 and "Aborted.", whereas an answer that cannot be understood, or none at all, ends
// with 1. In both cases the API must not be reached, which the field called records.
TEST_F(DvVsTest, TheAnswerDecides) {
  const std::string path = Path("Virtual_Guest", "pause", 5);
  server_.Route("GET", path, ok("true"));
  const std::string question = "This will pause virtual server instance: 5. Continue?";
  struct Case {
    std::string input;
    bool force;
    int exitCode;
    std::string out, err;
    bool called;
  };
  const std::string done = "OK\nVirtual server instance: 5 was paused.\n";
  // Upper case YES counts as yes and is printed back as typed. An empty line and the end of input
  // show the same prompt text, but the first is a no with exit code 0 and the second an error with
  // exit code 1. With force the input has no effect: even "n" leads to the call.
  const Case cases[] = {
      {"y\n", false, 0, Asked(question, "y") + done, "", true},
      {"YES\n", false, 0, Asked(question, "YES") + done, "", true},
      {"n\n", false, 0, Asked(question, "n") + "Aborted.\n", "", false},
      {"\n", false, 0, Asked(question, "") + "Aborted.\n", "", false},
      {"maybe\n", false, 1, Asked(question, "maybe"), "input must be 'y', 'n', 'yes' or 'no'\n", false},
      {"", false, 1, question + "> \n", "Could not read from input: EOF\n", false},
      {"", true, 0, done, "", true},
      {"n\n", true, 0, done, "", true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"dv", "vs", "pause", "5"};
    if (c.force) args.push_back("--force");
    const std::size_t before = Calls().size();
    const auto result = Run(args, c.input);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.input << c.force;
    EXPECT_EQ(result.out, c.out) << c.input << c.force;
    EXPECT_EQ(result.err, c.err) << c.input << c.force;
    // The boolean is turned into the number of requests the row may add, 1 or 0, on top of those
    // left by earlier rows.
    EXPECT_EQ(Calls().size(), before + (c.called ? 1 : 0)) << c.input << c.force;
  }
}

TEST_F(DvVsTest, UsageIsRefusedBeforeAnyRequest) {
  const std::string oneArgument = "Incorrect Usage: This command requires one argument.\n";
  const std::string notAnId = "Incorrect Usage: The virtual server ID has to be a positive integer.\n";
  const std::string hardSoft = "Incorrect Usage: Can only specify either --hard or --soft.\n";
  struct Case {
    std::vector<std::string> args;  // after "dv vs"
    std::string err;
  };
  // 9223372036854775808 is one more than the largest signed 64-bit number, so that row covers
  // overflow, while 1.5 and 0x10 show that an identifier is read as a whole decimal number. In the
  // row with /no/such/file the clash of the two options must be found before the file is opened,
  // or the message would be about reading it.
  const Case cases[] = {
      {{"pause"}, oneArgument},
      {{"resume", "1", "2"}, oneArgument},
      {{"ready"}, oneArgument},
      {{"detail", "1", "2"}, oneArgument},
      {{"cancel", "abc"}, notAnId},
      {{"power-on", "9223372036854775808"}, notAnId},
      {{"credentials", "1.5"}, notAnId},
      {{"edit", "0x10"}, notAnId},
      {{"reboot", "5", "--hard", "--soft", "-f"}, hardSoft},
      {{"power-off", "5", "--soft", "--hard"}, hardSoft},
      {{"capture", "5"}, "Incorrect Usage: [-n|--name] is required.\n"},
      {{"upgrade", "5", "--private", "-m", "2048"}, "Incorrect Usage: Must specify [--cpu] when using [--private].\n"},
      {{"upgrade", "5", "-f"}, "Incorrect Usage: Must provide [--cpu], [--memory], or [--network] to upgrade.\n"},
      {{"edit", "5", "-u", "data", "-F", "/no/such/file"},
       "Incorrect Usage: [-u|--userdata] is not allowed with [-F|--userfile].\n"},
      {{"edit", "5", "--public-speed", "5"},
       "Incorrect Usage: Public network interface speed must be in: 0, 10, 100, 1000, 10000 (Mbps).\n"},
      {{"edit", "5", "--private-speed", "20"},
       "Incorrect Usage: Private network interface speed must be in: 0, 10, 100, 1000, 10000 (Mbps).\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"dv", "vs"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The input already holds a y. If a command asked its question before it checked its
    // arguments, it would print the question and carry on to a request, and the checks on standard
    // output and on Calls() would catch it.
    const auto result = Run(args, "y\n");
    EXPECT_EQ(result.exitCode, 1) << c.args[0];
    EXPECT_EQ(result.err, c.err) << c.args[0];
    EXPECT_EQ(result.out, "") << c.args[0];
  }
  EXPECT_TRUE(Calls().empty());

  // A sign is part of a decimal identifier.
  server_.Route("GET", Path("Virtual_Guest", "powerOn", 42), ok("true"));
  // "+42" is read as 42, so neither the request path nor the message carries the sign.
  const auto result = Run({"dv", "vs", "power-on", "+42", "-f"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nVirtual server instance: 42 was power on.\n");
}

// Being not ready is an answer and not a failure, so these runs end with exit code 0 and print to
// standard output. A failed request is different: it ends with 2 and prints to standard error.
TEST_F(DvVsTest, ReadySaysWhyNot) {
  const std::string path = Path("Virtual_Guest", "getObject", 5);
  const std::string readinessMask =
      "id, lastOperatingSystemReload[id,modifyDate], activeTransaction[id,transactionStatus.name], provisionDate, "
      "powerState.keyName";
  server_.Route("GET", Path("Virtual_Guest", "isPingable", 5), ok("true"));
  struct Case {
    std::string server;
    std::string out;
  };
  // The rows follow the order in which readiness is decided: provisioned and running, provisioned
  // but halted, and not yet provisioned. A missing provisionDate is what marks a server as still
  // loading.
  const Case cases[] = {
      {R"({"id":5,"provisionDate":"2024-01-02T03:04:05Z","powerState":{"keyName":"RUNNING"}})",
       "Virtual server instance: 5 is ready.\n"},
      {R"({"id":5,"provisionDate":"2024-01-02T03:04:05Z","powerState":{"keyName":"HALTED"}})",
       "Not ready: Virtual guest instance 5 is power off.\n"},
      // Still provisioning: without --wait it looks once.
      {R"({"id":5})", "Not ready: Virtual guest instance 5 is loading operating system.\n"},
  };
  for (const auto& c : cases) {
    server_.Route("GET", path, ok(c.server));
    const std::size_t before = Calls().size();
    const auto result = Run({"dv", "vs", "ready", "5"});
    EXPECT_EQ(result.exitCode, 0) << c.out << result.err;
    EXPECT_EQ(result.out, c.out);
    const auto calls = Calls();
    // Makes sure that calls[before], the first request of this run, exists before its mask is
    // read.
    ASSERT_GT(calls.size(), before);
    EXPECT_EQ(calls[before].Mask, Mask(readinessMask));
    // The ready row takes two requests, getObject and then isPingable; the other two stop after
    // getObject, because the record alone settles the answer. The full stop in the search text
    // matters: "Not ready:" does not contain "ready.".
    EXPECT_EQ(calls.size() - before, c.out.find("ready.") != std::string::npos ? 2u : 1u) << c.out;
  }
  server_.Route("GET", path, fault());
  // Even with --wait 30 a failed reading ends in an error and is not reported as a "Not ready"
  // line.
  const auto result = Run({"dv", "vs", "ready", "5", "--wait", "30"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Failed to check virtual server instance 5 is ready.\n" + kFaultText + "\n");
}

TEST_F(DvVsTest, ReadyWaitsWhileTheSystemLoads) {
  // The first reading finds the server still provisioning, the next one provisioned and running.
  auto readings = std::make_shared<std::atomic<int>>(0);
  // The handler holds its own shared pointer to the counter, so the counter lives as long as the
  // route does. It is atomic because the server answers while the test's own thread waits in Run.
  server_.Route("GET", Path("Virtual_Guest", "getObject", 5), [readings](const test_support::RecordedRequest&) {
    return ok(++*readings == 1 ? R"({"id":5})"
                               : R"({"id":5,"provisionDate":"2024-01-02T03:04:05Z","powerState":{"keyName":"RUNNING"}})");
  });
  server_.Route("GET", Path("Virtual_Guest", "isPingable", 5), ok("true"));
  const auto result = Run({"dv", "vs", "ready", "5", "--wait", "30"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Virtual server instance: 5 is ready.\n");
  // Exactly two readings: the client looked again after the first, unprovisioned record and
  // stopped asking once the second one showed a running server.
  EXPECT_EQ(*readings, 2);
}

// --- cancel, reload, credentials ---------------------------------------------------------------

TEST_F(DvVsTest, CancelDeletesAndAnUnknownServerIsNoFailure) {
  const std::string path = Path("Virtual_Guest", "deleteObject", 5);
  const std::string question = "This will cancel the virtual server instance: 5 and cannot be undone. Continue?";
  // No route is set for deleteObject at this point. The answer "no" has to end the command before
  // a request is made, and it counts as a normal end with exit code 0.
  auto result = Run({"dv", "vs", "cancel", "5"}, "no\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, Asked(question, "no") + "Aborted.\n");
  EXPECT_TRUE(Calls().empty());

  server_.Route("DELETE", path, ok("true"));
  result = Run({"dv", "vs", "cancel", "5"}, "y\n");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, Asked(question, "y") + "OK\nVirtual server instance: 5 was cancelled.\n");
  // The refused run above left no trace, so the confirmed one is the first entry in the list. The
  // size is asserted because entry 0 is read next.
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].Verb, "DELETE");
  EXPECT_EQ(Calls()[0].Path, path);

  // With a 404 the exit code stays 0, although the message goes to standard error and no OK is
  // printed. The 500 further down ends with 2, so the client has to tell the two statuses apart;
  // treating them alike would break one of these two runs.
  server_.Route("DELETE", path, Reply{404, {}, kMissing});
  result = Run({"dv", "vs", "cancel", "5", "-f"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Unable to find virtual server instance with ID: 5.\n" + kMissingText + "\n");

  server_.Route("DELETE", path, fault());
  result = Run({"dv", "vs", "cancel", "5", "-f"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "Failed to cancel virtual server instance: 5.\n" + kFaultText + "\n");
}

// The call carries two parameters: the word FORCE and an object with the settings. Without options
// that object is empty but still present, and with options it holds just the keys that were given.
TEST_F(DvVsTest, ReloadSendsOnlyWhatWasGiven) {
  const std::string path = Path("Virtual_Guest", "reloadOperatingSystem", 5);
  // The reply is a JSON text, hence the quotes inside the quotes. Its value 1234 does not show up
  // in the command's output.
  server_.Route("POST", path, ok("\"1234\""));
  struct Case {
    std::vector<std::string> options;
    json config;
  };
  // nlohmann::json reads a brace list as an object when its elements are all pairs that start with
  // a text, which is how the second row becomes an object. The inner {7, 8} holds no such pairs
  // and stays an array, filled from the two -k options in the order given.
  const Case cases[] = {
      {{}, json::object()},
      {{"-i", "https://post.example/s.sh", "-k", "7", "-k", "8", "--image", "90"},
       {{"customProvisionScriptUri", "https://post.example/s.sh"}, {"sshKeyIds", {7, 8}}, {"imageTemplateId", 90}}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"dv", "vs", "reload", "5", "-f"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "OK\nSystem reloading for virtual server instance: 5 is in progress. Run '" + exe_ +
                              " dv vs ready 5' to check whether it is ready later on.\n");
    EXPECT_EQ(Calls().back().Verb, "POST");
    // The braces build the array ["FORCE", config]. The parentheses around them are needed because
    // the preprocessor would otherwise split the macro's arguments at the comma inside the braces.
    EXPECT_EQ(Calls().back().Parameters, (json{"FORCE", c.config})) << Calls().back().Parameters.dump();
  }
  const std::string question =
      "This will reload operating system of virtual server instance: 5 and cannot be undone. Continue?";
  server_.Route("POST", path, fault());
  // Here the question is asked, so the prompt remains on standard output when the request fails
  // afterwards; just the OK and the success line are missing.
  const auto result = Run({"dv", "vs", "reload", "5"}, "y\n");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, Asked(question, "y"));
  EXPECT_EQ(result.err, "Failed to reload virtual server instance: 5.\n" + kFaultText + "\n");
}

TEST_F(DvVsTest, CredentialsAreShownAsReturned) {
  const std::string path = Path("Virtual_Guest", "getObject", 5);
  struct Case {
    std::string server, out;
  };
  // A user without a password shows "-", and a server without an operating system gives the header
  // alone with exit code 0. Cells are padded to the widest one plus three spaces, except in the
  // last column, where three spaces follow the text as it is: "s3cret" is not filled up to the
  // width of "password".
  const Case cases[] = {
      {R"({"operatingSystem":{"passwords":[{"username":"root","password":"s3cret"},{"username":"admin"}]}})",
       "username   password   \nroot       s3cret   \nadmin      -   \n"},
      {R"({"id":5})", "username   password   \n"},
  };
  for (const auto& c : cases) {
    server_.Route("GET", path, ok(c.server));
    const auto result = Run({"dv", "vs", "credentials", "5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(Calls().back().Mask, "mask[operatingSystem[passwords[username,password]]]");
  }
  server_.Route("GET", path, fault());
  const auto result = Run({"dv", "vs", "credentials", "5"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "Failed to get virtual server instance: 5.\n" + kFaultText + "\n");
}

// The trace prints the API's replies to standard error, and these replies hold passwords. The test
// counts how often one password appears over both streams, so a copy in the trace is noticed even
// when the table is right to show it.
TEST_F(DvVsTest, TheTraceNeverShowsAPassword) {
  const std::string server =
      R"({"id":5,"hostname":"web","operatingSystem":{"passwords":[{"username":"root","password":"Pa55-unique"}]}})";
  server_.Route("GET", Path("Virtual_Guest", "getObject", 5), ok(server));
  // Stays set for the three runs of this test, so the same reply is traced in each of them.
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  // Counts the hits by searching on from one place behind the last hit until find returns npos.
  // The password has an unusual spelling so that no other part of the output can match it by
  // chance.
  auto count = [](const std::string& text) {
    std::size_t n = 0;
    for (auto at = text.find("Pa55-unique"); at != std::string::npos; at = text.find("Pa55-unique", at + 1)) ++n;
    return n;
  };
  // Shown on request: once, in the table.
  auto result = Run({"dv", "vs", "credentials", "5"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Proves that tracing is really on. Without this check the counts below would also be right if
  // nothing had been traced at all.
  EXPECT_THAT(result.err, HasSubstr("[DEBUG] Response:"));
  // The two streams are added up: the table accounts for the one hit, so the traced reply may not
  // add a second.
  EXPECT_EQ(count(result.out) + count(result.err), 1u) << result.out << result.err;
  result = Run({"dv", "vs", "detail", "5", "--passwords"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(count(result.out) + count(result.err), 1u) << result.out << result.err;
  // Fetched by the detail mask but not asked for: nowhere.
  result = Run({"dv", "vs", "detail", "5"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(count(result.out) + count(result.err), 0u) << result.out << result.err;
}

}  // namespace
}  // namespace dv_vs_test

namespace dv_vs_test {
namespace {

// --- list and detail ---------------------------------------------------------------------------

const char* kThreeServers = R"([
  {"id":3,"hostname":"beta","domain":"b.org","maxCpu":4,"maxMemory":16384,"primaryIpAddress":"10.0.0.9",
   "primaryBackendIpAddress":"10.1.0.2","datacenter":{"name":"dal13"},"globalIdentifier":"g-3",
   "activeTransaction":{"transactionStatus":{"name":"RELOAD"}},"powerState":{"name":"Running"},
   "billingItem":{"orderItem":{"order":{"userRecord":{"username":"ann"}}}},
   "tagReferences":[{"tag":{"name":"web"}},{"tag":{"name":"prod"}}]},
  {"id":1,"hostname":"Zulu","domain":"a.org","maxCpu":2,"maxMemory":2048,"primaryIpAddress":"10.0.0.10",
   "datacenter":{},"activeTransaction":{},"powerState":{},"billingItem":{"orderItem":{}}},
  {"id":2,"hostname":"alpha","maxMemory":4096}
])";

// Compared with the recorded mask as plain text, so the order of the fields and the spaces after
// the commas count. Mask() adds the outer brackets.
const char* kListMask =
    "id, globalIdentifier, hostname, hourlyBillingFlag, domain, fullyQualifiedDomainName, status.name, "
    "powerState.name, activeTransaction, datacenter.name, account.id, maxCpu, maxMemory, primaryIpAddress, "
    "primaryBackendIpAddress, privateNetworkOnlyFlag, dedicatedAccountHostOnlyFlag, createDate, modifyDate, "
    "billingItem[orderItem[id,order.userRecord[username]], recurringFee], notes, tagReferences.tag.name";

// Adds a paged server list and a reader for the printed table. The client asks for pages of 100 by
// offset, so a handler has to look at resultLimit in the query and answer differently for the
// first page and the later ones.
class DvVsListTest : public DvVsTest {
 protected:
  // Serves `servers` as the first page of getVirtualGuests (and an empty second page).
  void Serve(const std::string& method, const std::string& servers) {
    // The text is captured by value because the handler is called after Serve has returned.
    server_.Route("GET", Path("Account", method), [servers](const test_support::RecordedRequest& r) {
      // Offset 0 with size 100 marks the first page. The comma is accepted both encoded as %2C and
      // as it is.
      const bool first = r.Query.find("resultLimit=0%2C100") != std::string::npos ||
                         r.Query.find("resultLimit=0,100") != std::string::npos;
      return ok(first ? servers : "[]");
    });
  }

  // The ids of the table's rows, in order.
  static std::vector<std::string> RowIds(const std::string& out) {
    // Relies on the id being the first column: the header line is dropped and the text up to the
    // first space is taken from each further line. Empty output gives an empty list, which the
    // tests of failing reads use as "no rows".
    std::vector<std::string> ids;
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);  // header
    while (std::getline(lines, line)) ids.push_back(line.substr(0, line.find(' ')));
    return ids;
  }
};

TEST_F(DvVsListTest, DefaultColumnsInHostnameOrder) {
  Serve("getVirtualGuests", kThreeServers);
  // The extra arguments are ignored. Without --sortby the rows go by hostname and the comparison
  // is by character code, so Zulu comes before alpha and beta.
  const auto result = Run({"dv", "vs", "list", "extra", "args"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // A missing record leaves its cell empty; a record without the value shows "-".
  EXPECT_EQ(result.out,
            "id   hostname   domain   cpu   memory   public_ip   private_ip   datacenter   action   \n"
            "1    Zulu       a.org    2     2048     10.0.0.10   -            -               \n"
            "2    alpha      -        -     4096     -           -                            \n"
            "3    beta       b.org    4     16384    10.0.0.9    10.1.0.2     dal13        RELOAD   \n");
  EXPECT_EQ(result.err, "");
  const auto calls = Calls();
  // A page with fewer than 100 entries does not end the read. Three servers came back, yet the
  // client asks for 100,100 as well and stops at the empty answer.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Verb, "GET");
  EXPECT_EQ(calls[0].Mask, Mask(kListMask));
  EXPECT_EQ(calls[0].Path, Path("Account", "getVirtualGuests"));
  EXPECT_EQ(calls[0].ResultLimit, "0,100");
  EXPECT_EQ(calls[1].ResultLimit, "100,100");
  // Without filter options an empty object is recorded, not null.
  EXPECT_EQ(calls[0].Filter, json::object());
}

TEST_F(DvVsListTest, SortKeys) {
  Serve("getVirtualGuests", kThreeServers);
  struct Case {
    std::string sortby;
    std::vector<std::string> ids;
  };
  // The servers are served in the order 3, 1, 2, so none of the expected orders is simply the one
  // received. A missing value sorts first: server 2 has no domain, no CPU count and no public
  // address and therefore leads in those three rows.
  const Case cases[] = {
      {"id", {"1", "2", "3"}},         {"hostname", {"1", "2", "3"}},  // upper case before lower case
      {"domain", {"2", "1", "3"}},     {"cpu", {"2", "1", "3"}},
      {"memory", {"1", "2", "3"}},     // as numbers: 2048, 4096, 16384
      {"public_ip", {"2", "1", "3"}},  // as texts: 10.0.0.10 before 10.0.0.9
      {"private_ip", {"1", "2", "3"}}, {"datacenter", {"1", "2", "3"}},  // without a name: first, by id
  };
  for (const auto& c : cases) {
    const auto result = Run({"dv", "vs", "list", "--sortby", c.sortby});
    EXPECT_EQ(result.exitCode, 0) << c.sortby << result.err;
    EXPECT_EQ(RowIds(result.out), c.ids) << c.sortby << "\n" << result.out;
  }
}

TEST_F(DvVsListTest, ChosenColumnsFollowTheDefaults) {
  Serve("getVirtualGuests", kThreeServers);
  // Asking for guid twice gives one column, and id is not repeated because it is already among the
  // default ones. The remaining extra columns keep the order in which they were first asked for.
  auto result = Run({"dv", "vs", "list", "--columns", "tags", "--columns", "guid", "--columns", "guid", "--columns",
                     "id", "--columns", "power_state", "--columns", "created_by", "--sortby", "id"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The power_state column shows both kinds of gap: server 1 has an empty record and gets "-",
  // server 2 has no record and gets an empty cell. Missing tags leave the cell empty too, while a
  // missing guid, a plain field, shows "-".
  EXPECT_EQ(result.out,
            "id   hostname   domain   cpu   memory   public_ip   private_ip   datacenter   action   tags       guid   "
            "power_state   created_by   \n"
            "1    Zulu       a.org    2     2048     10.0.0.10   -            -                                -      -                \n"
            "2    alpha      -        -     4096     -           -                                             -                       \n"
            "3    beta       b.org    4     16384    10.0.0.9    10.1.0.2     dal13        RELOAD   web,prod   g-3    Running       ann   \n");
}

TEST_F(DvVsListTest, FiltersAndPages) {
  // 250 servers: three pages and the empty one that ends the read.
  server_.Route("GET", Path("Account", "getHourlyVirtualGuests"), [](const test_support::RecordedRequest& r) {
    // Takes the offset from the part before the comma: "200,100" gives 200. std::stoi needs a
    // number to read, so the handler depends on the client sending resultLimit with every request.
    auto query = net::url::ParseQuery(r.Query);
    const std::string limit = query ? query->Get("resultLimit") : "";
    const int offset = std::stoi(limit.substr(0, limit.find(',')));
    json page = json::array();
    // Offsets 0, 100 and 200 give 100, 100 and 50 servers. At offset 300 the start lies beyond
    // 250, the loop does not run and the page is empty. The ids run on from page to page, 1 to
    // 250.
    for (int i = offset; i < std::min(offset + 100, 250); ++i) page.push_back({{"id", i + 1}, {"hostname", "h"}});
    return ok(page.dump());
  });
  // The flag --hourly picks the method getHourlyVirtualGuests, which is the one path with a route
  // here. The other options end up in the filter checked below.
  const auto result = Run({"dv", "vs", "list", "--hourly", "-H", "web*", "-d", "dal13", "-D", "*.org", "-P", "10.0.0.1",
                           "-p", "10.1.*", "--owner", "ann", "-c", "4", "-m", "0", "-n", "100", "-o", "77", "-g", "a",
                           "-g", "b", "--sortby", "id"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const auto ids = RowIds(result.out);
  ASSERT_EQ(ids.size(), 250u);
  EXPECT_EQ(ids.front(), "1");
  // Shows that ids are sorted as numbers across pages: sorted as texts, 99 would come last.
  EXPECT_EQ(ids.back(), "250");
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 4u);
  // The offset rises by 100 with each request and the filter has to stay the same, or later pages
  // would come from a different selection.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].ResultLimit, std::to_string(i * 100) + ",100");
    EXPECT_EQ(calls[i].Filter, calls[0].Filter);
  }
  // A star at the end turns into "^=" (web* gives "^= web") and a star at the front into "$="
  // (*.org gives "$= .org"); a text without a star is sent unchanged. Numbers stay JSON numbers.
  // The option -m 0 leaves no maxMemory entry, so zero counts as not given. Both tags share a
  // single "in" entry.
  EXPECT_EQ(calls[0].Filter, json::parse(R"({"virtualGuests":{
      "hostname":{"operation":"^= web"},"datacenter":{"name":{"operation":"dal13"}},"domain":{"operation":"$= .org"},
      "primaryIpAddress":{"operation":"10.0.0.1"},"primaryBackendIpAddress":{"operation":"^= 10.1."},
      "billingItem":{"orderItem":{"order":{"userRecord":{"username":{"operation":"ann"}},"id":{"operation":77}}}},
      "maxCpu":{"operation":4},"networkComponents":{"maxSpeed":{"operation":100}},
      "tagReferences":{"tag":{"name":{"operation":"in","options":[{"name":"data","value":["a","b"]}]}}}}})"))
      << calls[0].Filter.dump();
}

// Only a list is a page: a null page is empty and ends the read, any other value fails it at once.
TEST_F(DvVsListTest, ALaterPageThatIsNoListEndsTheRead) {
  // The wording after this line depends on what came in place of a list: an object is reported
  // against "list", a text or a number against "Virtual_Guest". White space around null makes no
  // difference.
  const std::string failed = "Failed to list virtual server instances on your account.\n";
  struct Case {
    std::string page;
    int exitCode;
    std::string err;  // "" when the first page's rows are listed
  } cases[] = {
      {"null", 0, ""},
      {" null\n", 0, ""},
      {"{}", 2, failed + "json: cannot unmarshal object into value of type list\n"},
      {R"({"a":1})", 2, failed + "json: cannot unmarshal object into value of type list\n"},
      {R"("x")", 2, failed + "json: cannot unmarshal string into value of type Virtual_Guest\n"},
      {"5", 2, failed + "json: cannot unmarshal number into value of type Virtual_Guest\n"},
  };
  for (const auto& c : cases) {
    // The handler refers to the loop's current row, so it may be called just while that row runs.
    // The next round sets the route anew before it starts the client again.
    server_.Route("GET", Path("Account", "getVirtualGuests"), [&c](const test_support::RecordedRequest& r) {
      return ok(r.Query.find("resultLimit=0%2C100") != std::string::npos ? kThreeServers : c.page);
    });
    const std::size_t before = Calls().size();
    const auto result = Run({"dv", "vs", "list"});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.page << result.err;
    EXPECT_EQ(result.err, c.err) << c.page;
    // The first page is good in every row. When the second one fails, the three servers already
    // read are not printed, so the output has either all rows or none.
    EXPECT_EQ(RowIds(result.out).size(), c.err.empty() ? 3u : 0u) << c.page << result.out;
    // Two requests whatever the second page holds: it is either the end of the list or the error,
    // and in neither case is a third page asked for.
    EXPECT_EQ(Calls().size(), before + 2) << c.page;
  }
}

// Every page answers with the same 200,000 empty items, each decoded into a record far larger than its text:
// the read ends with the error once the records kept would pass 32 bytes for each byte received plus 64 MiB,
// a few pages in, instead of growing page after page up to the page limit.
TEST_F(DvVsListTest, PagesOfMoreItemsThanTheClientCanKeepEndTheRead) {
  // The handler refers to this text and returns a copy of it for each request, so it has to live
  // until the run is over. Building it once keeps the test from producing it again for each page.
  const std::string page = test_support::EmptyItems(200'000);
  server_.Route("GET", Path("Account", "getVirtualGuests"), [&page](const test_support::RecordedRequest&) { return ok(page); });
  const auto result = Run({"dv", "vs", "list"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err,
            "Failed to list virtual server instances on your account.\n"
            "the reply holds more items than the client can keep (more than 32 bytes of records for each byte "
            "received, plus 64 MiB)\n");
  EXPECT_EQ(result.out, "");
  // A bound and not an exact count, because the page at which the limit is passed depends on the
  // size of a decoded record.
  EXPECT_LT(Calls().size(), 100u);
}

TEST_F(DvVsListTest, RefusalsComeBeforeAnyRequest) {
  struct Case {
    std::vector<std::string> options;
    std::string err;
  };
  // Rows with more than one mistake fix the order of the checks: the sort key first, then the
  // columns, then the clash of --hourly and --monthly. Of several unknown columns the first is
  // named. Keys are matched with their case, so "ID" is refused, and action and tags can be shown
  // but not sorted by.
  const Case cases[] = {
      {{"--sortby", "action"}, "Incorrect Usage: --sortby action is not supported.\n"},
      {{"--sortby", "ID"}, "Incorrect Usage: --sortby ID is not supported.\n"},
      {{"--sortby", "tags"}, "Incorrect Usage: --sortby tags is not supported.\n"},
      {{"--columns", "id", "--columns", "nosuch", "--columns", "other"}, "Incorrect Usage: --columns nosuch is not supported.\n"},
      {{"--sortby", "bad", "--columns", "nosuch"}, "Incorrect Usage: --sortby bad is not supported.\n"},
      {{"--hourly", "--monthly", "--columns", "nosuch"}, "Incorrect Usage: --columns nosuch is not supported.\n"},
      {{"--hourly", "--monthly"}, "Incorrect Usage: [--hourly] is not allowed with [--monthly].\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"dv", "vs", "list"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = Run(args);
    EXPECT_EQ(result.exitCode, 1) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
  EXPECT_TRUE(Calls().empty());

  // By itself --monthly is accepted and selects its own method, so the fault has to sit on that
  // path to be the reply this run meets.
  server_.Route("GET", Path("Account", "getMonthlyVirtualGuests"), fault());
  const auto result = Run({"dv", "vs", "list", "--monthly"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Failed to list virtual server instances on your account.\n" + kFaultText + "\n");
}

}  // namespace
}  // namespace dv_vs_test

namespace dv_vs_test {
namespace {

const char* kDetailServer = R"({
  "id":5,"globalIdentifier":"g-5","hostname":"web","domain":"x.org","fullyQualifiedDomainName":"web.x.org",
  "status":{"name":"Active"},"powerState":{"name":"Running"},
  "activeTransaction":{"transactionStatus":{"name":"CLOUD_RELOAD"}},"datacenter":{"name":"dal13"},
  "operatingSystem":{"softwareLicense":{"softwareDescription":{"name":"Ubuntu","version":"20.04"}},
                     "passwords":[{"username":"root","password":"p1"},{"username":"ops"}]},
  "maxCpu":2,"maxMemory":4096,"primaryIpAddress":"169.1.2.3","primaryBackendIpAddress":"10.1.2.3",
  "privateNetworkOnlyFlag":false,"dedicatedAccountHostOnlyFlag":true,
  "createDate":"2024-01-02T03:04:05-06:00","modifyDate":"2024-01-03T00:00:00Z",
  "billingItem":{"nextInvoiceTotalRecurringAmount":12.25,
                 "children":[{"nextInvoiceTotalRecurringAmount":22.25},{"categoryCode":"ram"}],
                 "orderItem":{"order":{"userRecord":{"username":"ann"}}}},
  "notes":"front end","tagReferences":[{"tag":{"name":"web"}},{"tag":{}}],
  "networkVlans":[{"id":11,"vlanNumber":1201,"networkSpace":"PUBLIC"},{"id":12,"vlanNumber":1302,"networkSpace":"PRIVATE"}],
  "networkComponents":[{"port":0,"securityGroupBindings":[{"securityGroup":{"id":7,"name":"allow-ssh"}}]},
                       {"port":1,"securityGroupBindings":[{"securityGroup":{"id":8,"name":"web"}}]},{"port":1}],
  "dedicatedHost":{"id":40}
})";

// Asks for the passwords even when --passwords is not given, so keeping them out of the output is
// the printing code's task. Of the dedicated host it asks for the id alone, which is why the
// host's name takes a second request.
const char* kDetailMask =
    "id,globalIdentifier,fullyQualifiedDomainName,hostname,domain,createDate,modifyDate,provisionDate,notes,"
    "dedicatedAccountHostOnlyFlag,privateNetworkOnlyFlag,primaryBackendIpAddress,primaryIpAddress,"
    "networkComponents[id,status,speed,maxSpeed,name,macAddress,primaryIpAddress,port,primarySubnet,"
    "securityGroupBindings[securityGroup[id, name]]],lastKnownPowerState.name,powerState,status,maxCpu,maxMemory,"
    "datacenter,activeTransaction[id, transactionStatus[friendlyName,name]],lastOperatingSystemReload.id,"
    "blockDevices,blockDeviceTemplateGroup[id, name, globalIdentifier],postInstallScriptUri,"
    "operatingSystem[passwords[username,password],softwareLicense.softwareDescription[manufacturer,name,version,"
    "referenceCode]],softwareComponents[passwords[username,password,notes],softwareLicense[softwareDescription["
    "manufacturer,name,version,referenceCode]]],hourlyBillingFlag,userData,billingItem[id,"
    "nextInvoiceTotalRecurringAmount,children[categoryCode,nextInvoiceTotalRecurringAmount],orderItem[id,"
    "order.userRecord[username],preset.keyName]],tagReferences[id,tag[name,id]],networkVlans[id,vlanNumber,"
    "networkSpace],dedicatedHost.id";

TEST_F(DvVsTest, DetailWithNestedTables) {
  server_.Route("GET", Path("Virtual_Guest", "getObject", 5), ok(kDetailServer));
  // The server's record holds just the host id 40, and the name host-a comes from this reply.
  // Without the route the look-up would fail and so would the whole command.
  server_.Route("GET", Path("Virtual_DedicatedHost", "getObject", 40), ok(R"({"id":40,"name":"host-a"})"));
  const auto result = Run({"dv", "vs", "detail", "5", "--passwords", "--price"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Nested tables stand in the value column. Their lines are indented by 20 characters, the
  // longest name of 17 plus three spaces, and each closes with a line of spaces. Port 0 is shown
  // as private and port 1 as public. The users table takes its software column from the operating
  // system's description, and the tag without a name is left out.
  EXPECT_EQ(result.out,
            "Name                Value   \n"
            "ID                  5   \n"
            "guid                g-5   \n"
            "hostname            web   \n"
            "domain              x.org   \n"
            "fqdn                web.x.org   \n"
            "status              Active   \n"
            "state               Running   \n"
            "active transation   CLOUD_RELOAD   \n"
            "datacenter          dal13   \n"
            "os                  Ubuntu   \n"
            "os version          20.04   \n"
            "cpu cores           2   \n"
            "memory              4096   \n"
            "public ip           169.1.2.3   \n"
            "private ip          10.1.2.3   \n"
            "private network     false   \n"
            "private cpu         true   \n"
            "created             2024-01-02T09:04:05Z   \n"
            "updated             2024-01-03T00:00:00Z   \n"
            "owner               ann   \n"
            "note                front end   \n"
            "tag                 web   \n"
            "vlans               type      number   id      \n"
            "                    PUBLIC    1201     11      \n"
            "                    PRIVATE   1302     12      \n"
            "                       \n"
            "security groups     interface   id   name      \n"
            "                    private     7    allow-ssh      \n"
            "                    public      8    web      \n"
            "                       \n"
            "dedicated host      id   name      \n"
            "                    40   host-a      \n"
            "                       \n"
            "users               software   username   password      \n"
            "                    Ubuntu     root       p1      \n"
            "                    Ubuntu     ops        -      \n"
            "                       \n"
            "price rate          34.50   \n");
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Mask, Mask(kDetailMask));
  EXPECT_EQ(calls[1].Path, Path("Virtual_DedicatedHost", "getObject", 40));
}

TEST_F(DvVsTest, DetailLeavesOutWhatIsNotThere) {
  const std::string path = Path("Virtual_Guest", "getObject", 5);
  // Empty notes, no tags, a component without bindings, passwords asked for but none, a price without children.
  server_.Route("GET", path, ok(R"({"id":5,"hostname":"web","notes":"","tagReferences":[],"networkComponents":[{"port":0}],
                                   "operatingSystem":{"passwords":[]},"billingItem":{"nextInvoiceTotalRecurringAmount":12.75}})"));
  auto result = Run({"dv", "vs", "detail", "5", "--passwords", "--price"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Plain fields keep their row and show "-", while rows that depend on a missing record, such as
  // status, datacenter, os or owner, are dropped. Empty notes, an empty tag list and an empty
  // password list count as missing too. The name column is narrower than in the full table because
  // the longest name left is "private network".
  EXPECT_EQ(result.out,
            "Name              Value   \n"
            "ID                5   \n"
            "guid              -   \n"
            "hostname          web   \n"
            "domain            -   \n"
            "fqdn              -   \n"
            "cpu cores         -   \n"
            "memory            -   \n"
            "public ip         -   \n"
            "private ip        -   \n"
            "private network   -   \n"
            "private cpu       -   \n"
            "created           -   \n"
            "updated           -   \n"
            "price rate        12.75   \n");
  // Without a dedicated host in the record there is no second request.
  EXPECT_EQ(Calls().size(), 1u);

  // The host look-up fails: nothing is printed.
  server_.Route("GET", path, ok(R"({"id":5,"dedicatedHost":{"id":40}})"));
  // The server itself is read successfully here. Standard output can stay empty just because the
  // table is written after the look-up; printing it in parts would leave half a table in front of
  // the error.
  server_.Route("GET", Path("Virtual_DedicatedHost", "getObject", 40), fault());
  result = Run({"dv", "vs", "detail", "5"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Failed to get virtual server 5 dedicated host: 40.\n" + kFaultText + "\n");

  server_.Route("GET", Path("Virtual_Guest", "getObject", -5), fault());
  // The "--" ends the options, so -5 is taken as the identifier and not as a flag. It keeps its
  // sign in the request path and in the failure text.
  result = Run({"dv", "vs", "detail", "--", "-5"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "Failed to get virtual server instance: -5.\n" + kFaultText + "\n");
}

}  // namespace
}  // namespace dv_vs_test

namespace dv_vs_test {
namespace {

// --- edit, capture, upgrade, dns-sync ----------------------------------------------------------

TEST_F(DvVsTest, EditReportsEachChangeAndEndsWithTheFailures) {
  const std::string vg = "Virtual_Guest";
  server_.Route("GET", Path(vg, "getObject", 5), ok(R"({"id":5,"hostname":"old","domain":"x.org"})"));
  server_.Route("PUT", Path(vg, "editObject", 5), ok("true"));
  // The one change that fails, placed between others that succeed. The test can thus show that a
  // failure does not stop the later changes and that its message is kept for the end.
  server_.Route("POST", Path(vg, "setTags", 5), fault());
  server_.Route("POST", Path(vg, "setUserMetadata", 5), ok("true"));
  server_.Route("POST", Path(vg, "setPublicNetworkInterfaceSpeed", 5), ok("true"));
  const auto file = cli_.ConfigHome() / "user-data.txt";
  std::ofstream(file) << "#cloud-config\nruncmd: []\n";

  // A private speed of 0 passes the check of allowed values but is not sent: no private speed call
  // is recorded and no line is printed for it.
  auto result = Run({"dv", "vs", "edit", "5", "-H", "new", "-g", "a", "-g", "b", "-F", test_support::ClientPath(file),
                     "--public-speed", "1000", "--private-speed", "0"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out,
            "OK\nThe hostname of virtual server instance: 5 was updated.\n"
            "OK\nThe user data of virtual server instance: 5 was updated.\n"
            "OK\nThe public network speed of virtual server instance: 5 was updated.\n");
  EXPECT_EQ(result.err, "Failed to update the tags of virtual server instance: 5.\n" + kFaultText + "\n");
  const auto calls = Calls();
  // The five are the read of the server, the edit, the user data, the tags and the public speed,
  // in that order. The tags call is counted although it failed.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[1].Verb, "PUT");
  // The record is read first because editObject gets it back whole: the hostname is replaced and
  // the domain returns as it was.
  EXPECT_EQ(calls[1].Parameters, json::parse(R"([{"id":5,"hostname":"new","domain":"x.org"}])"));
  EXPECT_EQ(calls[2].Path, Path(vg, "setUserMetadata", 5));
  // The outer array is the parameter list and the inner one the method's single argument, a list
  // of texts. The file's content arrives unchanged, with its line ends.
  EXPECT_EQ(calls[2].Parameters, (json{json{"#cloud-config\nruncmd: []\n"}}));
  // Both -g options are joined with a comma into one text, not sent as a list.
  EXPECT_EQ(calls[3].Parameters, (json{"a,b"}));
  EXPECT_EQ(calls[4].Parameters, (json{1000}));

  // Nothing asked: nothing sent, nothing printed.
  result = Run({"dv", "vs", "edit", "5"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  // Even the read of the server is left out when nothing is to be changed, so the count stays at
  // five.
  EXPECT_EQ(Calls().size(), 5u);

  const std::string missing = test_support::ClientPath(cli_.ConfigHome() / "none.txt");
  // The file is read before the first request. A missing one is therefore a local mistake with
  // exit code 1, and the number of requests does not move.
  result = Run({"dv", "vs", "edit", "5", "-F", missing});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Failed to read user data file: " + missing + ".\nopen " + missing +
                            ": no such file or directory\n");
  EXPECT_EQ(Calls().size(), 5u);
}

TEST_F(DvVsTest, CapturePrintsTheTransaction) {
  const std::string vg = "Virtual_Guest";
  // Disks 1 and 3 are marked SYSTEM and disk 2 SWAP, and disk 1 is the one on device 0. The
  // differences between these three decide which ids the capture sends.
  server_.Route("GET", Path(vg, "getObject", 5),
                ok(R"({"id":5,"blockDevices":[
                    {"id":1,"device":"0","mountType":"Disk","diskImage":{"metadataFlag":false,"type":{"keyName":"SYSTEM"}}},
                    {"id":2,"device":"1","mountType":"Disk","diskImage":{"type":{"keyName":"SWAP"}}},
                    {"id":3,"device":"2","mountType":"Disk","diskImage":{"type":{"keyName":"SYSTEM"}}}]})"));
  server_.Route("POST", Path(vg, "createArchiveTransaction", 5),
                ok(R"({"id":900,"guestId":5,"createDate":"2024-05-06T07:08:09+02:00"})"));
  struct Case {
    std::vector<std::string> options;
    std::vector<int> devices;
    std::string allDisks;
  };
  // By default just disk 1 is captured. With --all disk 3 is added, but the swap disk 2 is still
  // left out, so "all" does not mean the whole list.
  const Case cases[] = {{{}, {1}, "false"}, {{"--all"}, {1, 3}, "true"}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"dv", "vs", "capture", "5", "-n", "golden", "--note", "n1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The time is changed to UTC, 07:08:09+02:00 becoming 05:08:09Z. The transaction row is
    // printed with an empty value because the reply holds nothing for it.
    EXPECT_EQ(result.out,
              "name             value   \n"
              "vs_id            5   \n"
              "date_time        2024-05-06T05:08:09Z   \n"
              "transaction         \n"
              "transaction_id   900   \n"
              "all_disks        " + c.allDisks + "   \n");
    // The last request is the capture, since the server's disks are read before it. Its three
    // parameters are the name, the list of disks and the note.
    const auto sent = Calls().back().Parameters;
    ASSERT_EQ(sent.size(), 3u) << sent.dump();
    EXPECT_EQ(sent[0], "golden");
    EXPECT_EQ(sent[2], "n1");
    std::vector<int> ids;
    for (const auto& device : sent[1]) ids.push_back(device["id"]);
    EXPECT_EQ(ids, c.devices);
  }
  server_.Route("POST", Path(vg, "createArchiveTransaction", 5), fault());
  const auto result = Run({"dv", "vs", "capture", "5", "-n", "golden"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "Failed to capture image for virtual server instance: 5.\n" + kFaultText + "\n");
}

TEST_F(DvVsTest, UpgradeAsksAndPlacesTheOrder) {
  // The upgrade finds its price in steps: the package 46 from this list, then that package's
  // items, where -c 4 matches the item of capacity 4 in the category guest_core, whose price has
  // the id 11.
  server_.Route("GET", Path("Product_Package", "getAllObjects"), ok(R"([{"id":46}])"));
  server_.Route("GET", Path("Product_Package", "getItems", 46),
                ok(R"([{"capacity":4,"prices":[{"id":11,"categories":[{"categoryCode":"guest_core"}]}]}])"));
  server_.Route("POST", Path("Product_Order", "placeOrder"), ok(R"({"orderId":77})"));
  const std::string question = "This action will incur charges on your account. Continue?";
  // The question comes before the price look-up, so a no leaves the server without a single
  // request.
  auto result = Run({"dv", "vs", "upgrade", "5", "-c", "4"}, "n\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, Asked(question, "n") + "Aborted.\n");
  EXPECT_TRUE(Calls().empty());

  result = Run({"dv", "vs", "upgrade", "5", "-c", "4"}, "y\n");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, Asked(question, "y") + "OK\nOrder 77 to upgrade virtual server instance: 5 was placed.\n");
  // The order names the price by its id alone; the capacity and the categories from the look-up
  // are not sent back.
  EXPECT_EQ(Calls().back().Parameters[0]["prices"], json::parse(R"([{"id":11}])"));

  // A receipt without its number still reports the order.
  server_.Route("POST", Path("Product_Order", "placeOrder"), ok("{}"));
  result = Run({"dv", "vs", "upgrade", "5", "-c", "4", "-f"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nOrder - to upgrade virtual server instance: 5 was placed.\n");

  // The memory is given in megabytes and looked up in gigabytes: 3072 / 1024 = 3. No item on offer
  // is memory of that size, so the command fails with exit code 2.
  result = Run({"dv", "vs", "upgrade", "5", "-m", "3072", "-f"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "Failed to upgrade virtual server instance: 5.\nUnable to find ram option with value 3.\n");
}

// Prepares a server whose domain x.org is zone 9 of the account. The zone answers with two
// records, which makes the A record's sync fail, and the server has no IPv6 address, which does
// the same for AAAA. The PTR sync can succeed: the reverse record's host 3 is the last part of
// 169.1.2.3. A test changes a reply by setting its route again.
class DvVsDnsSyncTest : public DvVsTest {
 protected:
  DvVsDnsSyncTest() {
    server_.Route("GET", Path("Virtual_Guest", "getObject", 5),
                  ok(R"({"id":5,"hostname":"web","domain":"x.org","fullyQualifiedDomainName":"web.x.org",
                         "primaryIpAddress":"169.1.2.3"})"));
    server_.Route("GET", Path("Account", "getDomains"), ok(R"([{"id":9}])"));
    server_.Route("GET", Path("Dns_Domain", "getResourceRecords", 9), ok(R"([{"id":1},{"id":2}])"));
    server_.Route("GET", Path("Virtual_Guest", "getReverseDomainRecords", 5),
                  ok(R"([{"id":30,"resourceRecords":[{"id":31,"host":"3","type":"ptr"}]}])"));
    server_.Route("PUT", Path("Dns_Domain_ResourceRecord", "editObject", 31), ok("true"));
  }

  // Verb and path are put into one text so that a single comparison checks the number, the order
  // and the kind of the requests.
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& call : Calls()) paths.push_back(call.Verb + " " + call.Path);
    return paths;
  }
};

TEST_F(DvVsDnsSyncTest, AThenPtrAndTheFailureLast) {
  const std::string question = "Attempt to update DNS records for virtual server instance: 5. Continue?";
  // Without flags both the A and the PTR record are handled. The A record fails first, yet the PTR
  // record is still written and reported, and the exit code 2 comes from the earlier failure.
  const auto result = Run({"dv", "vs", "dns-sync", "5"}, "y\n");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, Asked(question, "y") + "OK\nSynchronized PTR record for virtual server instance: 5.\n");
  EXPECT_EQ(result.err,
            "Failed to synchronize A record for virtual server instance: 5.\n"
            "Aborting A record sync, found 2 A records exists!\n");
  EXPECT_EQ(Paths(), (std::vector<std::string>{"GET " + Path("Virtual_Guest", "getObject", 5),
                                               "GET " + Path("Account", "getDomains"),
                                               "GET " + Path("Dns_Domain", "getResourceRecords", 9),
                                               "GET " + Path("Virtual_Guest", "getReverseDomainRecords", 5),
                                               "PUT " + Path("Dns_Domain_ResourceRecord", "editObject", 31)}));
  const auto calls = Calls();
  EXPECT_EQ(calls[0].Mask,
            Mask("id,globalIdentifier,fullyQualifiedDomainName,hostname,domain,primaryBackendIpAddress,primaryIpAddress,"
                 "primaryNetworkComponent[id,primaryIpAddress,primaryVersion6IpAddressRecord[ipAddress]]"));
  // The zone is looked up by the domain found in the server's record, which is why the server has
  // to be read first.
  EXPECT_EQ(calls[1].Filter, json::parse(R"({"domains":{"name":{"operation":"x.org"}}})"));
  // The record found in the reverse zone is sent back with its id, host and type, and gets the
  // server's full name as data. The ttl of 7200 is what applies when --ttl is not given.
  EXPECT_EQ(calls[4].Parameters, json::parse(R"([{"id":31,"host":"3","type":"ptr","data":"web.x.org","ttl":7200}])"));
}

TEST_F(DvVsDnsSyncTest, PtrAloneStillLooksUpTheZone) {
  auto result = Run({"dv", "vs", "dns-sync", "5", "--ptr", "--ttl", "0", "-f"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nSynchronized PTR record for virtual server instance: 5.\n");
  // Compared with the run without flags, just the read of the zone's records is missing, as the A
  // record needs it and the PTR record does not.
  EXPECT_EQ(Paths(), (std::vector<std::string>{"GET " + Path("Virtual_Guest", "getObject", 5),
                                               "GET " + Path("Account", "getDomains"),
                                               "GET " + Path("Virtual_Guest", "getReverseDomainRecords", 5),
                                               "PUT " + Path("Dns_Domain_ResourceRecord", "editObject", 31)}));
  // A ttl of 0 given on the command line is sent as 0 and is not replaced by the 7200 used when
  // the option is absent.
  EXPECT_EQ(Calls().back().Parameters[0]["ttl"], 0);
}

TEST_F(DvVsDnsSyncTest, ADomainThatIsNoZoneOfTheAccountTouchesNoRecord) {
  // Takes the place of the route set in the constructor, so the account now has no zone at all.
  server_.Route("GET", Path("Account", "getDomains"), ok("[]"));
  // The sets cover one record type, two of them and no flag. They all need the zone, so each has
  // to end at the same place, and with one message instead of one for each record type.
  const std::vector<std::string> flagSets[] = {
      {"--ptr"}, {"-a"}, {"--aaaa-record"}, {}, {"-a", "--ptr"}, {"--ptr", "--aaaa-record"}, {"--ptr", "--ttl", "0"},
  };
  for (const auto& flags : flagSets) {
    std::vector<std::string> args = {"dv", "vs", "dns-sync", "5", "-f"};
    args.insert(args.end(), flags.begin(), flags.end());
    const std::size_t before = Calls().size();
    const auto result = Run(args);
    const std::string line = ::testing::PrintToString(flags);
    EXPECT_EQ(result.exitCode, 2) << line;
    EXPECT_EQ(result.out, "") << line;
    EXPECT_EQ(result.err,
              "Failed to get zone ID from zone name: x.org.\nFailed to find ID for domain: x.org on your account.\n")
        << line;
    const auto paths = Paths();
    // Compares just the requests of the current run, since the list also holds those of the
    // earlier flag sets. The two reads are all that may happen: no record is fetched or written.
    EXPECT_EQ(std::vector<std::string>(paths.begin() + before, paths.end()),
              (std::vector<std::string>{"GET " + Path("Virtual_Guest", "getObject", 5),
                                        "GET " + Path("Account", "getDomains")}))
        << line;
  }
}

TEST_F(DvVsDnsSyncTest, AaaaAloneAndItsFailure) {
  // With --aaaa-record alone the PTR record is not touched. The missing IPv6 address is noticed
  // after the server and the zone have been read, which makes two requests.
  const auto result = Run({"dv", "vs", "dns-sync", "5", "--aaaa-record", "-f"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "Failed to synchronize AAAA record for virtual server instance: 5.\n"
            "No IP V6 address associated with virtual server instance: 5.\n");
  EXPECT_EQ(Calls().size(), 2u);
}

}  // namespace
}  // namespace dv_vs_test

namespace dv_vs_test {
namespace {

// --- options and create ------------------------------------------------------------------------

TEST_F(DvVsTest, OptionsTable) {
  const std::string path = Path("Virtual_Guest", "getCreateObjectOptions");
  server_.Route("GET", path, ok(R"({
      "datacenters":[{"template":{"datacenter":{"name":"dal13"}}}],
      "flavors":[{"flavor":{"keyName":"B1_2X4X25"}}],
      "processors":[{"template":{"startCpus":2}}],
      "memory":[{"template":{"maxMemory":2048}}],
      "operatingSystems":[{"template":{"operatingSystemReferenceCode":"UBUNTU_20_64"}}],
      "blockDevices":[{"template":{"localDiskFlag":false,"blockDevices":[{"device":"0","diskImage":{"capacity":25}}]},
                       "itemPrice":{"dedicatedHostInstanceFlag":false}}],
      "networkComponents":[{"template":{"networkComponents":[{"maxSpeed":100}]},"itemPrice":{}}]})"));
  // An extra argument is ignored here too.
  auto result = Run({"dv", "vs", "options", "ignored"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Groups without an entry keep their row with an empty value. The flavor B1_2X4X25 falls under
  // balanced, the processor without a dedicated mark under standard, and the system under the part
  // of its code before the first underscore. The disk is a san disk because its localDiskFlag is
  // false, and the number in brackets is its device.
  EXPECT_EQ(result.out,
            "Name                             Value   \n"
            "datacenter                       dal13   \n"
            "flavors (balanced)               B1_2X4X25   \n"
            "flavors (balanced local - hdd)      \n"
            "flavors (balanced local - ssd)      \n"
            "flavors (compute)                   \n"
            "flavors (memory)                    \n"
            "cpu (standard)                   2   \n"
            "cpu (dedicated)                     \n"
            "cpu (dedicated host)                \n"
            "memory                           2048   \n"
            "memory (dedicated host)             \n"
            "os (UBUNTU)                      UBUNTU_20_64   \n"
            "san disk (0)                     25   \n"
            "nic                              100   \n"
            "nic (dedicated host)                \n");
  ASSERT_EQ(Calls().size(), 1u);
  // This call is sent without a mask.
  EXPECT_EQ(Calls()[0].Mask, "");

  server_.Route("GET", path, fault());
  result = Run({"dv", "vs", "options"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "Failed to get virtual server creation options.\n" + kFaultText + "\n");
}

}  // namespace
}  // namespace dv_vs_test

namespace dv_vs_test {
namespace {

// Host name, domain, CPU, memory, datacenter and system: together they satisfy the check for
// required options, so a create test adds just what it is about.
const std::vector<std::string> kPlainOptions = {"-H", "web", "-D", "x.org", "-c", "2", "-m", "4096", "-d", "dal13",
                                                "-o", "UBUNTU_20_64"};
// The creation time has an offset, so kCreatedTable has to show it in UTC: 03:04:05-01:00 is
// 04:04:05Z. The two constants have to be changed together.
const char* kCreated = R"({"id":77,"fullyQualifiedDomainName":"web.x.org","createDate":"2024-01-02T03:04:05-01:00",
                           "globalIdentifier":"g-77"})";
const std::string kCreatedTable =
    "name      value   \n"
    "ID        77   \n"
    "FQDN      web.x.org   \n"
    "created   2024-01-02T04:04:05Z   \n"
    "guid      g-77   \n";

// Adds helpers for building a create command and for the files it reads and writes. Files are made
// in the test's own configuration directory, opened by the test under the path from File() and
// named to the client by the text from Named().
class DvVsCreateTest : public DvVsTest {
 protected:
  // Puts the caller's options after the plain ones. With plain set to false they stand alone,
  // which the tests of missing or clashing options need.
  std::vector<std::string> Create(std::vector<std::string> options, bool plain = true) const {
    std::vector<std::string> args = {"dv", "vs", "create"};
    if (plain) args.insert(args.end(), kPlainOptions.begin(), kPlainOptions.end());
    args.insert(args.end(), options.begin(), options.end());
    return args;
  }
  // Spelled for use by the test itself. A path that goes onto the client's command line or is
  // expected in its output has to pass through Named() as well.
  std::string File(const std::string& name) const { return (cli_.ConfigHome() / name).string(); }
  /// The same file as the client spells it.
  static std::string Named(const std::string& path) { return test_support::ClientPath(path); }
  // Opened in binary mode so that the bytes compare exactly as written. A file that cannot be
  // opened gives an empty text, which then fails the comparison.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Keeps just the permission bits. A file that does not exist gives 0, which matches neither of
  // the modes expected below.
  static unsigned Mode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
  }
};

TEST_F(DvVsCreateTest, QuestionsRoad) {
  server_.Route("POST", Path("Virtual_Guest", "createObject"), ok(kCreated));
  const std::string options =
      "Please make sure you know all the creation options by running command: '" + exe_ + " dv vs options'. Continue?";
  const std::string charge = "This action will incur charges on your account. Continue?";
  // With no options at all the client asks for everything. The first y confirms that the options
  // are known, six answers fill in the order and the last y accepts the charge. Missing or swapped
  // lines would shift the later answers to the wrong questions.
  auto result = Run({"dv", "vs", "create"}, "y\nweb\nx.org\n2\n4096\ndal13\nUBUNTU_20_64\ny\n");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The questions for values end with a colon and a space of their own, so with the prompt mark
  // the first reads "Hostname: > web".
  EXPECT_EQ(result.out, Asked(options, "y") + Asked("Hostname: ", "web") + Asked("Domain: ", "x.org") +
                            Asked("Cpu: ", "2") + Asked("Memory: ", "4096") + Asked("Datacenter: ", "dal13") +
                            Asked("Operating System Code: ", "UBUNTU_20_64") + Asked(charge, "y") + kCreatedTable);
  ASSERT_EQ(Calls().size(), 1u);
  // An order made from answers carries fewer settings than one made from options: the flags for
  // hourly billing, dedicated host and private network are absent, while localDiskFlag is sent as
  // true.
  EXPECT_EQ(Calls()[0].Parameters, json::parse(R"([{"datacenter":{"name":"dal13"},"domain":"x.org","hostname":"web",
      "localDiskFlag":true,"maxMemory":4096,"operatingSystemReferenceCode":"UBUNTU_20_64","startCpus":2}])"));

  struct Case {
    std::string input, out, err;
    int exitCode;
  };
  const Case refused[] = {
      {"n\n", Asked(options, "n") + "Aborted.\n", "", 0},
      {"maybe\n", Asked(options, "maybe"), "input must be 'y', 'n', 'yes' or 'no'\n", 1},
      // The number is read at once; the later questions are not asked.
      {"y\nweb\nx.org\nabc\n", Asked(options, "y") + Asked("Hostname: ", "web") + Asked("Domain: ", "x.org") +
                                   Asked("Cpu: ", "abc"),
       "Incorrect Usage: CPU must be a positive integer.\n", 1},
      {"y\nweb\nx.org\n-1\n4k\n", Asked(options, "y") + Asked("Hostname: ", "web") + Asked("Domain: ", "x.org") +
                                      Asked("Cpu: ", "-1") + Asked("Memory: ", "4k"),
       "Incorrect Usage: Memory must be a positive integer.\n", 1},
      {"y\nweb\nx.org\n0\n0\ndal13\nX\nno\n",
       Asked(options, "y") + Asked("Hostname: ", "web") + Asked("Domain: ", "x.org") + Asked("Cpu: ", "0") +
           Asked("Memory: ", "0") + Asked("Datacenter: ", "dal13") + Asked("Operating System Code: ", "X") +
           Asked(charge, "no") + "Aborted.\n",
       "", 0},
  };
  for (const auto& c : refused) {
    result = Run({"dv", "vs", "create"}, c.input);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.input;
    EXPECT_EQ(result.out, c.out) << c.input;
    EXPECT_EQ(result.err, c.err) << c.input;
  }
  // Still the one order from the first run: none of the inputs above, not even the one that gets
  // as far as the charge question, led to a request.
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(DvVsCreateTest, ExportThenTestTheFile) {
  const std::string path = File("vs.json");
  // The export ends the command, so --test has no effect in this run and no order is checked. The
  // user data given with -u is left out of the file.
  auto result = Run(Create({"--disk", "25", "--disk", "100", "--export", Named(path), "--test", "-u", "not exported"}));
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nVirtual server template is exported to: " + Named(path) + ".\n");
  // Compared as text, so the alphabetical order of the keys and the lack of spaces are part of the
  // expectation. The first disk gets device 0 and the second device 2; the number 1 is not given
  // out.
  EXPECT_EQ(Read(path),
            R"({"blockDevices":[{"device":"0","diskImage":{"capacity":25}},{"device":"2","diskImage":{"capacity":100}}],)"
            R"("datacenter":{"name":"dal13"},"dedicatedAccountHostOnlyFlag":false,"domain":"x.org","hostname":"web",)"
            R"("hourlyBillingFlag":true,"localDiskFlag":true,"maxMemory":4096,"operatingSystemReferenceCode":"UBUNTU_20_64",)"
            R"("privateNetworkOnlyFlag":false,"startCpus":2})");
  // This file holds no user data and may be read by others. The test of a liked server expects
  // 0600 for a file that does hold some.
  EXPECT_EQ(Mode(path), 0644u);
  EXPECT_TRUE(Calls().empty());

  // The file read back is the order checked; nothing is ordered and nothing asked.
  server_.Route("POST", Path("Virtual_Guest", "generateOrderTemplate"), ok(R"({"packageId":46})"));
  // With --template and --test the settings come from the file and go to generateOrderTemplate,
  // the method that has a route here, and not to createObject. Neither -f nor an answer is
  // supplied, so a question would make the run fail.
  result = Run({"dv", "vs", "create", "--template", Named(path), "--test"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nThe order is correct.\n");
  ASSERT_EQ(Calls().size(), 1u);
  // The parameter list has one element, the exported object exactly as it stands in the file.
  // Export and template therefore have to agree on the same form.
  EXPECT_EQ(Calls()[0].Parameters, json{json::parse(Read(path))});

  server_.Route("POST", Path("Virtual_Guest", "generateOrderTemplate"), fault());
  result = Run({"dv", "vs", "create", "--template", Named(path), "--test"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "Failed to verify virtual server creation.\n" + kFaultText + "\n");
}

TEST_F(DvVsCreateTest, ALikedServerKeepsItsSettingsAndItsUserDataStaysPrivate) {
  server_.Route("GET", Path("Virtual_Guest", "getObject", 5), ok(R"({"id":5,"hostname":"liked","domain":"l.org",
      "datacenter":{"name":"wdc07"},"maxCpu":4,"maxMemory":8192,"hourlyBillingFlag":false,"localDiskFlag":false,
      "privateNetworkOnlyFlag":true,"userData":[{"value":"#cloud-config"}],"operatingSystemReferenceCode":"CENTOS",
      "networkComponents":[{"maxSpeed":1000}]})"));
  const std::string path = File("liked.json");
  // The file is there beforehand, with longer rights than the export may leave. This shows that
  // the mode is set on an existing file as well and not just on a new one, and that the old text
  // is replaced and not kept in part.
  std::ofstream(path) << "old content, readable by all";
  ::chmod(path.c_str(), 0644);
  // The value of --like may be written in hexadecimal: 0x5 leads to a request for server 5. The -H
  // option replaces the hostname taken from that server.
  auto result = Run({"dv", "vs", "create", "--like", "0x5", "-H", "mine", "--export", Named(path)});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The liked server's maxCpu is written as startCpus, the name an order uses. Its user data is
  // included, unlike user data given with -u in the export test.
  EXPECT_EQ(Read(path),
            R"({"datacenter":{"name":"wdc07"},"dedicatedAccountHostOnlyFlag":false,"domain":"l.org","hostname":"mine",)"
            R"("hourlyBillingFlag":false,"localDiskFlag":false,"maxMemory":8192,"networkComponents":[{"maxSpeed":1000}],)"
            R"("operatingSystemReferenceCode":"CENTOS","privateNetworkOnlyFlag":true,"startCpus":4,)"
            R"("userData":[{"value":"#cloud-config"}]})");
  // The export holds user data, so the owner alone may read it, although the file had 0644 before.
  EXPECT_EQ(Mode(path), 0600u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].Mask, Mask("id, hostname, domain, datacenter.name, maxCpu, maxMemory, hourlyBillingFlag, "
                                  "localDiskFlag, dedicatedAccountHostOnlyFlag, privateNetworkOnlyFlag, "
                                  "postInstallScriptUri, userData, networkComponents[maxSpeed], "
                                  "operatingSystemReferenceCode"));

  // Options given still win over the liked server.
  result = Run({"dv", "vs", "create", "--like", "5", "--billing", "hourly", "--san", "--export", Named(path)});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const auto written = json::parse(Read(path));
  // Hourly billing overrides the false of the liked server, --san agrees with the localDiskFlag it
  // already had, and the hostname, which was not given, stays as it was.
  EXPECT_EQ(written["hourlyBillingFlag"], true);
  EXPECT_EQ(written["localDiskFlag"], false);
  EXPECT_EQ(written["hostname"], "liked");
}

TEST_F(DvVsCreateTest, TagAndWaitFailuresComeAfterTheTable) {
  server_.Route("POST", Path("Virtual_Guest", "createObject"), ok(kCreated));
  // The order succeeds, but both steps after it fail. Since the server exists by then, its table
  // still has to be printed, and the exit code has to report the failures.
  server_.Route("POST", Path("Virtual_Guest", "setTags", 77), fault());
  server_.Route("GET", Path("Virtual_Guest", "getObject", 77), fault());
  const std::string userFile = File("user-data");
  std::ofstream(userFile) << "#!/bin/sh\necho hi\n";
  const auto result = Run(Create({"-g", "a", "-g", "b", "--wait", "0", "-f", "-F", Named(userFile), "--vlan-public", "0x10",
                                  "--vlan-private", "abc", "-k", "3", "-S", "21", "--host-id", "40"}));
  EXPECT_EQ(result.exitCode, 2);
  // The ready row is present because --wait was given, and shows "-" because the state could not
  // be read.
  EXPECT_EQ(result.out, kCreatedTable + "ready     -   \n");
  EXPECT_EQ(result.err,
            "Failed to update the tag of virtual server instance: 77.\n" + kFaultText + "\n" +
                "Failed to get ready status of virtual server instance: 77.\n" + kFaultText + "\n");
  const auto calls = Calls();
  // Order, tags, readiness: the failed tag call does not keep the client from asking for the
  // state.
  ASSERT_EQ(calls.size(), 3u);
  // Shows where the options end up: the VLAN 0x10 is sent as 16, the security group sits beside it
  // under primaryNetworkComponent, and the host id 40 also sets dedicatedAccountHostOnlyFlag to
  // true. The user data is the file's content, line ends included.
  EXPECT_EQ(calls[0].Parameters, json::parse(R"([{"datacenter":{"name":"dal13"},"dedicatedAccountHostOnlyFlag":true,
      "dedicatedHost":{"id":40},"domain":"x.org","hostname":"web","hourlyBillingFlag":true,"localDiskFlag":true,
      "maxMemory":4096,"operatingSystemReferenceCode":"UBUNTU_20_64",
      "primaryBackendNetworkComponent":{"networkVlan":{"id":0}},
      "primaryNetworkComponent":{"networkVlan":{"id":16},"securityGroupBindings":[{"securityGroup":{"id":21}}]},
      "privateNetworkOnlyFlag":false,"sshKeys":[{"id":3}],"startCpus":2,
      "userData":[{"value":"#!/bin/sh\necho hi\n"}]}])"))
      << calls[0].Parameters.dump();
  EXPECT_EQ(calls[1].Parameters, (json{"a,b"}));
  // The id 77 comes from the reply to the order; the steps after it depend on that reply.
  EXPECT_EQ(calls[2].Path, Path("Virtual_Guest", "getObject", 77));
}

TEST_F(DvVsCreateTest, AWaitedServerReportsItsReadiness) {
  server_.Route("POST", Path("Virtual_Guest", "createObject"), ok(kCreated));
  // Already provisioned and running at the first look, so a wait of 0 is enough for the ready row
  // to say true.
  server_.Route("GET", Path("Virtual_Guest", "getObject", 77),
                ok(R"({"id":77,"provisionDate":"2024-01-02T03:04:05Z","powerState":{"keyName":"RUNNING"}})"));
  server_.Route("GET", Path("Virtual_Guest", "isPingable", 77), ok("true"));
  const auto result = Run(Create({"--wait", "0"}), "yes\n");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, Asked("This action will incur charges on your account. Continue?", "yes") + kCreatedTable +
                            "ready     true   \n");
}

TEST_F(DvVsCreateTest, NothingIsOrderedWhenTheInputIsWrong) {
  const std::string missing = Named(File("none"));
  struct Case {
    std::vector<std::string> args;
    bool plain;
    std::string err;
  };
  // Rows with several mistakes fix the order of the checks. In the first, the clash of --cpu with
  // --flavor is named and not the one of --os with --image. In the fourth, the clash of the two
  // user data options is reported and the missing file is not opened.
  const Case cases[] = {
      {{"--flavor", "B1", "-c", "2", "-o", "X", "--image", "9"}, false,
       "Incorrect Usage: [-c|--cpu] is not allowed with [--flavor].\n"},
      {{"--flavor", "B1", "--host-id", "4"}, false, "Incorrect Usage: [--host-id] is not allowed with [--flavor].\n"},
      {{"-o", "X", "--image", "9"}, false, "Incorrect Usage: [-o|--os] is not allowed with [--image].\n"},
      {{"-u", "a", "-F", missing, "--flavor", "B1"}, false,
       "Incorrect Usage: [-u|--userdata] is not allowed with [-F|--userfile].\n"},
      {{"--billing", "Hourly"}, true, "Incorrect Usage: [--billing] billing rate must be either hourly or monthly.\n"},
      {{"-f"}, false, "Incorrect Usage: [-H|--hostname] is required.\n"},
      {{"-H", "web", "--flavor", "B1", "-d", "dal13", "-o", "X"}, false, "Incorrect Usage: [-D|--domain] is required.\n"},
      {{"--disk", "1", "--disk", "2", "--disk", "3"}, true, "Incorrect Usage: Local disk number cannot excceed two.\n"},
      {{"--template", missing}, false, "Incorrect Usage: Template file: " + missing + " does not exist.\n"},
      // The user data file is read before the charge question.
      {{"-F", missing}, true, "Failed to read user data from file: " + missing + ".\n"},
  };
  for (const auto& c : cases) {
    // The y would accept the charge question. An order that got past the checks would therefore be
    // sent and show up in Calls(), and the question itself in the output, which has to be empty.
    const auto result = Run(Create(c.args, c.plain), "y\n");
    EXPECT_EQ(result.exitCode, 1) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "") << c.err;
  }
  EXPECT_TRUE(Calls().empty());

  // Three SAN disks are fine; the image look-up's failure is the message.
  server_.Route("GET", Path("Virtual_Guest_Block_Device_Template_Group", "getObject", 9), Reply{404, {}, kMissing});
  // The clash of options is found before the image is looked up, so this run adds no request to
  // the list counted at the end.
  auto result = Run(Create({"--image", "9", "-o", "X"}, false));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Incorrect Usage: [-o|--os] is not allowed with [--image].\n");
  // The required options are complete here, so the command gets as far as the image look-up. Its
  // error is printed without a line of the command's own in front and ends with exit code 1, not
  // 2.
  result = Run({"dv", "vs", "create", "-H", "h", "-D", "d", "-c", "1", "-m", "1", "-d", "x", "--image", "9"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, kMissingText + "\n");

  server_.Route("POST", Path("Virtual_Guest", "createObject"), fault());
  // Three disks were refused above for local storage; --san lifts that limit. The tag is given to
  // show that it is not sent when the order fails.
  result = Run(Create({"--san", "--disk", "1", "--disk", "2", "--disk", "3", "-f", "-g", "t"}));
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Failed to create virtual server instance.\n" + kFaultText + "\n");
  const auto calls = Calls();
  // The image look-up and the failed order. A third entry would mean that tags were sent for a
  // server that was not created.
  ASSERT_EQ(calls.size(), 2u);
  // Continues the numbering seen in the export: the three disks get the devices 0, 2 and 3, in the
  // order of the options.
  EXPECT_EQ(calls[1].Parameters[0]["blockDevices"], json::parse(R"([{"device":"0","diskImage":{"capacity":1}},
      {"device":"2","diskImage":{"capacity":2}},{"device":"3","diskImage":{"capacity":3}}])"));
  EXPECT_EQ(calls[1].Parameters[0]["localDiskFlag"], false);
}

}  // namespace
}  // namespace dv_vs_test
