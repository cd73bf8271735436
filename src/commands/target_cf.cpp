// Cloud Foundry targeting: the endpoint among the public instances and Kerrow environments, the login
// with the identity-service token, and the organisation and space.
#include <chrono>

#include <re2/re2.h>

#include "api/endpoints/endpoints.hpp"
#include "cloud/cloud.hpp"
#include "commands/api_command.hpp"
#include "commands/cf_wrapper.hpp"
#include "commands/requirements.hpp"
#include "commands/target.hpp"
#include "commands/util/chooser.hpp"
#include "commands/target_display.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

#ifndef TC_LEGACY_PUBLIC_DOMAIN
#error "TC_LEGACY_PUBLIC_DOMAIN must be defined by the build"
#endif

namespace commands {

using i18n::T;

namespace {

// Interactive listings stop at this many entries; with this many the user types a name instead.
constexpr size_t kListingCap = 50;

// The endpoint without a leading "https://", then "http://", and one trailing "/".
std::string reduced(std::string_view endpoint) {
  if (endpoint.starts_with("https://")) endpoint.remove_prefix(8);
  if (endpoint.starts_with("http://")) endpoint.remove_prefix(7);
  if (endpoint.ends_with("/")) endpoint.remove_suffix(1);
  return std::string(endpoint);
}

// Public instances are marked available without a check. Region holds the bare region name because
// findPublicCFInstanceByEndpoint compares it with the label taken from an endpoint.
cfInstance publicInstance(const api::ZIDORegion& r) {
  return cfInstance{.Name = "public CF " + r.Name, .APIEndpoint = r.APIEndpoint, .Region = r.Name,
                    .Available = true, .Kerrow = false};
}

// A blank org stands for "nothing selected" between getOrg, setOrg and setOrgOperator. One filled
// field, or BillingEnabled alone, is enough to make it count as real.
bool emptyOrg(const models::OrganizationFields& org) {
  return org.Guid.empty() && org.Name.empty() && !org.BillingEnabled && org.Status.empty() && org.QuotaGUID.empty() &&
         org.Region.empty();
}

// Decides whether setSpace announces a target. As with orgs, getSpace returns a
// default-constructed value when nothing was selected.
bool emptySpace(const models::SpaceFields& space) {
  return space.GUID.empty() && space.Name.empty() && space.OrgGUID.empty() && space.SpaceQuotaGUID.empty() &&
         !space.AllowSSH && space.IsolationSegmentGUID.empty();
}

// Asks for a typed name after "too many to display"; nullopt when the user typed nothing.
errs::Result<std::optional<std::string>> askName(terminal::UI& ui, const std::string& notice,
                                                 const std::string& prompt) {
  ui.Say(notice);
  ui.Say("");
  auto answer = ui.Ask(prompt);
  // A failed prompt is an error, while an empty answer is a successful nullopt, so callers have to
  // test both levels.
  if (!answer) return errs::Fail(answer.error());
  if (answer->empty()) {
    ui.Say("");
    return std::optional<std::string>();
  }
  return std::optional<std::string>(std::move(*answer));
}

}  // namespace

// ----- endpoint -----

errs::Result<> Target::setCF(const std::optional<std::string>& cfAPI, const std::optional<std::string>& org,
                             const std::optional<std::string>& space, bool interactive) {
  // For all three names, nullopt means "not given" and an empty string means "clear it". The
  // endpoint step also runs when no endpoint is targeted yet, so asking only for an org still gets
  // one. With an endpoint in place, org "dev" and the rest unset, only setOrg runs.
  if (cfAPI || interactive || !config->HasTargetedCF()) {
    if (auto set = setCFEndpoint(cfAPI, interactive); !set) return set;
  }
  // The order endpoint, org, space is required: setOrg needs the login made by the endpoint step,
  // and setSpace reads the org stored by setOrg. The first failure stops the chain, and what
  // earlier steps stored stays.
  if (org || interactive) {
    if (auto set = setOrg(org, interactive); !set) return set;
  }
  if (space || interactive) {
    if (auto set = setSpace(space, interactive); !set) return set;
  }
  return {};
}

// Resolves the endpoint, stores it through setCFEndpointOperator, then logs in with the IAM token
// if there is no session.
errs::Result<> Target::setCFEndpoint(const std::optional<std::string>& cfAPI, bool interactive) {
  if (auto checked = Requirements{.HasAPIEndpoint = true}.Check(*config); !checked) return checked;
  // Naming an endpoint is stricter than clearing or discovering one: it needs a login, a public
  // cloud, and a login that is not through UAA. An empty string passes this block and goes on to
  // clear the target.
  if (cfAPI && !cfAPI->empty()) {
    if (auto checked = Requirements{.IsLoggedIn = true}.Check(*config); !checked) return checked;
    if (config->CloudType() != "public" || cloud::LoginWithUAA(*config)) {
      return errs::Fail(T("Setting Cloud Foundry API endpoint is not allowed in your target environment."));
    }
  }
  auto found = getCFEndpoint(cfAPI, interactive);
  if (!found) return errs::Fail(errs::Wrap(T("Could not get Cloud Foundry instances:\n"), found.error()));
  auto [endpoint, kerrow] = std::move(*found);
  if (!endpoint.empty()) {
    // Normalised here so that the comparison with the stored endpoint below is not upset by a mere
    // difference in spelling.
    auto normalized = normalizeAPIEndpoint(endpoint);
    if (!normalized) return errs::Fail(normalized.error());
    endpoint = std::move(*normalized);
  }
  const auto cf = config->CFConfig();
  // Moving to another endpoint, or to none, drops the old Cloud Foundry state. Targeting the same
  // endpoint again skips this, so an existing session can be kept.
  if (endpoint != cf->APIEndpoint()) clearCF(*config);
  if (auto set = setCFEndpointOperator{config, cfConfigRefresher}.set(endpoint, kerrow); !set) {
    return errs::Fail(errs::Wrap(T("Could not set Cloud Foundry API endpoint:\n"), set.error()));
  }
  // Evaluated after the operator has run, so it sees the new state. Without an IAM token the
  // endpoint stays targeted but not logged in, and an unchanged endpoint with a live session is
  // not logged in again.
  if (!config->IAMToken().empty() && cf->HasAPIEndpoint() && !cf->IsLoggedIn()) {
    if (auto login = loginCFWithIAM(); !login) {
      return errs::Fail(errs::Wrap(T("Could not login to Cloud Foundry: "), login.error()));
    }
  }
  if (!endpoint.empty()) {
    ui->Say(T("Targeted Cloud Foundry ({{.Endpoint}})\n", text::Map{{"Endpoint", terminal::EntityNameColor(endpoint)}}));
  }
  return {};
}

// Returns the endpoint and whether it is a Kerrow environment. The cases are tried in order: a
// named endpoint, an explicit empty one, an interactive choice, the current target, and last the
// endpoint of the targeted region. An empty endpoint in the result tells setCFEndpoint to clear
// the target.
errs::Result<std::pair<std::string, bool>> Target::getCFEndpoint(const std::optional<std::string>& cfAPI,
                                                                 bool interactive) {
  using Found = std::pair<std::string, bool>;
  if (cfAPI && !cfAPI->empty()) {
    auto region = getCurrentRegion();
    if (!region) return errs::Fail(region.error());
    auto instance = findCFInstanceByEndpoint(*cfAPI, *region);
    if (!instance) return errs::Fail(instance.error());
    return Found{instance->APIEndpoint, instance->Kerrow};
  }
  if (cfAPI) return Found{"", false};

  if (interactive) {
    auto region = getCurrentRegion();
    if (!region) return errs::Fail(region.error());
    auto candidates = listPublicCFInstances(*zidoRegionRepository, *region);
    if (!candidates) return errs::Fail(candidates.error());
    auto dedicated = listKerrowInstances(true);
    if (!dedicated) return errs::Fail(dedicated.error());
    // Public instances come first, then the Kerrow environments that are available. The choices
    // below are built in this same order, so the chosen index can be used directly on candidates.
    candidates->insert(candidates->end(), dedicated->begin(), dedicated->end());
    if (candidates->empty()) {
      return errs::Fail(T("Neither a Cloud Foundry public instance nor a Kerrow Environment was found."));
    }
    // A single candidate is taken without asking.
    if (candidates->size() == 1) return Found{candidates->front().APIEndpoint, candidates->front().Kerrow};
    std::vector<std::string> choices;
    choices.reserve(candidates->size());
    for (const auto& c : *candidates) choices.push_back(c.Name + " (" + c.APIEndpoint + ")");
    auto index = util::ChooseListed(
        *ui, {.Message = T("Select a Cloud Foundry instance:"), .Choices = choices, .Required = true});
    if (!index) return errs::Fail(index.error());
    // With no selection the result is an empty endpoint, so the caller clears the current target
    // instead of keeping it.
    if (*index < 0) {
      ui->Say("");
      return Found{"", false};
    }
    const auto& chosen = (*candidates)[static_cast<size_t>(*index)];
    return Found{chosen.APIEndpoint, chosen.Kerrow};
  }

  // Without a name or a prompt, an existing target is returned unchanged together with its Kerrow
  // flag; the region is consulted only when there is none.
  if (config->HasTargetedCF()) return Found{config->CFConfig()->APIEndpoint(), config->HasTargetedKerrow()};
  auto region = getCurrentRegion();
  if (!region) return errs::Fail(region.error());
  std::string endpoint;
  // Two things can be missing here without an error: the region itself, when none is targeted, and
  // its record, when the region has none. Both leave endpoint empty and end in the message that
  // points to '--cf-api'.
  if (*region) {
    auto record = (*region)->GetZIDORegion();
    if (!record) return errs::Fail(record.error());
    if (*record) endpoint = (*record)->APIEndpoint;
  }
  if (endpoint.empty()) {
    return errs::Fail(T("Could not determine Cloud Foundry API endpoint. Use '--cf-api' to set an endpoint."));
  }
  return Found{endpoint, false};
}

// Accepts an endpoint only if it belongs to a known instance. A null region widens the public
// search to every listed region; otherwise only the targeted region's own instance is considered.
errs::Result<cfInstance> Target::findCFInstanceByEndpoint(const std::string& endpoint,
                                                          const std::shared_ptr<Region>& region) {
  auto normalized = normalizeAPIEndpoint(endpoint);
  if (!normalized) return errs::Fail(errs::Wrap(T("Invalid API endpoint: "), normalized.error()));
  auto instances = listPublicCFInstances(*zidoRegionRepository, region);
  if (!instances) return errs::Fail(instances.error());
  auto instance = findPublicCFInstanceByEndpoint(*instances, *normalized, config->CloudName());
  if (!instance) {
    // Kerrow environments are requested only after the public search fails. Unavailable ones are
    // included on purpose, so that a match can be reported as unavailable instead of not found.
    auto dedicated = listKerrowInstances(false);
    if (!dedicated) return errs::Fail(dedicated.error());
    instance = findCFInstance(*dedicated, *normalized);
  }
  if (instance) {
    if (!instance->Available) {
      return errs::Fail(T("Cloud Foundry instance '{{.Name}}' ({{.Endpoint}}) currently not avaliable",
                          text::Map{{"Name", instance->Name}, {"Endpoint", *normalized}}));
    }
    instance->APIEndpoint = *normalized;
    return *instance;
  }
  if (region) {
    return errs::Fail(T("Cloud Foundry instance(API endpoint: {{.Endpoint}}) was not found as a public instance in "
                        "region '{{.Region}}', or as a Kerrow Environment.",
                        text::Map{{"Endpoint", endpoint}, {"Region", region->Name()}}));
  }
  return errs::Fail(T("Cloud Foundry instance(API endpoint: {{.Endpoint}}) was not found as a public instance, or as "
                      "a Kerrow Environment.",
                      text::Map{{"Endpoint", endpoint}}));
}

std::optional<cfInstance> findCFInstance(const std::vector<cfInstance>& instances, const std::string& endpoint) {
  const std::string wanted = reduced(endpoint);
  for (const auto& instance : instances) {
    if (instance.APIEndpoint == endpoint || reduced(instance.APIEndpoint) == wanted) {
      cfInstance hit = instance;
      hit.APIEndpoint = endpoint;
      return hit;
    }
  }
  return std::nullopt;
}

// A region can be reached under endpoints that its record doesn't list. If no listed endpoint
// matches, the region label is captured from the endpoint by pattern and looked up among the
// instances.
std::optional<cfInstance> findPublicCFInstanceByEndpoint(const std::vector<cfInstance>& instances,
                                                         const std::string& endpoint, const std::string& cloudName) {
  if (auto hit = findCFInstance(instances, endpoint)) return hit;
  // Patterns exist for two cloud names. With another name the pointer stays null and only the
  // literal match above counts.
  const std::vector<const re2::RE2*>* patterns = nullptr;
  if (cloudName == "veltric") patterns = &publicCFEndpointPatterns();
  if (cloudName == "staging") patterns = &stagingCFEndpointPatterns();
  if (patterns == nullptr) return std::nullopt;

  std::optional<std::string> label;
  for (const re2::RE2* pattern : *patterns) {
    std::string captured;
    // The whole endpoint has to match, not just a part of it, and the first pattern that fits
    // supplies the label.
    if (re2::RE2::FullMatch(endpoint, *pattern, &captured)) {
      label = std::move(captured);
      break;
    }
  }
  if (!label) return std::nullopt;
  // Under the legacy domain the us-south region goes by "ng". A legacy endpoint labelled "ng" is
  // therefore looked up as "us-south", while one labelled "us-south" is rejected. Other labels are
  // used as they are.
  if (endpoint.ends_with(TC_LEGACY_PUBLIC_DOMAIN)) {
    if (*label == "us-south") return std::nullopt;
    if (*label == "ng") label = "us-south";
  }
  // The label must also be among the given instances. If the list was narrowed to one region, a
  // well-formed endpoint of a different region yields nullopt.
  for (const auto& instance : instances) {
    if (instance.Region == *label) {
      cfInstance hit = instance;
      hit.APIEndpoint = endpoint;
      return hit;
    }
  }
  return std::nullopt;
}

// With a region, the list holds at most one instance, and a region without a record gives an empty
// list, not an error. With a null region, each region from the repository contributes one.
errs::Result<std::vector<cfInstance>> listPublicCFInstances(api::ZIDORegionRepository& regions,
                                                            const std::shared_ptr<Region>& region) {
  std::vector<cfInstance> out;
  if (region) {
    auto record = region->GetZIDORegion();
    if (!record) return errs::Fail(record.error());
    if (*record) out.push_back(publicInstance(**record));
    return out;
  }
  auto listed = regions.Regions();
  if (!listed) return errs::Fail(listed.error());
  out.reserve(listed->size());
  for (const auto& r : *listed) out.push_back(publicInstance(r));
  return out;
}

errs::Result<std::vector<cfInstance>> Target::listKerrowInstances(bool onlyAvailable) {
  std::vector<cfInstance> out;
  // An unmet requirement gives an empty list instead of an error, so a user without an IAM token
  // or account can still pick from the public instances. A failed request after this point is
  // reported.
  if (!Requirements{.PublicCloudOnly = true, .HasIAMToken = true, .HasAccount = true}.Check(*config)) return out;
  auto listed = kerrowInstanceRepo->ListKerrowInstances();
  if (!listed) return errs::Fail(errs::Wrap(T("Could not get Kerrow instances: "), listed.error()));
  for (const auto& k : *listed) {
    const bool available = k.Avaliable();
    // The interactive list asks for available environments only; the lookup by endpoint asks for
    // all and checks Available itself.
    if (onlyAvailable && !available) continue;
    out.push_back(cfInstance{.Name = k.Name, .APIEndpoint = k.APIEndpoint, .Region = "", .Available = available,
                             .Kerrow = true});
  }
  return out;
}

// A successful null pointer means that no region is targeted, so callers test the result first and
// the pointer second.
errs::Result<std::shared_ptr<Region>> Target::getCurrentRegion() {
  if (!config->HasTargetedRegion()) return std::shared_ptr<Region>();
  const auto current = config->CurrentRegion();
  // The region already held by this object is reused only while its name equals the configured
  // one, which saves a lookup and avoids a stale region after a change.
  if (targetedRegion && targetedRegion->Name() == current.Name) return targetedRegion;
  auto found = zidoRegionRepository->FindRegionByName(current.Name);
  if (!found) return errs::Fail(errs::Wrap(T("Could not get current region: "), found.error()));
  // A configured region unknown to the repository is still returned, wrapped as a nonZIDORegion
  // built from the stored name and ID, so it isn't mistaken for "no region targeted".
  if (!*found) return std::shared_ptr<Region>(std::make_shared<nonZIDORegion>(current.Name, current.ZIDOID));
  return std::shared_ptr<Region>(std::make_shared<zidoRegion>(std::move(**found)));
}

// Stores the endpoint and refreshes the Cloud Foundry configuration from it. An empty endpoint
// clears everything and succeeds.
errs::Result<> setCFEndpointOperator::set(const std::string& endpoint, bool kerrow) {
  if (endpoint.empty()) {
    clearCF(*Config);
    return {};
  }
  const auto cf = Config->CFConfig();
  if (!cf->HasAPIEndpoint()) clearCF(*Config);
  auto normalized = normalizeAPIEndpoint(endpoint);
  if (!normalized) return errs::Fail(normalized.error());
  clearOrgAndSpace(*cf);
  // Crossing between public and Kerrow ends the session. The comparison must precede
  // SetKerrowTargeted, because afterwards both sides would be equal and the old session would
  // stay.
  if (kerrow != Config->HasTargetedKerrow()) cf->ClearSession();
  Config->SetKerrowTargeted(kerrow);
  cf->SetAPIEndpoint(*normalized);
  // The refresh needs the new endpoint already in the configuration. If it fails, everything is
  // cleared again, so an endpoint that could not be refreshed does not stay targeted.
  if (auto refreshed = CFConfigRefresher->Refresh(*cf); !refreshed) {
    clearCF(*Config);
    return errs::Fail(handleInvalidSSLError(refreshed.error()));
  }
  return {};
}

// ----- Cloud Foundry login with the identity-service token -----

errs::Result<std::string> iamTokenProvider::GetToken() {
  std::string token = tokenCache_->IAMToken();
  if (!tokenCache_->IAMRefreshToken().empty()) {
    // Compared in seconds: the zero expiry of an undecodable token lies beyond nanosecond time points.
    const std::chrono::sys_seconds expiry = core_config::NewIAMTokenInfo(token).Expiray;
    // Expiry is inclusive: with an expiry of 1000 seconds, a clock at 999.9 rounds down to 999 and
    // keeps the token, while 1000 renews it. A zero expiry lies in the past, so an undecodable
    // token is renewed too.
    if (std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) >= expiry) return RefreshToken();
  }
  return token;
}

