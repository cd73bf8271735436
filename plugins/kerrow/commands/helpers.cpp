// The command base and the shared texts.
#include <cctype>
#include <cstdio>

#include "common/text/strings.hpp"
#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"

namespace kerrow::commands {

plugincommon::CommandMetadata kerrowCommand::GetMetadata() const {
  const auto& spec = *spec_;
  return plugincommon::CommandMetadata{.Namespace = std::string(spec.Namespace),
                                  .Name = std::string(spec.Name),
                                  .Aliases = std::vector<std::string>(spec.Aliases.begin(), spec.Aliases.end()),
                                  .Description = i18n::T(spec.Description),
                                  .Usage = plugincommon::RecordUsage(spec, recordText),
                                  .Flags = plugincommon::FrameworkFlags(spec.Flags, recordText)};
}

void kerrowCommand::Setup(std::shared_ptr<terminal::UI> u, std::shared_ptr<plugin::PluginContext> context) {
  ui = std::move(u);
  pluginContext = std::move(context);
}

void adminCommand::Setup(std::shared_ptr<terminal::UI> u, std::shared_ptr<plugin::PluginContext> context) {
  kerrowCommand::Setup(std::move(u), std::move(context));
  cfAdminRepo = api::NewCFAdminRepository(pluginContext);
}

std::string statusLabel(const models::LastOperation& operation) {
  const std::string& state = operation.State;
  const std::string& type = operation.Type;
  const bool update = type == "update" || type == "update-cells";
  if (state == "succeeded") return type == "delete" ? "Deleted" : "Ready";
  if (state == "in progress") {
    if (type == "delete") return "Deleting";
    if (update) return "Updating";
    if (type == "scale-up") return "Scaling up";
    if (type == "scale-down") return "Scaling down";
    if (type == "create") return "Provisioning";
    return "";
  }
  if (type == "delete") return "Deletion " + state;
  if (update) return "Update " + state;
  if (type == "scale-up") return "Scale up " + state;
  if (type == "scale-down") return "Scale down " + state;
  if (type == "create") return "Provision " + state;
  return "";
}

namespace {

std::string oneDecimal(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

}  // namespace

std::string memoryUsageText(double usedMB, double totalMB) {
  const double used = usedMB / 1024;
  const double total = totalMB / 1024;
  std::string out = total == 0 ? std::string("N/A") : oneDecimal(100 * used / total) + "%";
  return out + " (" + oneDecimal(used) + "/" + oneDecimal(total) + "GB)";
}

std::string averageText(const std::vector<double>& percents) {
  if (percents.empty()) return "N/A";
  double sum = 0;
  for (double p : percents) sum += p;
  return oneDecimal(sum / static_cast<double>(percents.size())) + "%";
}

bool isJSONOutput(std::string_view output) { return text::EqualFoldASCII(output, "json"); }

}  // namespace kerrow::commands
