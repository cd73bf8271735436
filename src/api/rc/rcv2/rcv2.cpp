// The resource controller (v2) client and repositories.
#include "api/rc/rcv2/rcv2.hpp"

#include "api/clients/service_clients.hpp"
#include "common/jsonrec/codec.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace rcv2 {
namespace {

class v2ServiceInstanceRepository : public V2ServiceInstanceRepository {
 public:
  explicit v2ServiceInstanceRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

class v2ServiceKeyRepository : public V2ServiceKeyRepository {
 public:
  explicit v2ServiceKeyRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

class v2ServiceAliasRepository : public V2ServiceAliasRepository {
 public:
  v2ServiceAliasRepository(std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

 private:
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<clients::APIClient> client_;
};

class v2ServiceBindingRepository : public V2ServiceBindingRepository {
 public:
  explicit v2ServiceBindingRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::string V2ResourceControllerError::Error() const {
  if (ErrorCode.empty()) return Message;
  return i18n::T("Error Code: {{.ErrorCode}}\nMessage: {{.Message}}",
                 text::Map{{"ErrorCode", ErrorCode}, {"Message", Message}});
}

errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  V2ResourceControllerError record;
  if (jsonrec::Unmarshal(body, record) && !record.Message.empty()) {
    return errs::Make<V2ResourceControllerError>(std::move(record));
  }
  return errors::NewServerError(statusCode, std::string(body));
}

std::shared_ptr<clients::APIClient> NewV2ResourceControllerClient(std::shared_ptr<core_config::ReadWriter> config,
                                                                  std::shared_ptr<rest::Client> restClient) {
  auto client = clients::NewAPIClient(std::move(restClient), config);
  client->BaseURL = clients::EndpointGetter(config, &endpoints::EndpointLocator::ResourceControllerEndpoint);
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  client->OnError = handleErrorResponse;
  return client;
}

std::shared_ptr<V2ServiceInstanceRepository> NewV2ServiceInstanceRepository(
    std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<v2ServiceInstanceRepository>(std::move(client));
}

std::shared_ptr<V2ServiceKeyRepository> NewV2ServiceKeyRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<v2ServiceKeyRepository>(std::move(client));
}

std::shared_ptr<V2ServiceAliasRepository> NewV2ServiceAliasRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                                      std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<v2ServiceAliasRepository>(std::move(config), std::move(client));
}

std::shared_ptr<V2ServiceBindingRepository> NewV2ServiceBindingRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<v2ServiceBindingRepository>(std::move(client));
}

}  // namespace rcv2
