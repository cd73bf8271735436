// End-to-end runs of the block and file volume commands against a fake infrastructure API on 127.0.0.1:
// ordering and its checks, the options catalogue, listings, details, counts, cancellation, duplicate and
// modified-volume orders and the LUN of a block volume. Where the twins agree, one table runs both kinds.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "dv_fixture.hpp"

namespace dv_storage_volume_test {
namespace {

using dv_testing::Call;
using nlohmann::json;
using test_support::Reply;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The client names itself as it was started.
const std::string kCli = test_support::ClientExecutable();
// Reply body for a missing object, paired with kNotFoundText below, which is the line the client
// prints for it under HTTP 404. The test of volume-cancel compares that line exactly, so the two
// strings have to change together.
const std::string kNotFound =
    R"({"error":"Unable to find object with id of '5'.","code":"Dravine_Exception_ObjectNotFound"})";
// Error body the tests send with HTTP 500 when a request has to fail.
const std::string kServerError = R"({"error":"Internal error","code":"Dravine_Exception_Public"})";
// The client's rendering of kServerError: the code, a colon, the error text and the HTTP status in
// parentheses. It matches only when the route replies with status 500, since the number is part of
// the text.
const std::string kServerErrorText = "Dravine_Exception_Public: Internal error (HTTP 500)";
const std::string kNotFoundText = "Dravine_Exception_ObjectNotFound: Unable to find object with id of '5'. (HTTP 404)";

// A printed table split into its cells by the header's column starts; trailing blanks dropped.
using Rows = std::vector<std::vector<std::string>>;
// The header alone fixes the columns, so every row comes back with as many cells as the header
// has. Blanks inside a cell survive, and the last column runs to the end of the line; a nested
// table printed in a value column therefore stays one cell per line, with its own spacing.
Rows tableCells(const std::string& out) {
  std::vector<std::string> lines;
  // Cuts at newlines and keeps blank lines in the middle as empty strings. A closing newline adds
  // no extra line, and a last line without one is still taken: "a\n\nb" gives three lines, "a\n"
  // gives one.
  for (std::size_t at = 0; at < out.size();) {
    const auto end = out.find('\n', at);
    lines.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? out.size() : end + 1;
  }
  Rows rows;
  if (lines.empty()) return rows;
  // A column starts where a header name follows three blanks (names hold single blanks at most).
  std::vector<std::size_t> starts{0};
  const std::string& header = lines[0];
  // Starts at 3 because the test looks at the three characters before i; column 0 is already in
  // the list. For the header "id   name" the n at index 5 follows blanks at 2 to 4, so the starts
  // are 0 and 5.
  for (std::size_t i = 3; i < header.size(); ++i) {
    if (header[i] != ' ' && header.compare(i - 3, 3, "   ") == 0) starts.push_back(i);
  }
  for (const auto& line : lines) {
    std::vector<std::string> cells;
    for (std::size_t c = 0; c < starts.size(); ++c) {
      // A line may end before a column begins, and substr throws when its start lies past the end,
      // so such cells are set to empty instead. With starts 0 and 5 the first cell takes five
      // characters and the last takes the rest.
      std::string cell = starts[c] < line.size() ? line.substr(starts[c], c + 1 < starts.size() ? starts[c + 1] - starts[c] : std::string::npos) : "";
      while (!cell.empty() && cell.back() == ' ') cell.pop_back();
      cells.push_back(cell);
    }
    rows.push_back(cells);
  }
  return rows;
}

// Shared by the tests of both kinds: route() prepares what the fake API answers and dv() runs the
// client against it. Replies must be set before the run that needs them; Calls() then shows what
// was sent, growing through a test.
class DvStorageVolumeTest : public dv_testing::DvSessionTest {
 protected:
  // An id of 0 is used for calls that address no single object, such as the account, package and
  // order calls. Tests call this again for the same path to switch to another reply halfway, for
  // example from a good answer to a 500.
  void route(const std::string& verb, const std::string& service, const std::string& method, std::int64_t id,
             const std::string& body, int status = 200) {
    server_.Route(verb, Path(service, method, id), Reply{status, {}, body});
  }
  // "dv <kind> <command> <args...>"
  test_support::ProcessResult dv(const std::string& kind, const std::string& command, std::vector<std::string> args,
                                 const std::string& input = "") {
    // Puts the command words in front of the options. args is taken by value, so the caller's
    // vector stays as it was and can be reused for the other kind.
    args.insert(args.begin(), {"dv", kind, command});
    return Run(args, input);
  }
};

// Both twins, for loops whose expectations differ at most by the kind's name or a few rows.
const std::vector<std::string> kKinds = {"block", "file"};

// The text starts with a newline because it is appended straight to an error message that has none
// of its own at the end.
std::string optionsHint(const std::string& kind) {
  return "\nRun '" + kCli + " dv " + kind + " volume-options' to check available options.";
}

// ---- volume-order -------------------------------------------------------------------------------

TEST_F(DvStorageVolumeTest, VolumeOrderRefusesInCheckOrderWithoutSending) {
  // One refused command line. The same row is run for each kind listed, and its message may hold
  // no kind-specific text apart from the hint, which is filled in during the run.
  struct Case {
    std::vector<std::string> kinds;
    std::vector<std::string> args;
    std::string message;  // "+" at the end: the options hint follows
    // Without this the block runs of shared rows would stop at the OS type check. It has no effect
    // on file runs; the rows that test the OS type itself switch it off.
    bool withOsType = true;  // block: "-o LINUX" added
  };
  const std::vector<std::string> both = kKinds;
  const std::string storage = "Incorrect Usage: -t|--storage-type is required, must be either performance or endurance.+";
  const std::string tier = "Incorrect Usage: -e|--tier is required with endurance volume in IOPS/GB, options are: 0.25, 2, 4, 10.+";
  const std::string between = "Incorrect Usage: -i|--iops must be between 100 and 6000, inclusive.+";
  // Many rows break more than one rule, so the message also shows which check comes first. With
  // "-t endurance -s 100" both datacenter and tier are absent and the datacenter is named; 50 IOPS
  // is out of range and no multiple of 100, and the range is named. The row with 6000 IOPS gets
  // past the range check, which shows that the upper bound is included.
  const std::vector<Case> cases = {
      {both, {}, storage},
      {both, {"-t", "Performance", "-s", "100", "-d", "dal09"}, storage},
      {both, {"-t", "endurance", "-d", "dal09"}, "Incorrect Usage: -s|--size is required, must be a positive integer.+"},
      {{"block"}, {"-t", "endurance", "-s", "100", "-d", "dal09"},
       "Incorrect Usage: -o|--os-type is required, options are: HYPER_V,LINUX,VMWARE,WINDOWS_2008,WINDOWS_GPT,WINDOWS,XEN.+",
       false},
      {{"block"}, {"-t", "endurance", "-s", "100", "-o", "linux", "-d", "dal09"},
       "Incorrect Usage: -o|--os-type is required, options are: HYPER_V,LINUX,VMWARE,WINDOWS_2008,WINDOWS_GPT,WINDOWS,XEN.+",
       false},
      {{"block"}, {"-t", "endurance", "-s", "100"}, "Incorrect Usage: -d|--datacenter is required.+"},
      {{"file"}, {"-t", "endurance", "-s", "100"}, "Incorrect Usage: -d|--datacenter is required.+"},
      // File refuses an empty datacenter; block only tests that -d was given and goes on to the IOPS.
      {{"file"}, {"-t", "performance", "-s", "100", "-d", ""}, "Incorrect Usage: -d|--datacenter is required.+"},
      {{"block"}, {"-t", "performance", "-s", "100", "-d", ""},
       "Incorrect Usage: -i|--iops is required with performance volume.+"},
      {both, {"-t", "performance", "-s", "100", "-d", "dal09", "-i", "50"}, between},
      {both, {"-t", "performance", "-s", "100", "-d", "dal09", "-i", "6100"}, between},
      {both, {"-t", "performance", "-s", "100", "-d", "dal09", "-i", "150"},
       "Incorrect Usage: -i|--iops must be a multiple of 100.+"},
      {both, {"-t", "endurance", "-s", "100", "-d", "dal09", "-i", "100", "-e", "2"},
       "Incorrect Usage: -i|--iops can only be specified with performance volume."},
      {both, {"-t", "performance", "-s", "100", "-d", "dal09", "-i", "6000", "-e", "2"},
       "Incorrect Usage: -e|--tier can only be specified with endurance volume."},
      {both, {"-t", "endurance", "-s", "100", "-d", "dal09"}, tier},
      {both, {"-t", "endurance", "-s", "100", "-d", "dal09", "-e", "3"}, tier},
      {both, {"-t", "endurance", "-s", "100", "-d", "dal09", "-e", "0.5"}, tier},
      // The billing value is refused with the other checks, before any question.
      {both, {"-t", "endurance", "-s", "100", "-d", "dal09", "-e", "0.25", "-b", "weekly"},
       "Incorrect Usage: -b|--billing can only be either hourly or monthly.+"},
  };
  for (const auto& c : cases) {
    for (const auto& kind : c.kinds) {
      std::vector<std::string> args = c.args;
      if (kind == "block" && c.withOsType) args.insert(args.end(), {"-o", "LINUX"});
      std::string message = c.message;
      // Swaps the closing plus sign for the hint of the kind being run: "... is required.+"
      // becomes "... is required." followed by a new line with "Run '<client> dv block
      // volume-options' ...". Messages without the sign are expected with no hint at all.
      if (message.ends_with('+')) message.replace(message.size() - 1, 1, optionsHint(kind));
      // A "y" is waiting on the input so that a check placed after the question would not go
      // unnoticed: the question would then show up in the output, which has to be empty.
      const auto result = dv(kind, "volume-order", args, "y\n");
      EXPECT_EQ(result.exitCode, 1) << kind << " " << ::testing::PrintToString(args) << result.err;
      EXPECT_EQ(result.err, message + "\n") << kind << " " << ::testing::PrintToString(args);
      EXPECT_EQ(result.out, "") << kind << " " << ::testing::PrintToString(args);
    }
  }
  // One look after the whole table is enough, as no row may send a request and the recorded calls
  // add up over the runs.
  EXPECT_TRUE(Calls().empty());
}

// One package with a price of every kind that the two orders below need.
const char* kPackage = R"([{"id":759,"name":"Storage As A Service","items":[
  {"keyName":"SAAS","prices":[{"id":2,"categories":[{"categoryCode":"storage_as_a_service"}]}]},
  {"keyName":"BLOCK","prices":[{"id":3,"categories":[{"categoryCode":"storage_block"}]}]},
  {"keyName":"FILE","prices":[{"id":4,"categories":[{"categoryCode":"storage_file"}]}]},
  {"keyName":"STORAGE_SPACE_FOR_2_IOPS_PER_GB","capacityMinimum":"20","capacityMaximum":"100",
   "prices":[{"id":6,"categories":[{"categoryCode":"performance_storage_space"}]}]},
  {"capacity":200,"itemCategory":{"categoryCode":"storage_tier_level"},
   "prices":[{"id":9,"categories":[{"categoryCode":"storage_tier_level"}]}]},
  {"keyName":"1000_1999_GBS","capacityMinimum":"1000","capacityMaximum":"1999","itemCategory":{"categoryCode":"performance_storage_space"},
   "prices":[{"id":10,"categories":[{"categoryCode":"performance_storage_space"}]}]},
  {"capacityMinimum":"100","capacityMaximum":"6000","itemCategory":{"categoryCode":"performance_storage_iops"},
   "prices":[{"id":12,"capacityRestrictionType":"STORAGE_SPACE","capacityRestrictionMinimum":"1000","capacityRestrictionMaximum":"1999","categories":[{"categoryCode":"performance_storage_iops"}]}]},
  {"capacity":20,"prices":[
     {"id":13,"capacityRestrictionType":"STORAGE_TIER_LEVEL","capacityRestrictionMinimum":"200","capacityRestrictionMaximum":"200","categories":[{"categoryCode":"storage_snapshot_space"}]},
     {"id":14,"capacityRestrictionType":"IOPS","capacityRestrictionMinimum":"100","capacityRestrictionMaximum":"6000","categories":[{"categoryCode":"storage_snapshot_space"}]}]}
]}])";

