// The catalog commands: runtimes and templates.
#include "commands/catalog/catalog.hpp"

#include "commands/requirements.hpp"
#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::catalog {

using i18n::T;

namespace {

// Lists and shows catalog runtimes and templates, and creates an application from a template. Each
// Run checks the argument count and the login requirements before it calls a repository, then
// prints a table or hands over to the CF executor. The template commands branch on the cloud type,
// because the public cloud and the console use different repositories and record types. The free
// functions near the end level out those differences: getDescription picks a language for the
// public records, the getTemplate functions derive display text from console records, and
// printField drops blank values from the detail views.
std::string megabytes(std::int64_t mb) { return std::to_string(mb) + "MB"; }

// A tag equal to the suffix matches as well, so "beta" and "x_beta" both end with "beta". The
// comparison is case-sensitive.
bool endsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

// Shared by the Run methods here for a wrong argument count, so they all fail with the same error.
errs::Result<> usageError() { return errs::Fail(errors::ErrInvalidUsage()); }

// Table of all runtimes, for the public cloud only. The description column is optional because it
// needs a language choice for each record.
class Runtimes final : public command_registry::Command {
 public:
  Runtimes(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
           std::shared_ptr<api::ResourceCatalogRepository> repo)
      : ui_(&ui), config_(std::move(config)), repo_(std::move(repo)) {}

  command_registry::CommandMetadata GetMetadata() const override {
    return command_registry::MetadataIn("catalog", "runtimes",
                                        T("List all runtimes. This command is only available for public cloud."),
                                        "${COMMAND_NAME} catalog runtimes [-d]",
                                        {command_registry::BoolFlag("d", T("Show the description of each runtimes"))});
  }

  errs::Result<> Run(command_registry::Context& context) override {
    if (context.NArg() > 0) return usageError();
    ui_->Say(T("Listing runtimes..."));
    if (auto checked = Requirements{.PublicCloudOnly = true}.Check(*config_); !checked) return checked;
    auto runtimes = repo_->GetRuntimes();
    // The list result carries its error beside the items, unlike the single-record calls, so it
    // has to be tested before Items is used.
    if (runtimes.Error) return errs::Fail(*runtimes.Error);
    ui_->Ok();
    const bool described = context.Bool("d");
    std::vector<std::string> headers{T("ID"), T("Name"), T("Provider"), T("Version"), T("Default Memory")};
    // Added last here and last in each row below, which keeps the columns lined up. The two
    // conditions must stay the same.
    if (described) headers.push_back(T("Description"));
    auto table = ui_->Table(headers);
    // The locale is read once before the loop, and only if descriptions are wanted; otherwise the
    // empty string is never used.
    const std::string locale = described ? config_->Locale() : "";
    for (const auto& r : runtimes.Items) {
      std::vector<std::string> row{r.ID, r.Name, r.Provider.Name, r.Metadata.Version,
                                   megabytes(r.Metadata.RuntimeTemplate.DefaultMemory)};
      if (described) row.push_back(getDescription(r, locale));
      table->Add(row);
    }
    table->Print();
    ui_->Say("");
    return {};
  }

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::ResourceCatalogRepository> repo_;
};

// Detail view of one runtime, found by its ID and printed as label and value pairs.
class Runtime final : public command_registry::Command {
 public:
  Runtime(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
          std::shared_ptr<api::ResourceCatalogRepository> repo)
      : ui_(&ui), config_(std::move(config)), repo_(std::move(repo)) {}

  command_registry::CommandMetadata GetMetadata() const override {
    return command_registry::MetadataIn(
        "catalog", "runtime", T("View the details of a runtime. This command is only available for public cloud."),
        T("${COMMAND_NAME} catalog runtime RUNTIME_ID\n\nRUNTIME_ID is required. Use '{{.Command}}' to view all "
          "of the runtime IDs.",
          text::Map{{"Command", terminal::CommandColor("${COMMAND_NAME} catalog runtimes")}}));
  }

