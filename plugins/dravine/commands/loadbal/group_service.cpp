// The service-group and service commands inside a load balancer.
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/loadbal/common.hpp"
#include "plugins/dravine/commands/loadbal/loadbal.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::loadbal {
namespace {

using i18n::T;

errs::Error usage(std::string_view message) { return frame::ExitError(T(message), 1); }

// A flag's value when it stands on the command line, else absent.
std::optional<std::int64_t> given(const cliapp::Context& ctx, const char* flag) {
  if (!ctx.IsSet(flag)) return std::nullopt;
  return ctx.Int(flag);
}

// The id of the address record of `address`. An address the platform does not know (a record
// without id) fails like a failed look-up; `failure` is the command's look-up failure text.
errs::Result<std::int64_t> addressID(managers::NetworkManager& network, const std::string& address,
                                     std::string_view failure) {
  const text::Map values{{"IPAddress", address}};
  auto record = network.IPLookup(address);
  if (!record) return errs::Fail(frame::Failure(failure, values, record.error()));
  if (!record->id) {
    return errs::Fail(frame::Failure(failure, values, errs::New(T("IP address {{.IPAddress}} is not found.", values))));
  }
  return *record->id;
}

// The two IDs of a command on LOADBAL_ID and a group or service.
struct IDs {
  std::int64_t LoadBalancer = 0, Other = 0;
};
template <class Second>
errs::Result<IDs> twoIDs(const cliapp::Context& ctx, Second second) {
  if (auto counted = RequireArgs(ctx, 2); !counted) return std::unexpected(counted.error());
  auto lb = LoadBalancerID(ctx, 0);
  if (!lb) return std::unexpected(lb.error());
  auto other = second(ctx, 1);
  if (!other) return std::unexpected(other.error());
  return IDs{*lb, *other};
}

}  // namespace

errs::Result<> AddGroupCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = RequireArgs(ctx, 1); !counted) return std::unexpected(counted.error());
  auto id = LoadBalancerID(ctx, 0);
  if (!id) return std::unexpected(id.error());
  // A flag counts as missing when it is absent or 0.
  if (ctx.Int("allocation") == 0) return errs::Fail(usage("Incorrect Usage: -a|--allocation is required."));
  if (ctx.Int("port") == 0) return errs::Fail(usage("Incorrect Usage: -p|--port is required."));
  if (ctx.Int("routing-type") == 0) return errs::Fail(usage("Incorrect Usage: -t|--routing-type is required."));
  if (ctx.Int("routing-method") == 0) return errs::Fail(usage("Incorrect Usage: -m|--routing-method is required."));
  const managers::ServiceGroupOptions options{ctx.Int("allocation"), ctx.Int("port"), ctx.Int("routing-type"),
                                              ctx.Int("routing-method")};
  if (auto done = LoadBalancerManager->AddServiceGroup(*id, options); !done) {
    return errs::Fail(frame::Failure("Failed to add service group to load balancer with ID {{.LoadbalID}}.\n",
                                     frame::IDValues("LoadbalID", *id), done.error()));
  }
  frame::Succeed(*UI, "Load balancer service group is being added.");
  return {};
}

