// The resource controller (v2): its API client, its error body and the resource repositories.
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

namespace rcv2 {

/// The controller's error body; its text is the message, or code and message when there is a code.
struct V2ResourceControllerError : errs::ErrorBase {
  std::string ErrorCode;
  std::string Message;
  std::int64_t StatusCode = 0;
  std::string TransactionID;

  std::string Error() const override;
  static constexpr auto JSONFields() {
    using E = V2ResourceControllerError;
    return std::tuple{jsonrec::Field{"error_code", &E::ErrorCode}, jsonrec::Field{"message", &E::Message},
                      jsonrec::Field{"status_code", &E::StatusCode},
                      jsonrec::Field{"transaction_id", &E::TransactionID}};
  }
};

/// Base URL ResourceControllerEndpoint, the identity token, the controller's error decoder.
std::shared_ptr<clients::APIClient> NewV2ResourceControllerClient(std::shared_ptr<core_config::ReadWriter> config,
                                                                  std::shared_ptr<rest::Client> restClient);

/// A V2ResourceControllerError when the body has a message, else a ServerError with the raw body.
errs::Error handleErrorResponse(int statusCode, std::string_view body);

/// Resource instances.
class V2ServiceInstanceRepository {
 public:
  virtual ~V2ServiceInstanceRepository() = default;
};
/// Resource keys.
class V2ServiceKeyRepository {
 public:
  virtual ~V2ServiceKeyRepository() = default;
};
/// Resource aliases.
class V2ServiceAliasRepository {
 public:
  virtual ~V2ServiceAliasRepository() = default;
};
/// Resource bindings.
class V2ServiceBindingRepository {
 public:
  virtual ~V2ServiceBindingRepository() = default;
};

std::shared_ptr<V2ServiceInstanceRepository> NewV2ServiceInstanceRepository(std::shared_ptr<clients::APIClient> client);
/// Over the resource controller client of the clients package, not the v2 client.
std::shared_ptr<V2ServiceKeyRepository> NewV2ServiceKeyRepository(std::shared_ptr<clients::APIClient> client);
std::shared_ptr<V2ServiceAliasRepository> NewV2ServiceAliasRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                                      std::shared_ptr<clients::APIClient> client);
std::shared_ptr<V2ServiceBindingRepository> NewV2ServiceBindingRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace rcv2
