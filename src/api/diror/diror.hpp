// Global search: its API client, its error body, the search records and the search repository.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "configuration/core_config/repository.hpp"

namespace diror {

struct SearchError {
  std::string Message;
  std::string ErrorCode;
  std::string Details;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"message", &SearchError::Message}, jsonrec::Field{"code", &SearchError::ErrorCode},
                           jsonrec::Field{"description", &SearchError::Details}};
  }
};

struct SearchErrorResponse {
  /// Absent when the body has no list (or does not decode).
  std::optional<std::vector<SearchError>> Errors;

  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"errors", &SearchErrorResponse::Errors}}; }
};

/// Base URL DIROREndpoint, the identity token, the search error decoder.
std::shared_ptr<clients::APIClient> NewSearchClient(std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<rest::Client> restClient);

/// A ServerError whose message lists the body's errors, or is the raw body when it lists none.
errs::Error handleErrorResponse(int statusCode, std::string_view body);

/// The field the service sorts by: "name", "type", "family", "region" or "crn".
class SortOption {
 public:
  SortOption() = default;
  explicit SortOption(std::string value) : value_(std::move(value)) {}

  const std::string& String() const { return value_; }
  bool empty() const { return value_.empty(); }
  bool operator==(const SortOption&) const = default;

 private:
  std::string value_;
};

/// The valid option equal to `text` (case matters, no trimming), or an error naming the valid ones.
errs::Result<SortOption> ParseSortOption(std::string_view text);

struct SearchOptions {
  std::int64_t Offset = 0;       // results skipped before the first page; below 1 means 0
  std::int64_t TotalLimit = 0;   // results over all pages; below 1 means no limit
  std::int64_t PageLimit = 0;    // results per page; below 1 means none is sent
  diror::SortOption SortOption;  // empty: the service's order
  std::string Provider;          // blank: every provider
};

struct ItemDoc {
  std::string ResourceGroup;
  std::string Space;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"resource_group_id", &ItemDoc::ResourceGroup},
                           jsonrec::Field{"space_guid", &ItemDoc::Space}};
  }
};

struct TagName {
  std::string Name;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"name", &TagName::Name}}; }
};

/// A tag reference of a classic-infrastructure hit.
struct TagOrvid {
  std::int64_t TagId = 0;
  TagName Tag;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"tagId", &TagOrvid::TagId}, jsonrec::Field{"tag", &TagOrvid::Tag}};
  }
};

struct OrvidDatacenter {
  std::string LongName;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"longName", &OrvidDatacenter::LongName}}; }
};

/// The classic-infrastructure device of a hit from that provider.
struct OrvidResource {
  std::int64_t ID = 0;
  std::string FullyQualifiedDomainName;
  std::string Name;
  std::vector<TagOrvid> TagReferences;
  OrvidDatacenter Datacenter;

  static constexpr auto JSONFields() {
    using R = OrvidResource;
    return jsonrec::Fields{jsonrec::Field{"id", &R::ID},
                           jsonrec::Field{"fullyQualifiedDomainName", &R::FullyQualifiedDomainName},
                           jsonrec::Field{"name", &R::Name}, jsonrec::Field{"tagReferences", &R::TagReferences},
                           jsonrec::Field{"datacenter", &R::Datacenter}};
  }
};

/// One search hit.
struct Item {
  ItemDoc Doc;
  std::string Name;
  std::string Type;
  std::string Family;
  std::string Region;
  std::string Organization;
  bool MoreData = false;
  std::string TokenData;
  std::string CRN;
  std::string ResourceID;
  std::vector<std::string> Tag;
  OrvidResource Orvid;
  std::string ResourceType;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"doc", &Item::Doc},
                           jsonrec::Field{"name", &Item::Name},
                           jsonrec::Field{"type", &Item::Type},
                           jsonrec::Field{"family", &Item::Family},
                           jsonrec::Field{"region", &Item::Region},
                           jsonrec::Field{"organization_guid", &Item::Organization},
                           jsonrec::Field{"more_data", &Item::MoreData},
                           jsonrec::Field{"token", &Item::TokenData},
                           jsonrec::Field{"crn", &Item::CRN},
                           jsonrec::Field{"resource_id", &Item::ResourceID},
                           jsonrec::Field{"tags", &Item::Tag},
                           jsonrec::Field{"resource", &Item::Orvid},
                           jsonrec::Field{"resourceType", &Item::ResourceType}};
  }
};

/// Takes one page's items and its "more_data" flag; false stops the search.
using PageStep = std::function<bool(const std::vector<Item>& items, bool moreData)>;

class SearchRepository {
 public:
  virtual ~SearchRepository() = default;
  /// Every result of the query, all pages in order.
  virtual errs::Result<std::vector<Item>> Search(const std::string& query) = 0;
  /// Pages through the results, handing each page to `step` until it, the service or the limits stop.
  virtual errs::Result<> SearchWithOptions(const std::string& query, const PageStep& step, SearchOptions options) = 0;
};

std::shared_ptr<SearchRepository> NewSearchRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<clients::APIClient> client);

}  // namespace diror