// Reduces an order's prices to their ids in the order they were sent. JSON arrays compare element
// by element, so the expectations below fix the sequence as well as the set.
json priceIds(const json& prices) {
  json ids = json::array();
  for (const auto& price : prices) ids.push_back(price["id"]);
  return ids;
}

// Runs a full order for each kind with the question skipped, then compares the receipt, the number
// of requests and the complete body that was posted.
TEST_F(DvStorageVolumeTest, VolumeOrderPlacesTheOrderAndPrintsTheReceipt) {
  route("GET", "Location_Datacenter", "getDatacenters", 0, R"([{"id":1441195,"name":"dal13"}])");
  route("GET", "Product_Package", "getAllObjects", 0, kPackage);
  route("POST", "Product_Order", "placeOrder", 0,
        R"({"orderId":31,"placedOrder":{"items":[{"description":"Storage as a Service"},{"description":"1000 GB"},{"description":"500 IOPS"}]}})");

  struct Case {
    std::string kind;
    std::vector<std::string> args;
    json prices;
    json order;  // the order's other fields
  };
  // The ids follow from kPackage. Block, 1000 GB at 500 IOPS: 2 for the service, 3 for block, 10
  // as 1000 lies in 1000 to 1999, 12 as 500 lies in 100 to 6000 with the same size range, and 14
  // for 20 GB of snapshots restricted by IOPS. File, 100 GB at tier 2: 2, 4, 6 for space up to 100
  // and 9 for tier level 200.
  const std::vector<Case> cases = {
      {"block",
       {"-t", "performance", "-s", "1000", "-i", "500", "-o", "LINUX", "-d", "dal13", "-n", "20", "-b", "HOURLY", "-f"},
       json{2, 3, 10, 12, 14},
       {{"complexType", "Dravine_Container_Product_Order_Network_Storage_AsAService"}, {"location", "1441195"},
        {"packageId", 759}, {"quantity", 1}, {"useHourlyPricing", true}, {"volumeSize", 1000},
        {"osFormatType", {{"keyName", "LINUX"}}}, {"iops", 500}}},
      {"file",
       {"--storage-type", "endurance", "--size", "100", "--tier", "2", "--datacenter", "dal13", "--force"},
       json{2, 4, 6, 9},
       {{"complexType", "Dravine_Container_Product_Order_Network_Storage_AsAService"}, {"location", "1441195"},
        {"packageId", 759}, {"quantity", 1}, {"useHourlyPricing", false}, {"volumeSize", 100}}},
  };
  for (const auto& c : cases) {
    // Requests of earlier rows are still recorded, so the count is taken before each run and
    // compared as a difference.
    const std::size_t before = Calls().size();
    const auto result = dv(c.kind, "volume-order", c.args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Each item is followed by a blank line, the last one too, and the closing hint names the kind
    // and repeats the order number. The comparison is exact because --force or -f leaves no
    // question in the output.
    EXPECT_EQ(result.out, "OK\nOrder 31 was placed.\n > Storage as a Service\n\n > 1000 GB\n\n > 500 IOPS\n\nYou may run '" +
                              kCli + " dv " + c.kind + " volume-list --order 31' to find this " + c.kind +
                              " volume after it is ready.\n");
    const auto calls = Calls();
    // Three requests per order: the datacenter list to turn dal13 into its id, the packages for
    // the prices, and the order itself, which has to be the last.
    ASSERT_EQ(calls.size(), before + 3);
    const Call& place = calls.back();
    EXPECT_EQ(place.Verb, "POST");
    ASSERT_TRUE(place.Parameters.is_array());
    // A copy, because the prices are cut out of it once they are checked.
    json order = place.Parameters[0];
    EXPECT_EQ(priceIds(order["prices"]), c.prices) << c.kind;
    order.erase("prices");
    // What remains must match completely, so an additional field fails as well. For the endurance
    // row this shows that neither iops nor osFormatType is sent; "-b HOURLY" turns into true
    // despite its capitals, and without -b the value is false.
    EXPECT_EQ(order, c.order) << c.kind;
    EXPECT_EQ(place.Parameters[1], false);  // placed, not a quote
  }
}

TEST_F(DvStorageVolumeTest, VolumeOrderConfirmationAndFailures) {
  // The options are complete and well formed, but no datacenter has this name. That can come to
  // light only after the datacenter list is fetched, which lets the same options serve both the
  // declined and the failing runs.
  const std::vector<std::string> endurance = {"-t", "endurance", "-s", "100", "-e", "4", "-d", "nowhere"};
  for (const auto& kind : kKinds) {
    std::vector<std::string> args = endurance;
    if (kind == "block") args.insert(args.end(), {"-o", "XEN"});
    // Declined: nothing sent.
    auto declined = dv(kind, "volume-order", args, "n\n");
    // Saying no counts as success, exit code 0, while an answer that cannot be read is an error
    // with exit code 1.
    EXPECT_EQ(declined.exitCode, 0) << declined.err;
    EXPECT_THAT(declined.out, HasSubstr("This action will incur charges on your account. Continue?"));
    EXPECT_TRUE(declined.out.ends_with("Aborted.\n")) << declined.out;
    // Not even the datacenter list may be fetched before the user agrees. The reply for it is
    // therefore set after this loop, and the failing runs have a loop of their own.
    EXPECT_TRUE(Calls().empty());
    // An answer that is neither yes nor no.
    auto unreadable = dv(kind, "volume-order", args, "perhaps\n");
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.err, "input must be 'y', 'n', 'yes' or 'no'\n");
    EXPECT_TRUE(Calls().empty());
  }
  // The manager's refusal of an unknown datacenter arrives after the failure text, code 2.
  route("GET", "Location_Datacenter", "getDatacenters", 0, R"([{"id":1441195,"name":"dal13"}])");
  for (const auto& kind : kKinds) {
    std::vector<std::string> args = endurance;
    if (kind == "block") args.insert(args.end(), {"-o", "XEN"});
    auto failed = dv(kind, "volume-order", args, "yes\n");
    // Exit code 2 marks a failure once the work has begun; refused options, as in the test above,
    // end with 1. Scripts can tell the two apart, so a check that moves from one side to the other
    // changes the code as well.
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_EQ(failed.err, "Failed to order " + kind +
                              " volume.Please verify your options and try again.\nInvalid datacenter name specified. "
                              "Please provide the lower case short name (e.g.: dal09).\n");
  }
  // Block passes a size of 0 and an empty datacenter to the manager, whose refusal follows the question.
  auto empty = dv("block", "volume-order", {"-t", "endurance", "-s", "0", "-e", "2", "-o", "XEN", "-d", ""}, "y\n");
  EXPECT_EQ(empty.exitCode, 2);
  EXPECT_THAT(empty.err, HasSubstr("Invalid datacenter name specified."));
  // The datacenter list is the last request made, so the run stopped there: no packages were read
  // and no order was placed.
  EXPECT_EQ(Calls().back().Path, Path("Location_Datacenter", "getDatacenters"));
}