errs::Result<> DeleteGroupCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = RequireArgs(ctx, 1); !counted) return std::unexpected(counted.error());
  auto id = GroupID(ctx, 0);
  if (!id) return std::unexpected(id.error());
  const auto values = frame::IDValues("GroupID", *id);
  auto go = frame::ConfirmUnlessForced(ctx, *UI, "This will delete the service group: {{.GroupID}}. Continue?", values);
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};
  if (auto done = LoadBalancerManager->DeleteServiceGroup(*id); !done) {
    return errs::Fail(frame::Failure("Failed to delete service group {{.GroupID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Service group {{.GroupID}} is being deleted.", values);
  return {};
}

errs::Result<> EditGroupCommand::Run(cliapp::Context& ctx) const {
  auto ids = twoIDs(ctx, GroupID);
  if (!ids) return std::unexpected(ids.error());
  const managers::ServiceGroupOptions options{given(ctx, "allocation"), given(ctx, "port"), given(ctx, "routing-type"),
                                              given(ctx, "routing-method")};
  if (!options.Allocation && !options.Port && !options.RoutingTypeId && !options.RoutingMethodId) {
    return errs::Fail(usage("Incorrect Usage: At least one property is required to be changed."));
  }
  const text::Map values{{"LBID", ids->LoadBalancer}, {"GroupID", ids->Other}};
  if (auto done = LoadBalancerManager->EditServiceGroup(ids->LoadBalancer, ids->Other, options); !done) {
    return errs::Fail(
        frame::Failure("Failed to edit load balancer {{.LBID}}'s service group {{.GroupID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Load balancer {{.LBID}}'s service group {{.GroupID}} is being updated.", values);
  return {};
}

errs::Result<> ResetGroupCommand::Run(cliapp::Context& ctx) const {
  auto ids = twoIDs(ctx, GroupID);
  if (!ids) return std::unexpected(ids.error());
  const text::Map values{{"LBID", ids->LoadBalancer}, {"GroupID", ids->Other}};
  if (auto done = LoadBalancerManager->ResetServiceGroup(ids->LoadBalancer, ids->Other); !done) {
    return errs::Fail(
        frame::Failure("Failed to reset connections for load balancer {{.LBID}}'s service group {{.GroupID}}.\n",
                       values, done.error()));
  }
  frame::Succeed(*UI, "Load balancer {{.LBID}}'s service group {{.GroupID}} connections are being reset.", values);
  return {};
}

errs::Result<> AddServiceCommand::Run(cliapp::Context& ctx) const {
  auto ids = twoIDs(ctx, GroupID);
  if (!ids) return std::unexpected(ids.error());
  // Presence is enough: a given 0 passes.
  if (!ctx.IsSet("ip-address")) return errs::Fail(usage("Incorrect Usage: -i|--ip-address is required."));
  if (!ctx.IsSet("port")) return errs::Fail(usage("Incorrect Usage: -p|--port is required."));
  if (!ctx.IsSet("weight")) return errs::Fail(usage("Incorrect Usage: -w|--weight is required."));
  if (!ctx.IsSet("healthcheck-type")) return errs::Fail(usage("Incorrect Usage: -t|--healthcheck-type is required."));
  const bool enabled = !ctx.IsSet("disabled");
  auto address = addressID(*NetworkManager, ctx.String("ip-address"), "Failed to find IP address {{.IPAddress}}.");
  if (!address) return std::unexpected(address.error());
  const managers::ServiceOptions options{*address, ctx.Int("port"), enabled, ctx.Int("healthcheck-type"),
                                         ctx.Int("weight")};
  const text::Map values{{"LBID", ids->LoadBalancer}, {"GroupID", ids->Other}};
  if (auto done = LoadBalancerManager->AddService(ids->LoadBalancer, ids->Other, options); !done) {
    return errs::Fail(frame::Failure(
        "Failed to add service to service group {{.GroupID}} in load balancer {{.LBID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Service is being added to service group {{.GroupID}} in load balancer {{.LBID}}.", values);
  return {};
}

errs::Result<> DeleteServiceCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = RequireArgs(ctx, 1); !counted) return std::unexpected(counted.error());
  auto id = ServiceID(ctx, 0);
  if (!id) return std::unexpected(id.error());
  const auto values = frame::IDValues("ServiceID", *id);
  auto go = frame::ConfirmUnlessForced(
      ctx, *UI, "This will delete the service: {{.ServiceID}} from load balancer. Continue?", values);
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};
  if (auto done = LoadBalancerManager->DeleteService(*id); !done) {
    return errs::Fail(
        frame::Failure("Failed to delete service {{.ServiceID}} from load balancer.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Service {{.ServiceID}} is being deleted from load balancer.", values);
  return {};
}

errs::Result<> EditServiceCommand::Run(cliapp::Context& ctx) const {
  auto ids = twoIDs(ctx, ServiceID);
  if (!ids) return std::unexpected(ids.error());
  const bool any = ctx.IsSet("ip-address") || ctx.IsSet("port") || ctx.IsSet("weight") ||
                   ctx.IsSet("healthcheck-type") || ctx.IsSet("enabled") || ctx.IsSet("disabled");
  if (!any) return errs::Fail(usage("Incorrect Usage: At least one property is required to be changed."));
  managers::ServiceOptions options;
  if (ctx.IsSet("enabled") && ctx.IsSet("disabled")) {
    return errs::Fail(usage("Incorrect Usage: unable to specify both --enabled and --disabled."));
  }
  if (ctx.IsSet("enabled")) options.Enabled = true;
  if (ctx.IsSet("disabled")) options.Enabled = false;
  if (ctx.IsSet("ip-address")) {
    auto address = addressID(*NetworkManager, ctx.String("ip-address"), "Failed to find IP address {{.IPAddress}}.\n");
    if (!address) return std::unexpected(address.error());
    options.IPAddressId = *address;
  }
  options.Port = given(ctx, "port");
  options.HealthCheckTypeId = given(ctx, "healthcheck-type");
  options.Weight = given(ctx, "weight");
  const text::Map values{{"LBID", ids->LoadBalancer}, {"ServiceID", ids->Other}};
  if (auto done = LoadBalancerManager->EditService(ids->LoadBalancer, ids->Other, options); !done) {
    return errs::Fail(
        frame::Failure("Failed to update service {{.ServiceID}} in load balancer {{.LBID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Service {{.ServiceID}} is being updated in load balancer {{.LBID}}.", values);
  return {};
}

errs::Result<> ToggleServiceCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = RequireArgs(ctx, 1); !counted) return std::unexpected(counted.error());
  auto id = ServiceID(ctx, 0);
  if (!id) return std::unexpected(id.error());
  const auto values = frame::IDValues("ServiceID", *id);
  auto go = frame::ConfirmUnlessForced(
      ctx, *UI, "This action will toggle the status on the servce {{.ServiceID}}. Continue?", values);
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};
  if (auto done = LoadBalancerManager->ToggleServiceStatus(*id); !done) {
    return errs::Fail(
        frame::Failure("Failed to toggle the status on the servce {{.ServiceID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Load balancer service {{.ServiceID}} status is updated.", values);
  return {};
}

}  // namespace dravine::loadbal