// Both tokens are written back so that the next renewal starts from the latest refresh token. On
// failure the cached pair is left alone.
errs::Result<std::string> iamTokenProvider::RefreshToken() {
  auto refreshed = iamRepo_->RefreshToken(tokenCache_->IAMRefreshToken());
  if (!refreshed) return errs::Fail(refreshed.error());
  std::string text = refreshed->Text();
  tokenCache_->SetIAMToken(text);
  tokenCache_->SetIAMRefreshToken(refreshed->RefreshToken);
  return text;
}

// Exchanges the IAM token for a UAA access and refresh token, returned in that order. It stores no
// UAA tokens itself; Target::loginCFWithIAM does that.
errs::Result<std::pair<std::string, std::string>> LoginCFOperator::LoginCFWithIAM() {
  auto iamToken = IAMTokenProvider->GetToken();
  if (!iamToken) return errs::Fail(errs::Wrap(T("Could not get IAM token: "), iamToken.error()));
  if (iamToken->empty()) {
    return errs::Fail(
        T("IAM token is required. Use '{{.Command}}' to login in.", text::Map{{"Command", commandHint("login")}}));
  }
  auto uaa = UAARepository->AuthenticateWithIAMToken(trimTokenType(*iamToken));
  if (!uaa) {
    // A rejected token may look unexpired by the local clock, so one forced renewal and a second
    // attempt follow. If the renewal fails, uaa still holds the first error, and that is the one
    // reported.
    if (auto refreshed = IAMTokenProvider->RefreshToken()) {
      uaa = UAARepository->AuthenticateWithIAMToken(trimTokenType(*refreshed));
    }
  }
  if (!uaa) return errs::Fail(uaa.error());
  return std::pair{uaa->Text(), uaa->RefreshToken};
}

