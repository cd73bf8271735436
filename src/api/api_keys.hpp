// User and service API keys of the identity service.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "models/iam.hpp"

namespace api {

/// The keys under "/apikeys" of the identity service. `boundTo` names the keys' owner: "self" for the
/// logged-in user, a service ID's identifier for its keys.
class APIKeyRepository {
 public:
  virtual ~APIKeyRepository() = default;

  /// Creates the key; with `locked` the service creates it locked. The result holds every field of the
  /// reply, the key value included.
  virtual errs::Result<models::APIKey> Create(models::APIKey key, bool locked) = 0;
  virtual errs::Result<> Delete(const std::string& uuid) = 0;
  /// Every key of the owner whose name is exactly `name`, in the service's order; none is no error.
  virtual errs::Result<std::vector<models::APIKey>> FindByName(const std::string& name, const std::string& boundTo) = 0;
  /// A 404 is a ModelNotFoundError naming the UUID.
  virtual errs::Result<models::APIKey> Get(const std::string& uuid) = 0;
  /// Every key of the owner, page after page; a 404 is an empty list.
  /// The keys bound to `boundTo`; on an error, the keys of the pages read before it come with it.
  virtual clients::Listing<models::APIKey> List(const std::string& boundTo) = 0;
  /// The same keys handed to `step` one by one as the pages arrive, without holding them all: List's error,
  /// else whether the keys handed over stand (false after a 404, where List gives an empty list).
  virtual errs::Result<bool> ForEach(const std::string& boundTo,
                                     const std::function<void(const models::APIKey&)>& step) {
    auto keys = List(boundTo);
    if (keys.Error) return errs::Fail(*keys.Error);
    for (const auto& key : keys.Items) step(key);
    return true;
  }
  virtual errs::Result<> Lock(const std::string& uuid) = 0;
  virtual errs::Result<> Unlock(const std::string& uuid) = 0;
  /// Replaces the key's content; `entityTag` is sent as "If-Match".
  virtual errs::Result<models::APIKey> Update(const std::string& uuid, const std::string& entityTag,
                                              models::APIKey key) = 0;
};

std::shared_ptr<APIKeyRepository> NewAPIKeyRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
