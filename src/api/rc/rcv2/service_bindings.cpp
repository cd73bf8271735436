// The service binding repository of the resource controller.
#include "api/rc/rcv2/requests.hpp"
#include "api/rc/rcv2/rcv2.hpp"

namespace rcv2 {
namespace {

using models::resource::ServiceBinding;

// Creates, reads, lists, changes and deletes resource bindings through the shared request helpers.
// Calls on one binding build its path from the ID and stop there on failure; the others use the
// collection path directly. No call passes a not-found kind, so a 404 comes back as the request's
// own error, unlike with aliases.
constexpr std::string_view kBindingsPath = "/v2/resource_bindings";

class v2ServiceBindingRepository : public V2ServiceBindingRepository {
 public:
  explicit v2ServiceBindingRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  // The collection takes no filter: the query is accepted and not sent.
  errs::Result<> ListWithCallback(const ServiceBindingSearchQuery*, const ServiceBindingStep& step) override {
    rest::Request request = rest::GetRequest(std::string(kBindingsPath));
    // Pages are fetched until they run out, one fails or `step` answers false; stopping by `step`
    // counts as success.
    return detail::walkPages<ServiceBinding>(*client_, request, step);
  }

  // Gathers bindings through ListWithCallback, passing the query along although it has no effect
  // on the result. A caller must look at Error as well as Items, because a failure midway leaves a
  // partial list: with two good pages and a failed third, Items holds the first two.
  clients::Listing<ServiceBinding> List(const ServiceBindingSearchQuery* query) override {
    clients::Listing<ServiceBinding> result;
    auto walked = ListWithCallback(query, [&](const ServiceBinding& binding) {
      result.Items.push_back(binding);
      return true;
    });
    if (!walked) result.Error = walked.error();
    return result;
  }

  errs::Result<ServiceBinding> Get(const std::string& bindingID) override {
    auto path = detail::memberPath(kBindingsPath, bindingID);
    if (!path) return errs::Fail(path.error());
    auto [sent, binding] = detail::getRecord<ServiceBinding>(*client_, *path);
    // The error is examined before the record is handed out, so a failed GET never yields a
    // default binding.
    return detail::recordOrError(sent, std::move(binding));
  }

  errs::Result<ServiceBinding> Create(CreateServiceBindingRequest request) override {
    auto [sent, binding] = detail::writeRecord<ServiceBinding>(*client_, detail::Write::Post,
                                                               std::string(kBindingsPath), std::move(request));
    return detail::recordOrError(sent, std::move(binding));
  }

  errs::Result<ServiceBinding> Update(const std::string& bindingID, UpdateServiceBindingRequest request) override {
    auto path = detail::memberPath(kBindingsPath, bindingID);
    if (!path) return errs::Fail(path.error());
    // The path was checked above, so dereferencing it is valid here; the request is moved because
    // it is not needed again.
    auto [sent, binding] =
        detail::writeRecord<ServiceBinding>(*client_, detail::Write::Patch, *path, std::move(request));
    return detail::recordOrError(sent, std::move(binding));
  }

  errs::Result<> Delete(const std::string& bindingID) override {
    auto path = detail::memberPath(kBindingsPath, bindingID);
    if (!path) return errs::Fail(path.error());
    return detail::deleteMember(*client_, *path);
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<V2ServiceBindingRepository> NewV2ServiceBindingRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<v2ServiceBindingRepository>(std::move(client));
}

}  // namespace rcv2
