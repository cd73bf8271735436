// The service-binding commands.
#include "commands/resource/binding/binding.hpp"

#include <algorithm>
#include <cctype>

#include "commands/cf_wrapper.hpp"
#include "commands/resource/alias/alias.hpp"
#include "commands/resource/resource.hpp"
#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "i18n/i18n.hpp"
#include "models/resource/json.hpp"

namespace commands::resource::binding {
namespace {

using command_registry::BoolFlag;
using command_registry::StringFlag;
using i18n::T;

}  // namespace

// Fills in the name alone and leaves the query's group at its default, unlike the alias commands,
// which set both. The space comes from the configuration, so callers must have checked that one is
// targeted.
errs::Result<models::resource::ServiceAlias> aliasInSpace(const core_config::ReadWriter& config,
                                                          rcv2::V2ServiceAliasRepository& aliases,
                                                          const std::string& name) {
  rcv2::ServiceAliasQuery query;
  query.Name = name;
  return alias::GetSingleServiceAliasInSpace(config.CFConfig()->CurrentSpace().GUID, query, aliases);
}

// Deleting, printing and --id all take the ID from here, so the ID a user sees is the one that
// Delete receives.
std::string bindingID(const Binding& binding) { return MetadataID(binding.MetadataType); }

namespace {

// The alias, the app and the binding between them.
errs::Result<Binding> findBinding(const core_config::ReadWriter& config, rcv2::V2ServiceAliasRepository& aliases,
                                  rcv2::V2ServiceBindingRepository& bindings, api::AppServiceSummaryRepository& summaries,
                                  const std::string& aliasName, const std::string& appName) {
  // Resolves the alias first and the app second, so when both names are wrong the error concerns
  // the alias. Each failure is passed on unchanged.
  auto alias = aliasInSpace(config, aliases, aliasName);
  if (!alias) return errs::Fail(alias.error());
  // Local to this call: the app list is read for this one lookup and dropped on return.
  SpaceApps apps(summaries);
  auto app = apps.findAppByName(appName);
  if (!app) return errs::Fail(app.error());
  // From here on names no longer matter. The binding is matched by the alias's CRN and the app's
  // GUID.
  return findAliasAppBinding(bindings, alias->CRN, app->Guid);
}

}  // namespace

// Loads the app list on first use and then scans it in order; byGUID selects the field to compare.
// When nothing matches, the error carries the text that was searched for.
errs::Result<models::ApplicationSummary> SpaceApps::find(const std::string& text, bool byGUID) {
  // Tests whether the list was read, not whether it holds apps, so a space without apps is not
  // read again. After a failed read apps_ stays unset and the next call tries once more.
  if (!apps_) {
    auto summary = repo_->AppsServicesSummaries();
    if (!summary) return errs::Fail(summary.error());
    apps_ = std::move(summary->Apps);
  }
  for (const auto& app : *apps_) {
    // Case is ignored for ASCII letters, in names as well as GUIDs: "MyApp" finds "myapp". If two
    // names differ in case alone, the earlier one in the list wins.
    if (text::EqualFoldASCII(byGUID ? app.Guid : app.Name, text)) return app;
  }
  return errs::Fail(errors::NewModelNotFoundError(T("App"), text));
}

// Both lookups go through find and so share the cached list, whichever of them is called first.
errs::Result<models::ApplicationSummary> SpaceApps::findAppByName(const std::string& name) { return find(name, false); }
errs::Result<models::ApplicationSummary> SpaceApps::findAppByID(const std::string& guid) { return find(guid, true); }

// Walks the listing and matches in the callback, as the call itself is given neither alias nor
// app. The search has three outcomes: a failed walk, no match, or the first match.
errs::Result<Binding> findAliasAppBinding(rcv2::V2ServiceBindingRepository& repo, const crn::CRN& aliasCRN,
                                          const std::string& appGUID) {
  std::optional<Binding> found;
  auto walked = repo.ListWithCallback(nullptr, [&](const Binding& binding) {
    // The source must be equal as a whole CRN, while of the target just the Resource part is
    // compared, which holds the app's GUID. The caller therefore needs no full CRN for the app.
    if (binding.SourceCRN == aliasCRN && binding.TargetCRN.Resource == appGUID) {
      // Copies the binding, since the callback is merely lent a reference, and returns false next
      // to end the walk early.
      found = binding;
      return false;
    }
    return true;
  });
  // Checked before the empty result, so that a listing that broke off is not reported as a missing
  // binding.
  if (!walked) return errs::Fail(walked.error());
  // A plain message, not the ModelNotFoundError that SpaceApps uses, so callers cannot recognise
  // this case by that type.
  if (!found) return errs::Fail(T("Service binding was not found."));
  // The move is spelled out because the return type is not the optional itself; without it the
  // binding would be copied.
  return std::move(*found);
}

// Unlike findAliasAppBinding this goes through the entire listing, as an alias can be bound to
// several apps. No match yields an empty vector and counts as success.
errs::Result<std::vector<Binding>> findAliasBindings(rcv2::V2ServiceBindingRepository& repo, const crn::CRN& aliasCRN) {
  std::vector<Binding> found;
  auto walked = repo.ListWithCallback(nullptr, [&](const Binding& binding) {
    if (binding.SourceCRN == aliasCRN) found.push_back(binding);
    return true;
  });
  if (!walked) return errs::Fail(walked.error());
  return found;
}

// Shows the target as a CRN, not as an app name, because TargetName is filled in by
// ServiceBindings::Run alone.
void printBinding(terminal::UI& ui, const Binding& binding) {
  PrintKeyValues(ui, {{T("ID:"), bindingID(binding)},
                      {T("Source CRN"), binding.SourceCRN.String()},
                      {T("Target CRN"), binding.TargetCRN.String()},
                      {T("State:"), binding.State}});
}

bool isServiceBindable(const models::resource::Service& service) {
  // Kept in a local variable because get_if below returns a pointer into it.
  const auto metadata = service.GetMetadata();
  const auto* serviceMetadata = std::get_if<models::resource::ServiceResourceMetadata>(&metadata);
  // get_if gives null when the metadata is of another kind, and such a service counts as not
  // bindable.
  return serviceMetadata != nullptr && serviceMetadata->Service.Bindable;
}

// ---- service-binding ----

command_registry::CommandMetadata ServiceBinding::GetMetadata() const {
  // There is no group option here, in contrast to service-alias: the group named in the progress
  // line is the targeted one.
  return command_registry::MetadataIn(
      "resource", "service-binding", T("Show details of a service binding"),
      "${COMMAND_NAME} resource service-binding SERVICE_ALIAS_NAME APP_NAME [--id] [--output FORMAT]",
      {BoolFlag("id", T("Only display the ID. All other output for the service binding is suppressed. "
                        "This option is exclusive with '--output'.")),
       StringFlag("output", T("Specify output format, only JSON is supported now. This option is "
                              "exclusive with '--id'."))});
}

// Two arguments are required, the alias name and then the app name. After the checks, findBinding
// does all the lookups and the rest is a choice between ID, JSON and text.
errs::Result<> ServiceBinding::Run(command_registry::Context& context) {
  if (context.NArg() != 2) return errs::Fail(errors::ErrInvalidUsage());
  if (context.IsSet("id") && context.IsSet("output")) {
    return errs::Fail(errors::NewInvalidUsageError(T("'--id' and '--output' are exclusive")));
  }
  // Has to precede the reads of the current group and space below, which describe the target to
  // the user.
  if (auto checked = CheckSpaceAndResourceGroupRequirement(*config_); !checked) return checked;
  auto format = OutputFormat(context, *ui_);
  if (!format) return errs::Fail(format.error());
  const auto args = context.Args();
  const bool idOnly = context.Bool("id");
  // Any extra line would spoil output meant for a script, so this one appears in plain text mode
  // alone.
  if (!idOnly && format->empty()) {
    ui_->Say(T("Retrieving binding info for service alias {{.ServiceAlias}} to app {{.App}} in resource group "
               "{{.ResourceGroupName}} and space {{.Space}}...",
               text::Map{{"ServiceAlias", Entity(args[0])},
                         {"App", Entity(args[1])},
                         {"ResourceGroupName", Entity(config_->CurrentResourceGroup().Name)},
                         {"Space", Entity(config_->CFConfig()->CurrentSpace().Name)}}));
  }
  auto binding = findBinding(*config_, *aliases_, *bindings_, *summaries_, args[0], args[1]);
  if (!binding) return errs::Fail(binding.error());
  // Tested before the format, so an ID request is answered without looking at it.
  if (idOnly) {
    ui_->Say(bindingID(*binding));
    return {};
  }
  if (*format == "JSON") return uihelpers::PrintPrettyJSON(*ui_, *binding);
  ui_->Ok();
  ui_->Say("");
  printBinding(*ui_, *binding);
  return {};
}

// ---- service-binding-delete ----

command_registry::CommandMetadata ServiceBindingDelete::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-binding-delete", T("Delete a service binding"),
      "${COMMAND_NAME} resource service-binding-delete SERVICE_ALIAS_NAME APP_NAME [-f, --force]",
      {BoolFlag("f, force", T("Force deletion without confirmation"))});
}

