// The firewall rules file: its layout, reading it back (or failing to), the editor's choice and a real editor run.
#include "plugins/dravine/commands/firewall/rulefile.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace dravine::firewall {
namespace {

using datatypes::Network_Component_Firewall_Rule;
using datatypes::Network_Vlan_Firewall_Rule;

// Takes firewall rules through their text form and back: formatting writes blocks between
// separator lines and fills absent fields with defaults, and parsing turns each block into a rule
// numbered by its position. The first tests work on strings alone. The later ones create real
// files, start editors chosen through the environment, and check that a rules file disappears with
// the object that owns it. Environment variables are shared by the whole process, so a test that
// sets one unsets it before its checks can return early.
const std::string kSeparator(kRuleSeparator);
// The block written for a rule with no field set.
const std::string kDefaults =
    "action: permit\nprotocol: tcp\nsource_ip_address: any\nsource_ip_subnet_mask: 255.255.255.255\n"
    "destination_ip_address: any\ndestination_ip_subnet_mask: 255.255.255.255\ndestination_port_range_start: 1\n"
    "destination_port_range_end: 1\nversion: 4\n";

TEST(RulesFileTest, LayoutWritesASeparatorAroundEveryBlock) {
  EXPECT_EQ(kSeparator, std::string(41, '=') + "\n");
  // No rules still give one default block, so the user has something to edit.
  EXPECT_EQ(FormatVlanRulefile({}), kSeparator + kDefaults + kSeparator);
  Network_Vlan_Firewall_Rule rule;
  rule.action = "deny";
  // An empty value is present, so it is written as it is and not replaced by the default tcp.
  rule.protocol = "";
  rule.destinationPortRangeStart = 80;
  rule.version = 6;
  const std::string block =
      "action: deny\nprotocol: \nsource_ip_address: any\nsource_ip_subnet_mask: 255.255.255.255\n"
      "destination_ip_address: any\ndestination_ip_subnet_mask: 255.255.255.255\ndestination_port_range_start: 80\n"
      "destination_port_range_end: 1\nversion: 6\n";
  EXPECT_EQ(GetFormattedVlanRule(rule), block);
  // Neighbouring blocks share a separator, so two rules need three.
  EXPECT_EQ(FormatVlanRulefile({rule, Network_Vlan_Firewall_Rule()}), kSeparator + block + kSeparator + kDefaults + kSeparator);
}

// The rules come back with the written defaults in place of absent fields, and without the notes
// and ID that the file does not carry.
TEST(RulesFileTest, AnUnchangedFileReadsBackAsTheRulesWithDefaultsAndOrderValues) {
  Network_Component_Firewall_Rule first;
  first.action = "deny";
  first.sourceIpAddress = "2001:db8::1";
  first.destinationPortRangeEnd = 65535;
  first.notes = "dropped";
  first.id = 5;
  // The same rule stands first and last: equal blocks must remain separate rules and keep their
  // order.
  const std::vector<Network_Component_Firewall_Rule> rules = {first, Network_Component_Firewall_Rule(), first};
  auto parsed = ParseComponentRulefile(FormatComponentRulefile(rules));
  ASSERT_TRUE(parsed.has_value()) << parsed.error().Text();
  ASSERT_EQ(parsed->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& rule = (*parsed)[i];
    EXPECT_EQ(rule.orderValue, static_cast<std::int64_t>(i + 1));
    // Index 1 is the rule without fields, so it reads back as the defaults permit, any and port 1.
    EXPECT_EQ(rule.action, i == 1 ? "permit" : "deny");
    EXPECT_EQ(rule.sourceIpAddress, i == 1 ? "any" : "2001:db8::1");
    EXPECT_EQ(rule.destinationPortRangeEnd, i == 1 ? 1 : 65535);
    EXPECT_EQ(rule.version, 4);
    EXPECT_FALSE(rule.notes.has_value());
    EXPECT_FALSE(rule.id.has_value());
  }
  // Filling in the defaults does not change the text, so writing the parsed rules again gives the
  // same file.
  EXPECT_EQ(FormatComponentRulefile(*parsed), FormatComponentRulefile(rules));
}

TEST(RulesFileTest, AValueEndingInTheSeparatorsSignsStaysOneRule) {
  // Read from a last line without its line feed, such a value would write a separator line.
  const std::string signs(41, '=');
  // The signs stand alone, at the end of a longer value, and on lines of their own inside a value.
  for (const std::string& value : {signs, "deny" + signs + "==", signs + "\n" + signs + "\nx"}) {
    Network_Vlan_Firewall_Rule rule;
    rule.action = value;
    rule.protocol = signs;
    const std::string file = FormatVlanRulefile({rule});
    // The search starts behind the opening separator, so the first match must be the closing one.
    // An earlier match would split the rule in two.
    EXPECT_EQ(file.find(kSeparator, kSeparator.size()), file.size() - kSeparator.size()) << value;
    auto parsed = ParseVlanRulefile(file);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().Text();
    ASSERT_EQ(parsed->size(), 1u) << value;
    EXPECT_EQ((*parsed)[0].protocol, signs);
    // A value with line breaks cannot return unchanged from a format of one line per field. For
    // it, only the rule count and the protocol are checked.
    if (value.find('\n') == std::string::npos) {
      EXPECT_EQ((*parsed)[0].action, value);
    }
  }
  auto read = ParseVlanRulefile("action: " + signs);
  ASSERT_TRUE(read.has_value());
  // A blank after the signs keeps them from forming a separator with the line feed. Parsing trims
  // that blank, so the value itself does not change.
  EXPECT_TRUE(FormatVlanRulefile(*read).starts_with(kSeparator + "action: " + signs + " \nprotocol: tcp\n"));
}

// Only the first colon of a line splits it, so fe80::1:2 stays whole, and blanks around key and
// value are trimmed, so "  version :  6  " gives 6. Tabs are kept. A block of blanks makes no
// rule, but one of line breaks does.
TEST(RulesFileTest, BlocksKeysAndValuesAsRead) {
  struct Case {
    std::string name, text;
    std::vector<std::vector<std::pair<std::string, std::string>>> rules;  // per rule: field, value
  } cases[] = {
      {"empty", "", {}},
      {"separators in a row and blank blocks make no rule", kSeparator + kSeparator + "   " + kSeparator, {}},
      {"a block of line breaks is a rule of its order value", kSeparator + "\n\n" + kSeparator, {{}}},
      {"text before the first separator is a block", "action: deny\n" + kSeparator + "action: permit\n",
       {{{"action", "deny"}}, {{"action", "permit"}}}},
      {"keys are exact; capitals are ignored", "Action: deny\nprotocol:\n  version :  6  \n",
       {{{"protocol", ""}, {"version", "6"}}}},
      {"the later of two lines wins", "action: deny\naction: permit\n", {{{"action", "permit"}}}},
      {"a value keeps its colons", "destination_ip_address: fe80::1:2\n", {{{"destination_ip_address", "fe80::1:2"}}}},
      {"a line without a colon is skipped", "permit all\nprotocol: udp\n", {{{"protocol", "udp"}}}},
      {"a tab is no blank", "protocol:\tudp\n", {{{"protocol", "\tudp"}}}},
      {"a separator with a carriage return does not separate",
       "action: deny\n" + std::string(41, '=') + "\r\naction: permit\n", {{{"action", "permit"}}}},
      {"signs are read", "destination_port_range_start: +80\ndestination_port_range_end: -1\n",
       {{{"destination_port_range_start", "80"}, {"destination_port_range_end", "-1"}}}},
  };
  for (const auto& c : cases) {
    auto parsed = ParseVlanRulefile(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.name << ": " << parsed.error().Text();
    // Fatal, because the loop below indexes the parsed rules by the expected count.
    ASSERT_EQ(parsed->size(), c.rules.size()) << c.name;
    for (std::size_t i = 0; i < c.rules.size(); ++i) {
      const auto& rule = (*parsed)[i];
      EXPECT_EQ(rule.orderValue, static_cast<std::int64_t>(i + 1)) << c.name;
      // Every field the case does not name stays absent.
      std::map<std::string, std::string> want(c.rules[i].begin(), c.rules[i].end());
      // Tells an absent field from an empty one: "protocol:" gives an empty string, a missing line
      // gives nullopt.
      auto text = [&](const char* key, const std::optional<std::string>& field) {
        EXPECT_EQ(field, want.contains(key) ? std::optional(want[key]) : std::nullopt) << c.name << " " << key;
      };
      auto number = [&](const char* key, const std::optional<std::int64_t>& field) {
        // Negative numbers pass: the parser reads -1 as an end port and checks no port range.
        EXPECT_EQ(field, want.contains(key) ? std::optional(std::stoll(want[key])) : std::nullopt) << c.name << " " << key;
      };
      text("action", rule.action);
      text("protocol", rule.protocol);
      text("source_ip_address", rule.sourceIpAddress);
      text("source_ip_subnet_mask", rule.sourceIpSubnetMask);
      text("destination_ip_address", rule.destinationIpAddress);
      text("destination_ip_subnet_mask", rule.destinationIpSubnetMask);
      number("destination_port_range_start", rule.destinationPortRangeStart);
      number("destination_port_range_end", rule.destinationPortRangeEnd);
      number("version", rule.version);
    }
  }
}

// One bad number in a later block discards the good rules before it. The number
// 9223372036854775808 is one above the largest signed 64-bit value. An empty value is an error
// here, although text fields accept it.
TEST(RulesFileTest, AnIntegerThatDoesNotReadFailsTheWholeParse) {
  struct Case {
    std::string text, error;
  } cases[] = {
      {"destination_port_range_start: http\n",
       "Failed to parse destination port range start. \nstrconv.ParseInt: parsing \"http\": invalid syntax"},
      {"destination_port_range_end: 9223372036854775808\n",
       "Failed to parse destination port range end. \nstrconv.ParseInt: parsing \"9223372036854775808\": value out of "
       "range"},
      {"action: deny\n" + kSeparator + "version: 4\r\n",
       "Failed to parse version. \nstrconv.ParseInt: parsing \"4\\r\": invalid syntax"},
      {"version:\n", "Failed to parse version. \nstrconv.ParseInt: parsing \"\": invalid syntax"},
  };
  for (const auto& c : cases) {
    auto parsed = ParseVlanRulefile(c.text);
    ASSERT_FALSE(parsed.has_value()) << c.text;
    // The text is quoted with escapes, so a carriage return left by a Windows line end shows up as
    // \r.
    EXPECT_EQ(parsed.error().Text(), c.error);
  }
}

TEST(RulesFileTest, TheEditorIsVisualThenEditorThenNano) {
  struct Case {
    // Null stands for an unset variable. An empty value or one of blanks counts as unset too, so
    // the next choice applies.
    const char* visual;
    const char* editor;
    std::string path;
    std::vector<std::string> args;
  } cases[] = {
      {"vim -f", "ed", "vim", {"-f", "/t/r"}},
      {"", "ed", "ed", {"/t/r"}},
      {nullptr, "emacs  -nw", "emacs", {"-nw", "/t/r"}},
      {nullptr, nullptr, "nano", {"/t/r"}},
      {"  ", nullptr, "nano", {"/t/r"}},
  };
  for (const auto& c : cases) {
    // The command is split at blanks, and a run of them adds no empty argument: "emacs  -nw" gives
    // the path emacs and the arguments -nw and /t/r.
    const auto program = EditorProgram("/t/r", c.visual, c.editor);
    EXPECT_EQ(program.Path, c.path);
    EXPECT_EQ(program.Args, c.args);
  }
}

TEST(RulesFileTest, ARealEditorChangesTheFileTheRulesAreReadFrom) {
  // The process ID keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("rules-editor-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto script = dir / "edit";
  // The temporary stream closes at the end of this statement, so the script is complete before it
  // is started.
  std::ofstream(script) << "#!/bin/sh\nsed -i 's/^action: permit$/action: deny/' \"$1\"\n";
  // The script needs the execute permission to be launched as an editor.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  ::setenv("VISUAL", script.c_str(), 1);
  // No rules are passed, so the script finds the default block, whose "action: permit" line it
  // rewrites.
  auto file = OpenEditorForVlanRules({}, process::SystemLauncher());
  ::unsetenv("VISUAL");
  ASSERT_TRUE(file.has_value()) << file.error().Text();
  // Copied, because the path is still needed after the object is gone.
  const std::string path = (*file)->Path();
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(path.find("rules-"), std::string::npos);
  auto text = (*file)->Read();
  ASSERT_TRUE(text.has_value()) << text.error().Text();
  auto rules = ParseVlanRulefile(*text);
  ASSERT_TRUE(rules.has_value());
  ASSERT_EQ(rules->size(), 1u);
  EXPECT_EQ((*rules)[0].action, "deny");
  // Destroying the object removes the file from disk.
  file->reset();
  EXPECT_FALSE(std::filesystem::exists(path));
  std::filesystem::remove_all(dir);
}

TEST(RulesFileTest, AMissingEditorLeavesTheFileAsWritten) {
  ::setenv("VISUAL", "/nonexistent/editor", 1);
  // An editor that cannot be started is not reported as an error here; the file comes back with
  // its first text.
  auto file = OpenEditorForComponentRules({}, process::SystemLauncher());
  ::unsetenv("VISUAL");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ((*file)->Read(), kSeparator + kDefaults + kSeparator);
}

// A file that is gone or is no file by the time it is read back is an error naming it, never an empty set of
// rules to submit.
TEST(RulesFileTest, AFileThatCannotBeReadBackIsAnError) {
  struct Case {
    const char* name;
    void (*replace)(const std::filesystem::path& path);
  } cases[] = {
      {"removed", [](const std::filesystem::path& path) { std::filesystem::remove(path); }},
      {"a folder in its place",
       [](const std::filesystem::path& path) {
         // The file has to go first, since a folder cannot be created under a name in use.
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = RulesFile::Create(kSeparator + kDefaults + kSeparator);
    ASSERT_TRUE(file.has_value()) << file.error().Text();
    const std::string path = (*file)->Path();
    c.replace(path);
    auto text = (*file)->Read();
    ASSERT_FALSE(text.has_value()) << *text;
    // The message must contain the path, so the user learns which file was lost.
    EXPECT_NE(text.error().Text().find(path), std::string::npos) << text.error().Text();
    // The object is destroyed while its file is missing or replaced. The next line clears a folder
    // that may remain and does nothing if there is none.
    file->reset();
    std::filesystem::remove(path);
  }
}

// An interrupt while the editor runs ends the command by it, and the rules file goes with it. Run in a
// process of its own from the start (the end-signal watch of this one does not survive a fork), which finds
// the folder the test made in TC_RULES_INTERRUPT_DIR.
TEST(RulesFileTest, AnInterruptWhileTheEditorRunsRemovesTheFile) {
  // This style starts the test program again for the child, which runs this test from its first
  // line up to EXPECT_EXIT.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Set only in the child. Without it the child would build a folder name from its own process ID
  // and miss the parent's script.
  const char* given = std::getenv("TC_RULES_INTERRUPT_DIR");
  const std::filesystem::path dir =
      given != nullptr ? std::filesystem::path(given)
                       : std::filesystem::temp_directory_path() / ("rules-interrupt-" + std::to_string(::getpid()));
  // Only the parent prepares the folder and the script.
  if (given == nullptr) {
    std::filesystem::create_directories(dir / "tmp");
    // The script notes the path it was given and then interrupts its parent process, which is the
    // child test process waiting for the editor.
    std::ofstream(dir / "edit") << "#!/bin/sh\necho \"$1\" > \"" << (dir / "edited").string() << "\"\nkill -INT $PPID\n";
    std::filesystem::permissions(dir / "edit", std::filesystem::perms::owner_all);
    ::setenv("TC_RULES_INTERRUPT_DIR", dir.c_str(), 1);
  }
  // The block runs in the child alone and must end by SIGINT. An exit with 7 or 6 would mean that
  // the run survived the interrupt, with or without a file.
  EXPECT_EXIT(
      {
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        ::setenv("VISUAL", (dir / "edit").c_str(), 1);
        auto file = OpenEditorForVlanRules({}, process::SystemLauncher());
        process::AwaitEnd();  // as a run's end does; the file is still there for all the run knows
        ::_exit(file ? 7 : 6);  // the run went on after the interrupt
      },
      ::testing::KilledBySignal(SIGINT), "");
  ::unsetenv("TC_RULES_INTERRUPT_DIR");
  std::ifstream edited(dir / "edited");
  std::string path;
  std::getline(edited, path);
  // A match at position 0 means that the path starts with this prefix, so the editor did receive a
  // rules file in the test's folder.
  EXPECT_EQ(path.rfind((dir / "tmp" / "rules-").string(), 0), 0u) << path;
  // With the path known to have been there, an empty folder proves that the interrupt removed the
  // file.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dravine::firewall
