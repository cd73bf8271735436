// The firewall commands over a fake manager: list and detail rows, the add and cancel flows, and
// the edit flow with a stub editor.
#include "plugins/dravine/commands/firewall/firewall.hpp"
#include "plugins/dravine/commands/firewall/bind.hpp"
#include "plugins/dravine/commands/firewall/rulefile.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "cliapp/app.hpp"
#include "cliapp/exit.hpp"
#include "infra/dv/dv.hpp"
#include "terminal/color.hpp"

namespace dravine::firewall {
namespace {

using datatypes::Network_Component_Firewall_Rule;
using datatypes::Network_Vlan_Firewall_Rule;

// Runs each firewall command on a parsed command line against a fake manager, then compares the
// printed text, the recorded manager calls and the exit code of a returned error. The fixture's
// Run joins the streams, the manager and the flags to a command, and Rows cuts a printed table
// into cells for comparison. The manager lives as long as one test, so its call list grows over
// several runs unless the test clears it. The edit tests replace the editor process with a stub
// that rewrites the rules file in place, and the last test reaches the commands through the bound
// action table.
int ExitCode(const errs::Error& err) {
  // Stays -1 when the handler never asks to exit, which no expected code equals.
  int code = -1;
  // The exit hook is shared by the whole process, so the old one is kept and put back for the
  // tests that follow.
  cliapp::ExitFunc saved = cliapp::OsExiter();
  cliapp::OsExiter() = [&](int c) { code = c; };
  std::ostringstream sink;
  cliapp::HandleExitCoder(err, sink);
  cliapp::OsExiter() = saved;
  return code;
}

/// Answers from its fields and records what it was asked.
struct FakeFirewallManager final : managers::FirewallManager {
  std::vector<datatypes::Network_Vlan> vlans;
  std::vector<Network_Vlan_Firewall_Rule> vlanRules;
  std::vector<Network_Component_Firewall_Rule> componentRules;
  // Both package calls answer with this one list, so only the recorded call tells which package
  // was asked for.
  std::vector<datatypes::Product_Item> items;
  std::optional<errs::Error> failure;  // returned by the call that changes something
  // One entry per recorded call in call order: the method name, the ID if the call records one,
  // and a word for its flag. GetFirewalls, HasFirewall, ParseFirewallID and the billing and port
  // speed calls leave no entry.
  std::vector<std::string> calls;
  // Overwritten by each submission, so it holds the last rules sent and not a sum over several
  // runs.
  std::vector<Network_Vlan_Firewall_Rule> sentVlanRules;
  std::vector<Network_Component_Firewall_Rule> sentComponentRules;

