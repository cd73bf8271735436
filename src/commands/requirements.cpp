// Requirement checks and their messages.
#include "commands/requirements.hpp"

#include <memory>

#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace commands {
namespace {

// The placeholder Command: the client's own command followed by `words`, in the command colour.
text::Map command(std::string_view words) {
  return text::Map{{"Command", terminal::CommandColor(veltric::ClientName() + " " + std::string(words))}};
}

Requirements completed(Requirements r) {
  if (r.ResourceGroupTargeted) r.HasIAMToken = r.HasAccount = r.PublicCloudOnly = true;
  if (r.HasIAMToken) r.IsLoggedIn = true;
  if (r.HasAccount) r.IsLoggedIn = true;
  if (r.IsLoggedIn) r.HasAPIEndpoint = true;
  if (r.PublicCloudOnly) r.HasAPIEndpoint = true;
  if (r.PublicCFTargeted) r.CFTargeted = true;
  if (r.KerrowTargeted) r.CFTargeted = true;
  if (r.CFTargeted) r.HasAPIEndpoint = true;
  if (r.SpaceTargeted) r.OrgTargeted = true;
  if (r.OrgTargeted) r.CFLoggedIn = true;
  if (r.CFLoggedIn) r.CFTargeted = r.IsLoggedIn = true;
  if (r.IsLoggedIn) r.HasAPIEndpoint = true;
  return r;
}

}  // namespace

errs::Result<> Requirements::Check(const core_config::Repository& c) const {
  const Requirements r = completed(*this);
  if (r.HasAPIEndpoint && !c.HasAPIEndpoint()) {
    return errs::Fail(i18n::T("No API endpoint set. Use '{{.Command}}' to set an endpoint.", command("api")));
  }
  if (r.PublicCloudOnly && c.CloudType() != "public") {
    return errs::Fail(i18n::T("The operation is only supported in Talvane public cloud."));
  }
  if (r.IsLoggedIn && !c.IsLoggedIn()) {
    return errs::Fail(i18n::T("Not logged in. Use '{{.Command}}' to log in.", command("login")));
  }
  if (r.HasIAMToken && c.IAMToken().empty()) {
    return errs::Fail(i18n::T("The operation is not supported: IAM token is required."));
  }
  if (r.HasAccount && !c.HasTargetedAccount()) {
    return errs::Fail(
        i18n::T("No account targeted. Use '{{.Command}}' to target an account.", command("target -c ACCOUNT_ID")));
  }
  if (r.ResourceGroupTargeted && !c.HasTargetedResourceGroup()) {
    return errs::Fail(i18n::T("No resource group targeted. Use '{{.Command}}' to target a resource group.",
                              command("target -g RESOURCE_GROUP")));
  }
  std::shared_ptr<core_config::CFConfig> cf = c.CFConfig();
  if (r.CFTargeted && !cf->HasAPIEndpoint()) {
    return errs::Fail(i18n::T("No CF API endpoint set. Use '{{.Command}}' to target a CloudFoundry environment.",
                              command("target --cf")));
  }
  if (r.PublicCFTargeted && !c.HasTargetedPublicCF()) {
    return errs::Fail(i18n::T(
        "The operation is not supported in the targeted Cloud Foundry environment.\nUse '{{.Command}}' to interact "
        "with Kerrow instance.",
        command("cf")));
  }
  if (r.KerrowTargeted && !c.HasTargetedKerrow()) {
    return errs::Fail(i18n::T("The operation is only supported in Kerrow environment."));
  }
  if (r.CFLoggedIn && !cf->IsLoggedIn()) {
    return errs::Fail(
        i18n::T("Not logged into the CloudFoundry environment. Use '{{.Command}}' to log in.", command("target --cf")));
  }
  if (r.OrgTargeted && !cf->HasTargetedOrganization()) {
    if (r.SpaceTargeted) {
      return errs::Fail(i18n::T("No org and space targeted. Use '{{.Command}}' to target an org and space.",
                                command("target -o ORG -s SPACE")));
    }
    return errs::Fail(i18n::T("No org targeted. Use '{{.Command}}' to target an org.", command("target -o ORG")));
  }
  if (r.SpaceTargeted && !cf->HasTargetedSpace()) {
    return errs::Fail(i18n::T("No space targeted. Use '{{.Command}}' to target a space.", command("target -s SPACE")));
  }
  return {};
}

bool isDedicatedNext(const core_config::Repository& c) {
  return c.CloudType() == "dedicated" && !c.IAMEndpoint().empty();
}

errs::Result<> CheckResourceGroupEnabledRequirement(const core_config::Repository& c) {
  if (auto checked = Requirements{.HasAPIEndpoint = true}.Check(c); !checked) return checked;
  if (c.CloudType() == "public" || isDedicatedNext(c)) return {};
  return errs::Fail(i18n::T("The operation is not supported in your targeted environment."));
}

errs::Result<> CheckResourceGroupQueryRequirement(const core_config::Repository& c) {
  if (auto enabled = CheckResourceGroupEnabledRequirement(c); !enabled) return enabled;
  return Requirements{.HasIAMToken = true, .HasAccount = true}.Check(c);
}

errs::Result<> CheckResourceGroupUpdateRequirement(const core_config::Repository& c) {
  return Requirements{.PublicCloudOnly = true, .HasIAMToken = true, .HasAccount = true}.Check(c);
}

}  // namespace commands
