// The service-binding commands: service-binding, service-binding-create, service-binding-delete and
// service-bindings. A binding connects a service alias of the targeted space to an app of that space.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/apps_services_summaries.hpp"
#include "api/cfadmin/cfadmin.hpp"
#include "api/rc/rcv2/rcv2.hpp"
#include "api/resource_catalog.hpp"
#include "api/service_ids.hpp"
#include "api/service_roles.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "crn/crn.hpp"
#include "models/cf.hpp"
#include "models/resource/catalog.hpp"
#include "models/resource/controller.hpp"
#include "terminal/ui.hpp"

namespace commands::resource::binding {

using Binding = models::resource::ServiceBinding;

/// The targeted space's apps, read once per command run.
class SpaceApps {
 public:
  // Stores the address of the repository and reads nothing yet, so the repository must outlive
  // this object. The first lookup triggers the read.
  explicit SpaceApps(api::AppServiceSummaryRepository& repo) : repo_(&repo) {}
  /// The first app whose name equals `name` without regard to case; none is a ModelNotFoundError "App".
  errs::Result<models::ApplicationSummary> findAppByName(const std::string& name);
  /// The same by GUID.
  errs::Result<models::ApplicationSummary> findAppByID(const std::string& guid);

 private:
  // Common body of both lookups: byGUID true compares GUIDs, false compares names. The result is a
  // copy of the app, so it stays valid when this object is gone.
  errs::Result<models::ApplicationSummary> find(const std::string& text, bool byGUID);
  // Not owned.
  api::AppServiceSummaryRepository* repo_;
  // Unset means not read yet, while a set but empty vector means that the space has no apps. Once
  // filled it is not refreshed, so an app created later is not seen by this object.
  std::optional<std::vector<models::ApplicationSummary>> apps_;
};

/// The first binding from the alias to the app; "Service binding was not found." when none.
errs::Result<Binding> findAliasAppBinding(rcv2::V2ServiceBindingRepository& repo, const crn::CRN& aliasCRN,
                                          const std::string& appGUID);
/// Every binding of the alias, in listing order.
errs::Result<std::vector<Binding>> findAliasBindings(rcv2::V2ServiceBindingRepository& repo, const crn::CRN& aliasCRN);
// Prints ID, source CRN, target CRN and state as labelled lines. TargetName is not shown, so it
// need not be filled in.
void printBinding(terminal::UI& ui, const Binding& binding);
/// The alias of that name placed in the targeted space.
errs::Result<models::resource::ServiceAlias> aliasInSpace(const core_config::ReadWriter& config,
                                                          rcv2::V2ServiceAliasRepository& aliases,
                                                          const std::string& name);
/// The binding's metadata ID.
std::string bindingID(const Binding& binding);
/// Service metadata whose "service" says "bindable".
bool isServiceBindable(const models::resource::Service& service);

// Shows the single binding between one alias and one app, as bare ID, JSON or text. It changes
// nothing on the server side: its Run makes lookups alone.
class ServiceBinding final : public command_registry::Command {
 public:
  // The UI is taken by reference and kept as a pointer, so it must live longer than the command.
  // The shared pointers are passed by value and moved in, and the command shares ownership of what
  // they point to.
  ServiceBinding(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                 std::shared_ptr<rcv2::V2ServiceBindingRepository> bindings,
                 std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                 std::shared_ptr<api::AppServiceSummaryRepository> summaries)
      : ui_(&ui), config_(std::move(config)), bindings_(std::move(bindings)), aliases_(std::move(aliases)),
        summaries_(std::move(summaries)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  // Stops at the first error and returns it; an empty result means success.
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  // Borrowed, not owned.
  terminal::UI* ui_;
  // Source of the targeted space and resource group.
  std::shared_ptr<core_config::ReadWriter> config_;
  // Listed and searched in the command itself, by alias CRN and app GUID.
  std::shared_ptr<rcv2::V2ServiceBindingRepository> bindings_;
  // Turns the alias name into the CRN that a binding has as its source.
  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases_;
  // Turns the app name into the GUID found in a binding's target.
  std::shared_ptr<api::AppServiceSummaryRepository> summaries_;
};

/// The repositories of service-binding-create.
struct BindingCreateDeps {
  // Like the fields below, null until whoever builds the struct sets it. The command's constructor
  // stores the struct without testing any of them.
  std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances;
  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases;
  std::shared_ptr<rcv2::V2ServiceBindingRepository> bindings;
  std::shared_ptr<api::ResourceCatalogRepository> catalog;
  std::shared_ptr<api::AppServiceSummaryRepository> summaries;
  std::shared_ptr<api::ServiceRoleRepository> roles;
  std::shared_ptr<api::ServiceIDRepository> serviceIDs;
  std::shared_ptr<cfadmin::KerrowInstanceRepository> kerrowInstances;
};

// Receives its repositories bundled in BindingCreateDeps, where the other three commands take
// theirs one by one. A new dependency is added to the struct and leaves the constructor's
// signature as it is.
class ServiceBindingCreate final : public command_registry::Command {
 public:
  // Takes the struct by value and moves it, so a caller that passes a temporary pays for no copies
  // of the shared pointers.
  ServiceBindingCreate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config, BindingCreateDeps deps)
      : ui_(&ui), config_(std::move(config)), d_(std::move(deps)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

  /// The app as a binding target: the Kerrow form when a Kerrow environment is targeted.
  errs::Result<crn::CRN> generateAppCRN(const std::string& appGUID) const;
  // Returns a Result, so this form can fail, and a caller has to check it before using the CRN.
  errs::Result<crn::CRN> generateAppCRNForKerrow(const std::string& appGUID) const;
  // Returns a bare CRN and so has no way to report an error, in contrast to the Kerrow form.
  crn::CRN generateAppCRNForPublicCF(const std::string& appGUID) const;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  // Keeps the repositories alive for as long as the command exists.
  BindingCreateDeps d_;
};

// Removes the binding between one alias and one app. It needs the same repositories as
// ServiceBinding because it finds the binding in the same way, and then asks for confirmation
// unless forced.
class ServiceBindingDelete final : public command_registry::Command {
 public:
  // Same argument order as ServiceBinding: bindings before aliases. The UI is borrowed and must
  // outlive the command.
  ServiceBindingDelete(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                       std::shared_ptr<rcv2::V2ServiceBindingRepository> bindings,
                       std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                       std::shared_ptr<api::AppServiceSummaryRepository> summaries)
      : ui_(&ui), config_(std::move(config)), bindings_(std::move(bindings)), aliases_(std::move(aliases)),
        summaries_(std::move(summaries)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  // A refusal at the prompt is returned as success, so an empty result does not prove that a
  // binding was deleted.
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  // Used twice in a run: to find the binding and then to delete it by ID.
  std::shared_ptr<rcv2::V2ServiceBindingRepository> bindings_;
  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases_;
  std::shared_ptr<api::AppServiceSummaryRepository> summaries_;
};

// Lists the bindings of one alias together with the names of the bound apps. Bindings hold the
// app's GUID in their target CRN, so the names come from the app summaries.
class ServiceBindings final : public command_registry::Command {
 public:
  // Here the aliases come before the bindings, the other way round than in the two classes that
  // handle a single binding. The members are declared in the same order.
  ServiceBindings(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                  std::shared_ptr<rcv2::V2ServiceBindingRepository> bindings,
                  std::shared_ptr<api::AppServiceSummaryRepository> summaries)
      : ui_(&ui), config_(std::move(config)), aliases_(std::move(aliases)), bindings_(std::move(bindings)),
        summaries_(std::move(summaries)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  // Text output alone; JSON is printed by Run directly. The TargetName of each binding must have
  // been set beforehand.
  void printBindings(const std::vector<Binding>& bindings);
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases_;
  std::shared_ptr<rcv2::V2ServiceBindingRepository> bindings_;
  // Used to translate target GUIDs into app names, the opposite direction to the other commands,
  // which look apps up by name.
  std::shared_ptr<api::AppServiceSummaryRepository> summaries_;
};

std::shared_ptr<ServiceBinding> NewServiceBinding(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                  std::shared_ptr<rcv2::V2ServiceBindingRepository> bindings,
                                                  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                                                  std::shared_ptr<api::AppServiceSummaryRepository> summaries);
// The struct is passed by value, so the caller can fill it field by field and then move it in.
std::shared_ptr<ServiceBindingCreate> NewServiceBindingCreate(terminal::UI& ui,
                                                              std::shared_ptr<core_config::ReadWriter> config,
                                                              BindingCreateDeps deps);
std::shared_ptr<ServiceBindingDelete> NewServiceBindingDelete(terminal::UI& ui,
                                                              std::shared_ptr<core_config::ReadWriter> config,
                                                              std::shared_ptr<rcv2::V2ServiceBindingRepository> bindings,
                                                              std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                                                              std::shared_ptr<api::AppServiceSummaryRepository> summaries);
// Mirrors the constructor's order, with the aliases ahead of the bindings.
std::shared_ptr<ServiceBindings> NewServiceBindings(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                                                    std::shared_ptr<rcv2::V2ServiceBindingRepository> bindings,
                                                    std::shared_ptr<api::AppServiceSummaryRepository> summaries);

}  // namespace commands::resource::binding
