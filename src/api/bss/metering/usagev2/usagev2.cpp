// The rated-usage (v2) client and repository.
#include "api/bss/metering/usagev2/usagev2.hpp"

#include "api/clients/lookups.hpp"
#include "api/clients/service_clients.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/rest/json.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace usagev2 {
namespace {

/// "<prefix><owner>/usage/<month>", the owner and the month as path segments.
errs::Result<std::string> usagePath(std::string_view prefix, const std::string& owner, const std::string& month) {
  // Owner and month go through SegmentPath one after the other, the first result serving as prefix
  // of the second. With the accounts prefix, owner "abc" and month "m1" give
  // "/v2/metering/accounts/abc/usage/" and then "/v2/metering/accounts/abc/usage/m1".
  auto path = net::url::SegmentPath(prefix, owner, "/usage/");
  // A failure on the owner is returned as it is, before the month is looked at; dereferencing path
  // without this check would be invalid.
  if (!path) return path;
  return net::url::SegmentPath(*path, month);
}

errs::Result<std::string> accountPath(const std::string& accountID, const std::string& month) {
  return usagePath("/v2/metering/accounts/", accountID, month);
}

/// The region comes first in the path, before the organisation's GUID: "<region>:<guid>" is one segment.
errs::Result<std::string> orgPath(const std::string& region, const std::string& orgGUID, const std::string& month) {
  // Region and GUID are joined before they are made a segment: "eu" and "g1" become "eu:g1".
  return usagePath("/v2/metering/organizations/", region + ":" + orgGUID, month);
}

// Mirrors the reply's layout, with the list inside "summary" and the codes outside; it exists for
// decoding and does not leave this source file.
struct orgsSummaryReply {
  OrgsUsageSummary Summary;
  std::string CurrencyCode;
  std::string CountryCode;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"summary", &orgsSummaryReply::Summary},
                           jsonrec::Field{"currency_code", &orgsSummaryReply::CurrencyCode},
                           jsonrec::Field{"country_code", &orgsSummaryReply::CountryCode}};
  }
};

// The service answers with a list even for a single organisation; OrgUsage below reduces it to one
// record.
struct orgUsageReply {
  std::vector<usagev2::OrgUsage> Organizations;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"organizations", &orgUsageReply::Organizations}};
  }
};

class usageRepository : public UsageRepository {
 public:
  explicit usageRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<usagev2::AccountUsage> AccountUsage(const std::string& accountID, const std::string& month) override {
    // The record type is qualified because the method AccountUsage hides the type of that name
    // inside this class. The path is passed on as a Result, still unchecked.
    return clients::GetRecord<usagev2::AccountUsage>(*client_, accountPath(accountID, month));
  }

  errs::Result<usagev2::OrgUsage> OrgUsage(const std::string& orgGUID, const std::string& month,
                                           const std::string& region) override {
    // The argument order changes here: callers pass GUID, month, region, while orgPath wants the
    // region first. All are strings, so the compiler would not notice a mix-up.
    auto reply = clients::GetRecord<orgUsageReply>(*client_, orgPath(region, orgGUID, month));
    if (!reply) return errs::Fail(reply.error());
    if (reply->Organizations.empty()) return usagev2::OrgUsage{};
    // Picking the first of several would report one organisation's costs and silently drop the
    // rest, so this is an error.
    if (reply->Organizations.size() > 1) {
      return errs::Fail(i18n::T("Multiple org usage info returned from server. Expect one."));
    }
    return std::move(reply->Organizations.front());
  }

  errs::Result<OrgsUsageSummaries> OrgsUsageSummariesInAllRegions(const std::string& accountID,
                                                                  const std::string& month) override {
    auto reply = clients::GetRecord<orgsSummaryReply>(*client_, accountPath(accountID, month));
    if (!reply) return errs::Fail(reply.error());
    // Initialised by position, so the order has to match the members of OrgsUsageSummaries.
    return OrgsUsageSummaries{std::move(reply->Summary.Organizations), std::move(reply->CurrencyCode),
                              std::move(reply->CountryCode)};
  }

  errs::Result<OrgsUsageSummaries> OrgsUsageSummariesInRegion(const std::string& accountID, const std::string& month,
                                                              const std::string& region) override {
    // The filter runs on this side: the whole account is fetched whatever the region, so asking
    // for three regions one by one costs three full requests.
    auto all = OrgsUsageSummariesInAllRegions(accountID, month);
    if (!all) return errs::Fail(all.error());
    // Moves the two codes out but leaves Organizations in place, because the loop below still
    // reads it.
    OrgsUsageSummaries inRegion{{}, std::move(all->CurrencyCode), std::move(all->CountryCode)};
    for (auto& org : all->Organizations) {
      // The match is exact and case-sensitive. When no organisation matches, the result is an
      // empty list with the codes set, not an error.
      if (org.Region == region) inRegion.Organizations.push_back(std::move(org));
    }
    return inRegion;
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  UsageError record;
  // Both tests are needed: a body that does not decode and one that decodes without a message each
  // fall through to the raw text. {"message":"no data"} yields "no data"; {} yields "{}".
  if (jsonrec::Unmarshal(body, record) && !record.Description.empty()) {
    return errors::NewServerError(statusCode, record.Description);
  }
  return errors::NewServerError(statusCode, std::string(body));
}

std::shared_ptr<clients::APIClient> NewUsageAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient) {
  // restClient is moved since this is its last use; config is copied because the next lines still
  // need it.
  auto client = clients::NewAPIClient(std::move(restClient), config);
  clients::BindEndpoint(*client, config, &endpoints::EndpointLocator::V2UsageEndpoint);
  client->TokenProvider = clients::NewUAATokenProviderFromConfig(config->CFConfig());
  client->OnError = handleErrorResponse;
  return client;
}

std::shared_ptr<UsageRepository> NewUsageRepository(std::shared_ptr<clients::APIClient> client) {
  // The class is hidden in the unnamed namespace, so this function is how other code obtains one;
  // the pointer converts to the interface.
  return std::make_shared<usageRepository>(std::move(client));
}

}  // namespace usagev2
