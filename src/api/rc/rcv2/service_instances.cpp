// The service instance repository of the resource controller.
#include "api/rc/rcv2/requests.hpp"
#include "api/rc/rcv2/rcv2.hpp"
#include "i18n/i18n.hpp"

namespace rcv2 {
namespace {

using models::resource::ServiceInstance;

// Manages resource instances of one type, "service_instance". Listings ask the service for that
// type, while Get checks it on the record it receives. FindByNameOrID builds on List and List on
// ListWithCallback, so all three send the same request for the same query. Writes return the
// record the service replies with.
constexpr std::string_view kInstancesPath = "/v2/resource_instances";
constexpr std::string_view kServiceInstanceType = "service_instance";

class v2ServiceInstanceRepository : public V2ServiceInstanceRepository {
 public:
  explicit v2ServiceInstanceRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<> ListWithCallback(const ServiceInstanceQuery& query, const ServiceInstanceStep& step) override {
    rest::Request request = rest::GetRequest(client_->url(std::string(kInstancesPath)));
    // Set apart from the caller's filters, which cannot express a type; without it the listing
    // could include other kinds of resource.
    request.Query("type", std::string(kServiceInstanceType));
    query.SetQuery(request);
    return detail::walkPages<ServiceInstance>(*client_, request, step);
  }

  errs::Result<std::vector<ServiceInstance>> List(ServiceInstanceQuery query) override {
    std::vector<ServiceInstance> instances;
    auto walked = ListWithCallback(query, [&](const ServiceInstance& instance) {
      instances.push_back(instance);
      return true;
    });
    // Instances collected before the failure are dropped, so a caller never mistakes a partial
    // list for a full one.
    if (!walked) return errs::Fail(walked.error());
    return instances;
  }

  // An ID match wins over names wherever it stands in the list. Looking up "db" among (ID a1, name
  // db), (ID db, name x) and (ID a2, name db) first collects a1, then returns the second instance
  // alone. Without the second, the result is a1 and a2 in list order.
  errs::Result<std::vector<ServiceInstance>> FindByNameOrID(const std::string& nameOrID,
                                                            const ServiceInstanceQuery& query) override {
    auto listed = List(query);
    if (!listed) return errs::Fail(listed.error());
    std::vector<ServiceInstance> named;
    for (auto& instance : *listed) {
      // The metadata is optional; an instance without it can still match by name below.
      if (instance.MetadataType && instance.MetadataType->Id == nameOrID) {
        return std::vector<ServiceInstance>{std::move(instance)};
      }
      if (instance.Name == nameOrID) named.push_back(std::move(instance));
    }
    return named;
  }

  errs::Result<ServiceInstance> Get(const std::string& instanceID) override {
    auto path = detail::memberPath(kInstancesPath, instanceID);
    if (!path) return errs::Fail(path.error());
    auto [sent, instance] = detail::getRecord<ServiceInstance>(*client_, *path);
    // Only a 404 or a record of another type is "not found"; other failures are themselves.
    if (sent.Response.StatusCode == 404) return errs::Fail(detail::notFound(i18n::T("Service instance"), instanceID));
    // Must come before the type check: a failed request can leave the record's type empty, and the
    // failure would then be reported as not found.
    if (sent.Error) return errs::Fail(*sent.Error);
    if (instance.Type != kServiceInstanceType) {
      return errs::Fail(detail::notFound(i18n::T("Service instance"), instanceID));
    }
    return instance;
  }

  errs::Result<ServiceInstance> Create(CreateServiceInstanceRequest request) override {
    auto [sent, instance] = detail::writeRecord<ServiceInstance>(*client_, detail::Write::Post,
                                                                 std::string(kInstancesPath), std::move(request));
    // Without a kind, a 404 on create or update stays the request's own error.
    return detail::recordOrError(sent, std::move(instance));
  }

  errs::Result<ServiceInstance> Update(const std::string& instanceID, UpdateServiceInstanceRequest request) override {
    auto path = detail::memberPath(kInstancesPath, instanceID);
    if (!path) return errs::Fail(path.error());
    auto [sent, instance] =
        detail::writeRecord<ServiceInstance>(*client_, detail::Write::Patch, *path, std::move(request));
    return detail::recordOrError(sent, std::move(instance));
  }

  errs::Result<> Delete(const std::string& instanceID, bool recursive) override {
    auto path = detail::memberPath(kInstancesPath, instanceID);
    if (!path) return errs::Fail(path.error());
    // Built here rather than through deleteMember, which takes only a path and has no place for
    // the query parameter.
    rest::Request request = rest::DeleteRequest(client_->url(*path));
    // False sends no parameter at all rather than recursive=false.
    if (recursive) request.Query("recursive", "true");
    auto sent = client_->SendRequest(request);
    if (sent.Error) return errs::Fail(*sent.Error);
    return {};
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<V2ServiceInstanceRepository> NewV2ServiceInstanceRepository(
    std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<v2ServiceInstanceRepository>(std::move(client));
}

}  // namespace rcv2
