// The service alias repository of the resource controller.
#include "api/rc/rcv2/requests.hpp"
#include "api/rc/rcv2/rcv2.hpp"

namespace rcv2 {
namespace {

using models::resource::ServiceAlias;

// Creates, reads, lists, changes and deletes resource aliases through the shared request helpers.
// Calls on a single alias first build its path from the ID and return early if that fails, then
// send the request and turn the outcome into a record or an error. Both listing methods share one
// page walk: List is ListWithCallback with a step that collects.
constexpr std::string_view kAliasesPath = "/v2/resource_aliases";

/// The kind of the not-found error of aliases; the service's own term, not translated.
const std::optional<std::string>& aliasKind() {
  // Static, so the returned reference outlives the call. It is an optional because the helpers map
  // a 404 to not-found only when a kind is given.
  static const std::optional<std::string> kKind = "Service alias";
  return kKind;
}

class v2ServiceAliasRepository : public V2ServiceAliasRepository {
 public:
  v2ServiceAliasRepository(std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

  errs::Result<> ListWithCallback(const ServiceAliasQuery* query, const ServiceAliasStep& step) override {
    rest::Request request = rest::GetRequest(std::string(kAliasesPath));
    // A null query sends no parameters, just as a query with only empty fields does.
    if (query != nullptr) {
      detail::addParameter(request, "resource_instance_id", query->ServiceInstanceID);
      detail::addParameter(request, "resource_id", query->ServiceID);
      detail::addParameter(request, "resource_group_id", query->ResourceGroupID);
      detail::addParameter(request, "region_instance_id", query->RegionInstanceID);
      detail::addParameter(request, "name", query->Name);
    }
    // The walk builds the URL from the request, so every filter must be added before this point. A
    // step that answers false ends the listing without an error.
    return detail::walkPages<ServiceAlias>(*client_, request, step);
  }

  clients::Listing<ServiceAlias> List(const ServiceAliasQuery* query) override {
    clients::Listing<ServiceAlias> result;
    auto walked = ListWithCallback(query, [&](const ServiceAlias& alias) {
      result.Items.push_back(alias);
      // Never stops early, so the walk ends only after the last page or on a failure.
      return true;
    });
    // Items stay in place beside the error: if the third page fails, the aliases of the first two
    // are still returned.
    if (!walked) result.Error = walked.error();
    return result;
  }

  errs::Result<ServiceAlias> Get(const std::string& aliasID) override {
    auto path = detail::memberPath(kAliasesPath, aliasID);
    if (!path) return errs::Fail(path.error());
    // On a failed request `alias` may be no more than a default record, so it must pass through
    // recordOrError before anyone uses it.
    auto [sent, alias] = detail::getRecord<ServiceAlias>(*client_, *path);
    return detail::recordOrError(sent, std::move(alias), aliasKind(), aliasID);
  }

  errs::Result<ServiceAlias> Create(CreateServiceAliasRequest request) override {
    auto [sent, alias] =
        detail::writeRecord<ServiceAlias>(*client_, detail::Write::Post, std::string(kAliasesPath), std::move(request));
    // No kind is given, since there is no alias ID yet for a not-found error to name; a 404 here
    // stays the request's own error.
    return detail::recordOrError(sent, std::move(alias));
  }

  errs::Result<ServiceAlias> Update(const std::string& aliasID, UpdateServiceAliasRequest request) override {
    auto path = detail::memberPath(kAliasesPath, aliasID);
    if (!path) return errs::Fail(path.error());
    auto [sent, alias] = detail::writeRecord<ServiceAlias>(*client_, detail::Write::Patch, *path, std::move(request));
    return detail::recordOrError(sent, std::move(alias), aliasKind(), aliasID);
  }

  errs::Result<> Delete(const std::string& aliasID) override {
    auto path = detail::memberPath(kAliasesPath, aliasID);
    if (!path) return errs::Fail(path.error());
    return detail::deleteMember(*client_, *path, aliasKind(), aliasID);
  }

 private:
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<V2ServiceAliasRepository> NewV2ServiceAliasRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                                      std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<v2ServiceAliasRepository>(std::move(config), std::move(client));
}

}  // namespace rcv2
