// environments and environment: the account's Kerrow environments as a table or JSON.
#include "common/jsonrec/codec.hpp"
#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/errors/errors.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"

namespace kerrow::commands {
namespace {

using i18n::T;

std::string counts(int64_t first, std::string_view firstWord, int64_t second, std::string_view secondWord) {
  return std::to_string(first) + " " + std::string(firstWord) + " " + std::to_string(second) + " " +
         std::string(secondWord);
}

void printStats(terminal::UI& ui, const models::KerrowInstanceStats& stats) {
  const auto& cells = stats.CellMetrics;
  int64_t healthy = 0;
  for (const auto& cell : cells.Resources) healthy += cell.Healthy ? 1 : 0;
  const auto& memory = cells.MemorySummary;
  auto cf = ui.Table({"Cloud Foundry", ""});
  cf->Add({T("Application memory usage:"),
           "Reserved " + memoryUsageText(memory.ReservedMemoryUsage, memory.ReservedMemoryTotal) + "\nPhysical " +
               memoryUsageText(memory.PhysicalMemoryUsage, memory.PhysicalMemoryTotal)});
  cf->Add({T("Cells:"), counts(healthy, "healthy", static_cast<int64_t>(cells.Resources.size()), "total")});
  cf->Print();

  std::vector<double> memoryPercents;
  std::vector<double> cpuPercents;
  int64_t ready = 0;
  for (const auto& node : stats.NodeMetrics.Resources) {
    memoryPercents.push_back(node.MemoryPercent);
    cpuPercents.push_back(node.CPUPercent);
    ready += node.Ready ? 1 : 0;
  }
  auto kube = ui.Table({"Kubernetes Cluster", ""});
  kube->Add({T("Memory usage:"), averageText(memoryPercents)});
  kube->Add({T("Node CPU usage:"), averageText(cpuPercents)});
  kube->Add({T("Nodes:"), counts(ready, "ready", static_cast<int64_t>(stats.NodeMetrics.Resources.size()), "total")});
  kube->Print();

  const auto& metrics = stats.CFMetrics;
  auto apps = ui.Table({"Applications", ""});
  apps->Add({T("Applications:"), counts(metrics.AppsMetric.RunningCount, "running", metrics.AppsMetric.StoppedCount,
                                        "stopped")});
  apps->Add({T("Application instances"), counts(metrics.AppsMetric.StartedInstancesCount, "running",
                                                metrics.AppsMetric.StoppedInstancesCount, "stopped")});
  apps->Add({T("Services:"), std::to_string(metrics.ServiceInstancesCount)});
  apps->Print();

  auto users = ui.Table({"Users", ""});
  users->Add({T("Users:"), std::to_string(metrics.UsersCount)});
  users->Add({T("Organizations:"), std::to_string(metrics.OrgsCount)});
  users->Add({T("Spaces:"), std::to_string(metrics.SpacesCount)});
  users->Print();
}

}  // namespace

errs::Result<> GetEnvironments::Run(cliapp::Context& ctx) {
  const bool json = isJSONOutput(ctx.String("output"));
  auto table = ui->Table({T("Name"), T("ID"), T("API Endpoint"), T("Created"), T("Location"), T("Status")});
  auto environments = cfAdminRepo->ListInstances();
  if (!environments) return errs::Fail(environments.error());
  if (json) {
    // No environments print as null, as the service's empty listing does.
    ui->Say(environments->empty() ? std::string("null") : jsonrec::Marshal(*environments, 4));
    return {};
  }
  for (const auto& env : *environments) {
    table->Add({env.CFName, env.InstanceID, env.CFAPIEndpoint, env.Created, env.Location,
                statusLabel(env.LastOperation)});
  }
  table->Print();
  return {};
}

errs::Result<> GetEnvironment::Run(cliapp::Context& ctx) {
  const bool json = isJSONOutput(ctx.String("output"));
  const std::string instance = ctx.String("instance");
  auto cf = pluginContext->CF();
  const std::string endpoint = cf ? cf->APIEndpoint() : std::string();
  if (endpoint.empty() && instance.empty()) return errs::Fail(errors::ErrKerrowNotTargeted());

  std::vector<models::EnvInfo> environments;
  if (auto listed = cfAdminRepo->ListInstances(); listed) {
    environments = std::move(*listed);
  } else {
    ui->Say(listed.error().Text());
  }
  bool shown = false;
  for (auto& env : environments) {
    if (env.CFAPIEndpoint.empty()) continue;
    const bool targeted = !endpoint.empty() && env.CFAPIEndpoint == endpoint;
    const bool named = !instance.empty() && (env.InstanceID == instance || env.CFName == instance);
    if (!targeted && !named) continue;
    auto stats = cfAdminRepo->GetKerrowInstanceStats(env.InstanceID);
    if (!stats) return errs::Fail(stats.error());
    env.Stats = std::move(*stats);
    shown = true;
    if (json) {
      ui->Say(jsonrec::Marshal(env, 4));
      continue;
    }
    auto identity = ui->Table({"", ""});
    identity->Add({T("Name:"), env.CFName});
    identity->Add({T("ID:"), env.InstanceID});
    identity->Add({T("Status:"), statusLabel(env.LastOperation)});
    identity->Add({T("API endpoint:"), env.CFAPIEndpoint});
    identity->Add({T("Created:"), env.Created});
    identity->Print();
    ui->Say("");
    printStats(*ui, env.Stats);
  }
  if (!shown) return errs::Fail(errors::ErrTargetedKerrowNotFound());
  return {};
}

}  // namespace kerrow::commands