errs::Result<> Target::loginCFWithIAM() {
  auto iam = iamRepoFactory->CreateIAMRepository(endpoints::NewEndpointLocator(config)->IAMEndpoint(), true);
  if (!iam) return errs::Fail(iam.error());
  // The provider works on the same config as this object, so IAM tokens renewed during the login
  // are saved even if the UAA step then fails.
  LoginCFOperator login{uaaRepo, std::make_shared<iamTokenProvider>(config, iam->Repository)};
  auto tokens = login.LoginCFWithIAM();
  const auto cf = config->CFConfig();
  if (!tokens) {
    // A failed login leaves no old Cloud Foundry session behind; the endpoint is not touched here.
    cf->ClearSession();
    return errs::Fail(tokens.error());
  }
  cf->SetUAAToken(tokens->first);
  cf->SetUAARefreshToken(tokens->second);
  return {};
}

// ----- organisation -----

errs::Result<> Target::setOrg(const std::optional<std::string>& name, bool interactive) {
  // The old org and space are dropped before anything is checked, so a failure further down leaves
  // none targeted.
  const auto cf = config->CFConfig();
  clearOrgAndSpace(*cf);
  // Without a Cloud Foundry login an interactive run skips the org quietly, and a named org is an
  // error. An empty or absent name goes on, since getOrg then returns a blank org without a
  // request.
  if (auto checked = Requirements{.CFLoggedIn = true}.Check(*config); !checked) {
    if (interactive) return {};
    if (name && !name->empty()) return checked;
  }
  auto org = getOrg(name, interactive);
  if (!org) return errs::Fail(errs::Wrap(T("Could not get org:\n"), org.error()));
  if (auto set = setOrgOperator{cf, quotaRepository}.set(*org); !set) {
    return errs::Fail(errs::Wrap(T("Could not set org:\n"), set.error()));
  }
  if (!emptyOrg(*org)) {
    ui->Say(T("Targeted org {{.Name}}\n", text::Map{{"Name", terminal::EntityNameColor(org->Name)}}));
  }
  return {};
}