// Covers an order reply with parts left out. An absent order number prints as a dash in both
// places where it appears, and an item without a description still gets its line.
TEST_F(DvStorageVolumeTest, AReceiptWithoutItsFieldsPrintsDashes) {
  route("GET", "Location_Datacenter", "getDatacenters", 0, R"([{"id":1441195,"name":"dal13"}])");
  route("GET", "Product_Package", "getAllObjects", 0, kPackage);
  route("POST", "Product_Order", "placeOrder", 0, R"({"placedOrder":{"items":[{}]}})");
  auto result = dv("file", "volume-order", {"-t", "endurance", "-s", "100", "-e", "2", "-d", "dal13", "-f"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nOrder - was placed.\n > -\n\nYou may run '" + kCli +
                            " dv file volume-list --order -' to find this file volume after it is ready.\n");
  // Takes the place of the earlier reply. With no placedOrder at all there are no item lines, not
  // even a dash, and the closing hint follows directly.
  route("POST", "Product_Order", "placeOrder", 0, R"({})");
  result = dv("block", "volume-order", {"-t", "endurance", "-s", "100", "-e", "2", "-d", "dal13", "-o", "XEN", "-f"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nOrder - was placed.\nYou may run '" + kCli +
                            " dv block volume-list --order -' to find this block volume after it is ready.\n");
}

// ---- volume-options -----------------------------------------------------------------------------

TEST_F(DvStorageVolumeTest, VolumeOptionsPrintsTheCatalogueOfEachKind) {
  // The names are out of order and one record has none. The Location row is expected as
  // "ams01,dal13", so the client sorts the names and leaves out the nameless record.
  route("GET", "Location_Datacenter", "getDatacenters", 0, R"([{"name":"dal13"},{"name":"ams01"},{"id":3}])");
  for (const auto& kind : kKinds) {
    const auto result = dv(kind, "volume-options", {});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The IOPS and snapshot rows hold tables of their own, which spread over several lines with an
    // empty first cell. They still split cleanly because the columns are taken from the outer
    // header alone.
    const Rows rows = tableCells(result.out);
    std::vector<std::string> labels;
    std::map<std::string, std::string> values;
    // Skips the header and keeps the rows that have a label; for a value of several lines only the
    // first is stored. Text from the later lines is looked for in the raw output further down.
    for (std::size_t i = 1; i < rows.size(); ++i) {
      if (!rows[i][0].empty()) labels.push_back(rows[i][0]);
      if (!rows[i][0].empty()) values[rows[i][0]] = rows[i][1];
    }
    std::vector<std::string> expected = {"Storage Type", "Size (GB)", "OS Type", "IOPS", "Tier", "Location",
                                         "Snapshot Size (GB)", "Note:"};
    // Index 2 is the OS Type row, which is expected for block alone. The order of the remaining
    // labels is the same for both kinds.
    if (kind == "file") expected.erase(expected.begin() + 2);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"name", "value"}));
    EXPECT_EQ(labels, expected) << kind;
    EXPECT_EQ(values["Size (GB)"], "20,40,80,100,250,500,1000,2000-3000,4000-7000,8000-9000,10000-12000");
    EXPECT_EQ(values["Location"], "ams01,dal13");
    EXPECT_THAT(values["Note:"], ::testing::StartsWith("IOPs limit above 6000 available in select data centers, refer to:https://"));
    EXPECT_THAT(values["IOPS"], ::testing::StartsWith("Size (GB)   20     40     80 "));
    EXPECT_THAT(result.out, HasSubstr("Max IOPS    1000   2000   4000   6000   6000   6000 or 10000   6000 or 20000"));
    EXPECT_THAT(result.out, HasSubstr("10000-12000         0,5,10,20,40,60,80,100,150,200,250,300,350,400,450,500,600,700,1000,2000,4000"));
  }
  // From here the same path fails. The command must then print no part of the catalogue, although
  // most of it does not depend on the API.
  route("GET", "Location_Datacenter", "getDatacenters", 0, kServerError, 500);
  for (const auto& kind : kKinds) {
    const auto result = dv(kind, "volume-options", {});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Failed to get all datacenters.\n" + kServerErrorText + "\n");
  }
}

// ---- volume-list and volume-count -----------------------------------------------------------------

