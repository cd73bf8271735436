// create-status: the last operation of an environment, once or every 120 seconds while in progress.
#include <cstdio>
#include <ctime>

#include "common/jsonrec/codec.hpp"
#include "common/platform/local_time.hpp"
#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/commands/util/util.hpp"
#include "plugins/kerrow/errors/errors.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"

namespace kerrow::commands {
namespace {

constexpr std::chrono::seconds kCreatePollInterval{120};

bool matches(const models::EnvInfo& env, const std::string& nameOrID) {
  return env.InstanceID == nameOrID || env.CFName == nameOrID;
}

void show(terminal::UI& ui, terminal::Table& table, const models::EnvInfo& env, bool json) {
  const auto& operation = env.LastOperation;
  if (json) {
    ui.Say(jsonrec::Marshal(operation, 4));
    return;
  }
  const std::string time =
      operation.Messages.empty() ? std::string() : statusTimeText(operation.Messages.front().Timestamp);
  table.Add({env.CFName, operation.Type, operation.State, operation.Description, time});
  table.Print();
}

}  // namespace

std::string statusTimeText(int64_t timestamp) {
  const std::time_t seconds = static_cast<std::time_t>(timestamp);
  const auto converted = platform::LocalTime(seconds);
  if (!converted) return {};
  const std::tm& local = converted->parts;
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%d-%02d-%02dT%02d:%02d:%02d-00:00\n", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return buffer;
}

void PollStatus(terminal::UI& ui, terminal::Table& table, api::CFAdminRepository& repository,
                const std::string& nameOrID, bool json) {
  // One look after each wait, while a matching environment is still in progress.
  for (bool again = true; again;) {
    again = false;
    std::vector<models::EnvInfo> environments;
    if (auto listed = repository.ListInstances(); listed) {
      environments = std::move(*listed);
    } else {
      ui.Say(listed.error().Text());
    }
    for (const auto& env : environments) {
      if (!matches(env, nameOrID)) continue;
      show(ui, table, env, json);
      if (env.LastOperation.State == "in progress") {
        again = true;
        break;
      }
    }
    if (again) util::sleeper()(kCreatePollInterval);
  }
}

errs::Result<> CreateStatus::Run(cliapp::Context& ctx) {
  if (ctx.NArg() < 1) return errs::Fail(errors::ErrInvalidUsage());
  const std::string nameOrID = ctx.Args()[0];
  const bool json = isJSONOutput(ctx.String("output"));
  const bool poll = ctx.Bool("poll");
  auto table = ui->Table({i18n::T("Name"), i18n::T("Action"), i18n::T("State"), i18n::T("Description"), i18n::T("Time")});
  auto environments = cfAdminRepo->ListInstances();
  if (!environments) return errs::Fail(environments.error());
  bool found = false;
  for (const auto& env : *environments) {
    if (!matches(env, nameOrID)) continue;
    found = true;
    show(*ui, *table, env, json);
  }
  if (!found) return errs::Fail(errs::New("The specified Kerrow could not be found at this time"));
  if (poll) {
    util::sleeper()(kCreatePollInterval);
    PollStatus(*ui, *table, *cfAdminRepo, nameOrID, json);
  }
  return {};
}

}  // namespace kerrow::commands
