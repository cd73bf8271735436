// The regions that the regional Cloud Foundry control proxy (ZIDO) knows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"

namespace api {

struct Geolocation {
  std::string Name;
  std::string DisplayName;
  static constexpr auto JSONFields() {
    return std::tuple{jsonrec::Field{"name", &Geolocation::Name},
                      jsonrec::Field{"display_name", &Geolocation::DisplayName}};
  }
};

struct Customer {
  std::string Name;
  std::string DisplayName;
  static constexpr auto JSONFields() {
    return std::tuple{jsonrec::Field{"name", &Customer::Name}, jsonrec::Field{"display_name", &Customer::DisplayName}};
  }
};

struct Deployment {
  std::string Name;
  std::string DisplayName;
  static constexpr auto JSONFields() {
    return std::tuple{jsonrec::Field{"name", &Deployment::Name},
                      jsonrec::Field{"display_name", &Deployment::DisplayName}};
  }
};

/// One region as the proxy describes it; ID is a colon-separated identifier.
struct ZIDORegion {
  std::string ID;
  std::string Name;
  std::string DisplayName;
  std::string Domain;
  std::string APIEndpoint;
  std::string ConsoleEndpoint;
  std::string ZIDOEndpoint;
  std::string Type;
  api::Geolocation Geolocation;
  api::Customer Customer;
  api::Deployment Deployment;
  bool IsHome = false;

  static constexpr auto JSONFields() {
    using R = ZIDORegion;
    return std::tuple{jsonrec::Field{"id", &R::ID},
                      jsonrec::Field{"name", &R::Name},
                      jsonrec::Field{"display_name", &R::DisplayName},
                      jsonrec::Field{"domain", &R::Domain},
                      jsonrec::Field{"cf_api", &R::APIEndpoint},
                      jsonrec::Field{"console_url", &R::ConsoleEndpoint},
                      jsonrec::Field{"zido_api", &R::ZIDOEndpoint},
                      jsonrec::Field{"type", &R::Type},
                      jsonrec::Field{"geo", &R::Geolocation},
                      jsonrec::Field{"customer", &R::Customer},
                      jsonrec::Field{"deployment", &R::Deployment},
                      jsonrec::Field{"home", &R::IsHome}};
  }
};

class ZIDORegionRepository {
 public:
  virtual ~ZIDORegionRepository() = default;
  /// The regions at the ZIDO client's base URL + "/v2/regions"; a 404 is an empty list and no error.
  virtual errs::Result<std::vector<ZIDORegion>> Regions() = 0;
  /// The first region whose name equals `name` without regard to letter case; none is no error.
  virtual errs::Result<std::optional<ZIDORegion>> FindRegionByName(const std::string& name) = 0;
};

std::shared_ptr<ZIDORegionRepository> NewRegionRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