// Three volumes over two pages: A full, B with empty records on the way, C with almost nothing.
const char* kPage1 = R"([
  {"id":3,"username":"SL01","capacityGb":100,"bytesUsed":"900","serviceResource":{"datacenter":{"name":"dal09"}},
   "serviceResourceBackendIpAddress":"10.0.0.9","storageType":{"keyName":"PERFORMANCE_BLOCK_STORAGE"},"lunId":"2",
   "activeTransactionCount":0,"fileNetworkMountAddress":"m:/b","notes":"first",
   "billingItem":{"orderItem":{"order":{"userRecord":{"username":"bob"}}}}},
  {"id":1,"username":"SL02","capacityGb":20,"bytesUsed":"1000","serviceResource":{"datacenter":{}},
   "serviceResourceBackendIpAddress":"10.0.0.10","storageType":{},"lunId":"10","activeTransactionCount":2,
   "fileNetworkMountAddress":"m:/a","billingItem":{"orderItem":{"order":{"userRecord":{}}}}}])";
// The second page. This record has neither serviceResource nor storageType nor billingItem, unlike
// the second volume of page one, where these are present but empty. The difference shows in the
// printed cells.
const char* kPage2 = R"([{"id":2,"username":"SL00","capacityGb":500}])";

// API method that lists the volumes of a kind. The fake routes and the path checks both use it, so
// they cannot drift apart.
std::string listMethod(const std::string& kind) {
  return kind == "block" ? "getIscsiNetworkStorage" : "getNasNetworkStorage";
}

// Adds paged listings to the fixture above, for the tests that need the same three volumes in a
// known order.
class DvStorageListTest : public DvStorageVolumeTest {
 protected:
  // Answers by the requested offset and keeps no state, so one route serves any number of runs.
  // Page one has only two records though 100 were asked for; the client has to go on to offset 100
  // and stop at the empty page at 200.
  void routePages(const std::string& kind) {
    server_.Route("GET", Path("Account", listMethod(kind)), [](const test_support::RecordedRequest& r) {
      const auto call = dv_testing::Decode(r);
      if (call.ResultLimit == "0,100") return Reply{200, {}, kPage1};
      if (call.ResultLimit == "100,100") return Reply{200, {}, kPage2};
      return Reply{200, {}, "[]"};
    });
  }
  // The ids of a printed list, in order.
  static std::vector<std::string> ids(const std::string& out) {
    // Relies on id being the first column, which holds for the default columns. Row 0 is the
    // header and is left out.
    std::vector<std::string> found;
    const Rows rows = tableCells(out);
    for (std::size_t i = 1; i < rows.size(); ++i) found.push_back(rows[i][0]);
    return found;
  }
};

TEST_F(DvStorageListTest, VolumeListReadsEveryPageWithTheKindsMaskAndFilter) {
  // Rows keep the API's order, 3, 1, 2, when no sort key is given. Volume 1 has an empty
  // datacenter and storage type and shows "-"; volume 2 lacks the enclosing records and shows an
  // empty cell. Fields directly on the volume, such as bytes_used, show "-" when absent.
  const std::map<std::string, Rows> expected = {
      {"block",
       {{"id", "username", "datacenter", "storage_type", "capacity_gb", "bytes_used", "ip_addr", "lunId", "active_transactions"},
        {"3", "SL01", "dal09", "performance_block_storage", "100", "900", "10.0.0.9", "2", "0"},
        {"1", "SL02", "-", "-", "20", "1000", "10.0.0.10", "10", "2"},
        {"2", "SL00", "", "", "500", "-", "-", "-", "-"}}},
      {"file",
       {{"id", "username", "datacenter", "storage_type", "capacity_gb", "bytes_used", "ip_addr", "active_transactions", "mount_addr"},
        {"3", "SL01", "dal09", "performance_block_storage", "100", "900", "10.0.0.9", "0", "m:/b"},
        {"1", "SL02", "-", "-", "20", "1000", "10.0.0.10", "2", "m:/a"},
        {"2", "SL00", "", "", "500", "-", "-", "-", "-"}}},
  };
  // Compared as whole strings, so the sequence of the fields counts too. Block asks for lunId and
  // file for fileNetworkMountAddress, in line with the column that each has of its own.
  const std::map<std::string, std::string> masks = {
      {"block",
       "mask[id,username,lunId,capacityGb,bytesUsed,serviceResource.datacenter.name,serviceResourceBackendIpAddress,"
       "storageType.keyName,activeTransactionCount,billingItem.orderItem.order[id,userRecord.username],notes]"},
      {"file",
       "mask[id,username,capacityGb,bytesUsed,serviceResource.datacenter.name,serviceResourceBackendIpAddress,"
       "activeTransactionCount,fileNetworkMountAddress,storageType.keyName,notes,"
       "billingItem.orderItem.order[id,userRecord.username]]"},
  };
  for (const auto& kind : kKinds) {
    routePages(kind);
    const std::size_t before = Calls().size();
    // The trailing "extra" is there to show that the command ignores an argument it has no use
    // for. The fake API applies no filter, so all three volumes come back whatever the options
    // say.
    const auto result = dv(kind, "volume-list", {"-d", "dal09", "-u", "SL01", "-t", "endurance", "-o", "77", "extra"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(tableCells(result.out), expected.at(kind)) << result.out;
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), before + 3);
    const std::string upper = kind == "block" ? "BLOCK" : "FILE";
    // Each option ends up in its own branch of the filter. The type is written in capitals and
    // joined with the kind, so "-t endurance" gives ENDURANCE_BLOCK_STORAGE or
    // ENDURANCE_FILE_STORAGE, and the order number is sent as the number 77, not as text.
    json filter = {{"serviceResource", {{"datacenter", {{"name", {{"operation", "dal09"}}}}}}},
                   {"username", {{"operation", "SL01"}}},
                   {"storageType", {{"keyName", {{"operation", "ENDURANCE_" + upper + "_STORAGE"}}}}},
                   {"billingItem", {{"orderItem", {{"order", {{"id", {{"operation", 77}}}}}}}}}};
    // File listings carry one more condition on the resource type, next to the datacenter in the
    // same branch.
    if (kind == "file") filter["serviceResource"]["type"] = {{"type", {{"operation", "!= *NAS"}}}};
    const json wrapped = {{kind == "block" ? "iscsiNetworkStorage" : "nasNetworkStorage", filter}};
    // Mask and filter must be repeated on each page, or a later page would bring other volumes or
    // fields. The offsets grow by the page size: "0,100", "100,100", "200,100".
    for (std::size_t i = 0; i < 3; ++i) {
      const Call& call = calls[before + i];
      EXPECT_EQ(call.Path, Path("Account", listMethod(kind)));
      EXPECT_EQ(call.Mask, masks.at(kind));
      EXPECT_EQ(call.Filter, wrapped) << call.Filter.dump();
      EXPECT_EQ(call.ResultLimit, std::to_string(100 * i) + ",100");
    }
    // An order number of 0 adds no order filter.
    (void)dv(kind, "volume-list", {"-o", "0"});
    // Looks at the closing page request of the last run. The pages of a run share one filter, so
    // this one can speak for the others.
    EXPECT_FALSE(Calls().back().Filter.dump().contains("billingItem"));
  }
}

