// The dedicated-environment admin API: its client, its error body and the environment repositories.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "configuration/core_config/repository.hpp"

namespace cfadmin {

struct CFAdminError {
  std::string Description;
  std::int64_t Code = 0;

  static constexpr auto JSONFields() {
    return std::tuple{jsonrec::Field{"message", &CFAdminError::Description},
                      jsonrec::Field{"code", &CFAdminError::Code}};
  }
};

/// A ServerError with the body's "message", or with the raw body when there is none.
errs::Error unmarshalCFAdminError(int statusCode, std::string_view body);

/// Base URL CFAdminEndpoint, the identity token, the admin error decoder.
std::shared_ptr<clients::APIClient> NewCFAdminAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                        std::shared_ptr<rest::Client> restClient);

class KerrowInstanceRepository {
 public:
  virtual ~KerrowInstanceRepository() = default;
};
class OrgRepository {
 public:
  virtual ~OrgRepository() = default;
};
class SpaceRepository {
 public:
  virtual ~SpaceRepository() = default;
};
class UserRepository {
 public:
  virtual ~UserRepository() = default;
};

std::shared_ptr<KerrowInstanceRepository> NewKerrowInstanceRepository(std::shared_ptr<clients::APIClient> client);
std::shared_ptr<OrgRepository> NewKerrowOrgRepository(std::shared_ptr<clients::APIClient> client);
std::shared_ptr<SpaceRepository> NewKerrowSpaceRepository(std::shared_ptr<clients::APIClient> client);
std::shared_ptr<UserRepository> NewKerrowUserRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace cfadmin