  errs::Result<> Run(command_registry::Context& context) override {
    if (context.NArg() != 1) return usageError();
    if (auto checked = Requirements{.PublicCloudOnly = true}.Check(*config_); !checked) return checked;
    const std::string id = context.Args().front();
    ui_->Say(T("Getting detailed information of runtime '{{.RuntimeID}}'...",
               text::Map{{"RuntimeID", terminal::EntityNameColor(id)}}));
    auto runtime = repo_->GetRuntime(id);
    if (!runtime) return errs::Fail(runtime.error());
    // Two empty headings give a plain two-column layout: labels on the left, values on the right.
    auto table = ui_->Table({"", ""});
    // printField skips blank values, so a runtime without a document URL simply has no such row.
    printField(*table, T("ID:"), runtime->ID);
    printField(*table, T("Name:"), runtime->Name);
    printField(*table, T("Description:"), getDescription(*runtime, config_->Locale()));
    printField(*table, T("Provider:"), runtime->Provider.Name);
    printField(*table, T("Version:"), runtime->Metadata.Version);
    // This row is always present, since megabytes never returns blank text: a memory of 0 shows as
    // "0MB".
    printField(*table, T("Default Memory Size:"), megabytes(runtime->Metadata.RuntimeTemplate.DefaultMemory));
    printField(*table, T("Document URL:"), runtime->Metadata.UI.URLs.DocURL);
    table->Print();
    ui_->Say("");
    return {};
  }

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::ResourceCatalogRepository> repo_;
};

// Table of all templates. It keeps the locator, not a repository, so that just the repository for
// the current cloud type is asked for.
class Templates final : public command_registry::Command {
 public:
  Templates(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
            std::shared_ptr<api::RepositoryLocator> repoLocator)
      : ui_(&ui), config_(std::move(config)), repoLocator_(std::move(repoLocator)) {}

  command_registry::CommandMetadata GetMetadata() const override {
    return command_registry::MetadataIn("catalog", "templates", T("List all templates"),
                                        "${COMMAND_NAME} catalog templates [-d]",
                                        {command_registry::BoolFlag("d", T("Show the description of each template"))});
  }

  errs::Result<> Run(command_registry::Context& context) override {
    if (context.NArg() > 0) return usageError();
    const bool described = context.Bool("d");
    // The cloud type is read at run time, so a command object built earlier follows the present
    // configuration.
    return config_->CloudType() == "public" ? fromGC(described) : fromConsole(described);
  }

 private:
  // Public cloud branch, which needs an IAM token. Its records hold descriptions per language, so
  // getDescription has to choose one.
  errs::Result<> fromGC(bool described) {
    if (auto checked = Requirements{.PublicCloudOnly = true, .HasIAMToken = true}.Check(*config_); !checked) {
      return checked;
    }
    ui_->Say(T("Listing templates..."));
    auto templates = repoLocator_->ResourceCatalogRepository()->GetTemplates();
    if (templates.Error) return errs::Fail(*templates.Error);
    ui_->Ok();
    std::vector<std::string> headers{T("ID"), T("Name"), T("Provider"), T("Version"), T("Default Memory")};
    if (described) headers.push_back(T("Description"));
    auto table = ui_->Table(headers);
    const std::string locale = described ? config_->Locale() : "";
    for (const auto& t : templates.Items) {
      std::vector<std::string> row{t.ID, t.Name, t.Provider.Name, t.Metadata.Version,
                                   megabytes(t.Metadata.RuntimeTemplate.DefaultMemory)};
      if (described) row.push_back(getDescription(t, locale));
      table->Add(row);
    }
    table->Print();
    ui_->Say("");
    return {};
  }

  // Console branch, which needs a CF login instead of an IAM token. Its records have a single
  // description, plus categories and a type that the public table doesn't show.
  errs::Result<> fromConsole(bool described) {
    if (auto checked = Requirements{.CFLoggedIn = true}.Check(*config_); !checked) return checked;
    ui_->Say(T("Listing templates..."));
    auto templates = repoLocator_->V1TemplateRepository()->Templates();
    if (!templates) return errs::Fail(templates.error());
    ui_->Ok();
    // The order has to match the row built below: seven fixed columns, then the optional
    // description.
    std::vector<std::string> headers{T("ID"),      T("Name"),           T("Provider"), T("Version"),
                                     T("Default Memory"), T("Categories"), T("Type")};
    if (described) headers.push_back(T("Description"));
    auto table = ui_->Table(headers);
    for (const auto& t : *templates) {
      // Provider, version and memory go through helpers because the console record holds them as
      // tags or raw numbers. Categories are joined into one cell, so "web" and "java" show as
      // "web, java".
      std::vector<std::string> row{t.Id, t.Name, getTemplateProvider(t), getTemplateVersion(t),
                                   getTemplateMemorySize(t), text::Join(t.Categories, ", "), t.Type};
      if (described) row.push_back(t.Description);
      table->Add(row);
    }
    table->Print();
    ui_->Say("");
    return {};
  }

  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::RepositoryLocator> repoLocator_;
};

// Detail view of one template. As in Templates, the cloud type picks the source, but both branches
// print through printField, so blank fields disappear in either.
class TemplateShow final : public command_registry::Command {
 public:
  TemplateShow(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
               std::shared_ptr<api::RepositoryLocator> repoLocator)
      : ui_(&ui), config_(std::move(config)), repoLocator_(std::move(repoLocator)) {}

