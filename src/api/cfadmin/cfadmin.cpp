// The dedicated-environment admin client and repositories.
#include "api/cfadmin/cfadmin.hpp"

#include <functional>

#include "api/clients/service_clients.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/rest/json.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "plugins_config/plugins_config.hpp"

namespace cfadmin {
namespace {

/// A repository over the admin client, keeping nothing else.
template <class Interface>
class overClient : public Interface {
 public:
  explicit overClient(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

/// "/api/v1-beta/" and the path, cleaned.
std::string fullPath(const std::string& path) { return clients::cleanPath("/api/v1-beta/" + path); }

/// A GET of one record; a 404 gives `notFound` whatever else failed.
template <class T>
errs::Result<T> getRecord(const clients::APIClient& client, const std::string& path,
                          const std::function<errs::Error()>& notFound = {}) {
  T record;
  rest::JSONTarget<T> target(record);
  auto sent = client.Get(fullPath(path), &target);
  if (notFound && sent.Response.StatusCode == 404) return errs::Fail(notFound());
  if (sent.Error) return errs::Fail(*sent.Error);
  return record;
}

errs::Error newKerrowInstanceNotFoundError(const std::string& id) {
  return errors::NewModelNotFoundError(i18n::T("Kerrow instance"), id);
}

struct instanceList {
  std::vector<KerrowInstance> Resources;
  static constexpr auto JSONFields() { return std::tuple{jsonrec::Field{"resources", &instanceList::Resources}}; }
};

class kerrowInstanceRepository : public KerrowInstanceRepository {
 public:
  explicit kerrowInstanceRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<KerrowInstance> FindKerrowInstanceByName(const std::string& name) override {
    auto instances = ListKerrowInstances();
    if (!instances) return errs::Fail(instances.error());
    for (auto& instance : *instances) {
      if (plugins_config::EqualFold(instance.Name, name)) return std::move(instance);
    }
    return errs::Fail(newKerrowInstanceNotFoundError(name));
  }

  errs::Result<KerrowInstance> GetKerrowInstance(const std::string& id) override {
    return getRecord<KerrowInstance>(*client_, "/environments/" + id,
                                     [&] { return newKerrowInstanceNotFoundError(id); });
  }

  errs::Result<KerrowInstanceStats> GetKerrowInstanceStats(const std::string& id) override {
    return getRecord<KerrowInstanceStats>(*client_, "/environments/" + id + "/stats",
                                          [&] { return newKerrowInstanceNotFoundError(id); });
  }

  errs::Result<std::vector<KerrowInstance>> ListKerrowInstances() override {
    auto list = getRecord<instanceList>(*client_, "/environments");
    if (!list) return errs::Fail(list.error());
    return std::move(list->Resources);
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

errs::Error unmarshalCFAdminError(int statusCode, std::string_view body) {
  CFAdminError record;
  if (jsonrec::Unmarshal(body, record) && !record.Description.empty()) {
    return errors::NewServerError(statusCode, record.Description);
  }
  return errors::NewServerError(statusCode, std::string(body));
}

std::shared_ptr<clients::APIClient> NewCFAdminAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                        std::shared_ptr<rest::Client> restClient) {
  auto client = clients::NewAPIClient(std::move(restClient), config);
  client->BaseURL = clients::EndpointGetter(config, &endpoints::EndpointLocator::CFAdminEndpoint);
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  client->OnError = unmarshalCFAdminError;
  return client;
}

std::shared_ptr<KerrowInstanceRepository> NewKerrowInstanceRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<kerrowInstanceRepository>(std::move(client));
}
std::shared_ptr<OrgRepository> NewKerrowOrgRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<overClient<OrgRepository>>(std::move(client));
}
std::shared_ptr<SpaceRepository> NewKerrowSpaceRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<overClient<SpaceRepository>>(std::move(client));
}
std::shared_ptr<UserRepository> NewKerrowUserRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<overClient<UserRepository>>(std::move(client));
}

}  // namespace cfadmin