  errs::Result<datatypes::Container_Product_Order_Receipt> AddStandardFirewall(std::int64_t id, bool isVirtual) override {
    calls.push_back("AddStandardFirewall " + std::to_string(id) + (isVirtual ? " vs" : " hw"));
    datatypes::Container_Product_Order_Receipt receipt;
    // The two order calls give different numbers, 77 here and 78 for a VLAN, so the number a
    // command prints shows which call it used.
    receipt.orderId = 77;
    return receipt;
  }
  errs::Result<datatypes::Container_Product_Order_Receipt> AddVlanFirewall(std::int64_t id, bool ha) override {
    calls.push_back("AddVlanFirewall " + std::to_string(id) + (ha ? " ha" : ""));
    datatypes::Container_Product_Order_Receipt receipt;
    receipt.orderId = 78;
    return receipt;
  }
  errs::Result<> CancelFirewall(std::int64_t id, bool dedicated) override {
    calls.push_back("CancelFirewall " + std::to_string(id) + (dedicated ? " dedicated" : " standard"));
    // The call is recorded before this check, so a failing cancel still appears in the list. No
    // other method looks at the failure field.
    if (failure) return std::unexpected(*failure);
    return {};
  }
  errs::Result<datatypes::Network_Firewall_Update_Request> EditDedicatedFirewallRules(
      std::int64_t id, const std::vector<Network_Vlan_Firewall_Rule>& rules) override {
    calls.push_back("EditDedicatedFirewallRules " + std::to_string(id));
    sentVlanRules = rules;
    return datatypes::Network_Firewall_Update_Request();
  }
  errs::Result<datatypes::Network_Firewall_Update_Request> EditStandardFirewallRules(
      std::int64_t id, const std::vector<Network_Component_Firewall_Rule>& rules) override {
    calls.push_back("EditStandardFirewallRules " + std::to_string(id));
    sentComponentRules = rules;
    return datatypes::Network_Firewall_Update_Request();
  }
  errs::Result<std::vector<Network_Vlan_Firewall_Rule>> GetDedicatedFirewallRules(std::int64_t id) override {
    calls.push_back("GetDedicatedFirewallRules " + std::to_string(id));
    return vlanRules;
  }
  errs::Result<std::vector<datatypes::Product_Item>> GetDedicatedPackage(bool ha) override {
    calls.push_back(std::string("GetDedicatedPackage") + (ha ? " ha" : ""));
    return items;
  }
  errs::Result<datatypes::Billing_Item> GetFirewallBillingItem(std::int64_t, bool) override {
    return datatypes::Billing_Item();
  }
  errs::Result<std::int64_t> GetFirewallPortSpeed(std::int64_t, bool) override { return 100; }
  errs::Result<std::vector<datatypes::Network_Vlan>> GetFirewalls() override { return vlans; }
  errs::Result<std::vector<Network_Component_Firewall_Rule>> GetStandardFirewallRules(std::int64_t id) override {
    calls.push_back("GetStandardFirewallRules " + std::to_string(id));
    return componentRules;
  }
  errs::Result<std::vector<datatypes::Product_Item>> GetStandardPackage(std::int64_t id, bool isVirtual) override {
    calls.push_back("GetStandardPackage " + std::to_string(id) + (isVirtual ? " vs" : " hw"));
    return items;
  }
  bool HasFirewall(const datatypes::Network_Vlan&) override { return true; }
  errs::Result<std::pair<std::string, std::int64_t>> ParseFirewallID(const std::string& id) override {
    // Parsing is handed to the manager from managers::firewallManager(), so the accepted forms and
    // the error texts are not repeated in the fake.
    return managers::firewallManager().ParseFirewallID(id);
  }
};

class FirewallCommandTest : public ::testing::Test {
 protected:
  // The expected texts are compared character by character, and colour codes would break the
  // match.
  void SetUp() override { terminal::SetNoColor(true); }

  /// Runs the command on the command line `args` with `input` on standard input.
  template <class Command>
  errs::Result<> Run(Command command, const std::vector<std::string>& args, const std::string& input = "") {
    // Replacing the text does not reset the stream's state. An earlier run may have left it at end
    // of file, so clear() is needed before the new input can be read.
    in_.str(input);
    in_.clear();
    // Emptied so that a test sees the output of its latest run alone.
    out_.str("");
    ui_ = terminal::NewUI(in_, out_, err_);
    // The command is a copy, so a test can prepare one, for example with a launcher, and pass it
    // to several runs.
    command.UI = ui_;
    command.FirewallManager = manager_;
    // Every command gets the same flags, whether it uses them or not. A comma separates two
    // spellings of one flag: --ha and --high-availability set the same value.
    cliapp::FlagSet set({cliapp::StringFlag{.Name = "type"}, cliapp::BoolFlag{.Name = "ha,high-availability"},
                         cliapp::BoolFlag{.Name = "f,force"}});
    EXPECT_TRUE(set.Parse(args, true).has_value());
    cliapp::App app;
    cliapp::Context ctx(app, set, nullptr);
    return command.Run(ctx);
  }

  /// Each output line cut into its cells (cells are followed by at least two blanks).
  std::vector<std::vector<std::string>> Rows() const {
    // Turns printed output into rows of cells, so tests need not know the column widths.
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out_.str());
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> cells;
      std::size_t at = 0;
      while (at < line.size()) {
        // Two blanks end a cell while a single one belongs to it: "VLAN - dedicated" stays whole
        // although it contains blanks.
        std::size_t end = line.find("  ", at);
        if (end == std::string::npos) end = line.size();
        cells.push_back(line.substr(at, end - at));
        at = line.find_first_not_of(' ', end);
        // Only padding is left, so the row ends here without gaining an empty last cell.
        if (at == std::string::npos) break;
      }
      rows.push_back(cells);
    }
    return rows;
  }

  // Shared by all runs of one test. The test framework builds a new fixture for each test, so
  // every test starts with an empty call list.
  std::shared_ptr<FakeFirewallManager> manager_ = std::make_shared<FakeFirewallManager>();
  std::istringstream in_;
  std::ostringstream out_, err_;
  // Declared after the streams it is made from, so it is destroyed before them.
  std::shared_ptr<terminal::UI> ui_;
};

