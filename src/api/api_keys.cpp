// User and service API keys of the identity service.
#include "api/api_keys.hpp"

#include <utility>

#include "api/clients/paging.hpp"
#include "api/resources/json.hpp"
#include "common/rest/json.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace api {
namespace {

using api_resources::APIKeyResource;

class apiKeyRepository : public APIKeyRepository {
 public:
  explicit apiKeyRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<models::APIKey> Create(models::APIKey key, bool locked) override {
    rest::Request request = rest::PostRequest(baseURL() + "/apikeys");
    request.Body(rest::JSONBody(std::move(key)));
    if (locked) request.Set("Entity-Lock", "true");
    return send(request);
  }

  errs::Result<> Delete(const std::string& uuid) override {
    auto path = keyPath(uuid);
    if (!path) return errs::Fail(path.error());
    return noContent(client_->Delete(*path));
  }

  errs::Result<std::vector<models::APIKey>> FindByName(const std::string& name, const std::string& boundTo) override {
    auto keys = list(boundTo, [&name](const APIKeyResource& item) { return item.Entity.Name == name; });
    if (keys.Error) return errs::Fail(*keys.Error);
    return std::move(keys.Items);
  }

  errs::Result<models::APIKey> Get(const std::string& uuid) override {
    auto path = keyPath(uuid);
    if (!path) return errs::Fail(path.error());
    APIKeyResource resource;
    rest::JSONTarget<APIKeyResource> target(resource);
    clients::SendResult result = client_->Get(*path, &target);
    if (result.Response.StatusCode == 404) {
      return errs::Fail(errors::NewModelNotFoundError(i18n::T("API Key"), uuid));
    }
    if (result.Error) return errs::Fail(*result.Error);
    return resource.ToModel();
  }

  clients::Listing<models::APIKey> List(const std::string& boundTo) override {
    return list(boundTo, [](const APIKeyResource&) { return true; });
  }

  errs::Result<bool> ForEach(const std::string& boundTo,
                             const std::function<void(const models::APIKey&)>& step) override {
    clients::SendResult result = walk(boundTo, [&](const APIKeyResource& item) { step(item.ToModel()); });
    if (result.Response.StatusCode == 404) return false;
    if (result.Error) return errs::Fail(*result.Error);
    return true;
  }

  errs::Result<> Lock(const std::string& uuid) override {
    auto path = keyPath(uuid);
    if (!path) return errs::Fail(path.error());
    return noContent(client_->Put(*path + "/lock", rest::Body()));
  }

  errs::Result<> Unlock(const std::string& uuid) override {
    auto path = keyPath(uuid);
    if (!path) return errs::Fail(path.error());
    return noContent(client_->Delete(*path + "/lock"));
  }

  errs::Result<models::APIKey> Update(const std::string& uuid, const std::string& entityTag,
                                      models::APIKey key) override {
    auto path = keyPath(uuid);
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::PutRequest(baseURL() + *path);
    request.Set("If-Match", entityTag);
    request.Body(rest::JSONBody(std::move(key)));
    return send(request);
  }

 private:
  std::string baseURL() const { return client_->BaseURL ? client_->BaseURL() : std::string(); }

  /// "/apikeys/" and the UUID as one path segment.
  static errs::Result<std::string> keyPath(const std::string& uuid) { return net::url::SegmentPath("/apikeys/", uuid); }

  /// Sends a request whose reply is one key.
  errs::Result<models::APIKey> send(rest::Request& request) const {
    APIKeyResource resource;
    rest::JSONTarget<APIKeyResource> target(resource);
    clients::SendResult result = client_->SendRequest(request, &target);
    if (result.Error) return errs::Fail(*result.Error);
    return resource.ToModel();
  }

  static errs::Result<> noContent(const clients::SendResult& result) {
    if (result.Error) return errs::Fail(*result.Error);
    return {};
  }

  /// Every key of the owner's pages handed to `step`.
  template <class Step>
  clients::SendResult walk(const std::string& boundTo, Step step) const {
    auto handler = clients::NewIAMPaginatedResources<APIKeyResource>();
    return client_->GetPaginated<APIKeyResource>("/apikeys?boundTo=" + net::url::QueryEscape(boundTo), *handler,
                                                 [&](const APIKeyResource& item) {
                                                   step(item);
                                                   return true;
                                                 });
  }

  /// Every page of the owner's keys, keeping the items that `keep` accepts; a 404 is no keys. On another
  /// error the keys of the pages read before it come with it.
  template <class Keep>
  clients::Listing<models::APIKey> list(const std::string& boundTo, Keep keep) const {
    clients::Listing<models::APIKey> keys;
    clients::SendResult result = walk(boundTo, [&](const APIKeyResource& item) {
      if (keep(item)) keys.Items.push_back(item.ToModel());
    });
    if (result.Response.StatusCode == 404) return {};
    keys.Error = std::move(result.Error);
    return keys;
  }

  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<APIKeyRepository> NewAPIKeyRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<apiKeyRepository>(std::move(client));
}

}  // namespace api
