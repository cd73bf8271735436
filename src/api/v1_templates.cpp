// Boilerplate templates of the legacy console.
#include "api/v1_templates.hpp"

#include <algorithm>

#include "api/clients/lookups.hpp"
#include "common/text/strings.hpp"
#include "i18n/detection/detection.hpp"
#include "i18n/i18n.hpp"

namespace api {
namespace {

// Reads the legacy console's template catalogue and creates applications from its entries.
// Templates() fetches the whole list and runs each entry through ToModel, which picks the texts
// for the configured locale with getLocalizedFields; TemplateById searches that same converted
// list. CreateAppFromTemplate posts on its own and needs no listing first. The repository keeps
// only the shared config and client, so each lookup asks the server again.
struct createdApp {
  std::string AppGUID;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"app_guid", &createdApp::AppGUID}}; }
};

class v1TemplateRepository : public V1TemplateRepository {
 public:
  v1TemplateRepository(std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

  errs::Result<std::string> CreateAppFromTemplate(const std::string& templateID,
                                                  const AppCreateFromTemplateParams& params) override {
    // The ID must pass as a path segment first; a refused one returns here, before the POST.
    auto segment = clients::TemplateSegment(templateID);
    if (!segment) return errs::Fail(segment.error());
    createdApp created;
    // The target writes into `created` through a reference, so `created` has to outlive the Post
    // call.
    rest::JSONTarget<createdApp> target(created);
    auto sent = client_->Post("/rest/templates/createApp/" + *segment, rest::JSONBody(params), &target);
    // Tested before the general error, or a missing template would come back as a plain request
    // failure.
    if (sent.Response.StatusCode == 404) return errs::Fail(errors::NewModelNotFoundError("Template", templateID));
    if (sent.Error) return errs::Fail(*sent.Error);
    return created.AppGUID;
  }

  errs::Result<std::optional<models::Template>> TemplateById(const std::string& id) override {
    auto templates = Templates();
    if (!templates) return errs::Fail(templates.error());
    for (auto& t : *templates) {
      // The list is local, so the match can be moved out instead of copied.
      if (t.Id == id) return std::optional<models::Template>(std::move(t));
    }
    return std::optional<models::Template>();
  }

  errs::Result<std::vector<models::Template>> Templates() override {
    std::vector<Template> templates;
    rest::JSONTarget<std::vector<Template>> target(templates);
    auto sent = client_->Get("/rest/templates", &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    std::vector<models::Template> out;
    out.reserve(templates.size());
    for (const auto& t : templates) out.push_back(ToModel(t));
    return out;
  }

  /// The template in the client's locale (determined anew for each template).
  models::Template ToModel(const Template& t) const {
    detection::JibberJabberDetector detector;
    const auto localized = getLocalizedFields(i18n::DetermineLocale(config_->Locale(), detector), t);
    // Refers either into `localized` or into `t`, so `localized` must stay alive until the model
    // is built.
    const TemplateLocalizableFields& texts = localized ? *localized : t.Localizable;
    return models::Template{.Id = t.Id,
                            .Name = texts.Name,
                            .Description = texts.Description,
                            .Version = t.Version,
                            .DefaultMemoryInMB = t.DefaultMemoryInMB,
                            .Categories = t.Categories,
                            .Services = t.Services,
                            .DocURL = t.DocURL,
                            .Type = t.Type,
                            .SystemTags = t.SystemTags,
                            .RuntimeTemplateId = t.RuntimeTemplateId,
                            .RuntimeId = "",
                            .Metadata = t.Metadata};
  }

 private:
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

// For "pt_BR" the key is "pt-BR" and the language "pt". Should the map hold both, "pt" sorts first
// and is only remembered; the loop goes on and returns at "pt-BR". Returning at the first language
// match would lose the fuller one.
std::optional<TemplateLocalizableFields> getLocalizedFields(std::string_view locale, const Template& t) {
  std::string key(locale);
  std::replace(key.begin(), key.end(), '_', '-');
  const std::string language = key.size() < 2 ? std::string() : key.substr(0, 2);
  // Points into the map of `t`; the texts are copied on return.
  const TemplateLocalizableFields* languageMatch = nullptr;
  for (const auto& [name, fields] : t.Extra.I18N) {
    if (text::EqualFold(name, key)) return fields;
    if (languageMatch == nullptr && text::EqualFold(name, language)) languageMatch = &fields;
  }
  if (languageMatch != nullptr) return *languageMatch;
  return std::nullopt;
}

std::shared_ptr<V1TemplateRepository> NewV1TemplateRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                              std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<v1TemplateRepository>(std::move(config), std::move(client));
}

}  // namespace api
