// The catalog commands: runtimes and application templates of the global catalog or the console.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/console/console.hpp"
#include "api/domains.hpp"
#include "api/repository_locator.hpp"
#include "api/v1_templates.hpp"
#include "cf_executor/cf_executor.hpp"
#include "api/resource_catalog.hpp"
#include "command_registry/command.hpp"
#include "command_registry/namespace.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/info.hpp"
#include "models/resource/catalog.hpp"
#include "terminal/table.hpp"
#include "terminal/ui.hpp"

namespace commands::catalog {

/// "catalog": "Manage catalog".
command_registry::Namespace Namespace();

/// The overview description of the record for the locale: of the longest overview key that occurs in
/// the locale text (ties: the first in byte order), else of "en", else empty.
std::string getDescription(const models::resource::Template& record, std::string_view locale);

/// Adds the row (label, value trimmed of white space) unless the trimmed value is empty.
void printField(terminal::Table& table, const std::string& label, std::string_view value);

/// "Talvane" for a "talvane_created" tag, "Community" for a tag ending in "community": the first deciding tag.
std::string getTemplateProvider(const models::Template& t);
/// The version, with " Beta" or " Experimental" from the last tag ending so, unless the version says so itself.
std::string getTemplateVersion(const models::Template& t);
/// "<n>MB", empty below 1.
std::string getTemplateMemorySize(const models::Template& t);
/// The names of the services, without the blank ones.
std::vector<std::string> getTemplateServices(const models::Template& t);

// The commands, in the order of their slots.
std::shared_ptr<command_registry::Command> NewRuntime(terminal::UI& ui,
                                                      std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<api::ResourceCatalogRepository> repo);
std::shared_ptr<command_registry::Command> NewRuntimes(terminal::UI& ui,
                                                       std::shared_ptr<core_config::ReadWriter> config,
                                                       std::shared_ptr<api::ResourceCatalogRepository> repo);
std::shared_ptr<command_registry::Command> NewTemplate(terminal::UI& ui,
                                                       std::shared_ptr<core_config::ReadWriter> config,
                                                       std::shared_ptr<api::RepositoryLocator> repoLocator);
std::shared_ptr<command_registry::Command> NewTemplateRun(terminal::UI& ui,
                                                          std::shared_ptr<core_config::ReadWriter> config,
                                                          std::shared_ptr<api::V1TemplateRepository> v1TemplateRepo,
                                                          std::shared_ptr<console::V2TemplateRepository> v2TemplateRepo,
                                                          std::shared_ptr<api::DomainRepository> domainRepo,
                                                          std::shared_ptr<cf_executor::Interface> executor);
std::shared_ptr<command_registry::Command> NewTemplates(terminal::UI& ui,
                                                        std::shared_ptr<core_config::ReadWriter> config,
                                                        std::shared_ptr<api::RepositoryLocator> repoLocator);

}  // namespace commands::catalog