// A name is looked up directly. An empty name, or no name in a non-interactive run, gives a blank
// org; the remaining case lists the orgs and lets the user choose.
errs::Result<models::OrganizationFields> Target::getOrg(const std::optional<std::string>& name, bool interactive) {
  if (name && !name->empty()) return findOrg(*name);
  if (name || !interactive) return models::OrganizationFields{};

  auto orgs = listOrgs();
  if (!orgs) return errs::Fail(orgs.error());
  if (orgs->empty()) {
    ui->Say(T("No organizations were found."));
    if (config->HasTargetedKerrow()) {
      ui->Say(T("Use {{.Command}} to create an org in the target Kerrow environment.",
                text::Map{{"Command", commandHint("kerrow org-create ORG")}}));
    } else {
      ui->Say(T("Use {{.Command}} to create an org in the target public CF environment.",
                text::Map{{"Command", commandHint("account org-create ORG")}}));
    }
    return models::OrganizationFields{};
  }
  // A sole org is targeted without a prompt.
  if (orgs->size() == 1) return std::move(orgs->front());
  // Listing stops at the cap, so a full list may be incomplete. Exactly 50 orgs therefore also
  // lead to the typed name, while 49 are shown as choices.
  if (orgs->size() >= kListingCap) {
    auto typed = askName(*ui, T("There are too many organizations to display, please type in the name."), T("Org"));
    if (!typed) return errs::Fail(typed.error());
    if (!*typed) return models::OrganizationFields{};
    // The typed name is not empty, so this call goes straight to findOrg and cannot prompt again.
    return getOrg(**typed, false);
  }
  std::vector<std::string> names;
  names.reserve(orgs->size());
  for (const auto& o : *orgs) names.push_back(o.Name);
  auto index = util::ChooseListed(
      *ui, {.Message = T("Select an organization (or press enter to skip):"), .Choices = names});
  if (!index) return errs::Fail(index.error());
  if (*index < 0) {
    ui->Say("");
    return models::OrganizationFields{};
  }
  return std::move((*orgs)[static_cast<size_t>(*index)]);
}

