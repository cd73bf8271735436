// Boilerplate templates of the legacy console.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/info.hpp"

namespace api {

struct TemplateLocalizableFields {
  std::string Name;
  std::string Description;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Name", &TemplateLocalizableFields::Name},
                           jsonrec::Field{"Description", &TemplateLocalizableFields::Description}};
  }
};

struct TemplateExtra {
  /// Locale key ("de", "pt-BR") to the texts of that locale.
  std::map<std::string, TemplateLocalizableFields> I18N;

  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"i18n", &TemplateExtra::I18N}}; }
};

/// A template as the legacy console sends it.
struct Template {
  std::string Id;
  TemplateLocalizableFields Localizable;  // embedded: "Name" and "Description" at the top level
  TemplateExtra Extra;
  std::string Version;
  std::int64_t DefaultMemoryInMB = 0;
  std::vector<std::string> Categories;
  std::string DocURL;
  std::string Type;
  std::vector<std::string> SystemTags;
  std::string RuntimeTemplateId;
  std::vector<models::TemplateServiceSummary> Services;
  models::TemplateMetadata Metadata;

  static constexpr auto JSONFields() {
    using T = Template;
    return jsonrec::Fields{jsonrec::Field{"Id", &T::Id},
                           jsonrec::Field{"TemplateLocalizableFields", &T::Localizable, jsonrec::kEmbedded},
                           jsonrec::Field{"Extra", &T::Extra},
                           jsonrec::Field{"Version", &T::Version},
                           jsonrec::Field{"defaultMemory", &T::DefaultMemoryInMB},
                           jsonrec::Field{"Categories", &T::Categories},
                           jsonrec::Field{"DocURL", &T::DocURL},
                           jsonrec::Field{"Type", &T::Type},
                           jsonrec::Field{"system_tags", &T::SystemTags},
                           jsonrec::Field{"runtime_template_id", &T::RuntimeTemplateId},
                           jsonrec::Field{"Services", &T::Services},
                           jsonrec::Field{"Metadata", &T::Metadata}};
  }
};

/// The body of an application creation from a template; every field is sent.
struct AppCreateFromTemplateParams {
  std::string Name;
  std::string Description;
  std::string Host;
  std::string DomainGuid;
  std::string SpaceGuid;

  static constexpr auto JSONFields() {
    using P = AppCreateFromTemplateParams;
    return jsonrec::Fields{jsonrec::Field{"applicationName", &P::Name}, jsonrec::Field{"description", &P::Description},
                           jsonrec::Field{"host", &P::Host}, jsonrec::Field{"domain_guid", &P::DomainGuid},
                           jsonrec::Field{"space_guid", &P::SpaceGuid}};
  }
};

/// The entry of the "i18n" map for the locale ("pt_BR" is looked up as "pt-BR", then as "pt", without
/// regard to case; the full form wins), or none.
std::optional<TemplateLocalizableFields> getLocalizedFields(std::string_view locale, const Template& t);

class V1TemplateRepository {
 public:
  virtual ~V1TemplateRepository() = default;
  /// The new application's GUID; a 404 gives ModelNotFoundError "Template" of the ID.
  virtual errs::Result<std::string> CreateAppFromTemplate(const std::string& templateID,
                                                          const AppCreateFromTemplateParams& params) = 0;
  /// The template whose ID equals `id` exactly, or none.
  virtual errs::Result<std::optional<models::Template>> TemplateById(const std::string& id) = 0;
  /// The texts in the client's locale where the template has them.
  virtual errs::Result<std::vector<models::Template>> Templates() = 0;
};

std::shared_ptr<V1TemplateRepository> NewV1TemplateRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                              std::shared_ptr<clients::APIClient> client);

}  // namespace api
