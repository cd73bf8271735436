// End-to-end runs of the block and file access, replica, snapshot, snapshot-space and schedule commands
// against a fake infrastructure API on 127.0.0.1: exact output, exit codes and the calls sent. Tables run
// each case for both kinds where the twins agree and name the kind where they differ.
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "dv_fixture.hpp"

namespace dv_storage_protection_test {
namespace {

using dv_testing::Call;
using nlohmann::json;
using test_support::Reply;

// The loops below run the block command before the file one. The strings serve both as the second
// word of the command line and as the text put in place of "{kind}" in expected messages.
const char* const kKinds[] = {"block", "file"};

// Every "{kind}" and "{cli}" of the text replaced.
std::string fill(std::string text, const std::string& kind, const std::string& cli) {
  // The kind is filled in before the client's name. The search resumes behind the text just
  // inserted, so a replacement that itself held the placeholder could not make the loop run
  // forever. With kind "file" and client "c", "Run '{cli} dv {kind} volume-options'" becomes "Run
  // 'c dv file volume-options'".
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"{kind}", kind}, {"{cli}", cli}}) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  // A text without placeholders comes back unchanged, which lets callers pass fixed messages
  // through here too.
  return text;
}

// One refused command line and the message it must give. The message may hold the placeholders of
// fill() and has no final newline, since ExpectUsageErrors() adds it. Leaving out the last member
// makes the case run for both kinds.
struct UsageCase {
  std::vector<std::string> args;  // after "dv <kind>"
  std::string message;
  const char* only = nullptr;  // the one kind the case is for
};

