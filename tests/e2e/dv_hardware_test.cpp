// End-to-end runs of the `dv hardware`, `dv image` and `dv vs host-*` commands against a fake
// infrastructure API on 127.0.0.1: what each prints, its exit code and every request it sends.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/dv_fixture.hpp"

namespace dv_hardware_test {
namespace {

using dv_testing::BareMetalPackage;
using dv_testing::Call;
using json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;
using test_support::Reply;

// Paired with status 404, this code is what sets a missing object apart from other failures.
// Hardware cancel and image delete then end with exit code 0, while credentials, hardware detail,
// image detail and the VLAN read of host-create still exit with 2.
const char* kNotFound = "Dravine_Exception_ObjectNotFound";

// The text with the blanks that pad each line's last cell removed.
std::string Trimmed(const std::string& text) {
  // Padding is stripped from the right end of a line, so an empty last cell takes the blanks
  // before it along. That is why expected rows without a status end right after the datacenter's
  // "-".
  std::string out;
  std::size_t start = 0;
  // Takes one line per turn. For "a  \nb" the first turn yields "a" and a newline and moves start
  // to 4, and the second yields "b". A text that ends in a newline leaves start equal to the size,
  // so no extra line is added; an empty text gives an empty result.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string::npos;
    std::string line = text.substr(start, last ? std::string::npos : end - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    // Has to leave before start is advanced: end is npos here, and npos + 1 wraps round to 0,
    // which would begin the text again without end.
    if (last) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

// The body is the compact JSON of the value, so JSONReply(true) sends the bare word true. With
// braces, nlohmann::json makes an object when every element is a pair led by a string, and an
// array otherwise; lists that must stay arrays are therefore spelled json::array at the call.
Reply JSONReply(const json& body) { return Reply{200, {{"Content-Type", "application/json"}}, body.dump()}; }
// The client prints such a reply as code, message and status: Fault("Dravine_Exception_Public",
// "boom") becomes "Dravine_Exception_Public: boom (HTTP 500)". Changing the member names "error"
// or "code" would break the expected stderr texts across these tests.
Reply Fault(const std::string& code, const std::string& message, int status = 500) {
  return Reply{status, {{"Content-Type", "application/json"}}, json{{"error", message}, {"code", code}}.dump()};
}

// GoogleTest builds a new fixture object for each test, so each starts with its own fake server,
// its own configuration folder and an empty request log. Within one test the log keeps growing, so
// call counts run from the start of that test and not from the latest command.
class DvHardwareTest : public dv_testing::DvSessionTest {
 protected:
  // Sets a fixed answer for one verb and path. Tests call it again for the same pair to change the
  // answer between two runs, and rely on the later one taking over. An id of 0 goes with services
  // addressed without an object, such as Account or Product_Order.
  void route(const std::string& verb, const std::string& service, const std::string& method, std::int64_t id,
             Reply reply) {
    server_.Route(verb, Path(service, method, id), std::move(reply));
  }
  /// Answers a paged read: `items` in pages of the requested size, then an empty page.
  void routePaged(const std::string& service, const std::string& method, const json& items) {
    // The handler keeps its own copy of the items. It runs when a request arrives, after this
    // method has returned and the caller's temporary list is gone, so a captured reference would
    // dangle.
    server_.Route("GET", Path(service, method), [items](const test_support::RecordedRequest& r) {
      const auto call = dv_testing::Decode(r);
      // Without a result limit in the request the whole list is returned from offset 0.
      std::size_t offset = 0, limit = items.size();
      // The limit arrives as "offset,count". For "100,100" and two items, offset becomes 100 and
      // limit 100, which lies past the end and gives the empty page that ends a paged read.
      if (const auto comma = call.ResultLimit.find(','); comma != std::string::npos) {
        offset = std::stoul(call.ResultLimit.substr(0, comma));
        limit = std::stoul(call.ResultLimit.substr(comma + 1));
      }
      // Made an array from the start, because a default json value is null and an empty page would
      // otherwise be sent as null and not as [].
      json page = json::array();
      // The bound on items.size() is what turns an offset past the end into an empty page. Filters
      // in the request are not applied here; tests that pass filter options check the recorded
      // request instead of the rows.
      for (std::size_t i = offset; i < items.size() && i < offset + limit; ++i) page.push_back(items[i]);
      return JSONReply(page);
    });
  }
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (const auto& c : Calls()) out.push_back(c.Verb + " " + c.Path);
    return out;
  }
  // Builds the same path string that route registers, so recorded calls can be compared with it.
  // The default id 5 is the server that most of the hardware commands here act on.
  std::string hw(const std::string& method, std::int64_t id = 5) const { return Path("Hardware_Server", method, id); }
};

// ---- power actions ----------------------------------------------------------------------------------

TEST_F(DvHardwareTest, PowerActionsAskCallAndReport) {
  // Each row drives two runs against one server method: one that the API accepts and one that it
  // faults. The reboot command has three rows because its option picks the method, while the
  // question and the messages stay the same.
  struct Case {
    std::vector<std::string> args;
    std::string method;  // of Hardware_Server on server 5
    // Empty for power-on, which asks nothing. The loop reads that emptiness twice: to leave the
    // prompt out of the expected output and to leave out the force option.
    std::string question;
    std::string success;
    std::string failure;
  } cases[] = {
      {{"power-cycle"}, "powerCycle", "This will power cycle hardware server: 5. Continue?",
       "Hardware server: 5 was power cycle.", "Failed to power cycle hardware server: 5."},
      {{"power-off"}, "powerOff", "This will power off hardware server: 5. Continue?",
       "Hardware server: 5 was power off.", "Failed to power off hardware server: 5."},
      {{"power-on"}, "powerOn", "", "Hardware server: 5 is power on.", "Failed to power on hardware server: 5."},
      {{"reboot"}, "rebootDefault", "This will reboot hardware server: 5. Continue?",
       "Hardware server: 5 was rebooted.", "Failed to reboot hardware server: 5."},
      {{"reboot", "--hard"}, "rebootHard", "This will reboot hardware server: 5. Continue?",
       "Hardware server: 5 was rebooted.", "Failed to reboot hardware server: 5."},
      {{"reboot", "--soft"}, "rebootSoft", "This will reboot hardware server: 5. Continue?",
       "Hardware server: 5 was rebooted.", "Failed to reboot hardware server: 5."},
      {{"rescue"}, "bootToRescueLayer", "This will reboot hardware server: 5. Continue?",
       "Hardware server: 5 was rebooted to a rescue image.", "Failed to rescue hardware server: 5."},
      {{"update-firmware"}, "createFirmwareUpdateTransaction",
       "This will power off hardware server: 5 and update device firmware. Continue?",
       "Started to update firmware for hardware server: 5.", "Failed to update firmware for hardware server: 5."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    // The two methods that take arguments are posted.
    const bool posted = c.method == "createFirmwareUpdateTransaction" || c.method == "bootToRescueLayer";
    // The verb is part of the route and is compared again with the recorded call, so a method
    // moved between GET and POST has to change in the condition above too.
    const std::string verb = posted ? "POST" : "GET";
    route(verb, "Hardware_Server", c.method, 5, JSONReply(true));
    std::vector<std::string> args{"dv", "hardware"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("5");
    // Read afresh for each row, since both runs of the earlier rows remain in the log.
    const std::size_t before = server_.Requests().size();
    auto done = Run(args, "y\n");
    EXPECT_EQ(done.exitCode, 0) << done.err;
    // Standard input is not a terminal, yet the answer shows up in the output after "> ", so the
    // expected text holds the question, the prompt and the typed line.
    const std::string asked = c.question.empty() ? "" : c.question + "> y\n";
    EXPECT_EQ(done.out, asked + "OK\n" + c.success + "\n");
    EXPECT_EQ(done.err, "");
    auto calls = Calls();
    // One more request than before means the action is sent straight away, with no lookup of the
    // server first. It is an ASSERT because the next line reads the last call.
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().Verb + " " + calls.back().Path, verb + " " + hw(c.method));
    if (c.method == "createFirmwareUpdateTransaction") {
      // Compared as a whole array, so the number of arguments and their order count as well as
      // their values.
      EXPECT_EQ(calls.back().Parameters, json::array({1, 1, 1, 1}));
    }

    // The same verb and path now answer with a fault, so the second run differs from the first in
    // the API's answer and in skipping the question.
    route(verb, "Hardware_Server", c.method, 5, Fault("Dravine_Exception_Public", "boom"));
    args.push_back("-f");
    if (c.question.empty()) args.pop_back();  // power-on has no force option
    // No input is given. If the command still asked, it would end with the end-of-file error and
    // exit code 1 that AnswersToTheQuestion expects, and not with the API's message.
    auto failed = Run(args);
    // Exit code 2 stands for a failure met while carrying out the command, and 1 for a refused
    // command line. A failed action also leaves standard output empty: the "OK" line is printed
    // after the API has agreed.
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, c.failure + "\nDravine_Exception_Public: boom (HTTP 500)\n");
  }
}

// No route is registered, and the single look at the request log at the end covers the whole loop,
// because the log keeps what earlier rows sent.
TEST_F(DvHardwareTest, RefusalsComeBeforeAnyRequest) {
  // 9223372036854775808 is 2^63, one more than a signed 64-bit id can hold, and gets the same
  // message as "abc". Sort keys are matched by case: "ID" is refused where "id" works. The first
  // list row has two bad options and reports the sort key, so that is checked before the columns.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"power-off"}, "Incorrect Usage: This command requires one argument.\n"},
      {{"power-off", "1", "2"}, "Incorrect Usage: This command requires one argument.\n"},
      {{"reboot", "abc"}, "Incorrect Usage: The hardware server ID has to be a positive integer.\n"},
      {{"reboot", "9223372036854775808"}, "Incorrect Usage: The hardware server ID has to be a positive integer.\n"},
      {{"reboot", "5", "--hard", "--soft", "-f"}, "Incorrect Usage: Can only specify either --hard or --soft.\n"},
      {{"detail", "x5"}, "Incorrect Usage: The hardware server ID has to be a positive integer.\n"},
      {{"edit", "5", "-u", "data", "-F", "file"},
       "Incorrect Usage: [-u|--userdata] is not allowed with [-F|--userfile].\n"},
      {{"edit", "5", "--public-speed", "20"},
       "Incorrect Usage: Public network interface speed must be in: 0, 10, 100, 1000, 10000 (Mbps).\n"},
      {{"edit", "5", "--private-speed", "1"},
       "Incorrect Usage: Private network interface speed must be in: 0, 10, 100, 1000, 10000 (Mbps).\n"},
      {{"list", "--sortby", "ID", "--columns", "nope"}, "Incorrect Usage: --sortby ID is not supported.\n"},
      {{"list", "--columns", "tags", "--columns", "nope"}, "Incorrect Usage: --columns nope is not supported.\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"dv", "hardware"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // A "y" is waiting on standard input, so a command that reached its question would carry on.
    // The empty standard output below shows that the refusal came before the question was printed.
    auto refused = Run(args, "y\n");
    EXPECT_EQ(refused.exitCode, 1) << c.args[0];
    EXPECT_EQ(refused.err, c.err) << c.args[0];
    EXPECT_EQ(refused.out, "") << c.args[0];
  }
  // power-on declares no force option: the framework refuses it.
  auto forced = Run({"dv", "hardware", "power-on", "5", "-f"});
  // Just a non-zero code is expected, because this refusal comes from the command framework and
  // neither its number nor its text is pinned here.
  EXPECT_NE(forced.exitCode, 0);
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(DvHardwareTest, AnswersToTheQuestion) {
  // Set once for the whole table, on id 42. Rows that decline or fail to answer must leave it
  // unasked.
  route("GET", "Hardware_Server", "powerOff", 42, JSONReply(true));
  // The answer is matched without regard to case ("YES") and an empty line counts as no. Declining
  // is a normal end with exit code 0, whereas "maybe" is an error and is not asked again. Input
  // that ends before a line is read is an error too, unless the force option removed the question.
  struct Case {
    std::string input;
    bool force;
    int exitCode;
    // Whether the power-off request is sent. In this table it is true just where the exit code is
    // 0 and "Aborted." is absent, so declining and succeeding share a code and differ in the
    // request log.
    bool called;
    std::string out, err;
  } cases[] = {
      {"y\n", false, 0, true, "> y\nOK\nHardware server: 42 was power off.\n", ""},
      {"YES\n", false, 0, true, "> YES\nOK\nHardware server: 42 was power off.\n", ""},
      {"n\n", false, 0, false, "> n\nAborted.\n", ""},
      {"\n", false, 0, false, "> \nAborted.\n", ""},
      {"maybe\n", false, 1, false, "> maybe\n", "input must be 'y', 'n', 'yes' or 'no'\n"},
      {"", false, 1, false, "> \n", "Could not read from input: EOF\n"},
      {"", true, 0, true, "OK\nHardware server: 42 was power off.\n", ""},
  };
  const std::string question = "This will power off hardware server: 42. Continue?";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const std::size_t before = server_.Requests().size();
    // "+42" must reach the API as 42: a leading plus sign is accepted and dropped, which both the
    // route and the printed id depend on.
    std::vector<std::string> args{"dv", "hardware", "power-off", "+42"};
    if (c.force) args.push_back("--force");
    auto result = Run(args, c.input);
    EXPECT_EQ(result.exitCode, c.exitCode);
    // With the force option neither the question nor the "> " prompt appears, so the output starts
    // at "OK".
    EXPECT_EQ(result.out, (c.force ? "" : question) + c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(server_.Requests().size(), before + (c.called ? 1 : 0));
  }
}

// ---- cancel, reasons, reload, credentials ------------------------------------------------------------

TEST_F(DvHardwareTest, CancelSendsTheReasonTextAndReportsAMissingServer) {
  // Cancelling takes two steps. The server is read for the id of its billing item, here 77, and
  // the cancel call then goes to that billing item and not to server 5.
  route("GET", "Hardware_Server", "getObject", 5, JSONReply({{"id", 5}, {"billingItem", {{"id", 77}}}}));
  route("POST", "Billing_Item", "cancelItem", 77, JSONReply(true));
  struct Case {
    std::vector<std::string> options;
    // What cancelItem receives, in order. The first element turns true with --immediate, the third
    // is the text of the reason and not its code, and the fourth is the comment, sent as "" when
    // none is given. An unknown reason such as "nope" is not refused but sent as the text of
    // "unneeded".
    json parameters;
  } cases[] = {
      {{"-r", "datacenter", "-c", "moving out"},
       json::array({false, false, "Migrating to a different Dravine datacenter", "moving out"})},
      {{"--reason", "nope", "--immediate"}, json::array({true, false, "No longer needed", ""})},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"dv", "hardware", "cancel", "5"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto done = Run(args, "yes\n");
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.out,
              "This will cancel the hardare server: 5 and cannot be undone. Continue?> yes\nOK\n"
              "Hardware server 5 was cancelled.\n");
    auto calls = Calls();
    // Guards the index below: size() is unsigned, so with fewer than two calls size() - 2 would
    // wrap to a huge number.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].Path, hw("getObject"));
    // The lookup asks for just the two ids that the cancel step needs.
    EXPECT_EQ(calls[calls.size() - 2].Mask, "mask[id,billingItem.id]");
    EXPECT_EQ(calls.back().Path, Path("Billing_Item", "cancelItem", 77));
    EXPECT_EQ(calls.back().Parameters, c.parameters);
  }

  // A server without a billing item cannot be cancelled. The command stops after the lookup with
  // exit code 2 and sends no cancel request.
  route("GET", "Hardware_Server", "getObject", 5, JSONReply({{"id", 5}}));
  auto unbilled = Run({"dv", "hardware", "cancel", "5", "-f"});
  EXPECT_EQ(unbilled.exitCode, 2);
  EXPECT_EQ(unbilled.err, "Failed to cancel hardware server: 5.\nNo billing item found for hardware 5.\n");

  // A server that no longer exists is reported on standard error but ends with exit code 0, unlike
  // the missing billing item above.
  route("GET", "Hardware_Server", "getObject", 5, Fault(kNotFound, "Unable to find object with id of '5'.", 404));
  auto missing = Run({"dv", "hardware", "cancel", "5", "-f"});
  EXPECT_EQ(missing.exitCode, 0);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err,
            "Unable to find hardware server with ID: 5.\nFailed to get hardware 5.\n"
            "Dravine_Exception_ObjectNotFound: Unable to find object with id of '5'. (HTTP 404)\n");

  auto declined = Run({"dv", "hardware", "cancel", "5"}, "n\n");
  EXPECT_EQ(declined.exitCode, 0);
  EXPECT_THAT(declined.out, ::testing::EndsWith("Aborted.\n"));
  // Two rows of two calls make four, and the unbilled and the missing server add one lookup each.
  // The declined run adds none, which also shows that the question comes before the lookup.
  EXPECT_EQ(server_.Requests().size(), 6u);  // nothing more was sent
}

TEST_F(DvHardwareTest, CancelReasonsInTheirFixedOrder) {
  // The stray arguments are ignored. The list is held by the client itself, so it is printed
  // without a request.
  auto listed = Run({"dv", "hardware", "cancel-reasons", "stray", "args"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  // Columns are as wide as their longest cell plus three blanks: "migrate_smaller" has 15
  // characters, so the reasons start after 18. A longer code would shift every expected line.
  EXPECT_EQ(Trimmed(listed.out),
            "Code              Reason\n"
            "unneeded          No longer needed\n"
            "closing           Business closing down\n"
            "cost              Server / Upgrade Costs\n"
            "migrate_larger    Migrating to larger server\n"
            "migrate_smaller   Migrating to smaller server\n"
            "datacenter        Migrating to a different Dravine datacenter\n"
            "performance       Network performance / latency\n"
            "support           Support response / timing\n"
            "sales             Sales process / upgrades\n"
            "moving            Moving to competitor\n");
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(DvHardwareTest, ReloadAlwaysSendsBothUpgradeChoices) {
  route("POST", "Hardware_Server", "reloadOperatingSystem", 5, JSONReply("ok"));
  struct Case {
    std::vector<std::string> options;
    // The two upgrade settings are sent as the numbers 0 or 1 even when their options are absent.
    // The script address and the key ids, in contrast, are left out when not given; "-k 3 -k 4"
    // becomes the list [3,4].
    json configuration;
  } cases[] = {
      {{}, {{"upgradeBios", 0}, {"upgradeHardDriveFirmware", 0}}},
      {{"-i", "https://x/s.sh", "-k", "3", "-k", "4", "-b", "-w"},
       {{"customProvisionScriptUri", "https://x/s.sh"}, {"sshKeyIds", {3, 4}}, {"upgradeBios", 1},
        {"upgradeHardDriveFirmware", 1}}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"dv", "hardware", "reload", "5", "-f"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto done = Run(args);
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.out, "OK\nStarted to reload operating system for hardware server: 5.\n");
    ASSERT_FALSE(Calls().empty());
    // Comparing the whole parameter list also catches a member added to the configuration that was
    // not asked for.
    EXPECT_EQ(Calls().back().Parameters, json::array({"FORCE", c.configuration}));
  }
  route("POST", "Hardware_Server", "reloadOperatingSystem", 5, Fault("Dravine_Exception_Public", "busy"));
  auto failed = Run({"dv", "hardware", "reload", "5"}, "y\n");
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.err,
            "Failed to reload operating system for hardware server: 5.\nDravine_Exception_Public: busy (HTTP 500)\n");
}

TEST_F(DvHardwareTest, CredentialsShowCompleteEntriesOnly) {
  // An empty password list is a success that prints the header alone, but a missing list, or a
  // missing operating system, is a failure with exit code 2. An entry without a password, such as
  // "nopass", is dropped without a message.
  struct Case {
    json server;
    int exitCode;
    std::string out, err;
  } cases[] = {
      {{{"id", 5},
        {"operatingSystem",
         {{"passwords", {{{"username", "root"}, {"password", "s3cr3t"}}, {{"username", "nopass"}},
                         {{"username", "admin"}, {"password", "hunter2"}}}}}}},
       0, "Username   Password\nroot       s3cr3t\nadmin      hunter2\n", ""},
      {{{"id", 5}, {"operatingSystem", {{"passwords", json::array()}}}}, 0, "Username   Password\n", ""},
      {{{"id", 5}, {"operatingSystem", json::object()}}, 2, "", "Failed to find credentials of hardware server 5.\n"},
      {{{"id", 5}}, 2, "", "Failed to find credentials of hardware server 5.\n"},
  };
  for (const auto& c : cases) {
    route("GET", "Hardware_Server", "getObject", 5, JSONReply(c.server));
    auto shown = Run({"dv", "hardware", "credentials", "5"});
    EXPECT_EQ(shown.exitCode, c.exitCode) << c.server.dump();
    EXPECT_EQ(Trimmed(shown.out), c.out) << c.server.dump();
    EXPECT_EQ(shown.err, c.err) << c.server.dump();
  }
  // The command asks the API for both fields of an entry, since it shows complete pairs.
  EXPECT_THAT(Calls().back().Mask, HasSubstr("passwords[username,password]"));
  // Here a missing server is a failure with exit code 2, unlike in cancel, where the same reply
  // ends with 0.
  route("GET", "Hardware_Server", "getObject", 5, Fault(kNotFound, "gone", 404));
  auto missing = Run({"dv", "hardware", "credentials", "5"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err, "Failed to get hardware server 5.\nDravine_Exception_ObjectNotFound: gone (HTTP 404)\n");
}

// ---- list, detail, edit -----------------------------------------------------------------------------

json ListedServers() {
  // The ids come out of order (3, 1, 2), so the default sort has work to do. Server 1 has a
  // datacenter object without a name, which shows as "-", while server 2 has no datacenter at all,
  // which shows as an empty cell. Keep both kinds of gap when changing these records.
  return json::array({
      {{"id", 3}, {"hostname", "web10"}, {"domain", "a.com"}, {"globalIdentifier", "g-3"},
       {"primaryIpAddress", "10.0.0.10"}, {"primaryBackendIpAddress", "10.1.0.1"}, {"datacenter", {{"name", "dal10"}}},
       {"hardwareStatus", {{"status", "ACTIVE"}}}, {"processorPhysicalCoreAmount", 8}, {"memoryCapacity", 64},
       {"tagReferences", {{{"tag", {{"name", "prod"}}}}, {{"tag", {{"name", "db"}}}}}}},
      {{"id", 1}, {"hostname", "Web2"}, {"domain", "b.com"}, {"primaryIpAddress", "10.0.0.9"},
       {"datacenter", json::object()}, {"processorPhysicalCoreAmount", 16}, {"memoryCapacity", 128}},
      {{"id", 2}, {"hostname", "app"}, {"hardwareStatus", {{"status", "DEPLOY"}}}, {"processorPhysicalCoreAmount", 4},
       {"memoryCapacity", 16}},
  });
}

TEST_F(DvHardwareTest, ListSortsAndShowsTheAskedColumns) {
  route("GET", "Account", "getHardware", 0, JSONReply(ListedServers()));
  struct Case {
    // Asked columns are added after the standard ones in the order first named. "status" is
    // already shown and "guid" is named twice, yet neither is repeated. Further words on the
    // command line, such as "extra", are ignored.
    std::vector<std::string> options;
    std::string out;
  } cases[] = {
      {{},
       "id   hostname   domain   public_ip   private_ip   datacenter   status\n"
       "1    Web2       b.com    10.0.0.9    -            -\n"
       "2    app        -        -           -                         DEPLOY\n"
       "3    web10      a.com    10.0.0.10   10.1.0.1     dal10        ACTIVE\n"},
      {{"--sortby", "cpu", "--columns", "tags", "--columns", "guid", "--columns", "guid", "--columns", "status"},
       "id   hostname   domain   public_ip   private_ip   datacenter   status   tags      guid\n"
       "2    app        -        -           -                         DEPLOY             -\n"
       "3    web10      a.com    10.0.0.10   10.1.0.1     dal10        ACTIVE   prod,db   g-3\n"
       "1    Web2       b.com    10.0.0.9    -            -                               -\n"},
      {{"--sortby", "public_ip", "extra", "args"},
       "id   hostname   domain   public_ip   private_ip   datacenter   status\n"
       "2    app        -        -           -                         DEPLOY\n"
       "3    web10      a.com    10.0.0.10   10.1.0.1     dal10        ACTIVE\n"
       "1    Web2       b.com    10.0.0.9    -            -\n"},
      {{"--sortby", "memory"},
       "id   hostname   domain   public_ip   private_ip   datacenter   status\n"
       "2    app        -        -           -                         DEPLOY\n"
       "3    web10      a.com    10.0.0.10   10.1.0.1     dal10        ACTIVE\n"
       "1    Web2       b.com    10.0.0.9    -            -\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"dv", "hardware", "list"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto listed = Run(args);
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(Trimmed(listed.out), c.out);
  }
  const auto calls = Calls();
  // One request per row of the table: the hardware list is read in one go, without paging, as the
  // empty result limit below confirms.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].Verb, "GET");
  EXPECT_EQ(calls[0].Path, Path("Account", "getHardware"));
  EXPECT_THAT(calls[0].Mask, HasSubstr("billingItem[id,nextInvoiceTotalRecurringAmount,"));
  // With no filter option given, the filter is an empty object.
  EXPECT_EQ(calls[0].Filter, json::object());
  EXPECT_EQ(calls[0].ResultLimit, "");
}

TEST_F(DvHardwareTest, ListFiltersAndTheLateSortRefusal) {
  route("GET", "Account", "getHardware", 0, JSONReply(ListedServers()));
  auto filtered = Run({"dv", "hardware", "list", "-H", "web*", "-d", "dal10", "-c", "8", "-m", "0", "--owner", "",
                       "-o", "-3", "-g", "a", "-g", "b", "-p", ">=10.0.0.1"});
  EXPECT_EQ(filtered.exitCode, 0) << filtered.err;
  ASSERT_EQ(Calls().size(), 1u);
  // -m 0 and the empty owner add no clause; a negative order id does.
  auto op = [](const json& v) { return json{{"operation", v}}; };
  // Objects are compared by content, so the order in which the clauses are written does not
  // matter, but an additional clause would make the comparison fail.
  const json want = {{"hardware",
                      {{"billingItem", {{"orderItem", {{"order", {{"id", op(-3)}}}}}}},
                       {"datacenter", {{"name", op("dal10")}}},
                       {"hostname", op("^= web")},
                       {"primaryIpAddress", op(">= 10.0.0.1")},
                       {"processorPhysicalCoreAmount", op(8)},
                       {"tagReferences",
                        {{"tag", {{"name", {{"operation", "in"},
                                            {"options", {{{"name", "data"}, {"value", {"a", "b"}}}}}}}}}}}}}};
  EXPECT_EQ(Calls()[0].Filter, want);

  // "tags" passes the early check that refuses "ID" in RefusalsComeBeforeAnyRequest and is turned
  // down after the read. The wording differs too: here the key stands in quotes.
  auto late = Run({"dv", "hardware", "list", "--sortby", "tags"});
  EXPECT_EQ(late.exitCode, 1);
  EXPECT_EQ(late.err, "Incorrect Usage: --sortby 'tags' is not supported.\n");
  EXPECT_EQ(late.out, "");
  EXPECT_EQ(Calls().size(), 2u);  // refused after the servers were read

  // When the read itself fails, its error wins over the unsupported sort key and the exit code is
  // 2, in line with the order of the two steps.
  route("GET", "Account", "getHardware", 0, Fault("Dravine_Exception_Public", "down"));
  auto failed = Run({"dv", "hardware", "list", "--sortby", "tags"});
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.err, "Failed to get hardware servers on your account.\nDravine_Exception_Public: down (HTTP 500)\n");
}

// Keys reached through links, times in several zones, and links absent at each step.
TEST_F(DvHardwareTest, ListOrdersByLinkedKeysAndTimesAndShowsAbsentLinksEmpty) {
  // Builds the chain from a billing item down to the user record. Passing an empty object gives a
  // record without a name, which is a different case from a chain that breaks off earlier.
  auto user = [](json record) { return json{{"orderItem", {{"order", {{"userRecord", std::move(record)}}}}}}; };
  auto os = [](const char* name) {
    return json{{"softwareLicense", {{"softwareDescription", {{"name", name}}}}}};
  };
  // Server 10 was provisioned at 09:00 with offset -06:00, which is 15:00 UTC: after server 11 at
  // 14:00Z and one second before server 7. Sorting the raw texts would put server 10 first. The
  // links break at different depths: server 11 has an order without a user, server 5 a licence
  // without a description.
  route("GET", "Account", "getHardware", 0,
        JSONReply(json::array({
            {{"id", 10}, {"hostname", "a"}, {"provisionDate", "2024-03-06T09:00:00-06:00"},
             {"operatingSystem", os("Ubuntu")}, {"billingItem", user({{"username", "zed"}})},
             {"networkManagementIpAddress", "10.2.0.9"}},
            {{"id", 11}, {"hostname", "b"}, {"provisionDate", "2024-03-06T14:00:00Z"}, {"operatingSystem", os("CentOS")},
             {"billingItem", {{"orderItem", {{"order", json::object()}}}}}, {"networkManagementIpAddress", "10.2.0.10"}},
            {{"id", 5}, {"hostname", "c"}, {"operatingSystem", {{"softwareLicense", json::object()}}},
             {"billingItem", user({{"username", "amy"}})}},
            {{"id", 7}, {"hostname", "d"}, {"provisionDate", "2024-03-06T15:00:01Z"}, {"billingItem", user(json::object())}},
        })));
  const std::string header =
      "id   hostname   domain   public_ip   private_ip   datacenter   status   created                os       "
      "created_by   ipmi_ip\n";
  // An unbroken chain whose last value is missing prints "-", as for server 7's user; a chain that
  // breaks earlier prints an empty cell, as for server 11's. Times are shown in UTC, so
  // 09:00:00-06:00 reads 15:00:00Z.
  const std::string rows[] = {
      "5    c          -        -           -                                  -                               amy          -\n",
      "11   b          -        -           -                                  2024-03-06T14:00:00Z   CentOS                10.2.0.10\n",
      "10   a          -        -           -                                  2024-03-06T15:00:00Z   Ubuntu   zed          10.2.0.9\n",
      "7    d          -        -           -                                  2024-03-06T15:00:01Z            -            -\n",
  };
  struct Case {
    std::string sortby;
    std::vector<int> order;  // positions in rows
  } cases[] = {
      {"created", {0, 1, 2, 3}}, {"os", {0, 3, 1, 2}},      {"created_by", {0, 3, 2, 1}},
      {"ipmi_ip", {0, 3, 1, 2}}, {"id", {0, 3, 2, 1}},      {"hostname", {2, 1, 0, 3}},
  };
  for (const auto& c : cases) {
    auto listed = Run({"dv", "hardware", "list", "--sortby", c.sortby, "--columns", "created", "--columns", "os",
                       "--columns", "created_by", "--columns", "ipmi_ip"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    std::string want = header;
    for (int i : c.order) want += rows[i];
    EXPECT_EQ(Trimmed(listed.out), want) << c.sortby;
  }
}

// A server without the sort key is placed by the two servers' ids in each comparison it takes part in.
TEST_F(DvHardwareTest, ListPlacesAServerWithoutTheSortKeyByItsId) {
  const json keyed = {{"hardwareStatus", {{"status", "ACTIVE"}}}, {"datacenter", {{"name", "dal13"}}}};
  // Servers with the key share the same status and datacenter, so one set of records serves both
  // sort columns.
  auto server = [&](int id, bool withKey) {
    json s = {{"id", id}, {"hostname", "h" + std::to_string(id)}};
    if (withKey) s.update(keyed);
    return s;
  };
  // Each case holds two servers, so its result rests on how that one pair compares. In the first
  // row the server without the key has the higher id and comes last; in the second it has the
  // lower id and comes first. A fixed rule that puts missing keys first, or last, would fail one
  // of the two.
  struct Case {
    json servers;
    std::vector<std::string> ids;
  } cases[] = {
      {json::array({server(1, true), server(2, false)}), {"1", "2"}},
      {json::array({server(2, true), server(1, false)}), {"1", "2"}},
      {json::array({server(2, false), server(1, true)}), {"1", "2"}},
      {json::array({server(2, false), server(1, false)}), {"1", "2"}},
  };
  for (const std::string sortby : {"status", "datacenter"}) {
    for (const auto& c : cases) {
      route("GET", "Account", "getHardware", 0, JSONReply(c.servers));
      const auto listed = Run({"dv", "hardware", "list", "--sortby", sortby});
      ASSERT_EQ(listed.exitCode, 0) << listed.err;
      std::vector<std::string> ids;
      std::istringstream lines(listed.out);
      std::string line;
      // Skips the header, so that the loop collects just the text before the first blank of each
      // row, which is the id.
      std::getline(lines, line);
      while (std::getline(lines, line)) ids.push_back(line.substr(0, line.find(' ')));
      EXPECT_EQ(ids, c.ids) << sortby << " " << c.servers.dump();
    }
  }
}

// Shared by the detail test and the trace test. The trace test counts how often the two password
// strings appear in the output, so keep them distinct and do not let either text occur in another
// field.
json DetailedServer() {
  return {{"id", 5},
          {"globalIdentifier", "g-5"},
          {"hostname", "db1"},
          {"domain", "x.org"},
          {"fullyQualifiedDomainName", "db1.x.org"},
          {"hardwareStatus", {{"status", "ACTIVE"}}},
          {"datacenter", {{"name", "dal13"}}},
          {"processorPhysicalCoreAmount", 8},
          {"memoryCapacity", 64},
          {"primaryIpAddress", "1.2.3.4"},
          {"primaryBackendIpAddress", "10.0.0.4"},
          {"operatingSystem",
           {{"softwareLicense", {{"softwareDescription", {{"name", "Ubuntu"}, {"version", "20.04"}}}}},
            {"passwords", {{{"username", "root"}, {"password", "os-secret"}}}}}},
          {"provisionDate", "2020-01-02T03:04:05-06:00"},
          {"billingItem",
           {{"nextInvoiceTotalRecurringAmount", 10},
            {"children", {{{"nextInvoiceTotalRecurringAmount", 2.5}}, {{"nextInvoiceTotalRecurringAmount", 0.25}},
                          json::object()}},
            {"orderItem", {{"order", {{"userRecord", {{"username", "owner1"}}}}}}}}},
          {"notes", "main db"},
          {"tagReferences", {{{"tag", {{"name", "prod"}}}}}},
          {"networkVlans", {{{"id", 11}, {"vlanNumber", 1200}, {"networkSpace", "PUBLIC"}},
                            {{"id", 12}, {"vlanNumber", 900}, {"networkSpace", "PRIVATE"}}}},
          {"remoteManagementAccounts", {{{"username", "ipmi"}, {"password", "ipmi-secret"}}}}};
}

TEST_F(DvHardwareTest, DetailRowsWithNestedTablesAndThePriceRate) {
  route("GET", "Hardware_Server", "getObject", 5, JSONReply(DetailedServer()));
  auto shown = Run({"dv", "hardware", "detail", "5", "--price", "--passwords"});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  // The price is the item's own 10 plus its children's 2.5 and 0.25, which makes 12.75; the child
  // without an amount adds nothing. The time moves from offset -06:00 to UTC, 03:04:05 to
  // 09:04:05. Nested tables are indented to the value column and followed by a blank line.
  EXPECT_EQ(Trimmed(shown.out),
            "Name           Value\n"
            "ID             5\n"
            "GUID           g-5\n"
            "Hostname       db1\n"
            "Domain         x.org\n"
            "FQDN           db1.x.org\n"
            "Status         ACTIVE\n"
            "Datacenter     dal13\n"
            "CPU cores      8\n"
            "Memory         64G\n"
            "Public IP      1.2.3.4\n"
            "Private IP     10.0.0.4\n"
            "IPMI IP        -\n"
            "OS             Ubuntu\n"
            "OS version     20.04\n"
            "Created        2020-01-02T09:04:05Z\n"
            "Owner          owner1\n"
            "Note           main db\n"
            "Tag            prod\n"
            "Vlans          Type      Number   ID\n"
            "               PUBLIC    1200     11\n"
            "               PRIVATE   900      12\n"
            "\n"
            "Price rate     12.75\n"
            "Users          Username   Password\n"
            "               root       os-secret\n"
            "\n"
            "Remote users   IPMI_username   Password\n"
            "               ipmi            ipmi-secret\n"
            "\n");
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_THAT(Calls()[0].Mask, HasSubstr("remoteManagementAccounts[username,password]"));

  json bare = {{"id", -5}, {"notes", ""}, {"billingItem", {{"children", {{{"nextInvoiceTotalRecurringAmount", 1}}}}}},
               {"operatingSystem", {{"passwords", json::array()}}}};
  route("GET", "Hardware_Server", "getObject", -5, JSONReply(bare));
  // "--" ends the options, so that "-5" is read as the id and not as an option. Rows for status,
  // datacenter, operating system, owner, tag, VLANs and remote users drop out with their data,
  // while plain fields such as the GUID keep their row and show "-".
  auto plain = Run({"dv", "hardware", "detail", "-c", "-p", "--", "-5"});
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  // No note row for empty notes, no price without the item's own total, a users table of its header only.
  EXPECT_EQ(Trimmed(plain.out),
            "Name         Value\nID           -5\nGUID         -\nHostname     -\nDomain       -\nFQDN         -\n"
            "CPU cores    -\nMemory       -G\nPublic IP    -\nPrivate IP   -\nIPMI IP      -\nCreated      -\n"
            "Users        Username   Password\n\n");

  // A total without children stands alone and is printed with two decimals, so 34.5 reads 34.50.
  json rated = {{"id", 6}, {"billingItem", {{"nextInvoiceTotalRecurringAmount", 34.5}}}};
  route("GET", "Hardware_Server", "getObject", 6, JSONReply(rated));
  auto price = Run({"dv", "hardware", "detail", "6", "--price"});
  EXPECT_THAT(price.out, HasSubstr("Price rate   34.50"));

  route("GET", "Hardware_Server", "getObject", 7, Fault(kNotFound, "gone", 404));
  auto missing = Run({"dv", "hardware", "detail", "7"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err, "Failed to get hardware server: 7.\nDravine_Exception_ObjectNotFound: gone (HTTP 404)\n");
}

TEST_F(DvHardwareTest, EditTriesEveryChangeAndReportsTheFailedOnes) {
  // The third and fifth of the five routes answer with a fault and the others succeed, so a run
  // that stopped at the first failure would send three requests and not five.
  route("POST", "Hardware_Server", "setUserMetadata", 5, JSONReply(json::array({{{"value", "x"}}})));
  route("POST", "Hardware_Server", "setTags", 5, JSONReply(true));
  route("PUT", "Hardware_Server", "editObject", 5, Fault("Dravine_Exception_Public", "bad name"));
  route("POST", "Hardware_Server", "setPublicNetworkInterfaceSpeed", 5, JSONReply(true));
  route("POST", "Hardware_Server", "setPrivateNetworkInterfaceSpeed", 5, Fault("Dravine_Exception_Public", "slow"));
  const auto file = cli_.ConfigHome() / "userdata.txt";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the client starts to read it.
  std::ofstream(file) << "line one\nline two\n";
  auto edited = Run({"dv", "hardware", "edit", "5", "-F", test_support::ClientPath(file), "-H", "db2", "-D", "y.org", "-g", "a",
                     "-g", "b c", "-p", "100", "-v", "1000"});
  // One failed change is enough for exit code 2, even though three others were carried out and
  // stay in place.
  EXPECT_EQ(edited.exitCode, 2);
  // Successful changes are reported on standard output and failed ones on standard error, each in
  // the order in which they were tried.
  EXPECT_EQ(edited.out,
            "OK\nThe user data of hardware server: 5 was updated.\n"
            "OK\nThe tags of hardware server: 5 was updated.\n"
            "OK\nThe public network speed of hardware server: 5 was updated.\n");
  EXPECT_EQ(edited.err,
            "Failed to update the hostname/domain of hardware server: 5.\n"
            "Dravine_Exception_Public: bad name (HTTP 500)\n"
            "Failed to update the private network speed of hardware server: 5.\nDravine_Exception_Public: slow (HTTP "
            "500)\n");
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 5u);
  // The inner array is a single argument that is itself a list holding one string. The file's line
  // breaks, the last one included, are passed on unchanged.
  EXPECT_EQ(calls[0].Parameters, json::array({json::array({"line one\nline two\n"})}));
  // Blanks separate tags as well as repeated options do: "a" and "b c" are joined to "a,b,c" and
  // sent as one string.
  EXPECT_EQ(calls[1].Parameters, json::array({"a,b,c"}));
  // Hostname and domain travel together in one object, so one fault covers both and there is a
  // single error message for the two.
  EXPECT_EQ(calls[2].Parameters, json::array({{{"hostname", "db2"}, {"domain", "y.org"}}}));
  EXPECT_EQ(calls[3].Parameters, json::array({100}));
  EXPECT_EQ(calls[4].Parameters, json::array({1000}));

  // No change asked: nothing sent, nothing printed; a public speed of 0 passes the check.
  auto nothing = Run({"dv", "hardware", "edit", "5", "--public-speed", "0", "-g", ""});
  EXPECT_EQ(nothing.exitCode, 0) << nothing.err;
  EXPECT_EQ(nothing.out, "");
  // Still the five calls of the first run. A speed of 0 is accepted as an option value but asks
  // for no change, and an empty tag does not clear the tags.
  EXPECT_EQ(Calls().size(), 5u);

  // The file is a local matter, so failing to open it ends with exit code 1 and not with the 2 of
  // a failed request.
  auto unreadable = Run({"dv", "hardware", "edit", "5", "-F", "no/such/file"});
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_EQ(unreadable.err,
            "Failed to read user data file: no/such/file.\nopen no/such/file: no such file or directory\n");
}

// ---- create options and create -----------------------------------------------------------------------

TEST_F(DvHardwareTest, CreateOptionsPrintFiveTablesByValue) {
  route("GET", "Product_Package", "getAllObjects", 0, JSONReply(json::array({BareMetalPackage()})));
  auto shown = Run({"dv", "hardware", "create-options", "ignored"});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  // Each table is sorted by its Value column as text: ams01 before dal13 although the package
  // lists Dallas first, and port speeds in the order 100, 1000, 20. Package items of other kinds,
  // such as bandwidth, are not shown.
  EXPECT_EQ(Trimmed(shown.out),
            "Data center   Value\nAmsterdam 1   ams01\nDallas 13     dal13\n\n"
            "Size         Value\nmedium box   M1\nsmall box    S1\n\n"
            "Operating system   Value\nUbuntu 20          UBUNTU_20\n\n"
            "Port speed   Value\n100 Mbps     100\n1 Gbps       1000\n20 Mbps      20\n\n"
            "Extras   Value\nIPv6     IPV6\n\n");
  // An answer without a package is a failure of its own, although the request itself succeeded.
  route("GET", "Product_Package", "getAllObjects", 0, JSONReply(json::array()));
  auto missing = Run({"dv", "hardware", "create-options"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err, "Failed to get product package for hardware server.Ordering package is not found\n");
}

// Adds the package that an order is built from. Registering the route sends nothing, so tests that
// expect a refusal can still demand an empty request log.
class DvHardwareCreateTest : public DvHardwareTest {
 protected:
  DvHardwareCreateTest() {
    route("GET", "Product_Package", "getAllObjects", 0, JSONReply(json::array({BareMetalPackage()})));
  }
  // A complete and valid command line, so a test names just the options it is about. No billing is
  // given, and the tests expect hourly pricing from that.
  static std::vector<std::string> args(std::vector<std::string> extra) {
    std::vector<std::string> all{"dv", "hardware", "create", "-s", "S1", "-H", "db1", "-D", "x.org", "-o",
                                 "UBUNTU_20", "-d", "dal13", "-p", "100"};
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  }
  // Two of the four entries can be shown: the second lacks a fee and the last lacks an item. The
  // total is 1.50 + 10.25 = 11.75, so the last entry's fee of 3 is not counted either.
  static json prices() {
    return json::array({{{"recurringFee", 1.5}, {"item", {{"description", "Server"}}}},
                        {{"item", {{"description", "no fee"}}}},
                        {{"recurringFee", 10.25}, {"item", {{"description", "Ubuntu"}}}},
                        {{"recurringFee", 3}}});
  }
};

TEST_F(DvHardwareCreateTest, RequiredOptionsInOrder) {
  // The first missing option is the one reported. Presence is what counts: an empty size gets past
  // the check, and the missing port speed is named instead. The billing word is matched by case,
  // so "Hourly" is refused. With -m, the missing file is reported and not the other absent
  // options.
  struct Case {
    std::vector<std::string> options;
    std::string err;
  } cases[] = {
      {{}, "Incorrect Usage: -s|--size is required.\n"},
      {{"-s", "S1", "-H", "db1"}, "Incorrect Usage: -D|--domain is required.\n"},
      {{"-s", "", "-H", "h", "-D", "d", "-o", "o", "-d", "dc"}, "Incorrect Usage: -p|--port-speed is required.\n"},
      {{"-s", "", "-H", "h", "-D", "d", "-o", "o", "-d", "dc", "-p", "10", "-b", "Hourly"},
       "Incorrect Usage: -b|--billing has to be either hourly or monthly.\n"},
      {{"-m", "no-such-template.json", "-s", "S1"},
       "Incorrect Usage: Template file: no-such-template.json does not exist.\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> all{"dv", "hardware", "create"};
    all.insert(all.end(), c.options.begin(), c.options.end());
    auto refused = Run(all);
    EXPECT_EQ(refused.exitCode, 1) << c.err;
    EXPECT_EQ(refused.err, c.err);
  }
  // A template path that names a folder is refused before it is read.
  const std::string folder = test_support::ClientPath(cli_.ConfigHome());
  auto unreadable = Run({"dv", "hardware", "create", "-m", folder});
  EXPECT_EQ(unreadable.exitCode, 1);
  // Compared by its beginning, so that text which may follow the named reason is left open.
  EXPECT_THAT(unreadable.err, ::testing::StartsWith("Failed to read template file: " + folder + ".\n" + folder +
                                                    " is not a regular file."));
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(DvHardwareCreateTest, TestPricesTheOrderWithoutPlacingIt) {
  route("POST", "Product_Order", "verifyOrder", 0, JSONReply({{"prices", prices()}}));
  const auto file = cli_.ConfigHome() / "never.json";
  // --test takes precedence over --export: the prices are shown and the file is not written, as
  // the check below confirms.
  auto verified = Run(args({"--test", "--export", test_support::ClientPath(file), "-i", ""}));
  EXPECT_EQ(verified.exitCode, 0) << verified.err;
  EXPECT_EQ(Trimmed(verified.out),
            "item                 cost\nServer               1.50\nUbuntu               10.25\nTotal monthly cost   11.75\n"
            "Prices reflected here are retail and do not ake account level discounts and are not guaranteed.\n");
  EXPECT_FALSE(std::filesystem::exists(file));
  const auto calls = Calls();
  // The package is read first, because the data centre, size and other names have to be translated
  // into the order before it can be verified.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].Path, Path("Product_Order", "verifyOrder"));
  const json order = calls[1].Parameters[0];
  // The user's "dal13" has become the region's key name and "S1" the preset id 11, both looked up
  // in BareMetalPackage.
  EXPECT_EQ(order["location"], "DALLAS13");
  EXPECT_EQ(order["presetId"], 11);
  EXPECT_EQ(order["hardware"], json::array({{{"hostname", "db1"}, {"domain", "x.org"}}}));
  EXPECT_EQ(order["useHourlyPricing"], true);
  EXPECT_FALSE(order.contains("provisionScripts")) << order.dump();  // an empty address orders no script

  // A verified order without prices still prints the total line, as 0.00.
  route("POST", "Product_Order", "verifyOrder", 0, JSONReply(json::object()));
  auto empty = Run(args({"-t"}));
  EXPECT_EQ(Trimmed(empty.out),
            "item                 cost\nTotal monthly cost   0.00\n"
            "Prices reflected here are retail and do not ake account level discounts and are not guaranteed.\n");

  // An unknown data centre is found out when the name is looked up in the package, hence exit code
  // 2 and not the 1 of a refused option. The export file must not exist afterwards, so the lookup
  // has to come before the writing.
  auto unknown = Run({"dv", "hardware", "create", "-s", "S1", "-H", "db1", "-D", "x.org", "-o", "UBUNTU_20", "-d",
                      "mars01", "-p", "100", "-x", test_support::ClientPath(file)});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.err, "Invalid datacenter name specified.\n");
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(DvHardwareCreateTest, ExportedTemplateReadsBackToTheSameOrder) {
  route("POST", "Product_Order", "verifyOrder", 0, JSONReply({{"prices", prices()}}));
  const auto file = cli_.ConfigHome() / "hw.json";
  auto exported = Run(args({"-b", "monthly", "-i", "https://s/x?a=1&b=<2>", "-k", "7", "-k", "8", "-e", "IPV6",
                            "--export", test_support::ClientPath(file)}));
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(exported.out, "OK\nHardware server template is exported to: " + test_support::ClientPath(file) + ".\n");
  std::ifstream in(file);
  // Stream-buffer iterators copy the raw bytes without skipping blanks or line breaks. The extra
  // parentheses keep the line from being parsed as the declaration of a function.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes,
            R"({"billing":"monthly","datacenter":"dal13","domain":"x.org","extras":["IPV6"],"hostname":"db1",)"
            R"("noPublic":false,"osName":"UBUNTU_20","portSpeed":100,"postInstallURL":"https://s/x?a=1\u0026b=\u003c2\u003e",)"
            R"("size":"S1","sshKeys":[7,8]})");
  // The word struct is needed because the function stat has the same name and would hide the type.
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask removes the file type bits that st_mode also holds, leaving 0644: the owner may write
  // and everyone may read.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  ASSERT_EQ(Calls().size(), 1u);  // the package only: nothing verified or ordered

  // Read back, the options beside -m are ignored and the order is the one of the options.
  auto fromOptions = Run(args({"-b", "monthly", "-i", "https://s/x?a=1&b=<2>", "-k", "7", "-k", "8", "-e", "IPV6",
                               "--test"}));
  // The size M1 beside the template would select preset 12. An order equal to the one from the
  // options, which has preset 11, shows that the template wins.
  auto fromTemplate = Run({"dv", "hardware", "create", "-m", test_support::ClientPath(file), "-s", "M1", "--test"});
  EXPECT_EQ(fromTemplate.exitCode, 0) << fromTemplate.err;
  EXPECT_EQ(fromTemplate.out, fromOptions.out);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 5u);
  // The export read the package as call 0; the run with options made calls 1 and 2, and the run
  // with the template calls 3 and 4. Calls 2 and 4 are therefore the two orders to compare.
  EXPECT_EQ(calls[4].Parameters, calls[2].Parameters);
  // The escaped characters in the file are back to plain &, < and > in the order.
  EXPECT_EQ(calls[4].Parameters[0]["provisionScripts"], json::array({"https://s/x?a=1&b=<2>"}));
  EXPECT_EQ(calls[4].Parameters[0]["sshKeys"], json::array({{{"sshKeyIds", {7, 8}}}}));

  // From a wrong outer type to wrong members: an array in place of an object, text that breaks
  // off, a port speed given as a string, and a missing member. A number in quotes is refused and
  // not converted.
  struct Bad {
    std::string content;
    std::string err;
  } bad[] = {
      {"[1]", "the template is not a JSON object"},
      {"{\"size\":", "unexpected end of JSON input"},
      {R"({"size":"S1","hostname":"h","domain":"d","osName":"o","datacenter":"dal13","portSpeed":"100","billing":"hourly"})",
       "member \"portSpeed\" must be a whole number"},
      {R"({"size":"S1","hostname":"h","domain":"d","osName":"o","datacenter":"dal13","portSpeed":100})",
       "member \"billing\" is missing"},
  };
  for (const auto& b : bad) {
    // Opening the stream empties the file first, so each content replaces the previous one, and
    // the stream is closed again before the client runs.
    std::ofstream(file) << b.content;
    auto refused = Run({"dv", "hardware", "create", "-m", test_support::ClientPath(file)});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "Failed to unmarshal template file: " + test_support::ClientPath(file) + ".\n" + b.err + "\n");
  }

  // A template whose name lies outside any code page is found and read like any other.
  const auto named = cli_.ConfigHome() / "Z\xC3\xBCrich-\xCE\xA9-\xE6\x97\xA5.json";  // Zürich-Ω-日
  // Written from the text kept in memory, because the exported file now holds the last bad
  // template.
  std::ofstream(named) << bytes;
  auto fromNamed = Run({"dv", "hardware", "create", "-m", test_support::ClientPath(named), "-s", "M1", "--test"});
  EXPECT_EQ(fromNamed.exitCode, 0) << fromNamed.err;
  EXPECT_EQ(fromNamed.out, fromOptions.out);
}

TEST_F(DvHardwareCreateTest, OrderAfterTheQuestion) {
  route("POST", "Product_Order", "placeOrder", 0, JSONReply({{"orderId", 77}, {"orderDetails", {{"prices", prices()}}}}));
  auto declined = Run(args({}), "no\n");
  EXPECT_EQ(declined.exitCode, 0);
  EXPECT_EQ(declined.out, "This action will incur charges on your account. Continue?> no\nAborted.\n");
  // The one call is the package: the order is built before the question is asked, and declining
  // stops just the placing.
  EXPECT_EQ(Calls().size(), 1u);

  auto placed = Run(args({}), "y\n");
  EXPECT_EQ(placed.exitCode, 0) << placed.err;
  EXPECT_EQ(Trimmed(placed.out),
            "This action will incur charges on your account. Continue?> y\nOK\nOrder 77 was placed.\n\n"
            "item                 cost\nServer               1.50\nUbuntu               10.25\nTotal monthly cost   11.75\n"
            "Run '" + test_support::ClientExecutable() +
                " dv hardware list --order 77' to find this hardware srver after it is ready.\n");
  // The declined run's package read, then a package read and the order itself.
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_EQ(Calls()[2].Parameters[1], false);  // not a quote

  // A receipt without details or number: headers only, "-" for the number.
  route("POST", "Product_Order", "placeOrder", 0, JSONReply(json::object()));
  // Without order details there is no total line at all, whereas verifying an order without prices
  // still prints a total of 0.00.
  auto bare = Run(args({"-f"}));
  EXPECT_EQ(bare.exitCode, 0) << bare.err;
  EXPECT_THAT(Trimmed(bare.out), ::testing::StartsWith("OK\nOrder - was placed.\n\nitem   cost\nRun '"));

  route("POST", "Product_Order", "placeOrder", 0, Fault("Dravine_Exception_Public", "no stock"));
  auto failed = Run(args({"-f"}));
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.err, "Failed to place this order.\nDravine_Exception_Public: no stock (HTTP 500)\n");
}

// ---- images ------------------------------------------------------------------------------------------

TEST_F(DvHardwareTest, ImageListPublicThenPrivate) {
  // The second image has a type object without a name and shows "-", while the private image has
  // no type and shows an empty cell.
  routePaged("Virtual_Guest_Block_Device_Template_Group", "getPublicImages",
             json::array({{{"id", 1}, {"name", "ubuntu"}, {"imageType", {{"name", "System"}}}, {"accountId", 9}},
                          {{"id", 2}, {"name", "centos"}, {"imageType", json::object()}}}));
  routePaged("Account", "getPrivateBlockDeviceTemplateGroups", json::array({{{"id", 3}, {"name", "mine"}, {"accountId", 4}}}));
  auto listed = Run({"dv", "image", "list"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(Trimmed(listed.out),
            "id   name     type     visibility   account\n"
            "1    ubuntu   System   Public       9\n"
            "2    centos   -        Public       -\n"
            "3    mine              Private      4\n");
  auto calls = Calls();
  // A page shorter than the requested 100 does not end the read: the client goes on until a page
  // comes back empty, so each list costs two requests.
  ASSERT_EQ(calls.size(), 4u);  // each list read to its empty page
  EXPECT_EQ(calls[0].Path, Path("Virtual_Guest_Block_Device_Template_Group", "getPublicImages"));
  EXPECT_EQ(calls[0].Mask, "mask[id, name, imageType, accountId]");
  EXPECT_EQ(calls[1].ResultLimit, "100,100");
  EXPECT_EQ(calls[2].Path, Path("Account", "getPrivateBlockDeviceTemplateGroups"));

  auto named = Run({"dv", "image", "list", "--name", "ubuntu", "--private"});
  EXPECT_EQ(named.exitCode, 0) << named.err;
  // Calls returns a copy of the log, so it has to be fetched again after each run whose requests
  // are to be seen.
  calls = Calls();
  // One more call and not two: with a name given, the list is not read on to an empty page.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[4].Path, Path("Account", "getPrivateBlockDeviceTemplateGroups"));
  EXPECT_EQ(calls[4].Filter, (json{{"privateBlockDeviceTemplateGroups", {{"name", {{"operation", "ubuntu"}}}}}}));

  auto both = Run({"dv", "image", "list", "--public", "--private"});
  EXPECT_EQ(both.exitCode, 1);
  EXPECT_EQ(both.err, "Incorrect Usage: [--public] is not allowed with [--private].\n");

  // Puts a plain fault in place of the paged handler, so the very first page fails.
  server_.Route("GET", Path("Virtual_Guest_Block_Device_Template_Group", "getPublicImages"),
                Fault("Dravine_Exception_Public", "down"));
  auto failed = Run({"dv", "image", "list"});
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err, "Failed to list public images.Dravine_Exception_Public: down (HTTP 500)\n");
  // Four calls for the full list, one for the named list and one failed read; the refused pair of
  // options sent none.
  EXPECT_EQ(Calls().size(), 6u);  // the private images were not asked for
}

TEST_F(DvHardwareTest, ImageDetailSumsItsCopies) {
  // The image's own size is a decoy: the detail sums the sizes of the children. The two
  // datacenters named "dal05" must end up as one entry.
  route("GET", "Virtual_Guest_Block_Device_Template_Group", "getObject", 123,
        JSONReply({{"id", 123},
                   {"globalIdentifier", "guid-1"},
                   {"name", "web"},
                   {"transaction", json::object()},
                   {"accountId", 9},
                   {"publicFlag", 1},
                   {"imageType", {{"name", "System"}}},
                   {"flexImageFlag", false},
                   {"createDate", "2021-05-06T07:08:09+02:00"},
                   {"blockDevicesDiskSpaceTotal", 999999999999},
                   {"children",
                    {{{"blockDevicesDiskSpaceTotal", 1073741824.9}, {"datacenter", {{"name", "dal05"}}}},
                     {{"blockDevicesDiskSpaceTotal", 1073741824.9}, {"datacenter", {{"name", "ams01"}}}},
                     {{"datacenter", {{"name", "dal05"}}}}}}}));
  auto shown = Run({"dv", "image", "detail", "123"});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  // Two children of about 1073741824 bytes, which is 2^30, make 2.00G; the third has no size and
  // adds nothing. Datacenters are listed once each in sorted order. The creation time is shown in
  // UTC, two hours earlier than the given 07:08:09+02:00.
  EXPECT_EQ(Trimmed(shown.out),
            "Name                 Value\n"
            "ID                   123\n"
            "global_identifier    guid-1\n"
            "name                 web\n"
            "status               -\n"
            "active_transaction   -\n"
            "account              9\n"
            "visibility           Public\n"
            "type                 System\n"
            "flex                 false\n"
            "note                 -\n"
            "created              2021-05-06T05:08:09Z\n"
            "disk_space           2.00G\n"
            "datacenter           ams01,dal05\n");

  // A size beyond any byte count adds nothing.
  route("GET", "Virtual_Guest_Block_Device_Template_Group", "getObject", 124,
        JSONReply({{"id", 124}, {"children", {{{"blockDevicesDiskSpaceTotal", 1e30}}}}}));
  auto bare = Run({"dv", "image", "detail", "124"});
  // An image without a public flag counts as private. The datacenter row stays, with an empty
  // cell, when no copy names one.
  EXPECT_THAT(Trimmed(bare.out), HasSubstr("visibility           Private\n"));
  EXPECT_THAT(Trimmed(bare.out), ::testing::EndsWith("disk_space           0.00G\ndatacenter\n"));

  auto refused = Run({"dv", "image", "detail", "web"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "Incorrect Usage: The image ID has to be a positive integer.\n");
  route("GET", "Virtual_Guest_Block_Device_Template_Group", "getObject", 125, Fault(kNotFound, "gone", 404));
  auto missing = Run({"dv", "image", "detail", "125"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err, "Failed to get image: 125.\nDravine_Exception_ObjectNotFound: gone (HTTP 404)\n");
}

TEST_F(DvHardwareTest, ImageEditAndDelete) {
  route("PUT", "Virtual_Guest_Block_Device_Template_Group", "editObject", 123, Fault("Dravine_Exception_Public", "taken"));
  route("POST", "Virtual_Guest_Block_Device_Template_Group", "setTags", 123, JSONReply(true));
  auto edited = Run({"dv", "image", "edit", "123", "--name", "web", "--note", "n", "--tag", "a,b"});
  // Unlike hardware edit, a failed change here is reported on standard output after "FAILED" and
  // leaves the exit code at 0. Scripts cannot tell from the code alone that the name was not
  // changed.
  EXPECT_EQ(edited.exitCode, 0) << edited.err;
  EXPECT_EQ(edited.out,
            "FAILED\nDravine_Exception_Public: taken (HTTP 500)\nFailed to update the image 123.\n"
            "OK\nThe tag of the image 123 is updated.\n");
  EXPECT_EQ(edited.err, "");
  // The tags were sent although the edit before them had failed.
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].Parameters, json::array({{{"name", "web"}, {"note", "n"}}}));
  // The tag option is passed on as typed, commas included, as one string.
  EXPECT_EQ(Calls()[1].Parameters, json::array({"a,b"}));
  auto nothing = Run({"dv", "image", "edit", "123"});
  EXPECT_EQ(nothing.exitCode, 0);
  EXPECT_EQ(nothing.out, "");

  // A missing image is an error text with exit code 0, so deleting twice does not fail, while
  // another fault from the API gives 2.
  struct Case {
    Reply reply;
    int exitCode;
    std::string out, err;
  } cases[] = {
      {JSONReply({{"id", 1}}), 0, "OK\nImage 123 was deleted.\n", ""},
      {Fault(kNotFound, "gone", 404), 0, "",
       "Unable to find image with ID 123.\nDravine_Exception_ObjectNotFound: gone (HTTP 404)\n"},
      {Fault("Dravine_Exception_Public", "in use"), 2, "",
       "Failed to delete image: 123.\nDravine_Exception_Public: in use (HTTP 500)\n"},
  };
  for (const auto& c : cases) {
    route("DELETE", "Virtual_Guest_Block_Device_Template_Group", "deleteObject", 123, c.reply);
    auto deleted = Run({"dv", "image", "delete", "123"}, "n\n");  // asks nothing
    EXPECT_EQ(deleted.exitCode, c.exitCode);
    EXPECT_EQ(deleted.out, c.out);
    EXPECT_EQ(deleted.err, c.err);
  }
  // Two calls from the edit and one from each of the three deletions; the edit without options
  // sent nothing.
  EXPECT_EQ(Calls().size(), 5u);
}

// ---- dedicated hosts ---------------------------------------------------------------------------------

TEST_F(DvHardwareTest, HostCreateChecksItsOptionsInOrder) {
  // The checks run in a fixed order: hostname, domain, datacenter, billing, VLAN. A VLAN of "abc"
  // or "0" is treated like one that was not given, so its message speaks of a required option and
  // not of a bad number.
  struct Case {
    std::vector<std::string> options;
    std::string err;
  } cases[] = {
      {{}, "Incorrect Usage: [-H|--hostname] is required.\n"},
      {{"-H", "h"}, "Incorrect Usage: [-D|--domain] is required.\n"},
      {{"-H", "h", "-D", "d"}, "Incorrect Usage: [-d|--datacenter] is required.\n"},
      {{"-H", "h", "-D", "d", "-d", "dal13", "-b", "Monthly"},
       "Incorrect Usage: [-b|--billing] has to be either hourly or monthly.\n"},
      {{"-H", "h", "-D", "d", "-d", "dal13", "-v", "abc"}, "Incorrect Usage: [-v|--vlan-private] is required.\n"},
      {{"-H", "h", "-D", "d", "-d", "dal13", "-v", "0"}, "Incorrect Usage: [-v|--vlan-private] is required.\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"dv", "vs", "host-create"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto refused = Run(args);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, c.err);
  }
  EXPECT_TRUE(server_.Requests().empty());

  // The VLAN is read before the question: an unknown one, or one without a router, orders nothing.
  route("GET", "Network_Vlan", "getObject", 16, Fault(kNotFound, "no vlan", 404));
  // "0x10" is read as hexadecimal, so the request goes to VLAN 16, the one routed above.
  auto unknown = Run({"dv", "vs", "host-create", "-H", "h", "-D", "d", "-d", "dal13", "-v", "0x10"}, "y\n");
  EXPECT_EQ(unknown.exitCode, 2);
  // Although a "y" was waiting, the question was not printed: the VLAN is checked first.
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, "Failed to get vlan 16.\nDravine_Exception_ObjectNotFound: no vlan (HTTP 404)\n");
  route("GET", "Network_Vlan", "getObject", 8, JSONReply({{"id", 8}, {"primaryRouter", json::object()}}));
  // A leading zero means octal: "010" is VLAN 8 and not 10.
  auto routerless = Run({"dv", "vs", "host-create", "-H", "h", "-D", "d", "-d", "dal13", "-v", "010"}, "y\n");
  EXPECT_EQ(routerless.exitCode, 2);
  EXPECT_EQ(routerless.err, "Failed to get vlan 8.\nThe VLAN 8 has no primary router.\n");
  const auto calls = Calls();
  // One call per run: both stopped at the VLAN without reading the package or placing an order.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_THAT(calls[1].Mask, HasSubstr("primaryRouter[id,datacenterName,fullyQualifiedDomainName]"));
}

json HostPackage() {
  // One price serves both items. The second item has an empty key name so that an order with an
  // empty size finds a match.
  json price{{"id", 901}, {"hourlyRecurringFee", 1}, {"recurringFee", 100}};
  return {{"id", 60},
          {"regions", {{{"keyname", "DALLAS13"}, {"location", {{"location", {{"name", "dal13"}}}}}}}},
          {"items", {{{"keyName", "56_CORES_X_242_RAM_X_1_4_TB"}, {"prices", {price}}},
                     {{"keyName", ""}, {"prices", {price}}}}}};
}

TEST_F(DvHardwareTest, HostCreateOrdersOnTheVlansRouter) {
  route("GET", "Network_Vlan", "getObject", 16, JSONReply({{"id", 16}, {"primaryRouter", {{"id", 300}}}}));
  route("GET", "Product_Package", "getAllObjects", 0, JSONReply(json::array({HostPackage()})));
  route("POST", "Product_Order", "placeOrder", 0, JSONReply({{"orderId", 4242}}));
  auto declined = Run({"dv", "vs", "host-create", "-H", "h", "-D", "d.org", "-d", "dal13", "-v", "16"}, "n\n");
  EXPECT_EQ(declined.exitCode, 0);
  EXPECT_EQ(declined.out, "This action will incur charges on your account. Continue?> n\nAborted.\n");
  // Just the VLAN was read. The package comes after the question here, while hardware create reads
  // it before asking.
  EXPECT_EQ(Calls().size(), 1u);

  auto placed = Run({"dv", "vs", "host-create", "-H", "h", "-D", "d.org", "-d", "dal13", "-v", "16", "-f"});
  EXPECT_EQ(placed.exitCode, 0) << placed.err;
  EXPECT_EQ(placed.out, "OK\nThe order 4242 was placed.\nYou may run '" + test_support::ClientExecutable() +
                            " dv vs host-list --order 4242' to find this dedicated host after it is ready.\n");
  auto calls = Calls();
  // The declined run's VLAN read, then the VLAN, the package and the order of the second run.
  ASSERT_EQ(calls.size(), 4u);
  const json order = calls.back().Parameters[0];
  EXPECT_EQ(order["location"], "DALLAS13") << order.dump();
  EXPECT_EQ(order["useHourlyPricing"], true) << order.dump();
  // The order names the price by its id alone; the fees in the package are not sent back.
  EXPECT_EQ(order["prices"], json::array({{{"id", 901}}})) << order.dump();
  // The router comes from the VLAN's answer: 300 is the id of its primary router, not the 16 that
  // the user typed.
  EXPECT_EQ(order["hardware"][0]["primaryBackendNetworkComponent"]["router"]["id"], 300) << order.dump();

  // An empty size is passed on as given.
  auto emptySize = Run({"dv", "vs", "host-create", "-H", "h", "-D", "d.org", "-d", "dal13", "-v", "16", "-s", "",
                        "-b", "monthly", "-f"});
  EXPECT_EQ(emptySize.exitCode, 0) << emptySize.err;
  // The same order with -b monthly, which turns the default hourly pricing off.
  EXPECT_EQ(Calls().back().Parameters[0]["useHourlyPricing"], false);

  route("POST", "Product_Order", "placeOrder", 0, Fault("Dravine_Exception_Public", "full"));
  auto failed = Run({"dv", "vs", "host-create", "-H", "h", "-D", "d.org", "-d", "dal13", "-v", "16", "-f"});
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.err, "Failed to create dedicated host.\nDravine_Exception_Public: full (HTTP 500)\n");
}

TEST_F(DvHardwareTest, HostListShowsAllocation) {
  // The second host has an empty datacenter, no router and an empty allocation. Each missing value
  // becomes "-" on its own, so a pair reads "-/-".
  json hosts = json::array(
      {{{"id", 7}, {"name", "dh1"}, {"datacenter", {{"name", "dal13"}}}, {"backendRouter", {{"hostname", "bcr01"}}},
        {"allocationStatus",
         {{"cpuAllocated", 4}, {"cpuCount", 56}, {"memoryAllocated", 8}, {"memoryCapacity", 242},
          {"diskAllocated", 100}, {"diskCapacity", 1200}}},
        {"guestCount", 2}},
       {{"id", 8}, {"name", "dh2"}, {"datacenter", json::object()}, {"allocationStatus", json::object()}}});
  routePaged("Account", "getDedicatedHosts", hosts);
  auto listed = Run({"dv", "vs", "host-list", "-n", "dh1", "--order", "5"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  // Both hosts appear although the name dh1 was asked for, because the fake does not filter. That
  // the options took effect is seen in the recorded filter below.
  EXPECT_EQ(Trimmed(listed.out),
            "id   name   datacenter   router   cpu (allocated/total)   memory (allocated/total)   "
            "disk (allocated/total)   guests\n"
            "7    dh1    dal13        bcr01    4/56                    8/242                      100/1200                 2\n"
            "8    dh2    -            -        -/-                     -/-                        -/-                      -\n");
  ASSERT_FALSE(Calls().empty());
  // The name stays text and the order id is sent as a number, nested under the host's billing
  // item.
  EXPECT_EQ(Calls()[0].Filter, (json{{"dedicatedHosts",
                                      {{"name", {{"operation", "dh1"}}},
                                       {"billingItem", {{"orderItem", {{"order", {{"id", {{"operation", 5}}}}}}}}}}}}));

  routePaged("Account", "getDedicatedHosts", json::array());
  auto none = Run({"dv", "vs", "host-list"});
  EXPECT_EQ(none.exitCode, 0);
  // An empty account gets a sentence in place of a table header, and that is a success.
  EXPECT_EQ(none.out, "No dedicated hosts are found.\n");
  server_.Route("GET", Path("Account", "getDedicatedHosts"), Fault("Dravine_Exception_Public", "down"));
  auto failed = Run({"dv", "vs", "host-list"});
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.err, "Failed to list dedicated hosts on your account.\nDravine_Exception_Public: down (HTTP 500)\n");
}

// ---- secrets in the trace ------------------------------------------------------------------------------

std::size_t Occurrences(const std::string& text, const std::string& word) {
  // Moves on by one character after each match, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  std::size_t n = 0;
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

TEST_F(DvHardwareTest, TracedRunsShowAPasswordOnlyWhereAsked) {
  // Set before the first run, so all three commands below write their trace.
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  route("GET", "Hardware_Server", "getObject", 5, JSONReply(DetailedServer()));
  auto credentials = Run({"dv", "hardware", "credentials", "5"});
  EXPECT_EQ(credentials.exitCode, 0) << credentials.err;
  // Without this check the counts would mean little: with the trace off, a secret missing from it
  // would say nothing.
  EXPECT_THAT(credentials.out + credentials.err, HasSubstr("Dravine_Hardware_Server"));  // the trace is on
  // Both output streams are searched together, so it does not matter which one carries the trace.
  // The single match is the row of the credentials table; a second would mean that the trace had
  // printed the reply's password.
  EXPECT_EQ(Occurrences(credentials.out + credentials.err, "os-secret"), 1u);
  // The fake sends the whole record whatever the mask asks for, so the remote management password
  // is in the reply and must still not appear.
  EXPECT_EQ(Occurrences(credentials.out + credentials.err, "ipmi-secret"), 0u);

  auto detail = Run({"dv", "hardware", "detail", "5"});
  EXPECT_EQ(detail.exitCode, 0) << detail.err;
  // Without --passwords neither the table nor the trace may show the password, although the reply
  // contains it.
  EXPECT_EQ(Occurrences(detail.out + detail.err, "os-secret"), 0u);
  EXPECT_EQ(Occurrences(detail.out + detail.err, "ipmi-secret"), 0u);

  auto shown = Run({"dv", "hardware", "detail", "5", "--passwords"});
  EXPECT_EQ(Occurrences(shown.out + shown.err, "os-secret"), 1u);
  // Once each: the two passwords stand in the Users and Remote users tables and are absent from
  // the trace.
  EXPECT_EQ(Occurrences(shown.out + shown.err, "ipmi-secret"), 1u);
}

}  // namespace
}  // namespace dv_hardware_test