// Sets only the ID and the status; a status of nullopt stands for a component that reports none.
// The caller attaches the guest or hardware part.
datatypes::Network_Component_Firewall Component(std::int64_t id, std::optional<std::string> status) {
  datatypes::Network_Component_Firewall component;
  component.id = id;
  component.status = std::move(status);
  return component;
}

// Four VLANs differ in their dedicated flag. Flag 1 gives a dedicated row only, 0 and an absent
// flag give standard rows only, and 2 gives both, so VLAN 3 appears as vlan:30 and again through
// vs:300.
TEST_F(FirewallCommandTest, ListShowsDedicatedRowsBeforeStandardOnesByTheFlag) {
  auto vlan = [](std::int64_t id, std::optional<std::int64_t> flag, bool withFirewall) {
    datatypes::Network_Vlan v;
    // Each number is a multiple of the VLAN's own, so a printed ID tells where it came from: VLAN
    // 3 yields firewall 30, guest component 300, hardware component 301, guest 3000 and hardware
    // 3001.
    v.id = id;
    v.dedicatedFirewallFlag = flag;
    if (withFirewall) {
      v.networkVlanFirewall.emplace();
      v.networkVlanFirewall->id = id * 10;
    }
    auto guest = Component(id * 100, "allow_edit");
    guest.guestNetworkComponent.emplace();
    guest.guestNetworkComponent->guestId = id * 1000;
    // A component without a status is still listed, as server:201 shows.
    auto hardware = Component(id * 100 + 1, std::nullopt);
    hardware.networkComponent.emplace();
    hardware.networkComponent->downlinkComponent.emplace();
    hardware.networkComponent->downlinkComponent->hardwareId = id * 1000 + 1;
    // The status is matched with its exact case: "no_edit" hides vs:202, while "No_Edit" leaves
    // vs:203 in the list. The latter has no guest attached, so its server column is "-".
    v.firewallGuestNetworkComponents = std::vector{guest, Component(id * 100 + 2, "no_edit"),
                                                   Component(id * 100 + 3, "No_Edit")};
    v.firewallNetworkComponents = std::vector{hardware};
    return v;
  };
  manager_->vlans = {vlan(1, 1, true), vlan(2, 0, true), vlan(3, 2, true), vlan(4, std::nullopt, false)};
  // Only the first VLAN has this flag, so vlan:10 shows HA and vlan:30 shows "-".
  manager_->vlans[0].highAvailabilityFirewallFlag = true;
  ASSERT_TRUE(Run(ListCommand{}, {}).has_value());
  // Dedicated rows come first. The standard rows then follow VLAN by VLAN, guests before hardware.
  const std::vector<std::vector<std::string>> expected = {
      {"firewall id", "type", "features", "server/vlan id"},
      {"vlan:10", "VLAN - dedicated", "HA", "1"},
      {"vlan:30", "VLAN - dedicated", "-", "3"},
      {"vs:200", "Virtual Server - standard", "-", "2000"},
      {"vs:203", "Virtual Server - standard", "-", "-"},
      {"server:201", "Hardware Server - standard", "-", "2001"},
      {"vs:300", "Virtual Server - standard", "-", "3000"},
      {"vs:303", "Virtual Server - standard", "-", "-"},
      {"server:301", "Hardware Server - standard", "-", "3001"},
      {"vs:400", "Virtual Server - standard", "-", "4000"},
      {"vs:403", "Virtual Server - standard", "-", "-"},
      {"server:401", "Hardware Server - standard", "-", "4001"},
  };
  EXPECT_EQ(Rows(), expected);
}