// The base is taken by value, so a shared valid command line can be extended again and again
// without changing it. The added options always end up behind the base ones.
std::vector<std::string> with(std::vector<std::string> base, const std::vector<std::string>& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// Adds three helpers to the session fixture: one sets a JSON reply for a route, one builds the
// path of a storage call, and one runs a table of refused command lines.
class DvStorageProtectionTest : public dv_testing::DvSessionTest {
 protected:
  // Serialises the body, so a bare true or an empty array is as good a reply as an object. A
  // status other than 200 has to be given, because the body alone does not make a reply a failure.
  void Answer(const std::string& verb, const std::string& path, const json& body, int status = 200) {
    server_.Route(verb, path, Reply{status, {{"Content-Type", "application/json"}}, body.dump()});
  }
  // The id becomes part of the path, so replies for volumes 5 and 6 can stand side by side, and a
  // command that addresses the wrong volume does not reach the reply meant for it.
  static std::string Storage(const std::string& method, std::int64_t id) { return Path("Network_Storage", method, id); }

  // Each case for each kind it is for: exit code 1, the message alone on the error stream, nothing sent.
  void ExpectUsageErrors(const std::vector<UsageCase>& cases) {
    // The hints name the client as it was started.
    const std::string cli = test_support::ClientExecutable();
    // The checks inside are EXPECTs, so one wrong case does not hide the ones after it. The
    // printed command line in each failure tells which case and kind it was.
    for (const char* kind : kKinds) {
      for (const auto& c : cases) {
        // Wrapping the pointer in a string compares the text. Comparing the two pointers would
        // only tell whether they point at the same array.
        if (c.only != nullptr && std::string(c.only) != kind) continue;
        std::vector<std::string> args = {"dv", kind};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = Run(args);
        const std::string line = ::testing::PrintToString(args);
        EXPECT_EQ(result.exitCode, 1) << line;
        // The whole error stream is compared, so an extra warning, a missing newline or a second
        // message fails the case as well as a wrong wording.
        EXPECT_EQ(result.err, fill(c.message, kind, cli) + "\n") << line;
        EXPECT_EQ(result.out, "") << line;
      }
    }
    // Checked once after the whole table: a single request from any case fails it. That holds only
    // if the test has sent nothing before the call, so do not put a successful run ahead of it.
    EXPECT_TRUE(server_.Requests().empty());
  }
};

// An API error reply and, next to it, the line the client makes of it: the code, a colon, the
// error, and the HTTP status in brackets. The status is not in the body, so the text is right only
// when the reply is sent with 404.
const json kNotFound = {{"error", "Unable to find object with id of '9'."},
                        {"code", "Dravine_Exception_ObjectNotFound"}};
const std::string kNotFoundText = "Dravine_Exception_ObjectNotFound: Unable to find object with id of '9'. (HTTP 404)";
// The general failure, to be sent with status 500 to match its text. Its code differs from the
// not-found one, which matters because snapshot-delete treats a missing object differently from
// other failures.
const json kRefused = {{"error", "Volume is busy."}, {"code", "Dravine_Exception_Public"}};
const std::string kRefusedText = "Dravine_Exception_Public: Volume is busy. (HTTP 500)";

// Usage messages of these tables: "{kind}" and "{cli}" stand for the kind and the client's name.
const std::string kIopsRange =
    "Incorrect Usage: -i|--iops must be between 100 and 6000, inclusive.\nRun '{cli} dv {kind} volume-options' to "
    "check available options.";
// Reached only by a value inside the range: 150 gets this message, while 50 and 6100 are no
// multiple problem yet and stop at the range message.
const std::string kIopsStep =
    "Incorrect Usage: -i|--iops must be a multiple of 100.\nRun '{cli} dv {kind} volume-options' to check available "
    "options.";
const std::string kSchedule =
    "Incorrect Usage: [-s|--snapshot-schedule] is required, options are: HOURLY, DAILY, WEEKLY.";
const std::string kDatacenter =
    "Incorrect Usage: [-d|--datacetner] is required.\n Run '{cli} dv {kind} volume-options' to get available "
    "options.";
// The list is not all that passes. Later tests give a tier of 0 and have it accepted as if no tier
// had been given, and "4.0" is read as 4.
const std::string kTier = "Incorrect Usage: [-t|--tier] is optional, options are: 0.25,2,4,10.";
const std::string kSize =
    "Incorrect Usage: [-s|--size] is required.\nRun '{cli} dv {kind} volume-options' to get available options.";
// The number of arguments is checked before their form, so "snapshot-restore 5" gets the message
// for two arguments and no complaint about an id.
const std::string kOneArg = "Incorrect Usage: This command requires one argument.";
const std::string kTwoArgs = "Incorrect Usage: This command requires two arguments.";
// Also the first id checked where a command takes two: "snapshot-restore x y" reports the volume,
// and only "snapshot-restore 5 y" gets as far as the snapshot.
const std::string kVolumeId = "Incorrect Usage: The volume ID has to be a positive integer.";
const std::string kSnapshotId = "Incorrect Usage: The snapshot ID has to be a positive integer.";

// Most cases break more than one rule on purpose, and the message shows which check comes first.
// For replica-order that is the argument count, the volume id, the schedule, the datacenter, the
// tier, the IOPS range, the IOPS step and, for block, the OS type. Moving a check in the command
// changes which message a user with two mistakes sees.
TEST_F(DvStorageProtectionTest, OrderUsageErrorsComeInCheckOrderAndSendNothing) {
  // A command line that passes the checks for the schedule and the datacenter, so that what with()
  // appends is the only thing left to refuse.
  const std::vector<std::string> order = {"replica-order", "5", "-s", "DAILY", "-d", "dal09"};
  // The pairs to watch: a tier of 3 without a datacenter reports the datacenter; a tier of 0.5
  // with 50 IOPS reports the tier; 150 IOPS with a lower-case OS type reports the step. An empty
  // datacenter counts as missing, and schedule and OS names must be in upper case. For
  // snapshot-order, 0 IOPS is out of range, whereas replica-order accepts 0 as not given.
  ExpectUsageErrors({
      {{"replica-order"}, kOneArg},
      {{"replica-order", "x"}, kVolumeId},
      {{"replica-order", "5", "-d", "dal09"}, kSchedule},
      {{"replica-order", "5"}, kSchedule},
      {{"replica-order", "5", "-s", "daily", "-d", "dal09"}, kSchedule},
      {{"replica-order", "5", "-s", "DAILY", "-t", "3"}, kDatacenter},
      {{"replica-order", "5", "-s", "DAILY", "-d", ""}, kDatacenter},
      {with(order, {"-t", "3"}), kTier},
      {with(order, {"-t", "0.5", "-i", "50"}), kTier},
      {with(order, {"-i", "50"}), kIopsRange},
      {with(order, {"--iops=-100"}), kIopsRange},
      {with(order, {"-i", "6100"}), kIopsRange},
      {with(order, {"-i", "150"}), kIopsStep},
      {with(order, {"-i", "150", "-o", "linux"}), kIopsStep, "block"},
      {with(order, {"-o", "linux"}),
       "Incorrect Usage: -o|--os-type is optional, options are: HYPER_V,LINUX,VMWARE,WINDOWS_2008,WINDOWS_GPT,WINDOWS,"
       "XEN.",
       "block"},
      {{"snapshot-order", "5"}, kSize},
      {{"snapshot-order", "5", "-t", "3", "-i", "50"}, kSize},
      {{"snapshot-order", "5", "-s", "100", "-t", "3", "-i", "50"}, kTier},
      {{"snapshot-order", "5", "-s", "100", "-i", "0"}, kIopsRange},
      {{"snapshot-order", "5", "-s", "100", "-i", "6100"}, kIopsRange},
      {{"snapshot-order", "5", "-s", "100", "-t", "4", "-i", "150"}, kIopsStep},
  });
}

// The order pinned here is the schedule type's presence, its spelling, the retention count, the
// minute, the hour and the day of the week.
TEST_F(DvStorageProtectionTest, ScheduleUsageErrorsComeInCheckOrderAndSendNothing) {
  // Values sit one step past each limit, with the later ones wrong as well: minute 60, hour 24 and
  // day 7 together report the minute; minute 59 passes, so hour 24 is reported; hour 23 passes, so
  // day 7 is. A missing retention count is reported ahead of minute 60. The type check is
  // case-sensitive, and snapshot-disable words its messages without the short option.
  ExpectUsageErrors({
      {{"snapshot-enable", "5"},
       "Incorrect Usage: [-s|--schedule-type] is required, options are: HOURLY, DAILY, WEEKLY."},
      {{"snapshot-enable", "5", "-s", "hourly", "-c", "3"},
       "Incorrect Usage: [-s|--schedule-type] must be HOURLY, DAILY, or WEEKLY."},
      {{"snapshot-enable", "5", "-s", "HOURLY", "-m", "60"}, "Incorrect Usage: [-c|--retention-count] is required."},
      {{"snapshot-enable", "5", "-s", "HOURLY", "-c", "3", "-m", "60", "-r", "24", "-d", "7"},
       "Incorrect Usage: [-m|--minute] value must be between 0 and 59."},
      {{"snapshot-enable", "5", "-s", "HOURLY", "-c", "3", "--minute=-1"},
       "Incorrect Usage: [-m|--minute] value must be between 0 and 59."},
      {{"snapshot-enable", "5", "-s", "DAILY", "-c", "3", "-m", "59", "-r", "24", "-d", "7"},
       "Incorrect Usage: [-r|--hour] value must be between 0 and 23."},
      {{"snapshot-enable", "5", "-s", "WEEKLY", "-c", "3", "-r", "23", "-d", "7"},
       "Incorrect Usage: [-d|--day-of-week] value must be between 0 and 6."},
      {{"snapshot-enable", "5", "-s", "WEEKLY", "-c", "3", "--day-of-week=-1"},
       "Incorrect Usage: [-d|--day-of-week] value must be between 0 and 6."},
      {{"snapshot-disable", "5"},
       "Incorrect Usage: [--schedule-type] is required, options are: HOURLY, DAILY, WEEKLY."},
      {{"snapshot-disable", "5", "-s", "weekly"},
       "Incorrect Usage: [--schedule-type] must be HOURLY, DAILY, or WEEKLY."},
  });
}

// Covers the checks on positional arguments, which come before anything is asked of the API.
TEST_F(DvStorageProtectionTest, ArgumentErrorsSendNothing) {
  // An id has to be a number to its last character: "12a" is refused rather than read as 12. A
  // leading plus sign is fine, as the password and failover tests show. For snapshot-cancel, -f
  // does not get a bad id past the check.
  ExpectUsageErrors({
      {{"snapshot-schedule-list", "5", "6"}, kOneArg},
      {{"snapshot-list", "abc"}, kVolumeId},
      {{"snapshot-create", "12a"}, kVolumeId},
      {{"snapshot-delete", "x"}, kSnapshotId},
      {{"snapshot-restore", "5"}, kTwoArgs},
      {{"snapshot-restore", "x", "y"}, kVolumeId},
      {{"snapshot-restore", "5", "y"}, kSnapshotId},
      {{"snapshot-cancel", "x", "-f"}, kVolumeId},
      {{"replica-failover", "5"}, kTwoArgs},
      {{"replica-failover", "x", "y"}, kVolumeId},
      {{"replica-failover", "5", "y"}, "Incorrect Usage: The replica ID has to be a positive integer."},
      {{"replica-failback", "5", "6"}, kOneArg},
      {{"replica-partners"}, kOneArg},
      {{"replica-locations", "x"}, kVolumeId},
      {{"access-authorize", "5", "6"}, kOneArg},
      {{"access-revoke", "x"}, kVolumeId},
      {{"access-list"}, kOneArg},
      {{"access-password", "901"}, kTwoArgs, "block"},
      {{"access-password", "x", "secret"},
       "Incorrect Usage: The allowed access host ID has to be a positive integer.",
       "block"},
  });
}

// Pins two orders that differ. The request lists hardware, virtual servers, IP addresses and, for
// file, subnets; the output names virtual servers first, then hardware, IP addresses and subnets.
// Neither follows the order of the options on the command line.
TEST_F(DvStorageProtectionTest, AuthorizeAndRevokeSendHostsInManagerOrderAndReportThemInOutputOrder) {
  // Any address looked up gets id 77, which is distinct from the ids typed on the command line, so
  // the lookup's result can be told apart in the request and in the output.
  Answer("POST", Path("Network_Subnet_IpAddress", "getByIpAddress"), {{"id", 77}, {"ipAddress", "10.1.2.3"}});
  Answer("POST", Storage("allowAccessFromHostList", 5), json::array());
  Answer("POST", Storage("removeAccessFromHostList", 5), json::array());
  struct Case {
    const char* kind;
    const char* command;
    std::string out;
    json hosts;
  };
  // Within a group the order is that of the options: 22 before 23. The looked-up 77 follows the id
  // 33 given directly, although -p stands before -i on the command line.
  const json blockHosts = {{{"id", 22}, {"objectType", "Dravine_Hardware"}},
                           {{"id", 23}, {"objectType", "Dravine_Hardware"}},
                           {{"id", 11}, {"objectType", "Dravine_Virtual_Guest"}},
                           {{"id", 33}, {"objectType", "Dravine_Network_Subnet_IpAddress"}},
                           {{"id", 77}, {"objectType", "Dravine_Network_Subnet_IpAddress"}}};
  // A copy, so the block expectation stays as it is. Subnet 44 is added twice because it is given
  // twice: duplicates are sent and reported as typed, not merged.
  json fileHosts = blockHosts;
  fileHosts.push_back({{"id", 44}, {"objectType", "Dravine_Network_Subnet"}});
  fileHosts.push_back({{"id", 44}, {"objectType", "Dravine_Network_Subnet"}});
  const Case cases[] = {
      {"block", "access-authorize",
       "OK\nThe virtual server 11 was authorized to access 5.\nThe hardware server 22 was authorized to access 5.\n"
       "The hardware server 23 was authorized to access 5.\nThe IP address 33 was authorized to access 5.\n"
       "The IP address 77 was authorized to access 5.\n",
       blockHosts},
      {"block", "access-revoke",
       "OK\nAccess to 5 was revoked for virtual server 11.\nAccess to 5 was revoked for hardware server 22.\n"
       "Access to 5 was revoked for hardware server 23.\nAccess to 5 was revoked for IP address 33.\n"
       "Access to 5 was revoked for IP address 77.\n",
       blockHosts},
      {"file", "access-authorize",
       "OK\nThe virtual server 11 was authorized to access 5.\nThe hardware server 22 was authorized to access 5.\n"
       "The hardware server 23 was authorized to access 5.\nThe IP address 33 was authorized to access 5.\n"
       "The IP address 77 was authorized to access 5.\nThe subnet 44 was authorized to access 5.\n"
       "The subnet 44 was authorized to access 5.\n",
       fileHosts},
      {"file", "access-revoke",
       "OK\nAccess to 5 was revoked for virtual server 11.\nAccess to 5 was revoked for hardware server 22.\n"
       "Access to 5 was revoked for hardware server 23.\nAccess to 5 was revoked for IP address 33.\n"
       "Access to 5 was revoked for IP address 77.\nAccess to 5 was revoked for subnet 44.\n"
       "Access to 5 was revoked for subnet 44.\n",
       fileHosts},
  };
  // The four runs share one server, whose list of requests grows across them; each run is checked
  // from its own starting index.
  for (const auto& c : cases) {
    // The options are mixed and -d comes both first and last, so a command that sent the hosts in
    // the order typed would fail: it would send 22, 77, 11, 33, 23.
    std::vector<std::string> args = {"dv",       c.kind, c.command, "5",  "-d", "22", "-p",
                                     "10.1.2.3", "-v",   "11",      "-i", "33", "-d", "23"};
    // The block runs are not given a subnet, and their expected hosts have none.
    if (std::string(c.kind) == "file") args.insert(args.end(), {"-s", "44", "-s", "44"});
    const std::size_t before = server_.Requests().size();
    const auto result = Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    const auto calls = Calls();
    // An ASSERT, because the lines after it index the two new calls and would read past the end if
    // one were missing. The two are the address lookup and then the change to the volume.
    ASSERT_EQ(calls.size(), before + 2) << c.kind << " " << c.command;
    EXPECT_EQ(calls[before].Parameters, json::array({"10.1.2.3"}));
    EXPECT_EQ(calls[before].Mask,
              "mask[hardware,virtualGuest,subnet[id,networkIdentifier,cidr,netmask,gateway,subnetType]]");
    EXPECT_EQ(
        calls[before + 1].Path,
        Storage(std::string(c.command) == "access-revoke" ? "removeAccessFromHostList" : "allowAccessFromHostList", 5));
    // The call takes one parameter, which is itself the list of hosts, hence an array around an
    // array.
    EXPECT_EQ(calls[before + 1].Parameters, json::array({c.hosts})) << c.kind << " " << c.command;
  }
}

// Naming no host is not an error: the request is still sent and the run ends with exit code 0.
TEST_F(DvStorageProtectionTest, AuthorizeWithoutHostsSendsEmptyListsAndPrintsOnlyOk) {
  Answer("POST", Storage("allowAccessFromHostList", 5), json::array());
  for (const char* kind : kKinds) {
    const auto result = Run({"dv", kind, "access-authorize", "5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "OK\n");
  }
  // The parameter is an empty list, so the body holds [[]]. An empty parameter list, [], would be
  // a call without its argument.
  for (const auto& call : Calls()) EXPECT_EQ(call.Parameters, json::array({json::array()}));
}

// Every lookup has to succeed before the volume is changed, so a bad address in the middle cannot
// leave some of the hosts authorised.
TEST_F(DvStorageProtectionTest, AnAddressNotFoundStopsBeforeTheVolumeIsTouched) {
  // The first address is known, the second is refused by the API (block) or comes back without an id.
  int lookups = 0;
  // Read by the handler at each request, so setting it before a run picks how that run's second
  // lookup fails.
  bool refuse = true;
  server_.Route("POST", Path("Network_Subnet_IpAddress", "getByIpAddress"), [&](const test_support::RecordedRequest&) {
    ++lookups;
    // Telling the first lookup from the second by parity works only while each run makes exactly
    // two. The third address is never looked up because the second one ends the run.
    if (lookups % 2 == 1) return Reply{200, {}, R"({"id": 77})"};
    return refuse ? Reply{404, {}, kNotFound.dump()} : Reply{200, {}, R"({"ipAddress": "10.9.9.9"})"};
  });
  struct Case {
    const char* kind;
    const char* command;
    bool refuse;
    std::string err;
  };
  // The message has its own newline. A refusal adds the API's error text and a newline after it; a
  // reply without an id has no such text, so the output then ends with an empty line.
  const std::string message = "IP address 10.9.9.9 is not found on your account.Please confirm IP and try again.\n";
  const Case cases[] = {
      {"block", "access-authorize", true, message + kNotFoundText + "\n"},
      {"block", "access-revoke", false, message + "\n"},
      {"file", "access-authorize", false, message + "\n"},
      {"file", "access-revoke", true, message + kNotFoundText + "\n"},
  };
  for (const auto& c : cases) {
    refuse = c.refuse;
    const auto result = Run({"dv", c.kind, c.command, "5", "-p", "10.1.2.3", "-p", "10.9.9.9", "-p", "10.1.1.1"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, c.err) << c.kind << " " << c.command;
    EXPECT_EQ(result.out, "");
  }
  // The allow and remove routes are not set up here; checking that the lookup's path is the only
  // one used shows that the volume itself was never asked for or changed.
  for (const auto& call : Calls()) EXPECT_EQ(call.Path, Path("Network_Subnet_IpAddress", "getByIpAddress"));
  // Four runs with two lookups each. A count of 12 would mean that the third address was tried as
  // well.
  EXPECT_EQ(lookups, 8);
}

// Failures of the API end with exit code 2, unlike the usage errors above, which end with 1. What
// the command was trying to do comes first on the error stream, then the API's own error.
TEST_F(DvStorageProtectionTest, FailedManagerCallsEndWithTheFailureTextAndTheErrorText) {
  // The verb and path name the request that is to fail, which is the first one the command sends
  // with these arguments.
  struct Case {
    std::vector<std::string> args;  // after "dv <kind>"
    std::string verb, path;
    std::string failure;
    const char* only = nullptr;
  };
  // Some cases settle a further point. An unknown sort column is not reported when the read itself
  // fails, since the list is fetched before the column is judged. Revoking without a host still
  // sends its request, and -f keeps snapshot-cancel from waiting for an answer.
  const Case cases[] = {
      {{"access-authorize", "5", "-v", "1"},
       "POST",
       Storage("allowAccessFromHostList", 5),
       "Failed to authorize host to volume 5.\n"},
      {{"access-revoke", "5"},
       "POST",
       Storage("removeAccessFromHostList", 5),
       "Failed to revoke access to volume 5.\n"},
      {{"access-list", "5"}, "GET", Storage("getObject", 5), "Failed to get access list for volume 5.\n"},
      {{"access-password", "901", "pw"},
       "POST",
       Path("Network_Storage_Allowed_Host", "setCredentialPassword", 901),
       "Failed to set password for host 901.\n",
       "block"},
      {{"replica-locations", "5"},
       "GET",
       Storage("getValidReplicationTargetDatacenterLocations", 5),
       "Failed to get datacenters for volume 5.\n"},
      {{"replica-partners", "5"},
       "GET",
       Storage("getReplicationPartners", 5),
       "Failed to get replication partners for volume 5.\n"},
      {{"replica-failover", "5", "6"},
       "POST",
       Storage("failoverToReplicant", 5),
       "Failover operation could not be initiated for volume 5.\n"},
      {{"replica-failback", "5"},
       "GET",
       Storage("failbackFromReplicant", 5),
       "Failback operation could not be initiated for volume 5.\n"},
      {{"snapshot-create", "5"},
       "POST",
       Storage("createSnapshot", 5),
       "Error occurred while creating snapshot for volume 5.Ensure volume is not failed over or in another state which "
       "prevents taking snapshots.\n"},
      {{"snapshot-list", "5", "--sortby", "Name"},
       "GET",
       Storage("getSnapshots", 5),
       "Failed to get snapshot list on your account.\n"},
      {{"snapshot-delete", "9"}, "DELETE", Storage("deleteObject", 9), "Failed to delete snapshot 9.\n"},
      {{"snapshot-restore", "5", "9"},
       "POST",
       Storage("restoreFromSnapshot", 5),
       "Failed to restore volume 5 from snapshot 9.\n"},
      {{"snapshot-cancel", "5", "-f"},
       "GET",
       Storage("getObject", 5),
       "Failed to cancel snapshot space for volume 5.\n"},
      {{"snapshot-enable", "5", "-s", "DAILY", "-c", "3"},
       "POST",
       Storage("enableSnapshots", 5),
       "Failed to enable DAILY snapshot for volume 5.\n"},
      {{"snapshot-disable", "5", "-s", "HOURLY"},
       "POST",
       Storage("disableSnapshots", 5),
       "Failed to disable HOURLY snapshot for volume 5.\n"},
      {{"snapshot-schedule-list", "5"},
       "GET",
       Storage("getObject", 5),
       "Failed to get snapshot schedule list on your account.\n"},
  };
  for (const char* kind : kKinds) {
    for (const auto& c : cases) {
      if (c.only != nullptr && std::string(c.only) != kind) continue;
      // Set for each run just before it, as several commands share a path: access-list,
      // snapshot-cancel and snapshot-schedule-list all read the volume with getObject.
      server_.Route(c.verb, c.path, Reply{500, {}, kRefused.dump()});
      std::vector<std::string> args = {"dv", kind};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const auto result = Run(args);
      const std::string line = ::testing::PrintToString(args);
      EXPECT_EQ(result.exitCode, 2) << line;
      EXPECT_EQ(result.err, c.failure + kRefusedText + "\n") << line;
      // No OK line may show up, even though some of these commands print one first on success.
      EXPECT_EQ(result.out, "") << line;
    }
  }
}

// Compares the whole table, with records that lack fields on purpose to pin what is printed in
// their place.
TEST_F(DvStorageProtectionTest, AccessListShowsEveryKindInItsGroupWithItsCredential) {
  // The groups stand here in another order than they are printed in. Server 12 has an id and
  // nothing else; subnet 45 has an empty note and no host record; subnet 44 has a credential
  // without a password.
  const json volume = {
      {"id", 5},
      {"allowedHardware",
       {{{"id", 22},
         {"hostname", "db"},
         {"domain", "example.test"},
         {"primaryBackendIpAddress", "10.0.0.22"},
         {"allowedHost", {{"id", 902}, {"name", "iqn.hw"}, {"sourceSubnet", "10.0.0.0/24"}}}}}},
      {"allowedIpAddresses",
       {{{"id", 33},
         {"ipAddress", "10.1.2.3"},
         {"note", "nfs"},
         {"allowedHost",
          {{"id", 904}, {"name", "iqn.ip"}, {"credential", {{"username", "user4"}, {"password", "pw-four"}}}}}}}},
      {"allowedSubnets",
       {{{"id", 44},
         {"networkIdentifier", "10.1.2.0"},
         {"cidr", 26},
         {"note", "db"},
         {"endPointIpAddress", {{"ipAddress", "10.1.2.1"}}},
         {"allowedHost", {{"id", 903}, {"credential", {{"username", "user3"}}}}}},
        {{"id", 45}, {"networkIdentifier", "10.1.3.0"}, {"cidr", 24}, {"note", ""}}}},
      {"allowedVirtualGuests",
       {{{"id", 11},
         {"hostname", "web"},
         {"domain", "example.test"},
         {"primaryBackendIpAddress", "10.0.0.11"},
         {"allowedHost",
          {{"id", 901},
           {"name", "iqn.vs"},
           {"sourceSubnet", "10.0.0.0/24"},
           {"credential", {{"username", "user1"}, {"password", "pw-one"}}}}}},
        {{"id", 12}}}},
  };
  Answer("GET", Storage("getObject", 5), volume);
  // A column is as wide as its longest cell plus three spaces: "web.example.test" has 16
  // characters, so "type" starts 19 after "name". The last cell is followed by three spaces
  // without being padded, so a longer value in the data means respacing the other rows too.
  // Missing host and domain leave just the dot between them, an empty note adds no brackets, and a
  // subnet's address is that of its endpoint.
  const std::string table =
      "ID   name               type       private_ip_address   source_subnet   host_iqn   username   password   "
      "allowed_host_id   \n"
      "11   web.example.test   VIRTUAL    10.0.0.11            10.0.0.0/24     iqn.vs     user1      pw-one     901   "
      "\n"
      "12   .                  VIRTUAL    -                    -               -          -          -          -   \n"
      "22   db.example.test    HARDWARE   10.0.0.22            10.0.0.0/24     iqn.hw     -          -          902   "
      "\n"
      "44   10.1.2.0/26(db)    SUBNET     10.1.2.1             -               -          user3      -          903   "
      "\n"
      "45   10.1.3.0/24        SUBNET     -                    -               -          -          -          -   \n"
      "33   10.1.2.3(nfs)      IP         10.1.2.3             -               iqn.ip     user4      pw-four    904   "
      "\n";
  for (const char* kind : kKinds) {
    // --sortby and --columns are accepted and change nothing.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"--sortby", "name", "--columns", "id"}}) {
      std::vector<std::string> args = {"dv", kind, "access-list", "5"};
      args.insert(args.end(), extra.begin(), extra.end());
      const auto result = Run(args);
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_EQ(result.out, table) << kind;
    }
  }
  // Runs before volume 6 is read, so it covers the requests for volume 5, with and without the
  // extra options.
  for (const auto& call : Calls()) {
    EXPECT_EQ(call.Mask,
              "mask[id,allowedVirtualGuests.allowedHost.credential,allowedHardware.allowedHost.credential,"
              "allowedSubnets.allowedHost.credential,allowedIpAddresses.allowedHost.credential]");
  }

  // A volume without any of the four lists is not an error. It prints the header alone, with
  // columns as narrow as their names.
  Answer("GET", Storage("getObject", 6), {{"id", 6}});
  const auto empty = Run({"dv", "file", "access-list", "6"});
  EXPECT_EQ(empty.exitCode, 0) << empty.err;
  EXPECT_EQ(
      empty.out,
      "ID   name   type   private_ip_address   source_subnet   host_iqn   username   password   allowed_host_id   "
      "\n");
}

// The password is sent as typed and does not appear in the output.
TEST_F(DvStorageProtectionTest, AccessPasswordSetsTheTypedPassword) {
  Answer("POST", Path("Network_Storage_Allowed_Host", "setCredentialPassword", 901), true);
  // The plus sign is dropped when the id is read, so the request goes to host 901. The password
  // holds a percent sign and a space to show that it is neither taken as a format nor split or
  // encoded.
  const auto result = Run({"dv", "block", "access-password", "+901", "s3cr%t pass"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nPassword is updated for host 901.\n");
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Parameters, json::array({"s3cr%t pass"}));
}

// One run has the password in a reply and the other in a request, so both directions of the trace
// are covered.
TEST_F(DvStorageProtectionTest, TraceShowsACredentialPasswordOnlyInTheAccessTable) {
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  // Unlike anything else in the output, so counting it finds the password and nothing that merely
  // looks like it.
  const std::string password = "Tr4ce-Secret-Pw";
  Answer("GET", Storage("getObject", 5),
         {{"id", 5},
          {"allowedVirtualGuests",
           {{{"id", 11},
             {"allowedHost", {{"id", 901}, {"credential", {{"username", "user1"}, {"password", password}}}}}}}}});
  Answer("POST", Path("Network_Storage_Allowed_Host", "setCredentialPassword", 901), true);
  // Moves on by one character after a hit, so overlapping hits would be counted too.
  auto count = [](const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  const auto list = Run({"dv", "block", "access-list", "5"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  // Exactly one, not at least one: the table is meant to show the password, and a second hit would
  // mean that the trace had reached standard output.
  EXPECT_EQ(count(list.out, password), 1) << list.out;
  EXPECT_EQ(count(list.err, password), 0) << list.err;
  // Proves that the trace was on. Without this, the count of 0 above would also hold for a run
  // that traced nothing.
  EXPECT_THAT(list.err, ::testing::HasSubstr("Dravine_Network_Storage/5.json"));

  const auto set = Run({"dv", "block", "access-password", "901", password});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  // Here the password must appear nowhere, not even in the command's own message, so both streams
  // are searched together. The check after it again makes sure that there was a trace to search.
  EXPECT_EQ(count(set.out + set.err, password), 0) << set.out << set.err;
  EXPECT_THAT(set.err, ::testing::HasSubstr("setCredentialPassword"));
}

// Pins a full record, a record with nothing but an id, and an empty list, for both commands.
TEST_F(DvStorageProtectionTest, ReplicaPartnersAndLocations) {
  Answer("GET", Storage("getReplicationPartners", 5),
         {{{"id", 51},
           {"username", "SL01SEV_1_REP_1"},
           {"accountId", 300},
           {"capacityGb", 20},
           {"hardwareId", 7},
           {"guestId", 8},
           {"hostId", 9}},
          {{"id", 52}}});
  Answer("GET", Storage("getReplicationPartners", 6), json::array());
  Answer("GET", Storage("getValidReplicationTargetDatacenterLocations", 5),
         {{{"id", 1001}, {"name", "dal09"}, {"longName", "Dallas 9"}}, {{"id", 1002}}});
  Answer("GET", Storage("getValidReplicationTargetDatacenterLocations", 6), json::array());
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Absent fields print as a dash. An empty list prints a sentence instead of a header, and the
  // two sentences end differently: the one for partners is followed by an empty line, the one for
  // locations is not.
  const Case cases[] = {
      {{"replica-partners", "5"},
       "ID   User name         Account ID   Capacity (GB)   Hardware ID   Guest ID   Host ID   \n"
       "51   SL01SEV_1_REP_1   300          20              7             8          9   \n"
       "52   -                 -            -               -             -          -   \n"},
      {{"replica-partners", "6"}, "There are no replication partners for volume 6.\n\n"},
      {{"replica-locations", "5"},
       "ID     Short Name   Long Name   \n"
       "1001   dal09        Dallas 9   \n"
       "1002   -            -   \n"},
      {{"replica-locations", "6"}, "No data centers compatible for replication.\n"},
  };
  for (const char* kind : kKinds) {
    for (const auto& c : cases) {
      std::vector<std::string> args = {"dv", kind};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const auto result = Run(args);
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_EQ(result.out, c.out) << ::testing::PrintToString(args);
    }
  }
  // These reads ask for no mask. The path is printed because the loop mixes calls of both
  // commands.
  for (const auto& call : Calls()) EXPECT_EQ(call.Mask, "") << call.Path;
}

// Both commands start the operation at once: there is no question in the output, and the runs get
// no input that could answer one.
TEST_F(DvStorageProtectionTest, FailoverAndFailbackAskNothing) {
  Answer("POST", Storage("failoverToReplicant", 5), true);
  Answer("GET", Storage("failbackFromReplicant", 5), true);
  for (const char* kind : kKinds) {
    const auto over = Run({"dv", kind, "replica-failover", "5", "+51"});
    EXPECT_EQ(over.exitCode, 0) << over.err;
    EXPECT_EQ(over.out, "OK\nFailover of volume 5 to replica 51 is now in progress.\n");
    const auto back = Run({"dv", kind, "replica-failback", "5"});
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.out, "OK\nFailback of volume 5 is now in progress.\n");
  }
  const auto calls = Calls();
  // Two kinds with two commands each. The positions used below belong to the block runs, which
  // come first.
  ASSERT_EQ(calls.size(), 4u);
  // The replica id is sent as a number with its plus sign gone. Failback is a GET without
  // parameters, which reads as null, not as an empty array.
  EXPECT_EQ(calls[0].Parameters, json::array({51}));
  EXPECT_EQ(calls[1].Parameters, nullptr);
}

// Each case must send exactly one request, and its parameters are compared as well as the output.
TEST_F(DvStorageProtectionTest, SnapshotCreateDeleteAndRestore) {
  Answer("POST", Storage("createSnapshot", 5), {{"id", 700}});
  // A reply without an id still counts as a created snapshot and prints a dash in place of the id.
  Answer("POST", Storage("createSnapshot", 6), json::object());
  Answer("DELETE", Storage("deleteObject", 700), true);
  // Not found is a case of its own for snapshot-delete: it gets a message of its own and exit code
  // 0, whereas the 500 in the failure table above gives "Failed to delete snapshot 9." and exit
  // code 2.
  Answer("DELETE", Storage("deleteObject", 9), kNotFound, 404);
  Answer("POST", Storage("restoreFromSnapshot", 5), true);
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    json parameters;
  };
  // A snapshot created without a name sends an empty string as its parameter, so the argument is
  // there in either case. The delete calls send no parameters.
  const std::vector<Case> cases = {
      {{"snapshot-create", "5"}, "OK\nNew snapshot 700 was created.\n", "", json::array({""})},
      {{"snapshot-create", "5", "-n", "before upgrade"},
       "OK\nNew snapshot 700 was created.\n",
       "",
       json::array({"before upgrade"})},
      {{"snapshot-create", "6"}, "OK\nNew snapshot - was created.\n", "", json::array({""})},
      {{"snapshot-delete", "700"}, "OK\nSnapshot 700 was deleted.\n", "", nullptr},
      {{"snapshot-delete", "9"}, "", "Unable to find snapshot with ID 9.\n" + kNotFoundText + "\n", nullptr},
      {{"snapshot-restore", "5", "700"},
       "OK\n{Kind} volume 5 is being restored using snapshot 700.\n",
       "",
       json::array({700})},
  };
  for (const char* kind : kKinds) {
    // The restore message starts with the kind in capitalised form. fill() cannot supply it, as
    // its search is case-sensitive and knows only "{kind}".
    const std::string title = std::string(kind) == "block" ? "Block" : "File";
    for (const auto& c : cases) {
      std::vector<std::string> args = {"dv", kind};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const std::size_t before = server_.Requests().size();
      const auto result = Run(args);
      const std::string line = ::testing::PrintToString(args);
      EXPECT_EQ(result.exitCode, 0) << line;
      std::string out = c.out;
      // The 6 is the length of "{Kind}". One replacement is enough because no message holds it
      // twice.
      if (auto at = out.find("{Kind}"); at != std::string::npos) out.replace(at, 6, title);
      EXPECT_EQ(result.out, out) << line;
      EXPECT_EQ(result.err, c.err) << line;
      const auto calls = Calls();
      // Makes sure that the last call belongs to this run before its parameters are read;
      // otherwise an earlier run's call could be compared.
      ASSERT_EQ(calls.size(), before + 1) << line;
      EXPECT_EQ(calls.back().Parameters, c.parameters) << line;
    }
  }
}

// Sorting is done by the client after the read: the rows move while the request stays the same.
TEST_F(DvStorageProtectionTest, SnapshotListSortsAfterItsOneRequest) {
  // Sizes arrive as text and differ in length on purpose. Record 20 has neither a name nor a
  // creation time.
  Answer("GET", Storage("getSnapshots", 5),
         {{{"id", 30},
           {"username", "snap-b"},
           {"snapshotCreationTimestamp", "2024-03-01T00:00:00Z"},
           {"snapshotSizeBytes", "1000"},
           {"notes", "weekly"}},
          {{"id", 10},
           {"username", "snap-c"},
           {"snapshotCreationTimestamp", "2024-01-01T00:00:00Z"},
           {"snapshotSizeBytes", "900"}},
          {{"id", 20}, {"snapshotSizeBytes", "5000"}}});
  const std::string header = "ID   name     created                size_bytes   notes   \n";
  // One row per record, built once and joined in different orders below. The column widths depend
  // on the set of records, not on their order, so the same strings fit each sort.
  const std::string a = "30   snap-b   2024-03-01T00:00:00Z   1000         weekly   \n";
  const std::string b = "10   snap-c   2024-01-01T00:00:00Z   900          -   \n";
  const std::string c = "20   -        -                      5000         -   \n";
  struct Case {
    std::vector<std::string> sort;
    std::string rows;
  };
  // By size the order is 900, 1000, 5000, so the text is compared as a number; compared as text,
  // 900 would come last. By name and by creation time, record 20 leads, as an absent value sorts
  // before a present one. Without a sort option the rows keep the reply's order.
  const Case cases[] = {
      {{}, a + b + c},
      {{"--sortby", "id"}, b + c + a},
      {{"--sortby", "ID"}, b + c + a},
      {{"--sortby", "name"}, c + a + b},
      {{"--sortby", "created"}, c + b + a},
      {{"--sortby", "size_bytes"}, b + a + c},
  };
  for (const char* kind : kKinds) {
    for (const auto& cs : cases) {
      std::vector<std::string> args = {"dv", kind, "snapshot-list", "5"};
      args.insert(args.end(), cs.sort.begin(), cs.sort.end());
      const auto result = Run(args);
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_EQ(result.out, header + cs.rows) << ::testing::PrintToString(args);
    }
    // Column names are case-sensitive, so "Name" is refused although "name" works; "ID" is
    // accepted beside "id". The refusal comes after the list has been fetched, hence one more
    // request, yet it is a usage error with exit code 1 and prints no rows.
    const std::size_t before = server_.Requests().size();
    const auto refused = Run({"dv", kind, "snapshot-list", "5", "--sortby", "Name"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "Incorrect Usage: --sortby Name is not supported.\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(server_.Requests().size(), before + 1);
  }
  for (const auto& call : Calls()) {
    EXPECT_EQ(call.Mask,
              "mask[id,username,notes,snapshotSizeBytes,storageType.keyName,snapshotCreationTimestamp,hourlySchedule,"
              "dailySchedule,weeklySchedule]");
  }
}

// Cancelling needs a yes or the force option; without either, no request is sent at all.
TEST_F(DvStorageProtectionTest, SnapshotCancelAsksUnlessForced) {
  // The volume's own billing item is 400 and the snapshot space is its child 401, found by its
  // category code. The cancel route exists for 401, since cancelling 400 would mean the volume
  // itself.
  Answer("GET", Storage("getObject", 5),
         {{"id", 5},
          {"billingItem",
           {{"id", 400}, {"activeChildren", {{{"id", 401}, {"categoryCode", "storage_snapshot_space"}}}}}}});
  // The four parameters are, in order, whether to cancel immediately, a fixed true, the reason and
  // an empty string.
  Answer("POST", Path("Billing_Item", "cancelItem", 401), true);
  struct Case {
    std::vector<std::string> options;
    std::string input;
    int code;
    std::string out;  // after the question, when one is asked
    std::string err;
    json cancel;  // the cancelItem parameters; null when nothing is cancelled
  };
  const std::string question = "This will cancel the {kind} volume snapshot space: 5 and cannot be undone. Continue?";
  // An empty line counts as no and ends with exit code 0, like "n". Any other word is an error
  // with exit code 1. Answers are accepted in upper case. The last case pins that both options
  // take effect when they are given, also when written with "=false".
  const Case cases[] = {
      {{}, "n\n", 0, "Aborted.\n", "", nullptr},
      {{}, "\n", 0, "Aborted.\n", "", nullptr},
      {{}, "maybe\n", 1, "", "input must be 'y', 'n', 'yes' or 'no'\n", nullptr},
      {{},
       "YES\n",
       0,
       "OK\n{Kind} volume 5 has been marked for snapshot cancellation.\n",
       "",
       json::array({false, true, "", ""})},
      {{"-f", "--reason", "no longer needed"},
       "",
       0,
       "OK\n{Kind} volume 5 has been marked for snapshot cancellation.\n",
       "",
       json::array({false, true, "no longer needed", ""})},
      {{"--immediate", "-f"},
       "",
       0,
       "OK\n{Kind} volume 5 has been marked for immediate snapshot cancellation.\n",
       "",
       json::array({true, true, "", ""})},
      {{"--immediate=false", "--force=false"},
       "",
       0,
       "OK\n{Kind} volume 5 has been marked for immediate snapshot cancellation.\n",
       "",
       json::array({true, true, "", ""})},
  };
  for (const char* kind : kKinds) {
    const std::string title = std::string(kind) == "block" ? "Block" : "File";
    for (const auto& c : cases) {
      std::vector<std::string> args = {"dv", kind, "snapshot-cancel", "5"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      const std::size_t before = server_.Requests().size();
      const auto result = Run(args, c.input);
      const std::string line = ::testing::PrintToString(args) + " " + c.input;
      EXPECT_EQ(result.exitCode, c.code) << line << result.err;
      std::string out = c.out;
      if (auto at = out.find("{Kind}"); at != std::string::npos) out.replace(at, 6, title);
      // Input is given in just those cases that are asked, so an empty input also stands for a
      // forced run whose output must not contain the question.
      const bool asked = !c.input.empty();
      // The answer appears behind the prompt in the expected output, newline included, so the rest
      // starts on a new line. No client name is passed to fill() because the question does not
      // hold that placeholder.
      EXPECT_EQ(result.out, (asked ? fill(question, kind, "") + "> " + c.input : std::string()) + out) << line;
      EXPECT_EQ(result.err, c.err) << line;
      const auto calls = Calls();
      // The question is put before the volume is read, so a declined or unreadable answer leaves
      // the request count as it was.
      if (c.cancel.is_null()) {
        EXPECT_EQ(calls.size(), before) << line;
        continue;
      }
      // One call reads the volume to find the child item, the next one cancels it.
      ASSERT_EQ(calls.size(), before + 2) << line;
      EXPECT_EQ(calls[before].Mask, "mask[id,billingItem.activeChildren]");
      EXPECT_EQ(calls[before + 1].Parameters, c.cancel) << line;
    }
  }
}

// Checks how the options turn into the positional parameters type, retention count, minute, hour
// and day.
TEST_F(DvStorageProtectionTest, SnapshotEnableAndDisableSendTheSchedule) {
  Answer("POST", Storage("enableSnapshots", 5), true);
  Answer("POST", Storage("disableSnapshots", 5), true);
  struct Case {
    std::vector<std::string> args;
    std::string out;
    json parameters;
  };
  // The day is sent by name, counted from 0 for Sunday: 3 becomes WEDNESDAY and 6 SATURDAY.
  // Options left out are sent as minute 0, hour 0 and SUNDAY, even for an HOURLY schedule. A
  // retention count of 0 counts as given, and -2 goes through unchanged, as the client checks only
  // that the option is there. Disabling sends the type alone.
  const Case cases[] = {
      {{"snapshot-enable", "5", "-s", "DAILY", "-c", "3", "-m", "30", "-r", "2", "-d", "3"},
       "OK\nDAILY snapshots have been enabled for volume 5.\n",
       json::array({"DAILY", 3, 30, 2, "WEDNESDAY"})},
      {{"snapshot-enable", "5", "--schedule-type", "HOURLY", "--retention-count", "0"},
       "OK\nHOURLY snapshots have been enabled for volume 5.\n",
       json::array({"HOURLY", 0, 0, 0, "SUNDAY"})},
      {{"snapshot-enable", "5", "-s", "WEEKLY", "-c", "-2", "-m", "59", "-r", "23", "-d", "6"},
       "OK\nWEEKLY snapshots have been enabled for volume 5.\n",
       json::array({"WEEKLY", -2, 59, 23, "SATURDAY"})},
      {{"snapshot-disable", "5", "-s", "WEEKLY"},
       "OK\nWEEKLY snapshots have been disabled for volume 5.\n",
       json::array({"WEEKLY"})},
  };
  for (const char* kind : kKinds) {
    for (const auto& c : cases) {
      std::vector<std::string> args = {"dv", kind};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const auto result = Run(args);
      const std::string line = ::testing::PrintToString(args);
      EXPECT_EQ(result.exitCode, 0) << line << result.err;
      EXPECT_EQ(result.out, c.out) << line;
      // Calling back() on an empty list is undefined, so a run that sent nothing has to stop here.
      ASSERT_FALSE(Calls().empty());
      EXPECT_EQ(Calls().back().Parameters, c.parameters) << line;
    }
  }
}

// Three schedules cover a full record, one with a repeated property, and one that has only an id.
TEST_F(DvStorageProtectionTest, SnapshotScheduleListRows) {
  // The type's key name fills two columns: its last part is the type, and a REPLICATION prefix
  // puts a star under replication. So SNAPSHOT_WEEKLY prints WEEKLY and a dash, and
  // REPLICATION_HOURLY prints HOURLY and a star.
  Answer("GET", Storage("getObject", 5),
         {{"schedules",
           {{{"id", 1},
             {"active", 1},
             {"createDate", "2024-05-06T10:20:30+02:00"},
             {"type", {{"keyname", "SNAPSHOT_WEEKLY"}}},
             {"properties",
              {{{"type", {{"keyname", "MINUTE"}}}, {"value", "30"}},
               {{"type", {{"keyname", "HOUR"}}}, {"value", "2"}},
               {{"type", {{"keyname", "DAY_OF_WEEK"}}}, {"value", "WEDNESDAY"}},
               {{"type", {{"keyname", "SNAPSHOT_LIMIT"}}}, {"value", "-1"}}}}},
            {{"id", 2},
             {"active", 0},
             {"type", {{"keyname", "REPLICATION_HOURLY"}}},
             {"properties",
              {{{"type", {{"keyname", "HOUR"}}}, {"value", "4"}}, {{"type", {{"keyname", "HOUR"}}}, {"value", "5"}}}}},
            {{"id", 3}}}}});
  Answer("GET", Storage("getObject", 6), json::object());
  // The active column tells three states apart: a star for 1, blank for 0 and a dash when absent.
  // The creation time is converted to UTC, so 10:20:30 at +02:00 prints as 08:20:30Z. Of the two
  // HOUR values, 4 and 5, the first is shown, and a snapshot limit of -1 prints as a star.
  const std::string header =
      "id   active   type     replication   date_created           minute   hour   day   week   day_of_week   "
      "date_of_month   month_of_year   maximum_snapshots   \n";
  for (const char* kind : kKinds) {
    const auto result = Run({"dv", kind, "snapshot-schedule-list", "5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(
        result.out,
        header +
            "1    *        WEEKLY   -             2024-05-06T08:20:30Z   30       2      -     -      WEDNESDAY     "
            "-               -               *   \n"
            "2             HOURLY   *             -                      -        4      -     -      -             "
            "-               -               -   \n"
            "3             -        -             -                      -        -      -     -      -             "
            "-               -               -   \n")
        << kind;
    // A volume without schedules prints the header alone. Its columns are narrower than in the
    // table above because no cell widens them.
    const auto empty = Run({"dv", kind, "snapshot-schedule-list", "6"});
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_EQ(empty.out,
              "id   active   type   replication   date_created   minute   hour   day   week   day_of_week   "
              "date_of_month   month_of_year   maximum_snapshots   \n");
  }
  for (const auto& call : Calls()) EXPECT_EQ(call.Mask, "mask[schedules[type,properties[type]]]");
}

// A storage package with one price of each kind the orders below look for.
json storagePackage() {
  // Builds a price with a single category. The restriction's keys are merged in at the top level
  // of the price; the default is an empty object, which adds nothing and leaves the price
  // unrestricted.
  auto price = [](int id, const char* category, json restriction = json::object()) {
    json p = {{"id", id}, {"categories", {{{"categoryCode", category}}}}};
    p.update(restriction);
    return p;
  };
  // The limits are strings, including those that stand for numbers, so the code that picks a price
  // has to convert them before it compares.
  auto restricted = [](const char* type, const char* low, const char* high) {
    return json{
        {"capacityRestrictionType", type}, {"capacityRestrictionMinimum", low}, {"capacityRestrictionMaximum", high}};
  };
  // Each price has its own id, so the ids in an order tell which rule picked them. Prices 12 and
  // 13 differ by kind, 19 and 20 by tier level; 15 applies to volumes of 20 to 40 GB, and 16 and
  // 22 to 100 to 6000 IOPS.
  return json::array(
      {{{"id", 759},
        {"name", "Storage As A Service"},
        {"items",
         {{{"id", 1}, {"prices", {price(11, "storage_as_a_service")}}},
          {{"id", 2}, {"prices", {price(12, "storage_block"), price(13, "storage_file")}}},
          {{"id", 3},
           {"keyName", "20_40_GBS"},
           {"capacityMinimum", "20"},
           {"capacityMaximum", "40"},
           {"itemCategory", {{"categoryCode", "performance_storage_space"}}},
           {"prices", {price(14, "performance_storage_space")}}},
          {{"id", 4},
           {"capacityMinimum", "100"},
           {"capacityMaximum", "6000"},
           {"itemCategory", {{"categoryCode", "performance_storage_iops"}}},
           {"prices", {price(15, "performance_storage_iops", restricted("STORAGE_SPACE", "20", "40"))}}},
          {{"id", 5},
           {"capacity", 10},
           {"prices", {price(16, "storage_snapshot_space", restricted("IOPS", "100", "6000"))}}},
          {{"id", 6},
           {"capacity", 100},
           {"prices",
            {price(19, "storage_snapshot_space", restricted("STORAGE_TIER_LEVEL", "300", "300")),
             price(20, "storage_snapshot_space", restricted("STORAGE_TIER_LEVEL", "200", "200"))}}},
          {{"id", 7},
           {"itemCategory", {{"categoryCode", "performance_storage_replication"}}},
           {"prices", {price(22, "performance_storage_replication", restricted("IOPS", "100", "6000"))}}}}}}});
}

// The replica order's receipt, with two items so that the blank line after each shows in the
// output.
const json kReceipt = {
    {"orderId", 9001},
    {"placedOrder", {{"items", {{{"description", "20 GB Storage Space"}}, {{"description", "Replication"}}}}}}};

// Keeps the order of the prices, so a comparison also fails when the right prices come in another
// sequence. The order must have a "prices" array with numeric ids: reading an absent key of a
// const json object is undefined, and a text id would throw.
std::vector<std::int64_t> priceIds(const json& order) {
  std::vector<std::int64_t> ids;
  for (const auto& price : order["prices"]) ids.push_back(price["id"].get<std::int64_t>());
  return ids;
}

// Three runs per kind place or decline an order, and a fourth asks for a schedule that the volume
// does not have.
TEST_F(DvStorageProtectionTest, ReplicaOrderPlacesTheOrderAndPrintsTheReceipt) {
  Answer("GET", Path("Product_Package", "getAllObjects"), storagePackage());
  Answer("GET", Path("Location_Datacenter", "getDatacenters"), {{{"id", 1441195}, {"name", "dal09"}}});
  Answer("POST", Path("Product_Order", "placeOrder"), kReceipt);
  // What the command line leaves out is taken from this volume: 20 GB of space, 10 GB of snapshot
  // space, 1000 IOPS and, for block, the LINUX format. It has a daily schedule and no other.
  Answer("GET", Storage("getObject", 5),
         {{"id", 5},
          {"capacityGb", 20},
          {"snapshotCapacityGb", "10"},
          {"schedules", {{{"id", 61}, {"type", {{"keyname", "SNAPSHOT_DAILY"}}}}}},
          {"storageType", {{"keyName", "PERFORMANCE_STORAGE"}}},
          {"iops", "1000"},
          {"osType", {{"keyName", "LINUX"}}}});
  const std::string receipt = "OK\nOrder 9001 was placed.\n > 20 GB Storage Space\n\n > Replication\n\n";
  const std::string question = "This action will incur charges on your account. Continue?> ";
  for (const char* kind : kKinds) {
    const bool block = std::string(kind) == "block";
    // Declined: nothing is read or ordered.
    const std::size_t before = server_.Requests().size();
    // Declining is not a failure: exit code 0. The count taken before it must not move, so the
    // question comes ahead of all reads.
    const auto declined = Run({"dv", kind, "replica-order", "5", "-s", "DAILY", "-d", "dal09"}, "no\n");
    EXPECT_EQ(declined.exitCode, 0) << declined.err;
    EXPECT_EQ(declined.out, question + "no\nAborted.\n");
    EXPECT_EQ(server_.Requests().size(), before);

    // A 0 for IOPS and tier passes the checks here and stands for not given, so the order below
    // still carries the volume's 1000 IOPS.
    std::vector<std::string> args = {"dv", kind, "replica-order", "5", "-s", "DAILY", "-d", "dal09", "-i", "0",
                                     "-t", "0"};
    if (block) args.insert(args.end(), {"-o", "XEN"});
    const auto asked = Run(args, "y\n");
    EXPECT_EQ(asked.exitCode, 0) << asked.err;
    EXPECT_EQ(asked.out, question + "y\n" + receipt);
    const auto calls = Calls();
    ASSERT_GE(calls.size(), 4u);
    // The first call after the question is the read of the volume. For block the mask also asks
    // for the OS type, which file has no use for.
    EXPECT_EQ(calls[before].Mask,
              std::string("mask[id,capacityGb,billingItem.activeChildren,snapshotCapacityGb,schedules,"
                          "hourlySchedule,dailySchedule,weeklySchedule,storageType.keyName,iops,"
                          "storageTierLevel") +
                  (block ? ",osType]" : "]"));
    const json& order = calls.back().Parameters[0];
    EXPECT_EQ(calls.back().Parameters[1], false);
    // In order: the service, the kind's own storage price, the space (20 GB lies within 20 to 40),
    // the IOPS for that space, 10 GB of snapshot space at 1000 IOPS, and the replication at 1000
    // IOPS. Apart from the second, both kinds get the same prices.
    EXPECT_EQ(priceIds(order), (std::vector<std::int64_t>{11, block ? 12 : 13, 14, 15, 16, 22})) << kind;
    // The datacenter's name is turned into its id, which is sent as text, while the IOPS value,
    // text in the volume, is sent as a number.
    EXPECT_EQ(order["location"], "1441195");
    EXPECT_EQ(order["iops"], 1000);
    // The format given on the command line wins over the volume's LINUX. For file the key must be
    // absent altogether, not empty.
    if (block) {
      EXPECT_EQ(order["osFormatType"]["keyName"], "XEN");
    } else {
      EXPECT_FALSE(order.contains("osFormatType"));
    }

    // Without input and without the question. Leaving out the OS type here shows that the volume's
    // own is used for block.
    const auto forced = Run({"dv", kind, "replica-order", "5", "-s", "DAILY", "-d", "dal09", "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(forced.out, receipt);
    if (block) {
      EXPECT_EQ(Calls().back().Parameters[0]["osFormatType"]["keyName"], "LINUX");
    }

    // WEEKLY is a valid name and passes the usage checks. It fails later, with exit code 2,
    // because the volume has just a daily schedule to replicate.
    const auto unknown = Run({"dv", kind, "replica-order", "5", "-s", "WEEKLY", "-d", "dal09", "-f"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err,
              "Failed to order replicant for volume 5.Please verify your options and try again.\n"
              "The given snapshot schedule name was not found for the given storage volume.\n");
  }
}

TEST_F(DvStorageProtectionTest, SnapshotOrderPricesBlockByTheGivenTierAndFileByTheVolumesOwn) {
  Answer("GET", Path("Product_Package", "getAllObjects"), storagePackage());
  // The middle item has no description, so the printed receipt must show a dash for it and go on
  // to the next one.
  Answer("POST", Path("Product_Order", "placeOrder"),
         {{"orderId", 9002},
          {"placedOrder",
           {{"items", {{{"description", "100 GB Snapshot Space"}}, {{"id", 3}}, {{"description", "Tier"}}}}}}});
  // Its tier, READHEAVY_TIER, is the one that price 20 with tier level 200 is for. The
  // datacenter's id comes with the volume, so no datacenter lookup is needed.
  Answer("GET", Storage("getObject", 5),
         {{"id", 5},
          {"billingItem", {{"id", 400}, {"categoryCode", "storage_service_enterprise"}}},
          {"storageTierLevel", "READHEAVY_TIER"},
          {"storageType", {{"keyName", "ENDURANCE_STORAGE"}}},
          {"serviceResource", {{"datacenter", {{"id", 138124}}}}}});
  // Block orders the space at the tier given; file only checks --tier and orders tier 0, which prices the
  // space at the volume's own tier (price 20; tier 4 is price 19).
  struct Case {
    std::vector<std::string> options;
    std::string input;
    std::int64_t blockPrice, filePrice;  // 0: nothing ordered
    std::string complexType;
  };
  const std::string question = "This action will incur charges on your account. Continue?> ";
  // Leaving out the tier and giving 0 come to the same price, 20. "4.0" equals 4 and gives block
  // price 19. The -u option changes the order's type to the upgrade one and leaves the price
  // alone.
  const Case cases[] = {
      {{"-s", "100"}, "n\n", 0, 0, ""},
      {{"-s", "100"}, "y\n", 20, 20, "Dravine_Container_Product_Order_Network_Storage_Enterprise_SnapshotSpace"},
      {{"-s", "100", "-t", "4", "-f"},
       "",
       19,
       20,
       "Dravine_Container_Product_Order_Network_Storage_Enterprise_SnapshotSpace"},
      {{"-s", "100", "--tier", "4.0", "-u", "--force"},
       "",
       19,
       20,
       "Dravine_Container_Product_Order_Network_Storage_Enterprise_SnapshotSpace_Upgrade"},
      {{"-s", "100", "-t", "0", "-f"},
       "",
       20,
       20,
       "Dravine_Container_Product_Order_Network_Storage_Enterprise_SnapshotSpace"},
  };
  for (const char* kind : kKinds) {
    const bool block = std::string(kind) == "block";
    for (const auto& c : cases) {
      const std::int64_t price = block ? c.blockPrice : c.filePrice;
      std::vector<std::string> args = {"dv", kind, "snapshot-order", "5"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      const std::size_t before = server_.Requests().size();
      const auto result = Run(args, c.input);
      const std::string line = ::testing::PrintToString(args);
      EXPECT_EQ(result.exitCode, 0) << line << result.err;
      const std::string asked = c.input.empty() ? "" : question + c.input;
      // An expected price of 0 marks the declined run, for which neither the package nor the
      // volume may have been read.
      if (price == 0) {
        EXPECT_EQ(result.out, asked + "Aborted.\n") << line;
        EXPECT_EQ(server_.Requests().size(), before) << line;
        continue;
      }
      EXPECT_EQ(result.out, asked + "OK\nOrder 9002 was placed.\n > 100 GB Snapshot Space\n\n > -\n\n > Tier\n\n")
          << line;
      const auto calls = Calls();
      // Three calls: the package list, the volume and the order. The middle one is checked for its
      // mask, the last one for what was ordered.
      ASSERT_EQ(calls.size(), before + 3) << line;
      EXPECT_EQ(calls[before + 1].Mask,
                "mask[serviceResource.datacenter.id,billingItem,storageTierLevel,storageType.keyName,iops]");
      const json& order = calls.back().Parameters[0];
      // Compared as a whole list, so the order must hold the snapshot space's price and no other.
      EXPECT_EQ(priceIds(order), std::vector<std::int64_t>{price}) << line;
      EXPECT_EQ(order["complexType"], c.complexType) << line;
      EXPECT_EQ(order["volumeId"], 5);
      EXPECT_EQ(order["location"], "138124");
    }
  }
}

// An empty reply to the order is still a success: a dash takes the place of the order number, and
// no item lines follow.
TEST_F(DvStorageProtectionTest, AReceiptWithoutOrderOrItemsStillPrints) {
  Answer("GET", Path("Product_Package", "getAllObjects"), storagePackage());
  Answer("POST", Path("Product_Order", "placeOrder"), json::object());
  // The volume has just the fields that pricing and placing the order need; it has no id of its
  // own, and the order goes through with the one from the command line.
  Answer("GET", Storage("getObject", 5),
         {{"billingItem", {{"categoryCode", "storage_service_enterprise"}}},
          {"storageTierLevel", "WRITEHEAVY_TIER"},
          {"storageType", {{"keyName", "ENDURANCE_STORAGE"}}},
          {"serviceResource", {{"datacenter", {{"id", 138124}}}}}});
  for (const char* kind : kKinds) {
    const auto result = Run({"dv", kind, "snapshot-order", "5", "-s", "100", "-f"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "OK\nOrder - was placed.\n");
  }
}

}  // namespace
}  // namespace dv_storage_protection_test
