// The firewall rules file: formatting, reading back, the private file and the editor.
#include "plugins/dravine/commands/firewall/rulefile.hpp"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/environment.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/utf8_path.hpp"
#include "common/text/strconv.hpp"
#include "common/text/strings.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::firewall {
namespace {

template <class Rule>
std::string FormatRule(const Rule& rule) {
  std::string out;
  // A value never writes a separator line: a blank goes before each line feed that would end 41 "=", and
  // the reader trims it again.
  auto line = [&out](std::string_view key, const std::string& value) {
    std::string text = std::string(key) + ": " + value + "\n";
    for (std::size_t at = text.find(kRuleSeparator); at != std::string::npos; at = text.find(kRuleSeparator, at)) {
      at += kRuleSeparator.size() - 1;
      text.insert(at, 1, ' ');
    }
    out.append(text);
  };
  line("action", rule.action.value_or("permit"));
  line("protocol", rule.protocol.value_or("tcp"));
  line("source_ip_address", rule.sourceIpAddress.value_or("any"));
  line("source_ip_subnet_mask", rule.sourceIpSubnetMask.value_or("255.255.255.255"));
  line("destination_ip_address", rule.destinationIpAddress.value_or("any"));
  line("destination_ip_subnet_mask", rule.destinationIpSubnetMask.value_or("255.255.255.255"));
  line("destination_port_range_start", std::to_string(rule.destinationPortRangeStart.value_or(1)));
  line("destination_port_range_end", std::to_string(rule.destinationPortRangeEnd.value_or(1)));
  line("version", std::to_string(rule.version.value_or(4)));
  return out;
}

template <class Rule>
std::string FormatFile(const std::vector<Rule>& rules) {
  std::string out;
  if (rules.empty()) {
    out.append(kRuleSeparator).append(FormatRule(Rule()));
  }
  for (const Rule& rule : rules) out.append(kRuleSeparator).append(FormatRule(rule));
  out.append(kRuleSeparator);
  return out;
}

/// A decimal integer with an optional sign, or the integer parser's error.
errs::Result<std::int64_t> ParseInt(std::string_view text) {
  const std::string quoted = "strconv.ParseInt: parsing " + text::Quote(text) + ": ";
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return errs::Fail(quoted + "invalid syntax");
  }
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  if (ec != std::errc() || end != digits.data() + digits.size() || magnitude > limit) {
    return errs::Fail(quoted + "value out of range");
  }
  if (negative) return magnitude == (std::uint64_t{1} << 63) ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
  return static_cast<std::int64_t>(magnitude);
}

template <class Rule>
errs::Result<std::vector<Rule>> ParseFile(std::string_view text) {
  std::vector<Rule> rules;
  std::int64_t position = 0;
  for (std::size_t begin = 0; begin <= text.size();) {
    std::size_t end = text.find(kRuleSeparator, begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view block = text.substr(begin, end - begin);
    begin = end + kRuleSeparator.size();
    if (text::Trim(block, " ").empty()) continue;
    Rule rule;
    rule.orderValue = ++position;
    for (std::size_t at = 0; at <= block.size();) {
      std::size_t lineEnd = block.find('\n', at);
      if (lineEnd == std::string_view::npos) lineEnd = block.size();
      const std::string_view line = block.substr(at, lineEnd - at);
      at = lineEnd + 1;
      if (text::Trim(line, " ").empty()) continue;
      const std::size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;  // no key: not a line of the format
      const std::string_view key = text::Trim(line.substr(0, colon), " ");
      const std::string value(text::Trim(line.substr(colon + 1), " "));
      auto integer = [&](std::optional<std::int64_t>& field, std::string_view failure) -> errs::Result<> {
        auto parsed = ParseInt(value);
        if (!parsed) return errs::Fail(i18n::T(failure) + parsed.error().Text());
        field = *parsed;
        return {};
      };
      errs::Result<> read;
      if (key == "action") rule.action = value;
      else if (key == "protocol") rule.protocol = value;
      else if (key == "source_ip_address") rule.sourceIpAddress = value;
      else if (key == "source_ip_subnet_mask") rule.sourceIpSubnetMask = value;
      else if (key == "destination_ip_address") rule.destinationIpAddress = value;
      else if (key == "destination_ip_subnet_mask") rule.destinationIpSubnetMask = value;
      else if (key == "destination_port_range_start") {
        read = integer(rule.destinationPortRangeStart, "Failed to parse destination port range start. \n");
      } else if (key == "destination_port_range_end") {
        read = integer(rule.destinationPortRangeEnd, "Failed to parse destination port range end. \n");
      } else if (key == "version") {
        read = integer(rule.version, "Failed to parse version. \n");
      }
      if (!read) return std::unexpected(read.error());
    }
    rules.push_back(std::move(rule));
  }
  return rules;
}

template <class Rule>
errs::Result<std::unique_ptr<RulesFile>> WriteAndEdit(const std::vector<Rule>& rules, process::Launcher& launcher) {
  auto file = RulesFile::Create(FormatFile(rules));
  if (!file) return std::unexpected(file.error());
  (void)openEditor((*file)->Path(), launcher);  // the command goes on with what the file holds
  return file;
}

}  // namespace