// Lists the orgs to choose from, limited to those of the current account when
// needToCheckOrgAccount requires it. The account's orgs are fetched before listing starts, so the
// callback only compares GUIDs.
errs::Result<std::vector<models::OrganizationFields>> Target::listOrgs() {
  const bool check = needToCheckOrgAccount(*config);
  std::vector<models::AccountOrganization> owned;
  if (check) {
    auto found = getCurrentAccountOrganizations();
    if (!found) return errs::Fail(found.error());
    owned = std::move(*found);
  }
  std::vector<models::OrganizationFields> kept;
  auto listed = orgRepository->List([&](const models::OrganizationFields& org) {
    if (!check || hasOrg(owned, org.Guid)) kept.push_back(org);
    // Returning false ends the listing. The count covers kept orgs, not visited ones: if 10 of 200
    // orgs belong to the account, all 200 are visited and 10 are returned.
    return kept.size() < kListingCap;
  });
  if (!listed) return errs::Fail(listed.error());
  return kept;
}

// The lookup by name can return an org of another account, so in public Cloud Foundry with an
// account targeted its GUID is checked against the account's own orgs. Otherwise the hit is
// returned as found.
errs::Result<models::OrganizationFields> Target::findOrg(const std::string& name) {
  auto org = orgRepository->FindByName(name);
  if (!org) return errs::Fail(org.error());
  if (!needToCheckOrgAccount(*config)) return org;
  auto owned = getCurrentAccountOrganizations();
  if (!owned) return errs::Fail(owned.error());
  if (hasOrg(*owned, org->Guid)) return org;
  return errs::Fail(T("Org '{{.Org}}' was not found under account '{{.Account}}'.",
                      text::Map{{"Org", terminal::EntityNameColor(org->Name)},
                                {"Account", terminal::EntityNameColor(config->CurrentAccount().Name)}}));
}