// A vlan identifier must read the dedicated rules, while vs and server identifiers both read the
// standard ones.
TEST_F(FirewallCommandTest, DetailReadsTheRulesOfTheIdentifiersKind) {
  Network_Vlan_Firewall_Rule full;
  full.orderValue = 1;
  full.action = "permit";
  full.protocol = "tcp";
  full.sourceIpAddress = "10.0.0.1";
  full.sourceIpSubnetMask = "255.255.255.0";
  full.destinationIpAddress = "10.0.0.2";
  full.destinationPortRangeStart = 80;
  full.destinationPortRangeEnd = 443;
  full.destinationIpSubnetMask = "255.255.255.255";
  // The second rule has no field set. Each absent part prints as "-" and the punctuation stays, so
  // its destination becomes "-:---": address, colon, start, dash, end.
  manager_->vlanRules = {full, Network_Vlan_Firewall_Rule()};
  ASSERT_TRUE(Run(DetailCommand{}, {"vlan:5"}).has_value());
  EXPECT_EQ(manager_->calls, std::vector<std::string>{"GetDedicatedFirewallRules 5"});
  const std::vector<std::vector<std::string>> expected = {
      {"#", "action", "protocol", "src_ip", "src_mask", "dest", "dest_mask"},
      {"1", "permit", "tcp", "10.0.0.1", "255.255.255.0", "10.0.0.2:80-443", "255.255.255.255"},
      {"-", "-", "-", "-", "-", "-:---", "-"},
  };
  EXPECT_EQ(Rows(), expected);

  // A leading plus sign is accepted, and the manager receives the plain number 3.
  for (const char* id : {"vs:+3", "server:3"}) {
    manager_->calls.clear();
    ASSERT_TRUE(Run(DetailCommand{}, {id}).has_value()) << id;
    EXPECT_EQ(manager_->calls, std::vector<std::string>{"GetStandardFirewallRules 3"}) << id;
  }
}

// Detail and cancel must reject the same arguments with the same text and exit code 1. Cancel gets
// neither a force flag nor an answer here, so its errors cannot come from a confirmed
// cancellation.
TEST_F(FirewallCommandTest, IdentifiersAreCheckedBeforeAnyCall) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "Incorrect Usage: This command requires one argument."},
      {{"vs:1", "vs:2"}, "Incorrect Usage: This command requires one argument."},
      {{"vs1"},
       "Failed to parse firewall ID : vs1.\nInvalid ID vs1: ID should be of the form xxx:yyy, xxx is the type of the "
       "firewall, yyy is the positive integer ID."},
      {{"hardware:1"},
       "Failed to parse firewall ID : hardware:1.\nInvalid firewall type hardware: firewall type should be either "
       "vlan, vs or server."},
  };
  for (const auto& c : cases) {
    for (bool cancel : {false, true}) {
      auto result = cancel ? Run(CancelCommand{}, c.args) : Run(DetailCommand{}, c.args);
      // Fatal, because the error is read next and exists only if the run failed.
      ASSERT_FALSE(result.has_value()) << c.message;
      EXPECT_EQ(result.error().Text(), c.message);
      EXPECT_EQ(ExitCode(result.error()), 1);
    }
  }
  // Parsing an identifier is not recorded, so an empty list means that no rules were read and
  // nothing was cancelled.
  EXPECT_TRUE(manager_->calls.empty());
}