std::string GetFormattedVlanRule(const datatypes::Network_Vlan_Firewall_Rule& rule) { return FormatRule(rule); }
std::string GetFormattedComponentRule(const datatypes::Network_Component_Firewall_Rule& rule) {
  return FormatRule(rule);
}

std::string FormatVlanRulefile(const std::vector<datatypes::Network_Vlan_Firewall_Rule>& rules) {
  return FormatFile(rules);
}
std::string FormatComponentRulefile(const std::vector<datatypes::Network_Component_Firewall_Rule>& rules) {
  return FormatFile(rules);
}

errs::Result<std::vector<datatypes::Network_Vlan_Firewall_Rule>> ParseVlanRulefile(std::string_view text) {
  return ParseFile<datatypes::Network_Vlan_Firewall_Rule>(text);
}
errs::Result<std::vector<datatypes::Network_Component_Firewall_Rule>> ParseComponentRulefile(std::string_view text) {
  return ParseFile<datatypes::Network_Component_Firewall_Rule>(text);
}

errs::Result<std::unique_ptr<RulesFile>> RulesFile::Create(std::string_view content) {
  std::string path = file_helpers::TempFolder();
  if (path.back() != '/' && path.back() != platform::kSeparator) path += platform::kSeparator;
  path += "rules-XXXXXX.tmp";
  int fd = -1;
  int failed = EINTR;  // what an end signal before the file's making gives
  std::unique_ptr<RulesFile> file(new RulesFile());
  file->removal_ = process::RemovedOnEnd::Made([&] {
    fd = file_helpers::MakeUniqueFile(path, 4);  // mode 0600, new
    if (fd >= 0) return path;
    failed = errno;
    return std::string();
  });
  if (fd < 0) return errs::Fail(errs::FromErrno(failed, "open " + path));
  file->path_ = path;
  (void)file_helpers::WriteAll(fd, content, path);  // the command goes on with what the file holds
  file_helpers::CloseFile(fd);
  return file;
}

RulesFile::~RulesFile() { file_helpers::RemoveFile(path_); }

errs::Result<std::string> RulesFile::Read() const { return file_helpers::ReadUserText(path_); }

process::Program EditorProgram(const std::string& path, const char* visual, const char* editor) {
  std::string chosen = "nano";
  if (visual != nullptr && *visual != '\0') {
    chosen = visual;
  } else if (editor != nullptr && *editor != '\0') {
    chosen = editor;
  }
  std::vector<std::string> words;
  std::istringstream split(chosen);
  for (std::string word; split >> word;) words.push_back(word);
  process::Program program;
  if (words.empty()) words.emplace_back("nano");
  program.Path = words.front();
  program.Args.assign(words.begin() + 1, words.end());
  program.Args.push_back(path);
  return program;
}

errs::Result<> openEditor(const std::string& path, process::Launcher& launcher) {
  const auto visual = platform::GetEnv("VISUAL");
  const auto editor = platform::GetEnv("EDITOR");
  const process::Program program =
      EditorProgram(path, visual ? visual->c_str() : nullptr, editor ? editor->c_str() : nullptr);
  auto status = launcher.Run(program);
  if (!status) return std::unexpected(status.error());
  if (*status != 0) return errs::Fail("exit status " + std::to_string(*status));
  return {};
}

errs::Result<std::unique_ptr<RulesFile>> OpenEditorForVlanRules(
    const std::vector<datatypes::Network_Vlan_Firewall_Rule>& rules, process::Launcher& launcher) {
  return WriteAndEdit(rules, launcher);
}
errs::Result<std::unique_ptr<RulesFile>> OpenEditorForComponentRules(
    const std::vector<datatypes::Network_Component_Firewall_Rule>& rules, process::Launcher& launcher) {
  return WriteAndEdit(rules, launcher);
}

}  // namespace dravine::firewall
