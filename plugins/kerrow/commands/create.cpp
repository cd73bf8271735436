// create: one provision request for a new environment in a datacenter of the targeted region.
#include <algorithm>
#include <charconv>

#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/errors/errors.hpp"

namespace kerrow::commands {
namespace {

constexpr int64_t kDefaultCells = 2;

std::string clusterName(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '-');
  return name + "-cluster";
}

std::string isolationOf(const std::string& option) {
  if (option.empty()) return "public";
  if (option == "dedicated") return "private";
  return option;
}

}  // namespace

std::optional<int64_t> parseNumberLiteral(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B')) {
    base = 2;
    digits.remove_prefix(2);
  } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'o' || digits[1] == 'O')) {
    base = 8;
    digits.remove_prefix(2);
  } else if (digits.size() > 1 && digits[0] == '0') {
    base = 8;
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits.front() == '+' || digits.front() == '-') return std::nullopt;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return negative ? -value : value;
}

std::string trimLeftChar(std::string_view text) {
  if (text.empty()) return {};
  // One whole UTF-8 character: the lead byte and its continuation bytes.
  size_t n = 1;
  while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
  return std::string(text.substr(n));
}

std::pair<std::string, std::string> vlanPair(const std::vector<models::VLAN>& vlans) {
  const models::VLAN* firstPublic = nullptr;
  for (const auto& vlan : vlans) {
    if (vlan.Type != "private") {
      firstPublic = &vlan;
      break;
    }
  }
  if (firstPublic == nullptr) return {};
  std::pair<std::string, std::string> pair;
  const std::string router = trimLeftChar(firstPublic->Properties.PrimaryRouter);
  for (const auto& vlan : vlans) {
    if (vlan.Type == "private" && trimLeftChar(vlan.Properties.PrimaryRouter) == router) {
      pair = {vlan.ID, firstPublic->ID};
    }
  }
  return pair;
}

errs::Result<> Create::Run(cliapp::Context& ctx) {
  if (ctx.NArg() < 2) return errs::Fail(errors::ErrInvalidUsage());
  ui->Say("Create request in progress");
  const std::string name = ctx.Args()[0];
  const std::string location = ctx.Args()[1];
  const auto group = pluginContext->CurrentResourceGroup();
  if (group.GUID.empty() && group.Name.empty() && group.State.empty() && !group.Default && group.QuotaID.empty()) {
    return errs::Fail(errs::New("You must target a resource group, which the Kerrow will be provisioned into"));
  }
  models::ProvisionBody body;
  body.Name = name;
  body.RegionID = location;
  body.ResourceGroupID = group.GUID;
  body.ResourcePlanID = ctx.String("plan");
  body.Parameters.Name = name;
  const std::string token = pluginContext->IAMToken();
  const std::string refresh = pluginContext->IAMRefreshToken();
  if (token.empty() || refresh.empty()) {
    return errs::Fail(
        errs::New("Cannot retrieve authentication tokens at this time. Make sure you are on the Talvane network"));
  }
  body.Parameters.IAMUserToken = token;
  body.Parameters.IAMUserRefreshToken = refresh;
  // A cell count that is no number counts as 0, which gives the default.
  const int64_t cells = parseNumberLiteral(ctx.String("cells")).value_or(0);
  const int64_t count = cells > 0 ? cells : kDefaultCells;
  body.Parameters.CF.CellCount = count;
  auto& cluster = body.Parameters.Cluster;
  cluster.WorkerCount = count + 2;
  cluster.Datacenter = location;
  cluster.Isolation = isolationOf(ctx.String("isolation"));
  cluster.VLANs.Private = ctx.String("private-vlan");
  cluster.VLANs.Public = ctx.String("public-vlan");
  cluster.MachineType = "b2c.4x16";
  cluster.EncryptDisk = true;
  cluster.Name = clusterName(name);
  auto cf = pluginContext->CF();
  if (cf) {
    const auto org = cf->CurrentOrganization();
    const auto space = cf->CurrentSpace();
    body.Parameters.PublicCF.Org = org.GUID;
    body.Parameters.PublicCF.OrgName = org.Name;
    body.Parameters.PublicCF.Space = space.GUID;
    body.Parameters.PublicCF.SpaceName = space.Name;
  }
  const std::string api = pluginContext->APIEndpoint();
  const bool testCloud = api.find("stage1") != std::string::npos || api.find("test") != std::string::npos;
  if (!testCloud && (body.Parameters.PublicCF.Org.empty() || body.Parameters.PublicCF.Space.empty())) {
    return errs::Fail(
        errs::New("You must target an org and space, which the dependency PostgreSQL will be provisioned into"));
  }

  auto entry = cfAdminRepo->GetServiceInformation();
  if (!entry) return errs::Fail(entry.error());
  body.Parameters.Version = entry->Version.Version;
  const models::Entry* standard = nullptr;
  if (entry->Children) {
    for (const auto& child : *entry->Children) {
      if (child.Name != "standard") continue;
      standard = &child;
      if (body.ResourcePlanID.empty()) body.ResourcePlanID = child.ID;
    }
  }
  if (standard != nullptr && standard->Children) {
    for (const auto& deployment : *standard->Children) {
      if (deployment.Metadata.Deployment.Location != location) continue;
      body.TargetCRN = deployment.Metadata.Deployment.TargetCRN;
      for (const auto& tag : deployment.Tags.value_or(std::vector<std::string>{})) {
        const size_t at = tag.find("cf-");
        if (at == std::string::npos) continue;
        body.Parameters.PublicCF.Region = tag.substr(0, at) + tag.substr(at + 3);
      }
    }
  }

  const std::string region = pluginContext->CurrentRegion().Name;
  auto locations = cfAdminRepo->GetLocations(region, "");
  if (!locations) return errs::Fail(locations.error());
  const bool offered = std::any_of(locations->begin(), locations->end(),
                                   [&](const models::Location& l) { return l.ID == location; });
  if (!offered) {
    return errs::Fail(errs::New("You must provide a datacenter which is compatible with the target region, \"" +
                                region + "\". Run \"talvanecloud kerrow create-locations\" to see available "
                                "datacenters."));
  }
  if (cluster.VLANs.Private.empty() && cluster.VLANs.Public.empty()) {
    auto vlans = cfAdminRepo->GetVlans(location, models::AuthBody{.AccessToken = token, .RefreshToken = refresh});
    if (!vlans) return errs::Fail(vlans.error());
    auto [privateID, publicID] = vlanPair(*vlans);
    cluster.VLANs.Private = privateID;
    cluster.VLANs.Public = publicID;
  }
  if (auto provisioned = cfAdminRepo->Provision(body); !provisioned) return errs::Fail(provisioned.error());
  ui->Ok();
  ui->Say("Create request successful");
  return {};
}

}  // namespace kerrow::commands