// The cases show the order of the checks: a missing type is reported even with a bad ID, then the
// ID is checked, then the type. "VS" in capitals matches no type and fails with code 2 before a
// package is read. With type vs, the --ha flag changes neither call.
TEST_F(FirewallCommandTest, AddChecksItsOptionsThenShowsTheProductAndOrders) {
  datatypes::Product_Item item;
  item.description = "100Mbps Hardware Firewall";
  item.prices = std::vector<datatypes::Product_Item_Price>(1);
  // Printed with two decimals, so 21.5 appears as $21.50.
  item.prices->front().recurringFee = 21.5;
  manager_->items = {item};
  struct Case {
    std::vector<std::string> args;
    std::string input;
    // Also 0 when the user declines: the run then succeeds without an order.
    int code;  // -1: success
    std::string message;
    std::vector<std::string> calls;
  } cases[] = {
      {{"abc"}, "", 1, "Incorrect Usage: [--type] is required.", {}},
      {{"abc", "--type", "vs"}, "", 1, "Incorrect Usage: The target ID has to be a positive integer.", {}},
      {{"5", "--type", "VS"}, "", 2, "Failed to find package for firewall.", {}},
      {{"5", "--type", "vs", "--ha", "-f"}, "", -1, "", {"GetStandardPackage 5 vs", "AddStandardFirewall 5 vs"}},
      {{"5", "--type", "hardware"}, "y\n", -1, "", {"GetStandardPackage 5 hw", "AddStandardFirewall 5 hw"}},
      {{"5", "--type", "vlan", "--high-availability", "--force"}, "", -1, "",
       {"GetDedicatedPackage ha", "AddVlanFirewall 5 ha"}},
      {{"5", "--type", "vlan"}, "n\n", 0, "", {"GetDedicatedPackage"}},
  };
  for (const auto& c : cases) {
    manager_->calls.clear();
    auto result = Run(AddCommand{}, c.args, c.input);
    // Compared before the result is looked at, so the failing cases also prove that they made no
    // call.
    EXPECT_EQ(manager_->calls, c.calls) << c.args.back();
    if (c.code > 0) {
      ASSERT_FALSE(result.has_value()) << c.args.back();
      EXPECT_EQ(result.error().Text(), c.message);
      EXPECT_EQ(ExitCode(result.error()), c.code);
      continue;
    }
    ASSERT_TRUE(result.has_value()) << c.args.back();
    // Shown before the question is asked, so it opens the output of confirmed and declined runs
    // alike.
    const std::string shown = "Product: 100Mbps Hardware Firewall\nPrice: $21.50 monthly\n";
    ASSERT_TRUE(out_.str().starts_with(shown)) << out_.str();
    if (c.code == 0) {
      EXPECT_TRUE(out_.str().ends_with("Aborted.\n")) << out_.str();
    } else {
      // The second recorded call is the order. AddVlanFirewall answers with 78 and
      // AddStandardFirewall with 77.
      EXPECT_TRUE(out_.str().ends_with("OK\nOrder " + std::string(c.calls[1].starts_with("AddVlan") ? "78" : "77") +
                                       " was placed to create a firewall.\n"))
          << out_.str();
    }
  }
}

// A vlan identifier cancels a dedicated firewall, vs and server a standard one. The force flag
// skips the question.
TEST_F(FirewallCommandTest, CancelPicksThePathAndReportsAMissingFirewall) {
  ASSERT_TRUE(Run(CancelCommand{}, {"vlan:12", "-f"}).has_value());
  EXPECT_EQ(out_.str(), "OK\nFirewall vlan:12 is being cancelled!\n");
  ASSERT_TRUE(Run(CancelCommand{}, {"server:13"}, "no\n").has_value());
  EXPECT_EQ(out_.str(), "This action will cancel the firewall server:13 from your account. Continue?> no\nAborted.\n");
  // The run answered with "no" added nothing, so the list still holds only the first cancellation.
  EXPECT_EQ(manager_->calls, std::vector<std::string>{"CancelFirewall 12 dedicated"});

  // A 404 selects the text about a firewall that cannot be found and a 500 the general one. Both
  // keep the manager's error at the end and exit with 2.
  struct Case {
    errs::Error error;
    std::string message;
  } cases[] = {
      {dv::MakeError(404, "Dravine_Exception_ObjectNotFound", "gone"),
       "Unable to find firewall with ID: vs:13Dravine_Exception_ObjectNotFound: gone (HTTP 404)"},
      {dv::MakeError(500, "Dravine_Exception_Public", "no"),
       "Failed to cancel firewall: vs:13Dravine_Exception_Public: no (HTTP 500)"},
  };
  for (const auto& c : cases) {
    manager_->failure = c.error;
    auto result = Run(CancelCommand{}, {"vs:13", "--force"});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().Text(), c.message);
    EXPECT_EQ(ExitCode(result.error()), 2);
  }
  // The fake records a call before it fails, so the last entry shows that vs:13 took the standard
  // path.
  EXPECT_EQ(manager_->calls.back(), "CancelFirewall 13 standard");
}

/// An editor that checks the file it is given and rewrites it.
struct StubEditor final : process::Launcher {
  // Must be set before the launcher runs, since calling an empty std::function throws.
  std::function<std::string(const std::string&)> edit;  // the old text to the new one
  // Kept after the run, so a test can check that the command removed the file.
  std::string path;
  // Recorded while the file exists. It stays 0 if the file cannot be examined, which fails the
  // check for 0600.
  unsigned mode = 0;
  errs::Result<int> Run(const process::Program& program) override {
    // The rules file is the last argument, behind any options of the editor.
    path = program.Args.back();
    struct stat info {};
    // The mask drops the file type and keeps the permission bits with the set-ID and sticky bits.
    if (::stat(path.c_str(), &info) == 0) mode = info.st_mode & 07777;
    // The whole text is read before the file is opened again, because opening it for writing
    // empties it.
    std::ifstream in(path);
    std::stringstream old;
    old << in.rdbuf();
    // The temporary stream closes at the end of this statement, so the new text is in the file
    // before the command reads it back.
    std::ofstream(path, std::ios::trunc) << edit(old.str());
    return 0;
  }
  errs::Result<> Start(const process::Program&) override { return {}; }
};