TEST_F(DvStorageListTest, VolumeListColumnsAndSortKeys) {
  struct Case {
    std::vector<std::string> kinds;
    std::vector<std::string> args;
    Rows rows;  // the whole table; empty: only the ids in `order`
    std::vector<std::string> order = {};
  };
  const std::vector<std::string> both = kKinds;
  // Cells are strings in the replies, yet some keys sort as numbers: lunId puts "2" of volume 3
  // before "10" of volume 1, after volume 2, which has none. For created_by both 1 and 2 have no
  // name, an empty user record and no billing item, so they come first by id and 3 with "bob" is
  // last.
  const std::vector<Case> cases = {
      // --columns replaces the defaults, in the order given and with repeats.
      {both, {"--columns", "notes", "--columns", "id", "--columns", "id"},
       {{"notes", "id", "id"}, {"first", "3", "3"}, {"-", "1", "1"}, {"-", "2", "2"}}},
      {both, {"--columns", "id", "--columns", "created_by"}, {{"id", "created_by"}, {"3", "bob"}, {"1", "-"}, {"2", ""}}},
      {{"block"}, {"--columns", "lunId"}, {{"lunId"}, {"2"}, {"10"}, {"-"}}},
      {{"file"}, {"--columns", "mount_addr"}, {{"mount_addr"}, {"m:/b"}, {"m:/a"}, {"-"}}},
      // Records lacking the key come first, among themselves by id.
      {both, {"--sortby", "id"}, {}, {"1", "2", "3"}},
      {both, {"--sortby", "username"}, {}, {"2", "3", "1"}},
      {both, {"--sortby", "datacenter"}, {}, {"1", "2", "3"}},
      {both, {"--sortby", "storage_type"}, {}, {"1", "2", "3"}},
      {both, {"--sortby", "capacity_gb"}, {}, {"1", "3", "2"}},
      {both, {"--sortby", "bytes_used"}, {}, {"2", "3", "1"}},  // 900 before 1000
      {both, {"--sortby", "ip_addr"}, {}, {"2", "1", "3"}},     // 10.0.0.10 before 10.0.0.9
      {both, {"--sortby", "active_transactions"}, {}, {"2", "3", "1"}},
      {both, {"--sortby", "created_by"}, {}, {"1", "2", "3"}},
      {{"block"}, {"--sortby", "lunId"}, {}, {"2", "3", "1"}},
      {{"file"}, {"--sortby", "mount_addr"}, {}, {"2", "1", "3"}},
  };
  // Both routes can be set ahead of the table because the kinds use different methods, and the
  // handler answers repeated runs alike.
  for (const auto& kind : kKinds) routePages(kind);
  for (const auto& c : cases) {
    for (const auto& kind : c.kinds) {
      const auto result = dv(kind, "volume-list", c.args);
      ASSERT_EQ(result.exitCode, 0) << kind << " " << ::testing::PrintToString(c.args) << result.err;
      // Rows that test sorting use the default columns and compare ids alone; rows that test
      // --columns compare the whole table, header included.
      if (c.rows.empty()) {
        EXPECT_EQ(ids(result.out), c.order) << kind << " " << ::testing::PrintToString(c.args);
      } else {
        EXPECT_EQ(tableCells(result.out), c.rows) << kind << " " << ::testing::PrintToString(c.args) << result.out;
      }
    }
  }
}

TEST_F(DvStorageListTest, VolumeListRefusesKeysBeforeAnyRequest) {
  struct Case {
    std::vector<std::string> kinds;
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<std::string> both = kKinds;
  // Keys are matched exactly, so "ID" and the comma-joined "id,username" are refused. The sort key
  // is checked before the columns, and among the columns the bad one is named. notes can be shown
  // but not sorted by, and lunId and mount_addr each belong to one kind.
  const std::vector<Case> cases = {
      {both, {"--sortby", "ID"}, "--sortby 'ID' is not supported."},
      {both, {"--sortby", "notes"}, "--sortby 'notes' is not supported."},
      {{"file"}, {"--sortby", "lunId"}, "--sortby 'lunId' is not supported."},
      {{"block"}, {"--sortby", "mount_addr"}, "--sortby 'mount_addr' is not supported."},
      {both, {"--sortby", "bad", "--columns", "worse"}, "--sortby 'bad' is not supported."},
      {both, {"--columns", "id,username"}, "--columns 'id,username' is not supported."},
      {both, {"--columns", "id", "--columns", "size"}, "--columns 'size' is not supported."},
      {{"file"}, {"--columns", "lunId"}, "--columns 'lunId' is not supported."},
  };
  for (const auto& c : cases) {
    for (const auto& kind : c.kinds) {
      const auto result = dv(kind, "volume-list", c.args);
      EXPECT_EQ(result.exitCode, 1) << kind;
      EXPECT_EQ(result.err, "Incorrect Usage: " + c.message + "\n") << kind;
      EXPECT_EQ(result.out, "");
    }
  }
  // The keys are checked locally: no route is set in this test and no request may have been
  // recorded.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(DvStorageListTest, ListingFailuresAndEmptyLists) {
  for (const auto& kind : kKinds) {
    route("GET", "Account", listMethod(kind), 0, "[]");
    auto empty = dv(kind, "volume-list", {});
    ASSERT_EQ(empty.exitCode, 0) << empty.err;
    // One row is the header, which is printed even when the account has no volumes.
    EXPECT_EQ(tableCells(empty.out).size(), 1u) << empty.out;
    auto none = dv(kind, "volume-count", {});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(tableCells(none.out), (Rows{{"Data center", "count"}}));

    route("GET", "Account", listMethod(kind), 0, kServerError, 500);
    // Both commands read the same listing and report its failure in the same words; volume-count
    // has no message of its own. Nothing may reach the output, not even a header.
    for (const std::string command : {"volume-list", "volume-count"}) {
      auto failed = dv(kind, command, {});
      EXPECT_EQ(failed.exitCode, 2) << command;
      EXPECT_EQ(failed.out, "");
      EXPECT_EQ(failed.err, "Failed to list volumes on your account.\n" + kServerErrorText + "\n");
    }
  }
}

TEST_F(DvStorageVolumeTest, VolumeCountCountsPerDatacenterInByteOrder) {
  // Seven volumes, three of which have no datacenter name: one without serviceResource, one with
  // it empty and one with an empty datacenter. They must drop out of the count without failing it.
  const char* volumes = R"([{"id":1,"serviceResource":{"datacenter":{"name":"dal09"}}},
    {"id":2,"serviceResource":{"datacenter":{"name":"ams01"}}},{"id":3,"serviceResource":{"datacenter":{"name":"dal09"}}},
    {"id":4},{"id":5,"serviceResource":{}},{"id":6,"serviceResource":{"datacenter":{}}},
    {"id":7,"serviceResource":{"datacenter":{"name":"Dal10"}}}])";
  for (const auto& kind : kKinds) {
    server_.Route("GET", Path("Account", listMethod(kind)), [volumes](const test_support::RecordedRequest& r) {
      return Reply{200, {}, dv_testing::Decode(r).ResultLimit == "0,100" ? volumes : "[]"};
    });
    const std::size_t before = Calls().size();
    const auto result = dv(kind, "volume-count", {"-d", "dal09", "more"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Capitals sort before small letters by byte value, hence Dal10 ahead of ams01. The counts add
    // up to 4 because the three nameless volumes are left out. The fake ignores the dal09 filter,
    // so this also shows that the client counts what it receives.
    EXPECT_EQ(tableCells(result.out), (Rows{{"Data center", "count"}, {"Dal10", "1"}, {"ams01", "1"}, {"dal09", "2"}}));
    const auto calls = Calls();
    // The page with the volumes and the empty one that ends the listing.
    ASSERT_EQ(calls.size(), before + 2);
    // Takes the filter out of its single outer member, whose name differs between the kinds, so
    // that the same checks fit both.
    const auto& filter = calls[before].Filter.begin().value();
    EXPECT_EQ(filter["serviceResource"]["datacenter"]["name"], json({{"operation", "dal09"}}));
    EXPECT_FALSE(filter.contains("username"));
    EXPECT_FALSE(filter.contains("billingItem"));
  }
}

// ---- volume-detail ------------------------------------------------------------------------------

const char* kDetail = R"({"id":7,"username":"SL07","password":"very-secret-pw","storageType":{"keyName":"ENDURANCE_FILE_STORAGE"},
  "capacityGb":100,"lunId":"3","iops":"200","storageTierLevel":"LOW_INTENSITY_TIER",
  "serviceResource":{"datacenter":{"name":"dal09"}},"serviceResourceBackendIpAddress":"10.1.1.1",
  "fileNetworkMountAddress":"fs:/v7","snapshotCapacityGb":"20","parentVolume":{"snapshotSizeBytes":"1024"},
  "activeTransactionCount":2,"activeTransactions":[{"transactionStatus":{"friendlyName":"Cloning"}},{},{"transactionStatus":{}}],
  "replicationPartnerCount":2,"replicationStatus":"Replicant Volume Provisioning has completed.",
  "replicationPartners":[{"id":8,"username":"SL08","serviceResourceBackendIpAddress":"10.2.2.2",
     "serviceResource":{"datacenter":{"name":"ams01"}},"replicationSchedule":{"type":{"keyname":"REPLICATION_DAILY"}}},
     {"id":9,"serviceResource":{},"replicationSchedule":{}}],
  "originalVolumeName":"SL01","originalVolumeSize":"50"})";

