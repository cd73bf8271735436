// Rated usage (v2): its API client, its error body and the usage repository.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "api/bss/metering/usagev2/reports.hpp"
#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "configuration/core_config/repository.hpp"

namespace usagev2 {

struct UsageError {
  std::string Description;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"message", &UsageError::Description}}; }
};

/// Base URL V2UsageEndpoint, the UAA token of the Cloud Foundry half, the service's error decoder.
std::shared_ptr<clients::APIClient> NewUsageAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient);

/// A ServerError with the body's "message", or with the raw body when there is none.
errs::Error handleErrorResponse(int statusCode, std::string_view body);

class UsageRepository {
 public:
  virtual ~UsageRepository() = default;

  virtual errs::Result<usagev2::AccountUsage> AccountUsage(const std::string& accountID, const std::string& month) = 0;
  /// Empty and no error when the reply holds no organisation; an error when it holds more than one.
  virtual errs::Result<usagev2::OrgUsage> OrgUsage(const std::string& orgGUID, const std::string& month,
                                                   const std::string& region) = 0;
  virtual errs::Result<OrgsUsageSummaries> OrgsUsageSummariesInAllRegions(const std::string& accountID,
                                                                          const std::string& month) = 0;
  /// The organisations whose region is exactly `region`, with the codes of the whole reply.
  virtual errs::Result<OrgsUsageSummaries> OrgsUsageSummariesInRegion(const std::string& accountID,
                                                                      const std::string& month,
                                                                      const std::string& region) = 0;
};

std::shared_ptr<UsageRepository> NewUsageRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace usagev2
