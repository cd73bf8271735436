// The policy administration service's client and repository.
#include "api/iampap/iampapv1/iampapv1.hpp"

#include <tuple>

#include "api/clients/service_clients.hpp"
#include "api/iampap/errors.hpp"
#include "common/rest/json.hpp"
#include "errors/errors.hpp"
#include "net/url/url.hpp"

namespace iampapv1 {
namespace {

// Reaches the policy service over REST: each repository call builds a path or request, sends it
// through the shared API client and gives back the decoded reply or the client's error. Policies
// created, read or replaced one at a time also take the reply's entity tag, which the caller hands
// back to Update. The client factory sets up endpoint, token provider and error decoder, and its
// result can be passed to the repository factory.
struct policyList {
  std::vector<Policy> Policies;

  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"policies", &policyList::Policies}}; }
};

class v1PolicyRepository : public V1PolicyRepository {
 public:
  explicit v1PolicyRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<Policy> Create(const Policy& policy) override {
    Policy created;
    rest::JSONTarget<Policy> target(created);
    // withVersion takes created by reference and runs only after Post has returned, so it sees the
    // decoded reply whatever the order in which the arguments are evaluated.
    return withVersion(client_->Post("/v1/policies", rest::JSONBody(policy), &target), created);
  }

  errs::Result<> Delete(const std::string& policyID) override {
    auto path = policyPath(policyID);
    // An ID that cannot form a path ends the call before anything is sent.
    if (!path) return errs::Fail(path.error());
    auto sent = client_->Delete(*path);
    if (sent.Error) return errs::Fail(*sent.Error);
    return {};
  }

  errs::Result<Policy> Get(const std::string& policyID) override {
    auto path = policyPath(policyID);
    if (!path) return errs::Fail(path.error());
    Policy policy;
    rest::JSONTarget<Policy> target(policy);
    return withVersion(client_->Get(*path, &target), policy);
  }

  errs::Result<std::vector<Policy>> List(const SearchParams& params) override {
    rest::Request request = rest::GetRequest(baseURL() + "/v1/policies");
    // The pairs hold references to the strings in params, so the table must not outlive this call.
    const std::tuple<const char*, const std::string&> filters[] = {
        {"account_id", params.AccountID}, {"iam_id", params.IAMID},
        {"access_group_id", params.AccessGroupID}, {"type", params.Type},
        {"service_type", params.ServiceType},
    };
    for (const auto& [key, value] : filters) {
      // With AccountID "a1", Type "access" and the rest empty, the query gets just account_id=a1
      // and type=access.
      if (!value.empty()) request.Query(key, value);
    }
    policyList list;
    rest::JSONTarget<policyList> target(list);
    auto sent = client_->SendRequest(request, &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    // No entity tag is read here, so Version stays empty in listed policies; Get the policy first
    // to have a version for Update.
    return std::move(list.Policies);
  }

  errs::Result<Policy> Update(const std::string& policyID, const Policy& policy, const std::string& version) override {
    auto path = policyPath(policyID);
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::PutRequest(baseURL() + *path);
    // In HTTP, If-Match makes the write conditional: it applies only while the stored policy still
    // has this tag, which keeps a concurrent change from being overwritten.
    request.Set("If-Match", version);
    request.Body(rest::JSONBody(policy));
    Policy updated;
    rest::JSONTarget<Policy> target(updated);
    return withVersion(client_->SendRequest(request, &target), updated);
  }

 private:
  std::string baseURL() const { return client_->BaseURL ? client_->BaseURL() : std::string(); }

  /// "/v1/policies/" and the policy ID as one path segment.
  static errs::Result<std::string> policyPath(const std::string& policyID) {
    return net::url::SegmentPath("/v1/policies/", policyID);
  }

  /// The decoded policy with the reply's entity tag, or the request's error.
  static errs::Result<Policy> withVersion(const clients::SendResult& sent, Policy& policy) {
    // Checked first, because after a failed request the policy may be empty or half filled.
    if (sent.Error) return errs::Fail(*sent.Error);
    policy.Version = sent.Response.Header.Get("ETag");
    return std::move(policy);
  }

  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  // statusCode matters only for the fallback below; a decoded error carries the status that the
  // body itself states.
  if (auto err = iampap::UnmarshalAPIError(body)) return *err;
  return errors::NewServerError(statusCode, std::string(body));
}

std::shared_ptr<clients::APIClient> NewIAMPAPV1Client(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient) {
  // config is copied here, not moved, because the endpoint and the token provider below need it
  // too.
  auto client = clients::NewAPIClient(std::move(restClient), config);
  clients::BindEndpoint(*client, config, &endpoints::EndpointLocator::IAMPAPEndpoint);
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  client->OnError = handleErrorResponse;
  return client;
}

std::shared_ptr<V1PolicyRepository> NewV1PolicyRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<v1PolicyRepository>(std::move(client));
}

}  // namespace iampapv1