// Follows one rule from the manager through the file and the stub editor to the submission. Fields
// absent from the rule return with the defaults written into the file.
TEST_F(FirewallCommandTest, EditRunsTheEditorOnAPrivateFileAndSubmitsWhatItLeft) {
  Network_Component_Firewall_Rule rule;
  rule.action = "deny";
  rule.sourceIpAddress = "2001:db8::1";
  // The file has no line for notes, so this text cannot survive the edit.
  rule.notes = "not carried";
  manager_->componentRules = {rule};
  StubEditor editor;
  editor.edit = [](const std::string& old) {
    // The rule has no end port, so the file shows the default 1. If the layout changed and this
    // line were not found, replace() would throw.
    const std::string from = "destination_port_range_end: 1\n";
    std::string text = old;
    text.replace(text.find(from), from.size(), "destination_port_range_end: 8080\n");
    return text;
  };
  EditCommand command;
  // The command keeps a pointer and is copied by Run, so both copies use this one editor, which
  // must outlive them.
  command.Launcher = &editor;
  ASSERT_TRUE(Run(command, {"vs:3"}, "y\n").has_value());
  EXPECT_EQ(editor.mode, 0600u);
  EXPECT_FALSE(std::filesystem::exists(editor.path)) << editor.path;
  // The edited text is printed before the question, so the user confirms what will be sent.
  EXPECT_TRUE(out_.str().starts_with("=========================================\naction: deny\n")) << out_.str();
  EXPECT_TRUE(out_.str().ends_with("Would you like to submit the rules. Continue?> y\nOK\nFirewall 3 was updated.\n"));
  ASSERT_EQ(manager_->sentComponentRules.size(), 1u);
  const auto& sent = manager_->sentComponentRules[0];
  // The order value comes from the rule's position in the file, counted from 1.
  EXPECT_EQ(sent.orderValue, 1);
  EXPECT_EQ(sent.action, "deny");
  EXPECT_EQ(sent.protocol, "tcp");
  EXPECT_EQ(sent.sourceIpAddress, "2001:db8::1");
  EXPECT_EQ(sent.destinationPortRangeStart, 1);
  EXPECT_EQ(sent.destinationPortRangeEnd, 8080);
  EXPECT_EQ(sent.version, 4);
  // Absent rather than empty, so the submission says nothing about notes.
  EXPECT_FALSE(sent.notes.has_value());
  EXPECT_EQ(manager_->calls, (std::vector<std::string>{"GetStandardFirewallRules 3", "EditStandardFirewallRules 3"}));
}

// A declined edit succeeds with "Aborted.", while a version that is no number fails with code 2.
// Neither may reach the manager's edit call.
TEST_F(FirewallCommandTest, EditSubmitsNothingWhenDeclinedOrUnreadable) {
  StubEditor editor;
  EditCommand command;
  command.Launcher = &editor;
  struct Case {
    std::string written, input;
    int code;
    std::string message;
  } cases[] = {
      {"action: permit\n", "n\n", 0, ""},
      {"version: four\n", "y\n", 2,
       "Failed to parse vlan rule file.\nFailed to parse version. \nstrconv.ParseInt: parsing \"four\": invalid syntax"},
  };
  for (const auto& c : cases) {
    manager_->calls.clear();
    // The stub ignores the text it is given. The command points at the same editor, so this new
    // function takes effect without preparing the command again.
    editor.edit = [&](const std::string&) { return c.written; };
    auto result = Run(command, {"vlan:4"}, c.input);
    EXPECT_EQ(manager_->calls, std::vector<std::string>{"GetDedicatedFirewallRules 4"});
    // The rules file must be gone on both the declined and the failing path.
    EXPECT_FALSE(std::filesystem::exists(editor.path));
    if (c.code == 0) {
      ASSERT_TRUE(result.has_value());
      EXPECT_TRUE(out_.str().ends_with("Aborted.\n"));
      continue;
    }
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().Text(), c.message);
    EXPECT_EQ(ExitCode(result.error()), c.code);
  }
}