// Finds the binding by alias and app name, asks unless --force is given, then deletes by the
// binding's ID. A missing binding is reported before any question is asked.
errs::Result<> ServiceBindingDelete::Run(command_registry::Context& context) {
  if (context.NArg() != 2) return errs::Fail(errors::ErrInvalidUsage());
  if (auto checked = CheckSpaceAndResourceGroupRequirement(*config_); !checked) return checked;
  const auto args = context.Args();
  // Shared by the progress line and the prompt. The prompt's template has no place for the space
  // and leaves that entry unused.
  const text::Map names{{"ServiceAlias", Entity(args[0])},
                        {"App", Entity(args[1])},
                        {"Space", Entity(config_->CFConfig()->CurrentSpace().Name)}};
  ui_->Say(T("Unbinding service alias {{.ServiceAlias}} from app {{.App}} in space {{.Space}}...", names));
  auto binding = findBinding(*config_, *aliases_, *bindings_, *summaries_, args[0], args[1]);
  if (!binding) return errs::Fail(binding.error());
  if (!context.Bool("force")) {
    ui_->Say("");
    // False until the prompt sets it. As the result of Resolve is discarded, a prompt that fails
    // without setting it leads to the cancel branch.
    bool yes = false;
    (void)ui_->Prompt(T("Do you really want to unbind '{{.App}}' from '{{.ServiceAlias}}'?", names)).Resolve(&yes);
    if (!yes) {
      ui_->Say(T("The operation was cancelled by user."));
      return {};
    }
  }
  // A failed deletion returns here, before "OK" is printed.
  if (auto deleted = bindings_->Delete(bindingID(*binding)); !deleted) return deleted;
  ui_->Ok();
  // The ID comes from the local copy of the binding, which is still intact after the deletion.
  ui_->Say(T("Service binding {{.ID}} is deleted successfully", text::Map{{"ID", Entity(bindingID(*binding))}}));
  return {};
}

