// The service key repository of the resource controller.
#include "api/rc/rcv2/requests.hpp"
#include "api/rc/rcv2/rcv2.hpp"
#include "i18n/i18n.hpp"

namespace rcv2 {
namespace {

using models::resource::ServiceKey;

constexpr std::string_view kKeysPath = "/v2/resource_keys";

class v2ServiceKeyRepository : public V2ServiceKeyRepository {
 public:
  explicit v2ServiceKeyRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<std::vector<ServiceKey>> List(ServiceKeySearchQuery query) override {
    rest::Request request = rest::GetRequest(std::string(kKeysPath));
    detail::addParameter(request, "guid", query.GUID);
    detail::addParameter(request, "name", query.Name);
    detail::addParameter(request, "resource_group_id", query.ResourceGroupID);
    detail::addParameter(request, "resource_id", query.ResourceID);
    detail::addParameter(request, "source_crn", query.SourceCRN);
    detail::addParameter(request, "limit", query.Limit);
    std::vector<ServiceKey> keys;
    auto walked = detail::walkPages<ServiceKey>(*client_, request, [&](const ServiceKey& key) {
      keys.push_back(key);
      return true;
    });
    if (!walked) return errs::Fail(walked.error());
    return keys;
  }

  errs::Result<ServiceKey> Get(const std::string& keyID) override {
    auto path = detail::memberPath(kKeysPath, keyID);
    if (!path) return errs::Fail(path.error());
    auto [sent, key] = detail::getRecord<ServiceKey>(*client_, *path);
    return detail::recordOrError(sent, std::move(key), i18n::T("Service Key"), keyID);
  }

  errs::Result<ServiceKey> Create(CreateServiceKeyRequest request) override {
    auto [sent, key] =
        detail::writeRecord<ServiceKey>(*client_, detail::Write::Post, std::string(kKeysPath), std::move(request));
    return detail::recordOrError(sent, std::move(key));
  }

  errs::Result<ServiceKey> Update(const std::string& keyID, UpdateServiceKeyRequest request) override {
    auto path = detail::memberPath(kKeysPath, keyID);
    if (!path) return errs::Fail(path.error());
    auto [sent, key] = detail::writeRecord<ServiceKey>(*client_, detail::Write::Patch, *path, std::move(request));
    return detail::recordOrError(sent, std::move(key));
  }

  errs::Result<> Delete(const std::string& keyID) override {
    auto path = detail::memberPath(kKeysPath, keyID);
    if (!path) return errs::Fail(path.error());
    return detail::deleteMember(*client_, *path);
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<V2ServiceKeyRepository> NewV2ServiceKeyRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<v2ServiceKeyRepository>(std::move(client));
}

}  // namespace rcv2