// An editor that saves the file behind a byte-order mark, or in UTF-16 behind its mark, leaves the rules of the
// text it saved: the mark makes no rule of its own, and the file is shown as that text.
TEST_F(FirewallCommandTest, EditReadsTheFileAnEditorSavedBehindAMark) {
  // Starts and ends with a separator, as a file written by the command does.
  const std::string text = std::string(kRuleSeparator) +
                           "action: deny\nsource_ip_address: 10.0.0.1\ndestination_port_range_start: 80\n" +
                           std::string(kRuleSeparator);
  // Widens each character to two bytes, which is valid only because the text is plain ASCII: "a"
  // becomes 00 61 in big-endian order and 61 00 in little-endian order.
  auto utf16 = [&](bool bigEndian) {
    std::string out;
    for (char c : text) {
      // The zero byte is built by count or added as a char, because a "\0" literal would count as
      // an empty string.
      out += bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
    }
    return out;
  };
  const struct {
    const char* name;
    std::string bytes;
  } saved[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF" + text},
      {"UTF-16 LE mark", "\xFF\xFE" + utf16(false)},
      {"UTF-16 BE mark", "\xFE\xFF" + utf16(true)},
  };
  StubEditor editor;
  EditCommand command;
  command.Launcher = &editor;
  for (const auto& s : saved) {
    SCOPED_TRACE(s.name);
    editor.edit = [&](const std::string&) { return s.bytes; };
    ASSERT_TRUE(Run(command, {"vlan:4"}, "y\n").has_value());
    // The output must start with the text itself, so neither the mark nor any zero bytes are
    // printed.
    EXPECT_TRUE(out_.str().starts_with(text + "\nWould you like to submit the rules. Continue?")) << out_.str();
    // Each submission replaces the last, so the size is 1 on every pass. A mark taken for a block
    // of its own would make it 2.
    ASSERT_EQ(manager_->sentVlanRules.size(), 1u);
    const auto& sent = manager_->sentVlanRules[0];
    EXPECT_EQ(sent.orderValue, 1);
    EXPECT_EQ(sent.action, "deny");
    EXPECT_EQ(sent.sourceIpAddress, "10.0.0.1");
    EXPECT_EQ(sent.destinationPortRangeStart, 80);
    // Reading adds no defaults: a field the text leaves out stays absent.
    EXPECT_FALSE(sent.protocol.has_value());
  }
}

TEST_F(FirewallCommandTest, TableSlotsRunTheirCommandsOnTheTablesOneManager) {
  // This test does not use Run, so it has to make the UI itself.
  ui_ = terminal::NewUI(in_, out_, err_);
  frame::Deps deps;
  deps.UI = ui_;
  deps.FirewallManager = manager_;
  ActionTable table;
  Bind(table, deps);
  std::vector<std::string> keys;
  for (const auto& [key, action] : table) keys.push_back(key);
  // The names are compared in the order in which the table yields them.
  EXPECT_EQ(keys, (std::vector<std::string>{"firewall-add", "firewall-cancel", "firewall-detail", "firewall-edit",
                                            "firewall-list"}));
  auto run = [&](const std::string& key, const std::vector<std::string>& args) {
    // The commands run here need no flag but force.
    cliapp::FlagSet set({cliapp::BoolFlag{.Name = "f,force"}});
    EXPECT_TRUE(set.Parse(args, true).has_value());
    cliapp::App app;
    cliapp::Context ctx(app, set, nullptr);
    // Throws for a name the table does not hold, so a missing slot cannot pass unnoticed.
    return table.at(key)(ctx);
  };
  // Each run makes a new command; all of them reach the one manager of the table.
  ASSERT_TRUE(run("firewall-detail", {"vlan:5"}).has_value());
  ASSERT_TRUE(run("firewall-detail", {"server:6"}).has_value());
  ASSERT_TRUE(run("firewall-cancel", {"vlan:12", "-f"}).has_value());
  ASSERT_TRUE(run("firewall-list", {}).has_value());
  // The list run leaves no entry, because the fake does not record GetFirewalls.
  EXPECT_EQ(manager_->calls, (std::vector<std::string>{"GetDedicatedFirewallRules 5", "GetStandardFirewallRules 6",
                                                       "CancelFirewall 12 dedicated"}));
}

}  // namespace
}  // namespace dravine::firewall
