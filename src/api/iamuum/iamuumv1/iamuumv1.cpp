// The access-group service's client and repositories.
#include "api/iamuum/iamuumv1/iamuumv1.hpp"

#include "api/clients/service_clients.hpp"
#include "common/jsonrec/codec.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace iamuumv1 {
namespace {

class accessGroupRepository : public AccessGroupRepository {
 public:
  accessGroupRepository(std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

 private:
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<clients::APIClient> client_;
};

class accessGroupMemberRepository : public AccessGroupMemberRepository {
 public:
  accessGroupMemberRepository(std::shared_ptr<core_config::ReadWriter> config,
                              std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

 private:
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::string APIError::Error() const {
  std::string text = i18n::T("The following errors have occurred:") + "\n";
  for (const auto& entry : Errors) text += entry.Message + "\n";
  return text;
}

errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  APIError record;
  if (jsonrec::Unmarshal(body, record) && !record.Errors.empty()) return errs::Make<APIError>(std::move(record));
  return errors::NewServerError(statusCode, std::string(body));
}

std::shared_ptr<clients::APIClient> NewIAMUUMClient(std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<rest::Client> restClient) {
  auto client = clients::NewAPIClient(std::move(restClient), config);
  client->BaseURL = clients::EndpointGetter(config, &endpoints::EndpointLocator::IAMEndpoint);
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  client->OnError = handleErrorResponse;
  return client;
}

std::shared_ptr<AccessGroupRepository> NewAccessGroupRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                                std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<accessGroupRepository>(std::move(config), std::move(client));
}

std::shared_ptr<AccessGroupMemberRepository> NewAccessGroupMemberRepository(
    std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<accessGroupMemberRepository>(std::move(config), std::move(client));
}

}  // namespace iamuumv1