// ---- service-bindings ----

command_registry::CommandMetadata ServiceBindings::GetMetadata() const {
  // There is no --id option, so the format alone decides what is printed.
  return command_registry::MetadataIn("resource", "service-bindings", T("Show bindings to the service alias"),
                                      "${COMMAND_NAME} resource service-bindings SERVICE_ALIAS_NAME  [--output FORMAT]",
                                      {commands::OutputFlag()});
}

// Expects TargetName to be filled in already, which Run does before calling. An empty list prints
// one sentence, with neither OK nor a table.
void ServiceBindings::printBindings(const std::vector<Binding>& bindings) {
  if (bindings.empty()) {
    ui_->Say(T("No service bindings found"));
    return;
  }
  ui_->Ok();
  auto table = ui_->Table({T("ID"), T("Target App Name")});
  for (const auto& b : bindings) table->Add({bindingID(b), b.TargetName});
  table->Print();
}

// Goes from the alias name to its CRN, from the CRN to the bindings, and from each binding's
// target GUID to an app name.
errs::Result<> ServiceBindings::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (auto checked = CheckSpaceAndResourceGroupRequirement(*config_); !checked) return checked;
  auto format = OutputFormat(context, *ui_);
  if (!format) return errs::Fail(format.error());
  const std::string name = context.Args()[0];
  if (format->empty()) {
    ui_->Say(T("Retrieving bindings of service alias {{.Name}} in resource group {{.ResourceGroupName}} and space "
               "{{.Space}}...",
               text::Map{{"Name", Entity(name)},
                         {"ResourceGroupName", Entity(config_->CurrentResourceGroup().Name)},
                         {"Space", Entity(config_->CFConfig()->CurrentSpace().Name)}}));
  }
  auto alias = aliasInSpace(*config_, *aliases_, name);
  if (!alias) return errs::Fail(alias.error());
  auto bindings = findAliasBindings(*bindings_, alias->CRN);
  if (!bindings) return errs::Fail(bindings.error());
  // Created outside the loop so that its cache serves all the bindings: ten bindings cost one read
  // of the app list. Without bindings the loop does not run and nothing is read.
  SpaceApps apps(*summaries_);
  // Taken by reference, since the name is written into the vector's own elements; with a copy it
  // would be lost.
  for (auto& b : *bindings) {
    // The Resource part of the target is the app's GUID. If the space's list lacks that app, the
    // whole command fails instead of showing a row without a name.
    auto app = apps.findAppByID(b.TargetCRN.Resource);
    if (!app) return errs::Fail(app.error());
    b.TargetName = app->Name;
  }
  // The names are set before this branch, so both output forms receive the completed list.
  if (*format == "JSON") return uihelpers::PrintPrettyJSON(*ui_, *bindings);
  printBindings(*bindings);
  return {};
}

std::shared_ptr<ServiceBinding> NewServiceBinding(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                  std::shared_ptr<rcv2::V2ServiceBindingRepository> bindings,
                                                  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                                                  std::shared_ptr<api::AppServiceSummaryRepository> summaries) {
  return std::make_shared<ServiceBinding>(ui, std::move(config), std::move(bindings), std::move(aliases),
                                          std::move(summaries));
}

std::shared_ptr<ServiceBindingDelete> NewServiceBindingDelete(terminal::UI& ui,
                                                              std::shared_ptr<core_config::ReadWriter> config,
                                                              std::shared_ptr<rcv2::V2ServiceBindingRepository> bindings,
                                                              std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                                                              std::shared_ptr<api::AppServiceSummaryRepository> summaries) {
  return std::make_shared<ServiceBindingDelete>(ui, std::move(config), std::move(bindings), std::move(aliases),
                                                std::move(summaries));
}

// Takes the aliases before the bindings, whereas the two factories above take the bindings first.
std::shared_ptr<ServiceBindings> NewServiceBindings(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                                                    std::shared_ptr<rcv2::V2ServiceBindingRepository> bindings,
                                                    std::shared_ptr<api::AppServiceSummaryRepository> summaries) {
  return std::make_shared<ServiceBindings>(ui, std::move(config), std::move(aliases), std::move(bindings),
                                           std::move(summaries));
}

}  // namespace commands::resource::binding