// With a Kerrow target or no targeted account, orgs are accepted without comparing them to an
// account.
bool needToCheckOrgAccount(const core_config::Repository& config) {
  return config.HasTargetedPublicCF() && config.HasTargetedAccount();
}

errs::Result<std::vector<models::AccountOrganization>> Target::getCurrentAccountOrganizations() {
  auto acc = getCurrentAccount();
  if (!acc) return errs::Fail(acc.error());
  // No targeted account yields an empty list, against which hasOrg finds nothing.
  if (!*acc) return std::vector<models::AccountOrganization>();
  auto orgs = (*acc)->accountOrganizations();
  // The text carries the cause; it has no catalogue entry.
  if (!orgs) return errs::Fail(errs::Wrap("Could not get account's organizations: ", orgs.error()));
  return orgs;
}

// Returns null when no account is targeted. The account held by this object is reused only if its
// GUID is still the configured one; otherwise it is fetched and wrapped, but not kept for the next
// call.
errs::Result<std::shared_ptr<account>> Target::getCurrentAccount() {
  if (!config->HasTargetedAccount()) return std::shared_ptr<account>();
  const std::string guid = config->CurrentAccount().GUID;
  if (targetedAccount && targetedAccount->accountInfo().GUID == guid) return targetedAccount;
  auto found = accountRepo->V2Account(guid);
  if (!found) return errs::Fail(errs::Wrap("Could not get current account: ", found.error()));
  return std::shared_ptr<account>(std::make_shared<v2accountWrapper>(std::move(*found)));
}