  command_registry::CommandMetadata GetMetadata() const override {
    return command_registry::MetadataIn(
        "catalog", "template", T("View the details of a template"),
        T("${COMMAND_NAME} catalog template TEMPLATE_ID\n\nTEMPLATE_ID is required. Use '{{.Command}}' to view "
          "all of the template IDs.",
          text::Map{{"Command", terminal::CommandColor("${COMMAND_NAME} catalog templates")}}));
  }

  errs::Result<> Run(command_registry::Context& context) override {
    if (context.NArg() != 1) return usageError();
    const std::string id = context.Args().front();
    return config_->CloudType() == "public" ? fromGC(id) : fromConsole(id);
  }

 private:
  // Called by both branches after their requirement check, so a user who isn't logged in gets the
  // error without this line first.
  void progress(const std::string& id) {
    ui_->Say(T("Getting detailed information of template '{{.TemplateID}}'...",
               text::Map{{"TemplateID", terminal::EntityNameColor(id)}}));
  }

  errs::Result<> fromGC(const std::string& id) {
    if (auto checked = Requirements{.PublicCloudOnly = true, .HasIAMToken = true}.Check(*config_); !checked) {
      return checked;
    }
    progress(id);
    auto t = repoLocator_->ResourceCatalogRepository()->GetTemplate(id);
    if (!t) return errs::Fail(t.error());
    // A reference into the record held by t, so t must stay alive and unmoved until the last row
    // is added.
    const auto& runtime = t->Metadata.RuntimeTemplate;
    auto table = ui_->Table({"", ""});
    printField(*table, T("ID:"), t->ID);
    printField(*table, T("Name:"), t->Name);
    printField(*table, T("Description:"), getDescription(*t, config_->Locale()));
    printField(*table, T("Provider:"), t->Provider.Name);
    printField(*table, T("Version:"), t->Metadata.Version);
    // As with runtimes, a memory of 0 prints "0MB" here, while the console branch leaves the row
    // out.
    printField(*table, T("Default Memory Size:"), megabytes(runtime.DefaultMemory));
    printField(*table, T("Runtime Template ID:"), runtime.RuntimeTemplateID);
    printField(*table, T("Document URL:"), t->Metadata.UI.URLs.DocURL);
    // An empty service list joins to an empty string, and the row is then dropped.
    printField(*table, T("Services:"), text::Join(runtime.TemplateServices, ", "));
    table->Print();
    ui_->Say("");
    return {};
  }

  errs::Result<> fromConsole(const std::string& id) {
    if (auto checked = Requirements{.CFLoggedIn = true}.Check(*config_); !checked) return checked;
    progress(id);
    auto found = repoLocator_->V1TemplateRepository()->TemplateById(id);
    if (!found) return errs::Fail(found.error());
    // A successful call can still bring no template, or one with another ID; both count as not
    // found. The has_value test has to come first, because the second test dereferences the
    // optional.
    if (!found->has_value() || (*found)->Id != id) {
      return errs::Fail(
          T("Template '{{.TemplateID}}' was not found.", text::Map{{"TemplateID", terminal::EntityNameColor(id)}}));
    }
    // The first star opens the result, the second the optional inside it. The reference is valid
    // as long as found is.
    const models::Template& t = **found;
    auto table = ui_->Table({"", ""});
    printField(*table, T("ID:"), t.Id);
    printField(*table, T("Name:"), t.Name);
    printField(*table, T("Description:"), t.Description);
    printField(*table, T("Provider:"), getTemplateProvider(t));
    printField(*table, T("Version:"), getTemplateVersion(t));
    // A memory below 1 becomes blank text, so the row is left out instead of showing "0MB".
    printField(*table, T("Default Memory Size:"), getTemplateMemorySize(t));
    printField(*table, T("Categories:"), text::Join(t.Categories, ", "));
    printField(*table, T("Type:"), t.Type);
    printField(*table, T("Runtime Template ID:"), t.RuntimeTemplateId);
    printField(*table, T("Document URL:"), t.DocURL);
    // Blank service names are filtered out before joining, which avoids stray commas in the list.
    printField(*table, T("Services:"), text::Join(getTemplateServices(t), ", "));
    table->Print();
    ui_->Say("");
    return {};
  }

  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::RepositoryLocator> repoLocator_;
};

// Creates the application through a template repository, then lets the CF executor show or start
// it. Creation and start are separate steps, and nothing here undoes the first if the second
// fails.
class TemplateRun final : public command_registry::Command {
 public:
  TemplateRun(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
              std::shared_ptr<api::V1TemplateRepository> v1TemplateRepo,
              std::shared_ptr<console::V2TemplateRepository> v2TemplateRepo,
              std::shared_ptr<api::DomainRepository> domainRepo, std::shared_ptr<cf_executor::Interface> executor)
      : ui_(&ui), config_(std::move(config)), v1TemplateRepo_(std::move(v1TemplateRepo)),
        v2TemplateRepo_(std::move(v2TemplateRepo)), domainRepo_(std::move(domainRepo)), executor_(std::move(executor)) {}