// Runs the detail command for each kind on one volume that has nearly all fields, compares the
// whole table, and then checks that the password stays out of normal and traced output.
TEST_F(DvStorageVolumeTest, VolumeDetailShowsEachKindsRowsAndNestedTables) {
  route("GET", "Network_Storage", "getObject", 7, kDetail);
  // Lines of the nested table as tableCells returns them, with nothing in the label column. The
  // second partner has an empty serviceResource and schedule, so its Datacenter and Schedule rows
  // are left out, while its absent name and address print as dashes.
  const Rows replicas = {{"", ""},
                         {"", "Replicant ID   8"},
                         {"", "Volume Name    SL08"},
                         {"", "Target IP      10.2.2.2"},
                         {"", "Datacenter     ams01"},
                         {"", "Schedule       REPLICATION_DAILY"},
                         {"", "Replicant ID   9"},
                         {"", "Volume Name    -"},
                         {"", "Target IP      -"},
                         {"", ""}};
  // Ends with the original snapshot name, which the reply does not have and which prints as a
  // dash.
  const Rows duplicate = {{"", ""},
                          {"", "Original Volume Name     SL01"},
                          {"", "Original Volume Size     50"},
                          {"", "Original Snapshot Name   -"},
                          {"", ""}};
  for (const auto& kind : kKinds) {
    const std::size_t before = Calls().size();
    // A leading plus sign is accepted; the path checked below holds the plain id 7.
    const auto result = dv(kind, "volume-detail", {"+7"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, Not(HasSubstr("very-secret-pw")));
    Rows expected = {{"Name", "Value"},
                     {"ID", "7"},
                     {"User name", "SL07"},
                     {"Type", "endurance_file_storage"},
                     {"Capacity (GB)", "100"}};
    if (kind == "block") expected.push_back({"LUN Id", "3"});
    // The tier name is shown as it came and again as a number: LOW_INTENSITY_TIER stands for 0.25
    // IOPS per GB.
    expected.insert(expected.end(), {{"IOPs", "200"},
                                     {"Endurance Tier", "LOW_INTENSITY_TIER"},
                                     {"Endurance Tier Per IOPS", "0.25"},
                                     {"Datacenter", "dal09"},
                                     {"Target IP", "10.1.1.1"}});
    if (kind == "file") expected.push_back({"Mount Address", "fs:/v7"});
    // The reply lists three active transactions but two rows are expected: the named one prints
    // "Cloning", and of the two without a name one prints a dash and the other no row.
    expected.insert(expected.end(), {{"Snapshot Size (GB)", "20"},
                                     {"Snapshot Used (Bytes)", "1024"},
                                     {"# of Active Transactions", "2"},
                                     {"Ongoing Transactions", "Cloning"},
                                     {"Ongoing Transactions", "-"},
                                     {"Replicant Count", "2"},
                                     {"Replication Status", "Replicant Volume Provisioning has completed."}});
    expected.push_back({"Replicant Volumes", ""});
    // The first line of the nested table is blank and shares its line with the label pushed just
    // before. Skipping the first element keeps it from being expected twice; the duplicate table
    // below is handled the same way.
    expected.insert(expected.end(), replicas.begin() + 1, replicas.end());
    expected.push_back({"Duplicate Volume Properties", ""});
    expected.insert(expected.end(), duplicate.begin() + 1, duplicate.end());
    EXPECT_EQ(tableCells(result.out), expected) << result.out;
    const auto calls = Calls();
    // All rows come from a single request, whatever the number of replicas.
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().Path, Path("Network_Storage", "getObject", 7));
    EXPECT_THAT(calls.back().Mask, ::testing::StartsWith(kind == "block"
                                                             ? "mask[id,username,password,capacityGb,snapshotCapacityGb,"
                                                             : "mask[id,username,password,capacityGb,bytesUsed,"));
  }
  // The password the mask fetches is not in the trace either.
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  // Tracing is switched on only now, because its lines would upset the exact table comparison
  // above.
  for (const auto& kind : kKinds) {
    const auto traced = dv(kind, "volume-detail", {"7"});
    ASSERT_EQ(traced.exitCode, 0) << traced.err;
    EXPECT_THAT(traced.out + traced.err, HasSubstr("[DEBUG] Response:"));
    // With its quotation marks this can come only from the JSON body, as the table prints the name
    // bare. It shows that the reply is really traced, without which the check on the password
    // would prove nothing.
    EXPECT_THAT(traced.out + traced.err, HasSubstr("\"SL07\""));
    EXPECT_THAT(traced.out + traced.err, Not(HasSubstr("very-secret-pw")));
  }
}

TEST_F(DvStorageVolumeTest, VolumeDetailOfASparseVolumeAndItsFailures) {
  struct Case {
    std::string volume;
    Rows rows;  // after ID, User name, Type, Capacity (GB) and, for block, LUN Id
  };
  // Rows whose source is absent vanish or print a dash, depending on the row: Target IP and
  // Replicant Count stay with a dash, while IOPs, Datacenter and the replication status disappear.
  // WRITEHEAVY_TIER maps to 4.
  const std::vector<Case> cases = {
      // No replicas counted: no status and no replica table; an unknown tier is 0.
      {R"({"id":7,"storageTierLevel":"OTHER_TIER","replicationPartnerCount":0,"replicationPartners":[{"id":8}],
          "snapshotCapacityGb":"5"})",
       {{"Endurance Tier", "OTHER_TIER"}, {"Endurance Tier Per IOPS", "0"}, {"Target IP", "-"},
        {"Snapshot Size (GB)", "5"}, {"# of Active Transactions", "-"}, {"Replicant Count", "0"}}},
      {R"({"id":7,"storageTierLevel":"WRITEHEAVY_TIER","serviceResource":{}})",
       {{"Endurance Tier", "WRITEHEAVY_TIER"}, {"Endurance Tier Per IOPS", "4"}, {"Target IP", "-"},
        {"# of Active Transactions", "-"}, {"Replicant Count", "-"}}},
  };
  for (const auto& c : cases) {
    route("GET", "Network_Storage", "getObject", 7, c.volume);
    for (const auto& kind : kKinds) {
      const auto result = dv(kind, "volume-detail", {"7"});
      ASSERT_EQ(result.exitCode, 0) << result.err;
      Rows expected = {{"Name", "Value"}, {"ID", "7"}, {"User name", "-"}, {"Type", "-"}, {"Capacity (GB)", "-"}};
      if (kind == "block") expected.push_back({"LUN Id", "-"});
      // The kinds differ in one row within this part, the mount address that file shows right
      // after the target IP, so it is slipped in here and the table above serves both.
      for (const auto& row : c.rows) {
        expected.push_back(row);
        if (kind == "file" && row[0] == "Target IP") expected.push_back({"Mount Address", "-"});
      }
      EXPECT_EQ(tableCells(result.out), expected) << kind << result.out;
    }
  }
  route("GET", "Network_Storage", "getObject", 7, kServerError, 500);
  for (const auto& kind : kKinds) {
    auto failed = dv(kind, "volume-detail", {"7"});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_EQ(failed.err, "Failed to get details of volume 7.\n" + kServerErrorText + "\n");
    // Taken after the failed request, so that the two refused command lines below are measured on
    // their own.
    const std::size_t before = Calls().size();
    auto bad = dv(kind, "volume-detail", {"abc"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, "Incorrect Usage: The volume ID has to be a positive integer.\n");
    auto two = dv(kind, "volume-detail", {"7", "8"});
    EXPECT_EQ(two.exitCode, 1);
    EXPECT_EQ(two.err, "Incorrect Usage: This command requires one argument.\n");
    EXPECT_EQ(Calls().size(), before);
  }
}