bool hasOrg(const std::vector<models::AccountOrganization>& orgs, const std::string& guid) {
  for (const auto& o : orgs) {
    if (o.GUID == guid) return true;
  }
  return false;
}

// Stores the org together with its quota. The quota is fetched before anything is written, so if
// that request fails the org stays cleared instead of being saved without limits. A blank org
// stops after the clearing and sends no request.
errs::Result<> setOrgOperator::set(const models::OrganizationFields& org) {
  clearOrgAndSpace(*CFConfig);
  if (emptyOrg(org)) return {};
  auto quota = QuotaRepository->GetQuota(org.QuotaGUID);
  if (!quota) return errs::Fail(errs::Wrap(T("Could not get organization quota: "), quota.error()));
  sdk::models::OrganizationFields stored;
  stored.GUID = org.Guid;
  stored.Name = org.Name;
  stored.QuotaDefinition.GUID = quota->Guid;
  stored.QuotaDefinition.Name = quota->Name;
  stored.QuotaDefinition.MemoryLimitInMB = quota->MemoryLimitInMB;
  stored.QuotaDefinition.InstanceMemoryLimitInMB = quota->InstanceMemoryLimitInMB;
  stored.QuotaDefinition.RoutesLimit = quota->RoutesLimit;
  stored.QuotaDefinition.ServicesLimit = quota->ServicesLimit;
  stored.QuotaDefinition.NonBasicServicesAllowed = quota->NonBasicServicesAllowed;
  stored.QuotaDefinition.AppInstanceLimit = quota->AppInstanceLimit;
  CFConfig->SetOrganization(stored);
  return {};
}