  command_registry::CommandMetadata GetMetadata() const override {
    using command_registry::BoolFlag;
    using command_registry::StringFlag;
    return command_registry::MetadataIn(
        "catalog", "template-run", T("Create an application based on a template"),
        T("${COMMAND_NAME} catalog template-run TEMPLATE_ID APP_NAME [-n HOSTNAME] [-d DOMAIN] [--desc "
          "DESCRIPTION] [--no-start]\n\nTEMPLATE_ID is required. Use '{{.Command}}' to view all of the template "
          "IDs.",
          text::Map{{"Command", terminal::CommandColor("${COMMAND_NAME} catalog templates")}}),
        {StringFlag("n", T("Hostname of the CF application")), StringFlag("d", T("Domain of the CF application")),
         StringFlag("desc", T("Description of the CF application")),
         BoolFlag("no-start", T("Do not start the CF application after creating"))});
  }

  errs::Result<> Run(command_registry::Context& context) override {
    if (context.NArg() != 2) return usageError();
    // Kept in a local because templateID and appName below are references into it; it must live
    // until Run returns.
    const auto args = context.Args();
    const std::string& templateID = args[0];
    const std::string& appName = args[1];
    const bool current = config_->CloudType() == "public";
    // Both clouds need a targeted CF and space, as the new application goes into the current
    // space. The public cloud also needs an IAM token for the v2 repository.
    const auto checked = current ? Requirements{.HasIAMToken = true, .PublicCFTargeted = true, .SpaceTargeted = true}
                                       .Check(*config_)
                                 : Requirements{.PublicCFTargeted = true, .SpaceTargeted = true}.Check(*config_);
    if (!checked) return checked;
    ui_->Say(T("Creating application '{{.AppName}}' based on the template '{{.TemplateID}}'...",
               text::Map{{"AppName", terminal::EntityNameColor(appName)},
                         {"TemplateID", terminal::EntityNameColor(templateID)}}));
    const std::string description = context.String("desc");
    // The test is whether the flag was given, not whether it has text. Without -n, an application
    // named "shop" gets the host "shop".
    const std::string host = context.IsSet("n") ? context.String("n") : appName;
    // Both helpers return the GUID of a domain, not its name, and the create calls below pass it
    // on. A failure stops the command before anything is created.
    auto domain = context.IsSet("d") ? findDomain(context.String("d")) : defaultDomain();
    if (!domain) return errs::Fail(domain.error());
    // Relies on the SpaceTargeted requirement checked above.
    const std::string spaceGUID = config_->CFConfig()->CurrentSpace().GUID;
    std::string guid;
    if (current) {
      console::CreateAppFromTemplateParams params;
      params.Name = appName;
      params.Description = description;
      params.Host = host;
      params.DomainGUID = *domain;
      params.SpaceGUID = spaceGUID;
      // Only the v2 request carries the region; the v1 parameters have no place for it.
      params.CFRegion = config_->CurrentRegion().Name;
      auto created = v2TemplateRepo_->CreateAppFromTemplate(templateID, params);
      if (!created) return errs::Fail(created.error());
      guid = created->GUID;
    } else {
      // The values are matched by position and all five are strings, so swapping two of them would
      // still compile and send the wrong data.
      api::AppCreateFromTemplateParams params{appName, description, host, *domain, spaceGUID};
      auto created = v1TemplateRepo_->CreateAppFromTemplate(templateID, params);
      if (!created) return errs::Fail(created.error());
      guid = *created;
    }
    // Printed before the executor runs, so the user has the GUID even if starting the application
    // fails.
    ui_->Say(T("\nThe application GUID is: {{.AppGuid}}.\n", text::Map{{"AppGuid", guid}}));
    // With --no-start the application is only displayed. Either way the executor's result becomes
    // the result of this command, so it can report failure although the application exists.
    if (context.Bool("no-start")) return executor_->Invoke({"app", appName});
    return executor_->Invoke({"start", appName});
  }