// ---- volume-cancel ------------------------------------------------------------------------------

TEST_F(DvStorageVolumeTest, VolumeCancelDeclinedForcedFailingAndNotFound) {
  // One cancellation. input is the answer to the question and stays empty for forced runs; the
  // checks below also use that to decide how strictly the output is compared.
  struct Case {
    std::string kind;
    std::vector<std::string> args;
    std::string input;
    std::string volume;  // getObject's reply; empty: 404 not found
    int cancelStatus;    // 0: not called
    int exitCode;
    std::string out, err;
    // Parameters expected in the cancel request; null means that no such request may be sent.
    json cancelParameters = nullptr;
  };
  const std::string billed = R"({"id":5,"billingItem":{"id":50}})";
  // The first parameter follows --immediate and the third is the reason, empty when none is given.
  // An empty answer declines, like "n". A volume that is not found is reported on the error stream
  // yet ends with 0, whereas a volume without a billing item or a refused cancellation ends with
  // 2.
  const std::vector<Case> cases = {
      {"block", {"5"}, "n\n", billed, 0, 0, "This will cancel the block volume: 5 and cannot be undone. Continue?", ""},
      {"file", {"5"}, "\n", billed, 0, 0, "This will cancel the file volume: 5 and cannot be undone. Continue?", ""},
      {"block", {"5", "--immediate", "-f", "--reason", "no longer needed"}, "", billed, 200, 0,
       "OK\nBlock volume 5 has been marked for immediate cancellation.\n", "", json{true, true, "no longer needed", ""}},
      {"file", {"5", "--immediate", "--force"}, "", billed, 200, 0,
       "OK\nFile volume 5 has been marked for immediate cancellation.\n", "", json{true, true, "", ""}},
      {"block", {"5"}, "yes\n", billed, 200, 0, "Block volume 5 has been marked for cancellation.\n", "",
       json{false, true, "", ""}},
      {"file", {"5", "-f"}, "", billed, 200, 0, "OK\nFile volume 5 has been marked for cancellation.\n", "",
       json{false, true, "", ""}},
      {"block", {"5", "-f"}, "", "", 0, 0, "", "Unable to find volume with ID 5.\n" + kNotFoundText + "\n"},
      {"file", {"5", "-f"}, "", "", 0, 0, "", "Unable to find volume with ID 5.\n" + kNotFoundText + "\n"},
      {"block", {"5", "-f"}, "", billed, 500, 2, "", "Failed to cancel block volume: 5.\n" + kServerErrorText + "\n",
       json{false, true, "", ""}},
      {"file", {"5", "-f"}, "", billed, 500, 2, "", "Failed to cancel file volume: 5.\n" + kServerErrorText + "\n",
       json{false, true, "", ""}},
      {"file", {"5", "-f"}, "", R"({"id":5})", 0, 2, "", "Failed to cancel file volume: 5.\nNo billing item is found to cancel.\n"},
  };
  for (const auto& c : cases) {
    if (c.volume.empty()) {
      route("GET", "Network_Storage", "getObject", 5, kNotFound, 404);
    } else {
      route("GET", "Network_Storage", "getObject", 5, c.volume);
    }
    // Set even for rows that expect no cancellation. An unwanted call would then succeed and be
    // recorded, and the count of requests below would catch it.
    route("POST", "Billing_Item", "cancelItem", 50, c.cancelStatus == 500 ? kServerError : "true",
          c.cancelStatus == 0 ? 200 : c.cancelStatus);
    const std::size_t before = Calls().size();
    const auto result = dv(c.kind, "volume-cancel", c.args, c.input);
    const std::string what = c.kind + " " + ::testing::PrintToString(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << what << result.err;
    EXPECT_EQ(result.err, c.err) << what;
    // Runs that were asked have the question in their output as well, so only a part is looked
    // for. Forced runs print nothing else and are compared exactly.
    if (c.input.empty()) {
      EXPECT_EQ(result.out, c.out) << what;
    } else {
      EXPECT_THAT(result.out, HasSubstr(c.out)) << what;
    }
    const auto calls = Calls();
    // An answer was given and no cancellation is expected, which means the user declined. The
    // volume must not even have been looked up, so the remaining checks on requests do not apply.
    if (!c.input.empty() && c.cancelStatus == 0) {
      EXPECT_TRUE(result.out.ends_with("Aborted.\n")) << what << result.out;
      EXPECT_EQ(calls.size(), before) << what;
      continue;
    }
    ASSERT_GE(calls.size(), before + 1) << what;
    EXPECT_EQ(calls[before].Mask, "mask[id,billingItem.id]");
    if (c.cancelParameters.is_null()) {
      EXPECT_EQ(calls.size(), before + 1) << what;
    } else {
      // First the lookup of volume 5, then the cancellation, which addresses the billing item 50
      // found there and not the volume itself.
      ASSERT_EQ(calls.size(), before + 2) << what;
      EXPECT_EQ(calls.back().Path, Path("Billing_Item", "cancelItem", 50));
      EXPECT_EQ(calls.back().Parameters, c.cancelParameters) << what;
    }
  }
}

// ---- volume-duplicate and volume-modify ---------------------------------------------------------

TEST_F(DvStorageVolumeTest, VolumeDuplicateAsksThenReportsTheManagersRefusal) {
  // The declined runs come before any other, as they require that nothing has been recorded so far
  // in this test.
  for (const auto& kind : kKinds) {
    auto declined = dv(kind, "volume-duplicate", {"5"}, "no\n");
    EXPECT_EQ(declined.exitCode, 0);
    EXPECT_EQ(declined.out, "This action will incur charges on your account. Continue?> no\nAborted.\n");
    EXPECT_TRUE(Calls().empty());
  }
  // An origin without a billing item is the manager's refusal, after the question.
  route("GET", "Network_Storage", "getObject", 5, R"({"id":5,"capacityGb":100})");
  for (const auto& kind : kKinds) {
    const std::size_t before = Calls().size();
    auto refused = dv(kind, "volume-duplicate", {"5", "-s", "200", "-i", "400", "-t", "2", "-n", "10", "-o", "9"}, "y\n");
    EXPECT_EQ(refused.exitCode, 2);
    // Only the fixed first part is compared; the manager's reason follows on the next line. The
    // exit code is 2, as for a failed new order.
    EXPECT_THAT(refused.err, ::testing::StartsWith(
                                 "Failed to order duplicate volume from 5.Please verify your options and try again.\n"));
    // The origin is looked up before anything else, since the order is built from its data.
    EXPECT_EQ(Calls().at(before).Path, Path("Network_Storage", "getObject", 5));
  }
  route("GET", "Network_Storage", "getObject", 5, kServerError, 500);
  auto failed = dv("file", "volume-duplicate", {"5", "-f"});
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.err, "Failed to order duplicate volume from 5.Please verify your options and try again.\n" +
                            kServerErrorText + "\n");
}