// ----- space -----

errs::Result<> Target::setSpace(const std::optional<std::string>& name, bool interactive) {
  const auto cf = config->CFConfig();
  // Only the space is cleared; the org is needed below, both for the check and for the lookup.
  clearSpace(*cf);
  // Follows setOrg: with no org targeted, an interactive run skips the space, a named space is an
  // error, and an empty or absent name continues to a blank space. Skipping matters when the user
  // has just declined to choose an org.
  if (!Requirements{.OrgTargeted = true}.Check(*config)) {
    if (interactive) return {};
    if (name && !name->empty()) return errs::Fail(T("An org must be targeted before targeting a space"));
  }
  auto space = getSpace(name, interactive);
  if (!space) return errs::Fail(errs::Wrap(T("Could not get space:\n"), space.error()));
  if (auto set = setSpaceOperator{cf}.set(*space); !set) {
    return errs::Fail(errs::Wrap(T("Could not set space:\n"), set.error()));
  }
  if (!emptySpace(*space)) {
    ui->Say(T("Targeted space {{.Name}}\n", text::Map{{"Name", terminal::EntityNameColor(space->Name)}}));
  }
  return {};
}

errs::Result<models::SpaceFields> Target::getSpace(const std::optional<std::string>& name, bool interactive) {
  // Spaces are looked up within the stored org, so setOrg must have run before.
  const std::string orgGUID = config->CFConfig()->CurrentOrganization().GUID;
  if (name && !name->empty()) return spaceRepository->FindByNameInOrg(orgGUID, *name);
  if (name || !interactive) return models::SpaceFields{};

  std::vector<models::SpaceFields> spaces;
  auto listed = spaceRepository->ListSpacesInOrg(orgGUID, [&](const models::SpaceFields& space) {
    spaces.push_back(space);
    // Stops the listing at the cap, as for orgs, but without an account filter: the org already
    // limits the result.
    return spaces.size() < kListingCap;
  });
  if (!listed) return errs::Fail(listed.error());
  if (spaces.empty()) {
    ui->Say(T("No spaces were found."));
    return models::SpaceFields{};
  }
  if (spaces.size() == 1) return std::move(spaces.front());
  // A full list may have been cut off, so the user types the name. The nested call is
  // non-interactive and goes directly to the lookup by name.
  if (spaces.size() >= kListingCap) {
    auto typed = askName(*ui, T("There are too many spaces to display, please type in the name."), T("Space"));
    if (!typed) return errs::Fail(typed.error());
    if (!*typed) return models::SpaceFields{};
    return getSpace(**typed, false);
  }
  std::vector<std::string> names;
  names.reserve(spaces.size());
  for (const auto& s : spaces) names.push_back(s.Name);
  auto index = util::ChooseListed(*ui, {.Message = T("Select a space (or press enter to skip):"), .Choices = names});
  if (!index) return errs::Fail(index.error());
  // Skipping is a valid answer and returns a blank space, leaving the org targeted without one.
  if (*index < 0) {
    ui->Say("");
    return models::SpaceFields{};
  }
  return std::move(spaces[static_cast<size_t>(*index)]);
}

// Makes no request. A blank space is written like a real one, which leaves none targeted, so
// unlike setOrgOperator it needs no separate branch for that case.
errs::Result<> setSpaceOperator::set(const models::SpaceFields& space) {
  sdk::models::SpaceFields stored;
  stored.GUID = space.GUID;
  stored.Name = space.Name;
  stored.AllowSSH = space.AllowSSH;
  CFConfig->SetSpace(stored);
  return {};
}

}  // namespace commands