 private:
  // Used when -d is absent. It takes the first shared domain in the order the repository lists
  // them, and an empty list is an error because front() needs an element.
  errs::Result<std::string> defaultDomain() {
    auto shared = domainRepo_->ListSharedDomains();
    if (!shared) {
      return errs::Fail(T("An error occurred when query shared domains. Error: {{.Error}}",
                          text::Map{{"Error", shared.error().Text()}}));
    }
    if (shared->empty()) return errs::Fail(T("Default domain was not found."));
    return shared->front().Guid;
  }

  // Looks for the name among the private domains of the current organisation, then among the
  // shared ones, so a private domain wins if both exist. Not found in either is an error.
  errs::Result<std::string> findDomain(const std::string& name) {
    auto privateDomain = domainRepo_->PrivateDomainByNameOfCurrentOrg(name);
    // A failed query ends the search at once. Only a successful query without a match goes on to
    // the shared domains.
    if (!privateDomain) {
      return errs::Fail(T("An error occurred when query private domains. Error: {{.Error}}",
                          text::Map{{"Error", privateDomain.error().Text()}}));
    }
    if (privateDomain->has_value()) return (*privateDomain)->Guid;
    auto shared = domainRepo_->SharedDomainByName(name);
    if (!shared) {
      return errs::Fail(T("An error occurred when query shared domains. Error: {{.Error}}",
                          text::Map{{"Error", shared.error().Text()}}));
    }
    if (shared->has_value()) return (*shared)->Guid;
    return errs::Fail(T("Domain {{.Domain}} was not found.", text::Map{{"Domain", terminal::EntityNameColor(name)}}));
  }

  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::V1TemplateRepository> v1TemplateRepo_;
  std::shared_ptr<console::V2TemplateRepository> v2TemplateRepo_;
  std::shared_ptr<api::DomainRepository> domainRepo_;
  std::shared_ptr<cf_executor::Interface> executor_;
};

}  // namespace

// The name has to equal the first argument the commands here pass to MetadataIn, "catalog", as
// that string is what ties them to this namespace.
command_registry::Namespace Namespace() {
  command_registry::Namespace ns;
  ns.Name = "catalog";
  ns.Description = T("Manage catalog");
  return ns;
}

// Picks the description whose language key fits the locale best: the longest key contained in it.
// With keys "zh" and "zh-Hans", the locale "zh-Hans" takes the second and "zh-TW" the first.
// Without a match, or with an empty locale, it falls back to "en", then to an empty string.
std::string getDescription(const models::resource::Template& record, std::string_view locale) {
  if (!locale.empty()) {
    // The map is in byte order, so the first of the longest keys wins a tie.
    const std::string* best = nullptr;
    for (const auto& [key, overview] : record.OverviewUI) {
      // The key may occur anywhere in the locale, not just at its start, and case matters: the key
      // "en" fits "en_US" but not "EN".
      if (locale.find(key) == std::string_view::npos) continue;
      // The loop binds key by reference, so this address points into the map and stays valid after
      // the loop. Binding by value would leave it dangling.
      if (best == nullptr || key.size() > best->size()) best = &key;
    }
    // The matched entry is final: its description is returned even if empty, with no second try at
    // "en".
    if (best != nullptr) return record.OverviewUI.at(*best).Description;
  }
  // Uses find instead of at, since a record need not have an "en" entry and at would throw.
  const auto en = record.OverviewUI.find("en");
  return en == record.OverviewUI.end() ? std::string() : en->second.Description;
}

// Adds a row only if the value has text after trimming, and it is the trimmed value that is shown.
// Callers can therefore pass optional fields without testing them.
void printField(terminal::Table& table, const std::string& label, std::string_view value) {
  std::string v(text::Trim(value));
  if (!v.empty()) table.Add({label, std::move(v)});
}

