// scale-up, scale-down and scale-status of the targeted environment.
#include <charconv>

#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/commands/util/util.hpp"
#include "plugins/kerrow/errors/errors.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace kerrow::commands {
namespace {

constexpr int64_t kMaxCells = 6;
constexpr std::chrono::seconds kScalePollInterval{60};

struct currentCells {
  models::EnvInfo env;
  int64_t count = 0;
  std::string machineType;
  std::string location;
};

// The steps both scale commands share: the count argument, the environment and its cells.
errs::Result<std::pair<int64_t, currentCells>> prepare(cliapp::Context& ctx, terminal::UI& ui,
                                                       api::CFAdminRepository& repository,
                                                       const plugin::PluginContext& context) {
  if (ctx.NArg() < 1) return errs::Fail(errors::ErrInvalidUsage());
  auto count = parseCellCount(ctx.Args()[0]);
  // A negative count would turn one command into the other.
  if (!count || *count < 0) return errs::Fail(errors::ErrInvalidEntryInput());
  auto env = util::GetCurrentKerrow(repository, context);
  if (!env) return errs::Fail(env.error());
  ui.Say(i18n::T("Fetching current cell information..."));
  auto cells = repository.GetCells(env->InstanceID);
  if (!cells || cells->Resources.empty()) return errs::Fail(errors::ErrCurrentCellInfo());
  currentCells current{.env = std::move(*env),
                       .count = static_cast<int64_t>(cells->Resources.size()),
                       .machineType = cells->Resources.front().NodeFields.MachineType,
                       .location = cells->Resources.front().NodeFields.Location};
  return std::pair{*count, std::move(current)};
}

std::string statusCommand(const plugin::PluginContext& context) {
  return terminal::CommandColor(context.CLIName() + " kerrow scale-status");
}

text::Map scaleMessage(int64_t from, int64_t to, const plugin::PluginContext& context) {
  return text::Map{{"CurrentCellCount", terminal::EntityNameColor(std::to_string(from))},
                   {"NewCellCount", terminal::EntityNameColor(std::to_string(to))},
                   {"Command", statusCommand(context)}};
}

}  // namespace

std::optional<int64_t> parseCellCount(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return negative ? -value : value;
}

errs::Result<> ScaleUp::Run(cliapp::Context& ctx) {
  auto prepared = prepare(ctx, *ui, *cfAdminRepo, *pluginContext);
  if (!prepared) return errs::Fail(prepared.error());
  const auto& [count, current] = *prepared;
  if (current.count + count > kMaxCells) return errs::Fail(errors::ErrScaleUpLimit());
  if (auto added = cfAdminRepo->AddCells(current.env.InstanceID, pluginContext->CurrentResourceGroup().GUID, count,
                                         current.location, current.machineType);
      !added) {
    return errs::Fail(added.error());
  }
  ui->Say(i18n::T("Scaling up cells from {{.CurrentCellCount}} to {{.NewCellCount}}. To check on the current status "
                  "run {{.Command}}",
                  scaleMessage(current.count, current.count + count, *pluginContext)));
  return {};
}

errs::Result<> ScaleDown::Run(cliapp::Context& ctx) {
  auto prepared = prepare(ctx, *ui, *cfAdminRepo, *pluginContext);
  if (!prepared) return errs::Fail(prepared.error());
  const auto& [count, current] = *prepared;
  const int64_t remaining = current.count - count;
  if (remaining < 1) return errs::Fail(errors::ErrScaleDownLimit());
  auto confirmed = ui->Confirm(i18n::T("Warning: Using a 1 cell Kerrow will mean that the Kerrow will not be able to "
                                       "support high availability. Do you want to continue to scale down? [y/N]"));
  if (!confirmed) return errs::Fail(confirmed.error());
  if (!*confirmed) return {};
  if (auto deleted = cfAdminRepo->DeleteCells(current.env.InstanceID, pluginContext->CurrentResourceGroup().GUID,
                                              count, current.location, current.machineType);
      !deleted) {
    return errs::Fail(deleted.error());
  }
  ui->Say(i18n::T("Scaling down cells from {{.CurrentCellCount}} to {{.NewCellCount}}. To check on the current "
                  "status run {{.Command}}",
                  scaleMessage(current.count, remaining, *pluginContext)));
  return {};
}

errs::Result<bool> ScaleStatus::PollStatus(const std::string& envID) {
  auto status = cfAdminRepo->GetNodesStatus(envID);
  if (!status) return errs::Fail(status.error());
  const std::string& state = status->NodesState;
  if (state == "failed") return errs::Fail(errs::New(i18n::T("Scaling operation failed")));
  if (state == "succeeded") {
    ui->Say(i18n::T("Scaling operation has succeeded"));
    return true;
  }
  if (state == "in progress") {
    ui->Say(i18n::T("Scaling operation is in progress..."));
    return false;
  }
  ui->Say(i18n::T("Scaling operation status is {{.Status}}", text::Map{{"Status", terminal::EntityNameColor(state)}}));
  return false;
}

errs::Result<> ScaleStatus::Run(cliapp::Context& ctx) {
  auto env = util::GetCurrentKerrow(*cfAdminRepo, *pluginContext);
  if (!env) return errs::Fail(env.error());
  const bool poll = ctx.Bool("poll");
  for (;;) {
    auto ended = PollStatus(env->InstanceID);
    if (!ended) return errs::Fail(ended.error());
    if (*ended || !poll) return {};
    util::sleeper()(kScalePollInterval);
  }
}

}  // namespace kerrow::commands