// Gives no size or tier, so the values have to come from the origin volume: its size, tier,
// snapshot space and, through its billing item, its location.
TEST_F(DvStorageVolumeTest, VolumeDuplicateOrdersACopyOfTheOrigin) {
  route("GET", "Product_Package", "getAllObjects", 0, kPackage);
  route("POST", "Product_Order", "placeOrder", 0, R"({"orderId":51,"placedOrder":{"items":[{"description":"Copy"}]}})");
  route("GET", "Network_Storage", "getObject", 5, R"({"id":5,"billingItem":{"location":{"id":1441195}},
      "snapshotCapacityGb":"20","storageType":{"keyName":"ENDURANCE_STORAGE"},"capacityGb":100,
      "storageTierLevel":"READHEAVY_TIER","osType":{"keyName":"LINUX"}})");
  // READHEAVY_TIER corresponds to tier level 200, which selects price 9 and, for 100 GB, space
  // price 6. The origin's 20 GB of snapshots select 13, the snapshot price restricted to level
  // 200, and not 14, which is restricted by IOPS. Price 3 or 4 marks the kind.
  for (const auto& [kind, prices] : std::vector<std::pair<std::string, json>>{{"block", {2, 3, 6, 9, 13}},
                                                                              {"file", {2, 4, 6, 9, 13}}}) {
    auto ordered = dv(kind, "volume-duplicate", {"5", "--origin-snapshot-id", "9"}, "y\n");
    ASSERT_EQ(ordered.exitCode, 0) << ordered.err;
    // Only the end is compared because the question and its answer come first in the output.
    EXPECT_TRUE(ordered.out.ends_with("OK\nOrder 51 was placed.\n > Copy\n\nYou may run '" + kCli + " dv " + kind +
                                      " volume-list --order 51' to find this " + kind + " volume after it is ready.\n"))
        << ordered.out;
    const auto order = Calls().back().Parameters[0];
    EXPECT_EQ(priceIds(order["prices"]), prices) << kind << order.dump();
    EXPECT_EQ(order["duplicateOriginVolumeId"], 5);
    EXPECT_EQ(order["duplicateOriginSnapshotId"], 9);
    // The origin reply names an OS type for both kinds, but only the block order may pass it on.
    EXPECT_EQ(order.contains("osFormatType"), kind == "block");
  }
}

TEST_F(DvStorageVolumeTest, VolumeModifyOrdersWithoutOkAndFailsWithTheBareError) {
  route("GET", "Product_Package", "getAllObjects", 0, kPackage);
  route("POST", "Product_Order", "placeOrder", 0,
        R"({"orderId":41,"placedOrder":{"items":[{"description":"Storage as a Service"}]}})");
  // An endurance volume of 100 GB in the WRITEHEAVY_TIER, which is 4 IOPS per GB, with a billing
  // item. The runs below ask for tier 2 and leave the size alone.
  const std::string endurance = R"({"id":5,"billingItem":{"id":50},"staasVersion":"2","hasEncryptionAtRest":true,
      "storageType":{"keyName":"ENDURANCE_FILE_STORAGE"},"capacityGb":100,"storageTierLevel":"WRITEHEAVY_TIER"})";
  route("GET", "Network_Storage", "getObject", 5, endurance);
  for (const auto& kind : kKinds) {
    auto declined = dv(kind, "volume-modify", {"5", "-t", "2"}, "n\n");
    EXPECT_EQ(declined.exitCode, 0);
    EXPECT_TRUE(declined.out.ends_with("Aborted.\n"));
  }
  EXPECT_TRUE(Calls().empty());
  // Block uses the short option and file the long one, so each spelling is tried once; the orders
  // must come out the same.
  for (const auto& [kind, tier] : std::vector<std::pair<std::string, std::string>>{{"block", "-t"}, {"file", "--new-tier"}}) {
    auto ordered = dv(kind, "volume-modify", {"5", tier, "2", "-f"});
    ASSERT_EQ(ordered.exitCode, 0) << ordered.err;
    // Unlike the receipts for new and duplicate orders, this one does not begin with an OK line,
    // even when forced.
    EXPECT_EQ(ordered.out, "Order 41 was placed successfully!.\n > Storage as a Service\n\nYou may run '" + kCli + " dv " +
                               kind + " volume-list --order 41' to find this " + kind + " volume after it is ready.\n");
    const auto order = Calls().back().Parameters[0];
    // The service, the space price for 2 IOPS per GB and the tier level 200. There is no price for
    // block or file, as in a new order, and the size stays at the volume's own 100.
    EXPECT_EQ(priceIds(order["prices"]), (json{2, 6, 9})) << order.dump();
    EXPECT_EQ(order["volumeSize"], 100);
  }
  // A volume without a billing item counts as cancelled. The message then stands alone, with no
  // line about a failed order before it, and the exit code is 1 although the question was already
  // answered.
  route("GET", "Network_Storage", "getObject", 5, R"({"id":5})");
  for (const auto& kind : kKinds) {
    auto refused = dv(kind, "volume-modify", {"5", "-c", "200"}, "y\n");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "The volume has been cancelled; unable to modify volume.\n");
  }
}

// ---- volume-set-lun-id --------------------------------------------------------------------------

TEST_F(DvStorageVolumeTest, VolumeSetLunIdConfirmsTheReportedLun) {
  // One run of the block-only command. An empty reply makes the API fail with a 500; rows refused
  // for their arguments leave it empty too, as their request is never sent.
  struct Case {
    std::vector<std::string> args;
    std::string reply;  // empty: 500
    int exitCode;
    std::string out, err;
  };
  // The LUN is confirmed by comparing the value in the reply with the one requested. Another
  // number, a value that is no number and a reply without a value all lead to the same FAILED text
  // on the error stream, still with exit code 0; only a failed request gives 2.
  const std::vector<Case> cases = {
      {{"5"}, "", 1, "", "Incorrect Usage: This command requires two arguments.\n"},
      {{"x", "7"}, "", 1, "", "Incorrect Usage: The volume ID has to be a positive integer.\n"},
      {{"5", "seven"}, "", 1, "", "Incorrect Usage: The LUN ID has to be a positive integer.\n"},
      {{"5", "7"}, R"({"value":"7"})", 0, "OK\nBlock volume 5 is reporting LUN ID 7.\n", ""},
      {{"5", "+7"}, R"({"value":"8"})", 0, "", "FAILED\nFailed to confirm the new LUN ID on volume 5.\n\n"},
      {{"5", "7"}, R"({"value":"seven"})", 0, "", "FAILED\nFailed to confirm the new LUN ID on volume 5.\n\n"},
      {{"5", "7"}, R"({})", 0, "", "FAILED\nFailed to confirm the new LUN ID on volume 5.\n\n"},
      {{"5", "7"}, "", 2, "", "Failed to set LUN ID for volume 5.\n" + kServerErrorText + "\n"},
  };
  for (const auto& c : cases) {
    route("POST", "Network_Storage", "createOrUpdateLunId", 5, c.reply.empty() ? kServerError : c.reply,
          c.reply.empty() ? 500 : 200);
    const std::size_t before = Calls().size();
    const auto result = dv("block", "volume-set-lun-id", c.args);
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << what << result.err;
    EXPECT_EQ(result.out, c.out) << what;
    EXPECT_EQ(result.err, c.err) << what;
    const auto calls = Calls();
    // In this table exit code 1 stands for refused arguments, and those must not cause a request.
    if (c.exitCode == 1) {
      EXPECT_EQ(calls.size(), before) << what;
    } else {
      ASSERT_EQ(calls.size(), before + 1) << what;
      // The braces build an array with one element, the parameter list. Both "7" and "+7" have to
      // arrive as the number 7, not as text.
      EXPECT_EQ(calls.back().Parameters, json{7}) << what;
    }
  }
}

}  // namespace
}  // namespace dv_storage_volume_test