// Derives the provider from the system tags. The first tag that fits decides, so their order
// matters when several would. No fitting tag gives an empty string, which leaves a blank cell in
// the list and no row in the detail view.
std::string getTemplateProvider(const models::Template& t) {
  for (const auto& tag : t.SystemTags) {
    if (tag == "talvane_created") return "Talvane";
    if (endsWith(tag, "community")) return T("Community");
  }
  return {};
}

// Adds a translated stage marker to the version when the tags call for one. In English, version
// "1.2" with a tag ending in "beta" becomes "1.2 Beta".
std::string getTemplateVersion(const models::Template& t) {
  const std::string lower = text::ToLowerASCII(t.Version);
  // A version that already names its stage is returned as it is, so "1.2-Beta" doesn't turn into
  // "1.2-Beta Beta". The lower-case copy is only for this test; the result keeps its original
  // case.
  if (lower.find("beta") != std::string::npos || lower.find("experimental") != std::string::npos) return t.Version;
  std::string marker;
  // There is no break, so the last fitting tag wins: "x_beta" followed by "x_experimental" gives
  // the experimental marker.
  for (const auto& tag : t.SystemTags) {
    if (endsWith(tag, "beta")) {
      marker = T("Beta");
    } else if (endsWith(tag, "experimental")) {
      marker = T("Experimental");
    }
  }
  return marker.empty() ? t.Version : t.Version + " " + marker;
}

// Anything below 1 counts as unknown and gives an empty string; 512 gives "512MB".
std::string getTemplateMemorySize(const models::Template& t) {
  return t.DefaultMemoryInMB < 1 ? std::string() : megabytes(t.DefaultMemoryInMB);
}

// Drops names that are empty or only spaces and keeps the order of the rest. Trimming is just for
// the test, so kept names are returned with their spaces.
std::vector<std::string> getTemplateServices(const models::Template& t) {
  std::vector<std::string> out;
  for (const auto& s : t.Services) {
    if (!text::Trim(s.Name).empty()) out.push_back(s.Name);
  }
  return out;
}

std::shared_ptr<command_registry::Command> NewRuntime(terminal::UI& ui,
                                                      std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<api::ResourceCatalogRepository> repo) {
  return std::make_shared<Runtime>(ui, std::move(config), std::move(repo));
}

// Takes the catalog repository itself, not a locator, as runtimes come from one source only.
std::shared_ptr<command_registry::Command> NewRuntimes(terminal::UI& ui,
                                                       std::shared_ptr<core_config::ReadWriter> config,
                                                       std::shared_ptr<api::ResourceCatalogRepository> repo) {
  return std::make_shared<Runtimes>(ui, std::move(config), std::move(repo));
}

// Builds the detail view, TemplateShow; the list command comes from NewTemplates.
std::shared_ptr<command_registry::Command> NewTemplate(terminal::UI& ui,
                                                       std::shared_ptr<core_config::ReadWriter> config,
                                                       std::shared_ptr<api::RepositoryLocator> repoLocator) {
  return std::make_shared<TemplateShow>(ui, std::move(config), std::move(repoLocator));
}

// The two template repositories are both passed in, because the choice between them is made in
// Run. Their types differ, so mixing them up here won't compile.
std::shared_ptr<command_registry::Command> NewTemplateRun(terminal::UI& ui,
                                                          std::shared_ptr<core_config::ReadWriter> config,
                                                          std::shared_ptr<api::V1TemplateRepository> v1TemplateRepo,
                                                          std::shared_ptr<console::V2TemplateRepository> v2TemplateRepo,
                                                          std::shared_ptr<api::DomainRepository> domainRepo,
                                                          std::shared_ptr<cf_executor::Interface> executor) {
  return std::make_shared<TemplateRun>(ui, std::move(config), std::move(v1TemplateRepo), std::move(v2TemplateRepo),
                                       std::move(domainRepo), std::move(executor));
}

// Passes the locator on unopened; Templates asks it for a repository only after the login check of
// the chosen branch.
std::shared_ptr<command_registry::Command> NewTemplates(terminal::UI& ui,
                                                        std::shared_ptr<core_config::ReadWriter> config,
                                                        std::shared_ptr<api::RepositoryLocator> repoLocator) {
  return std::make_shared<Templates>(ui, std::move(config), std::move(repoLocator));
}

}  // namespace commands::catalog
