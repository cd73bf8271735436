// The dedicated-environment admin client and repositories.
#include "api/cfadmin/cfadmin.hpp"

#include <functional>

#include "api/clients/lookups.hpp"
#include "api/clients/service_clients.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/rest/json.hpp"
#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace cfadmin {
namespace {

/// "/api/v1-beta/" and the path, cleaned.
std::string fullPath(const std::string& path) { return net::url::CleanRequestPath("/api/v1-beta/" + path); }

/// "/environments/<id>", the environment ID as one path segment, and `suffix`.
errs::Result<std::string> envPath(const std::string& envID, std::string_view suffix = {}) {
  return net::url::SegmentPath("/environments/", envID, suffix);
}

/// `prefix` and the GUID as one path segment.
errs::Result<std::string> under(const errs::Result<std::string>& prefix, const std::string& guid,
                                std::string_view suffix = {}) {
  if (!prefix) return prefix;
  return net::url::SegmentPath(*prefix, guid, suffix);
}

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
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"resources", &instanceList::Resources}}; }
};

class kerrowInstanceRepository : public KerrowInstanceRepository {
 public:
  explicit kerrowInstanceRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<KerrowInstance> FindKerrowInstanceByName(const std::string& name) override {
    auto instances = ListKerrowInstances();
    if (!instances) return errs::Fail(instances.error());
    for (auto& instance : *instances) {
      if (text::EqualFold(instance.Name, name)) return std::move(instance);
    }
    return errs::Fail(newKerrowInstanceNotFoundError(name));
  }

  errs::Result<KerrowInstance> GetKerrowInstance(const std::string& id) override {
    auto path = envPath(id);
    if (!path) return errs::Fail(path.error());
    return getRecord<KerrowInstance>(*client_, *path, [&] { return newKerrowInstanceNotFoundError(id); });
  }

  errs::Result<KerrowInstanceStats> GetKerrowInstanceStats(const std::string& id) override {
    auto path = envPath(id, "/stats");
    if (!path) return errs::Fail(path.error());
    return getRecord<KerrowInstanceStats>(*client_, *path, [&] { return newKerrowInstanceNotFoundError(id); });
  }

  errs::Result<std::vector<KerrowInstance>> ListKerrowInstances() override {
    auto list = getRecord<instanceList>(*client_, "/environments");
    if (!list) return errs::Fail(list.error());
    return std::move(list->Resources);
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

/// Sends the body and reads the failures a 2xx reply may still report.
template <class B>
errs::Result<> sendWithErrors(const clients::APIClient& client, const std::string& method,
                              const errs::Result<std::string>& path, const B& body) {
  if (!path) return errs::Fail(path.error());
  ResponseWithErrors reply;
  rest::JSONTarget<ResponseWithErrors> target(reply);
  auto sent = method == "POST" ? client.Post(fullPath(*path), rest::JSONBody(body), &target)
                               : client.Put(fullPath(*path), rest::JSONBody(body), &target);
  if (sent.Error) return errs::Fail(*sent.Error);
  if (auto err = reply.ToError()) return errs::Fail(*err);
  return {};
}

/// The organisation under the environment, `suffix` after it.
errs::Result<std::string> orgPath(const std::string& envID, const std::string& orgGUID, std::string_view suffix) {
  return under(envPath(envID, "/cf/organizations/"), orgGUID, suffix);
}

class orgRepository : public OrgRepository {
 public:
  explicit orgRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<> AddOrgUsers(const std::string& envID, const std::string& orgGUID, const OrgUsers& users) override {
    return sendWithErrors(*client_, "POST", orgPath(envID, orgGUID, "/users"), users);
  }

  errs::Result<> CreateOrg(const std::string& envID, const CreateOrgParams& params) override {
    auto path = envPath(envID, "/cf/organizations");
    if (!path) return errs::Fail(path.error());
    return clients::Outcome(client_->Post(fullPath(*path), rest::JSONBody(params)));
  }

  errs::Result<OrgStats> GetOrgStats(const std::string& envID, const std::string& orgGUID) override {
    auto path = under(envPath(envID, "/organization/"), orgGUID, "/stats");
    if (!path) return errs::Fail(path.error());
    return getRecord<OrgStats>(*client_, *path);
  }

  errs::Result<> UpdateOrgRoles(const std::string& envID, const std::string& orgGUID,
                                const UpdateOrgRolesParams& params) override {
    return sendWithErrors(*client_, "PUT", orgPath(envID, orgGUID, "/users/role"), params);
  }

  errs::Result<> UpdateOrgRolesByUserEmail(const std::string& envID, const std::string& orgGUID,
                                           const UpdateOrgRolesByEmailParams& params) override {
    return sendWithErrors(*client_, "PUT", orgPath(envID, orgGUID, "/users/roles/by-id"), params);
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

class spaceRepository : public SpaceRepository {
 public:
  explicit spaceRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<> CreateSpace(const std::string& envID, const CreateSpaceParams& params) override {
    auto path = envPath(envID, "/cf/spaces");
    if (!path) return errs::Fail(path.error());
    return clients::Outcome(client_->Post(fullPath(*path), rest::JSONBody(params)));
  }

  errs::Result<> UpdateSpaceRoles(const std::string& envID, const std::string& spaceGUID,
                                  const UpdateSpaceRolesParams& params) override {
    return sendWithErrors(*client_, "PUT", under(envPath(envID, "/cf/spaces/"), spaceGUID, "/users/roles"), params);
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

class userRepository : public UserRepository {
 public:
  explicit userRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<User> GetUser(const std::string& envID, const UserQueryParams& query) override {
    auto path = envPath(envID, "/cf/user");
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::GetRequest(client_->baseURL() + fullPath(*path));
    std::string sentID;
    if (!query.EmailOrIAMID.empty()) {
      request.Query("userID", sentID = query.EmailOrIAMID);
    } else if (!query.UAAGUID.empty()) {
      request.Query("userGUID", sentID = query.UAAGUID);
    }
    if (!query.AccountID.empty()) request.Query("account", query.AccountID);
    return clients::GetByGUID<User>(*client_, request, i18n::T("User"), sentID);
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::optional<errs::Error> ResponseWithErrors::ToError() const {
  if (Errors.empty()) return std::nullopt;
  errors::MultiError all;
  for (const auto& entry : Errors) all.Append(errs::New(entry.Description));
  return all.ErrorOrNil();
}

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
  clients::BindEndpoint(*client, config, &endpoints::EndpointLocator::CFAdminEndpoint);
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  client->OnError = unmarshalCFAdminError;
  return client;
}

std::shared_ptr<KerrowInstanceRepository> NewKerrowInstanceRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<kerrowInstanceRepository>(std::move(client));
}
std::shared_ptr<OrgRepository> NewKerrowOrgRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<orgRepository>(std::move(client));
}
std::shared_ptr<SpaceRepository> NewKerrowSpaceRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<spaceRepository>(std::move(client));
}
std::shared_ptr<UserRepository> NewKerrowUserRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<userRepository>(std::move(client));
}

}  // namespace cfadmin
