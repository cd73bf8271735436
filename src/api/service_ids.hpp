// Service IDs of the identity service.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "models/iam.hpp"

namespace api {

/// Several service IDs carry the name asked for; the matches let a caller offer a choice.
class MultipleServiceIDsError : public errs::ErrorBase {
 public:
  MultipleServiceIDsError(std::string serviceIDName, std::vector<models::ServiceID> matchedServiceIDs)
      : ServiceIDName(std::move(serviceIDName)), MatchedServiceIDs(std::move(matchedServiceIDs)) {}
  /// "Multiple service ID matches found for name '<name>'", the name in the entity colour.
  std::string Error() const override;

  std::string ServiceIDName;
  std::vector<models::ServiceID> MatchedServiceIDs;
};

/// The service IDs under "/serviceids" of the identity service. `boundTo` is the CRN of the owning
/// account as the caller forms it.
class ServiceIDRepository {
 public:
  virtual ~ServiceIDRepository() = default;

  virtual errs::Result<models::ServiceID> Create(models::ServiceID serviceID, bool locked) = 0;
  virtual errs::Result<> Delete(const std::string& uuid) = 0;
  /// The one service ID of the account named exactly `name`: none is a ModelNotFoundError, several a
  /// MultipleServiceIDsError.
  virtual errs::Result<models::ServiceID> FindByName(const std::string& boundTo, const std::string& name) = 0;
  /// A 404 is a ModelNotFoundError naming the UUID.
  virtual errs::Result<models::ServiceID> Get(const std::string& uuid) = 0;
  /// Every service ID of the account, page after page; any failure, a 404 included, is an error.
  virtual errs::Result<std::vector<models::ServiceID>> List(const std::string& boundTo) = 0;
  /// The same service IDs handed to `step` one by one, in the service's order, without holding them all.
  virtual errs::Result<> ForEach(const std::string& boundTo,
                                 const std::function<void(const models::ServiceID&)>& step) {
    auto serviceIDs = List(boundTo);
    if (!serviceIDs) return errs::Fail(serviceIDs.error());
    for (const auto& serviceID : *serviceIDs) step(serviceID);
    return {};
  }
  virtual errs::Result<> Lock(const std::string& uuid) = 0;
  virtual errs::Result<> Unlock(const std::string& uuid) = 0;
  /// Replaces the content; `entityTag` is sent as "If-Match".
  virtual errs::Result<models::ServiceID> Update(const std::string& uuid, models::ServiceID serviceID,
                                                 const std::string& entityTag) = 0;
};

std::shared_ptr<ServiceIDRepository> NewServiceIDRepository(std::shared_ptr<clients::APIClient> apiClient);

}  // namespace api
