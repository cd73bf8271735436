// Quota definitions of the resource manager.
#include "api/quota_definitions.hpp"

#include <tuple>

#include "common/jsonrec/fields.hpp"
#include "common/rest/json.hpp"
#include "net/url/url.hpp"

namespace api {
namespace {

// Fetches quota definitions with GET requests at or below one base path. List decodes the
// "resources" key of the reply, FindByName filters what List returns, and Get asks for a single
// definition by its id. The requests go through the shared API client, and a failed request
// returns its error in place of a value.
constexpr const char* kQuotaDefinitionsPath = "/v1/quota_definitions";

/// The reply of the quota list: one page, whatever else it holds.
struct quotaDefinitionQueryResult {
  std::vector<models::QuotaDefinition> QuotaDefinitions;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"resources", &quotaDefinitionQueryResult::QuotaDefinitions}};
  }
};

class quotaDefinitionRepository : public QuotaDefinitionRepository {
 public:
  explicit quotaDefinitionRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<std::vector<models::QuotaDefinition>> List() override {
    quotaDefinitionQueryResult result;
    rest::JSONTarget<quotaDefinitionQueryResult> target(result);
    auto sent = client_->Get(kQuotaDefinitionsPath, &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    // The list is a member of a local, not a local itself, so without std::move the return would
    // copy it.
    return std::move(result.QuotaDefinitions);
  }

  // The filter runs here, on the whole list, and letter case counts. Every definition with the
  // name is returned, and no match is an empty list, not an error.
  errs::Result<std::vector<models::QuotaDefinition>> FindByName(const std::string& name) override {
    auto quotas = List();
    if (!quotas) return errs::Fail(quotas.error());
    std::vector<models::QuotaDefinition> matches;
    for (auto& quota : *quotas) {
      if (quota.Name == name) matches.push_back(std::move(quota));
    }
    return matches;
  }

  errs::Result<models::QuotaDefinition> Get(const std::string& id) override {
    models::QuotaDefinition quota;
    rest::JSONTarget<models::QuotaDefinition> target(quota);
    // List uses the constant as it stands, without a closing slash, so the slash before the id is
    // added here.
    auto path = net::url::SegmentPath(std::string(kQuotaDefinitionsPath) + "/", id);
    if (!path) return errs::Fail(path.error());
    auto sent = client_->Get(*path, &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    return quota;
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<QuotaDefinitionRepository> NewQuotaDefinitionRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<quotaDefinitionRepository>(std::move(client));
}

}  // namespace api
