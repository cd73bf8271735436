// Usage reports (v4): its API client, its error body, its page handler and the usage repository.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/bss/metering/usagev4/reports.hpp"
#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/rest/request.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/cf.hpp"

namespace usagev4 {

struct UsageError {
  std::string Message;
  std::string ErrorCode;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"message", &UsageError::Message}, jsonrec::Field{"code", &UsageError::ErrorCode}};
  }
};

struct UsageErrorResponse {
  /// Absent when the body has no list (or does not decode); present and empty for "errors": [].
  std::optional<std::vector<UsageError>> Errors;

  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"errors", &UsageErrorResponse::Errors}}; }
};

/// Base URL UsageV4Endpoint, the identity token, handleErrorResponse.
std::shared_ptr<clients::APIClient> NewUsageAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient);

/// A ServerError whose message lists the body's errors, or is the raw body when it lists none.
errs::Error handleErrorResponse(int statusCode, std::string_view body);

/// Narrows an instance listing; each non-empty field is one more value of its query parameter.
struct InstanceUsageFilter {
  std::string Region;      // "region"
  std::string ResourceID;  // "resource_id"
  std::string PlanID;      // "plan_id"
  std::string InstanceID;  // "resource_instance_id"

  void Apply(rest::Request& request) const;
};

/// Pages of instance usage: "resources" holds the records, "next" {"href"} the next page.
class UsagePaginationHandler : public clients::PaginatedResourcesHandler<InstanceUsage> {
 public:
  errs::Result<clients::Page<InstanceUsage>> Resources(std::string_view body,
                                                       std::string_view currentPath) const override;
};

std::shared_ptr<UsagePaginationHandler> NewUsagePaginationHandler();

/// Takes one instance's usage; false ends the listing.
using InstanceStep = std::function<bool(const InstanceUsage&)>;

class UsageRepository {
 public:
  virtual ~UsageRepository() = default;

  virtual errs::Result<usagev4::AccountUsage> AccountUsage(const std::string& accountID, const std::string& month) = 0;
  virtual errs::Result<usagev4::AccountUsageSummary> AccountUsageSummary(const std::string& accountID,
                                                                         const std::string& month) = 0;
  virtual errs::Result<> InstancesUsage(const std::string& accountID, const std::string& month,
                                        const InstanceStep& step, const std::vector<InstanceUsageFilter>& filters) = 0;
  virtual errs::Result<> InstancesUsageInOrganization(const std::string& accountID, const models::OrganizationID& org,
                                                      const std::string& month, const InstanceStep& step,
                                                      const std::vector<InstanceUsageFilter>& filters) = 0;
  virtual errs::Result<> InstancesUsageInResourceGroup(const std::string& accountID, const std::string& groupID,
                                                       const std::string& month, const InstanceStep& step,
                                                       const std::vector<InstanceUsageFilter>& filters) = 0;
  virtual errs::Result<usagev4::OrgUsage> OrgUsage(const std::string& accountID, const models::OrganizationID& org,
                                                   const std::string& month) = 0;
  virtual errs::Result<usagev4::ResourceGroupUsage> ResourceGroupUsage(const std::string& accountID,
                                                                       const std::string& groupID,
                                                                       const std::string& month) = 0;
};

std::shared_ptr<UsageRepository> NewUsageRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace usagev4
