// The resource controller (v2): its API client, its error body, the request records and the repositories
// of service instances, keys, aliases and bindings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/rest/request.hpp"
#include "common/text/value.hpp"
#include "configuration/core_config/repository.hpp"
#include "crn/crn.hpp"
#include "models/resource/controller.hpp"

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
    return jsonrec::Fields{jsonrec::Field{"error_code", &E::ErrorCode}, jsonrec::Field{"message", &E::Message},
                           jsonrec::Field{"status_code", &E::StatusCode},
                           jsonrec::Field{"transaction_id", &E::TransactionID}};
  }
};

/// Base URL ResourceControllerEndpoint (read on every request), the identity token, the controller's
/// error decoder.
std::shared_ptr<clients::APIClient> NewV2ResourceControllerClient(std::shared_ptr<core_config::ReadWriter> config,
                                                                  std::shared_ptr<rest::Client> restClient);

/// A V2ResourceControllerError when the body has a message, else a ServerError with the raw body.
errs::Error handleErrorResponse(int statusCode, std::string_view body);

// ---- Service instances ----

/// The filter of an instance listing; each non-empty field is one query parameter.
struct ServiceInstanceQuery {
  std::string ResourceGroupID{};  // "resource_group_id"
  std::string ResourceID{};       // "resource_id": the catalog service
  std::string ResourcePlanID{};   // "resource_plan_id"
  std::string Name{};             // "name"

  /// Adds each non-empty field as a further value of its parameter.
  void SetQuery(rest::Request& request) const;
};

struct CreateServiceInstanceRequest {
  std::string Name{};
  std::string ServicePlanID{};
  std::string ResourceGroup{};
  std::vector<std::string> Tags{};
  text::Map Parameters{};
  std::string Target{};  // the catalog CRN of the chosen deployment

  static constexpr auto JSONFields() {
    using R = CreateServiceInstanceRequest;
    return jsonrec::Fields{jsonrec::Field{"name", &R::Name},
                           jsonrec::Field{"resource_plan_id", &R::ServicePlanID},
                           jsonrec::Field{"resource_group", &R::ResourceGroup},
                           jsonrec::Field{"tags", &R::Tags, jsonrec::kOmitEmpty},
                           jsonrec::Field{"parameters", &R::Parameters, jsonrec::kOmitEmpty},
                           jsonrec::Field{"target", &R::Target}};
  }
};

/// Every field is left out when empty or zero.
struct UpdateServiceInstanceRequest {
  std::string Name{};
  std::string ServicePlanID{};
  std::vector<std::string> Tags{};
  text::Map Parameters{};
  std::int64_t UpdateTime = 0;

  static constexpr auto JSONFields() {
    using R = UpdateServiceInstanceRequest;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"name", &R::Name, kOmitEmpty},
                           jsonrec::Field{"resource_plan_id", &R::ServicePlanID, kOmitEmpty},
                           jsonrec::Field{"tags", &R::Tags, kOmitEmpty},
                           jsonrec::Field{"parameters", &R::Parameters, kOmitEmpty},
                           jsonrec::Field{"update_time", &R::UpdateTime, kOmitEmpty}};
  }
};

using ServiceInstanceStep = std::function<bool(const models::resource::ServiceInstance&)>;

/// Resource instances of type "service_instance".
class V2ServiceInstanceRepository {
 public:
  virtual ~V2ServiceInstanceRepository() = default;

  virtual errs::Result<models::resource::ServiceInstance> Create(CreateServiceInstanceRequest request) = 0;
  /// With `recursive` the instance's keys, aliases and bindings go too.
  virtual errs::Result<> Delete(const std::string& instanceID, bool recursive) = 0;
  /// Lists with the query, then keeps the instance whose ID is `nameOrID` alone, else every instance
  /// of that name (possibly none).
  virtual errs::Result<std::vector<models::resource::ServiceInstance>> FindByNameOrID(
      const std::string& nameOrID, const ServiceInstanceQuery& query) = 0;
  /// A 404, and a record of another type, is a ModelNotFoundError naming the ID; other failures are
  /// returned as they are.
  virtual errs::Result<models::resource::ServiceInstance> Get(const std::string& instanceID) = 0;
  /// Every page; a failure on any page gives only the error.
  virtual errs::Result<std::vector<models::resource::ServiceInstance>> List(ServiceInstanceQuery query) = 0;
  /// As List, handing each instance to `step` (page by page) until it answers false.
  virtual errs::Result<> ListWithCallback(const ServiceInstanceQuery& query, const ServiceInstanceStep& step) = 0;
  virtual errs::Result<models::resource::ServiceInstance> Update(const std::string& instanceID,
                                                                 UpdateServiceInstanceRequest request) = 0;
};

// ---- Service aliases ----

/// The filter of an alias listing; each non-empty field is one query parameter.
struct ServiceAliasQuery {
  std::string Name{};               // "name"
  std::string ResourceGroupID{};    // "resource_group_id"
  std::string RegionInstanceID{};   // "region_instance_id"
  std::string ServiceID{};          // "resource_id": the catalog service
  std::string ServiceInstanceID{};  // "resource_instance_id"
};

/// Tags and parameters go under "Tags" and "Parameters", as null when unset.
struct CreateServiceAliasRequest {
  std::string Name{};
  std::string ServiceInstanceID{};  // the instance's ID
  crn::CRN Target{};                // the Cloud Foundry space the alias goes into
  std::optional<std::vector<std::string>> Tags{};
  std::optional<text::Map> Parameters{};

  static constexpr auto JSONFields() {
    using R = CreateServiceAliasRequest;
    return jsonrec::Fields{jsonrec::Field{"name", &R::Name}, jsonrec::Field{"source", &R::ServiceInstanceID},
                           jsonrec::Field{"target", &R::Target}, jsonrec::Field{"Tags", &R::Tags},
                           jsonrec::Field{"Parameters", &R::Parameters}};
  }
};

struct UpdateServiceAliasRequest {
  std::string Name{};
  std::optional<std::vector<std::string>> Tags{};
  std::optional<text::Map> Parameters{};

  static constexpr auto JSONFields() {
    using R = UpdateServiceAliasRequest;
    return jsonrec::Fields{jsonrec::Field{"name", &R::Name, jsonrec::kOmitEmpty}, jsonrec::Field{"Tags", &R::Tags},
                           jsonrec::Field{"Parameters", &R::Parameters}};
  }
};

using ServiceAliasStep = std::function<bool(const models::resource::ServiceAlias&)>;

/// Resource aliases. A 404 on Get, Update or Delete is a ModelNotFoundError of kind "Service alias".
class V2ServiceAliasRepository {
 public:
  virtual ~V2ServiceAliasRepository() = default;

  virtual errs::Result<models::resource::ServiceAlias> Create(CreateServiceAliasRequest request) = 0;
  virtual errs::Result<> Delete(const std::string& aliasID) = 0;
  virtual errs::Result<models::resource::ServiceAlias> Get(const std::string& aliasID) = 0;
  /// `query` may be null. A failure keeps the aliases of the pages read before it.
  virtual clients::Listing<models::resource::ServiceAlias> List(const ServiceAliasQuery* query) = 0;
  /// Hands each alias to `step` until it answers false; `query` may be null.
  virtual errs::Result<> ListWithCallback(const ServiceAliasQuery* query, const ServiceAliasStep& step) = 0;
  virtual errs::Result<models::resource::ServiceAlias> Update(const std::string& aliasID,
                                                              UpdateServiceAliasRequest request) = 0;
};

// ---- Service bindings ----

/// Accepted by the binding listing, which sends none of its fields: callers narrow the list themselves.
struct ServiceBindingSearchQuery {
  std::string GUID{};
  std::string Name{};
  std::string ResourceGroupID{};
  std::string ResourceID{};
  std::string SourceCRN{};
  std::string Limit{};
};

struct CreateServiceBindingRequest {
  std::string Name{};
  crn::CRN Source{};
  crn::CRN Target{};
  crn::CRN Role{};  // the service role
  text::Map Parameters{};

  static constexpr auto JSONFields() {
    using R = CreateServiceBindingRequest;
    return jsonrec::Fields{jsonrec::Field{"name", &R::Name, jsonrec::kOmitEmpty}, jsonrec::Field{"source", &R::Source},
                           jsonrec::Field{"target", &R::Target}, jsonrec::Field{"role", &R::Role},
                           jsonrec::Field{"parameters", &R::Parameters, jsonrec::kOmitEmpty}};
  }
};

struct UpdateServiceBindingRequest {
  std::string Name{};

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &UpdateServiceBindingRequest::Name}};
  }
};

using ServiceBindingStep = std::function<bool(const models::resource::ServiceBinding&)>;

/// Resource bindings; every failure is the service's error as the client reports it.
class V2ServiceBindingRepository {
 public:
  virtual ~V2ServiceBindingRepository() = default;

  virtual errs::Result<models::resource::ServiceBinding> Create(CreateServiceBindingRequest request) = 0;
  virtual errs::Result<> Delete(const std::string& bindingID) = 0;
  virtual errs::Result<models::resource::ServiceBinding> Get(const std::string& bindingID) = 0;
  /// Every binding of the account, whatever the query. A failure keeps the bindings read before it.
  virtual clients::Listing<models::resource::ServiceBinding> List(const ServiceBindingSearchQuery* query) = 0;
  virtual errs::Result<> ListWithCallback(const ServiceBindingSearchQuery* query, const ServiceBindingStep& step) = 0;
  virtual errs::Result<models::resource::ServiceBinding> Update(const std::string& bindingID,
                                                                UpdateServiceBindingRequest request) = 0;
};

// ---- Service keys ----

/// The filter of a key listing; each non-empty field is one query parameter.
struct ServiceKeySearchQuery {
  std::string GUID{};             // "guid"
  std::string Name{};             // "name"
  std::string ResourceGroupID{};  // "resource_group_id"
  std::string ResourceID{};       // "resource_id"
  std::string SourceCRN{};        // "source_crn"
  std::string Limit{};            // "limit": a page size in decimal, passed as given
};

struct CreateServiceKeyRequest {
  std::string Name{};
  std::string Source{};  // the ID of the instance or alias the key belongs to
  text::Map Parameters{};
  crn::CRN Role{};  // the service role

  static constexpr auto JSONFields() {
    using R = CreateServiceKeyRequest;
    return jsonrec::Fields{jsonrec::Field{"name", &R::Name}, jsonrec::Field{"source", &R::Source},
                           jsonrec::Field{"parameters", &R::Parameters, jsonrec::kOmitEmpty},
                           jsonrec::Field{"role", &R::Role}};
  }
};

struct UpdateServiceKeyRequest {
  std::string Name{};

  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"name", &UpdateServiceKeyRequest::Name}}; }
};

/// Resource keys. A 404 on Get is a ModelNotFoundError of kind "Service Key".
class V2ServiceKeyRepository {
 public:
  virtual ~V2ServiceKeyRepository() = default;

  virtual errs::Result<models::resource::ServiceKey> Create(CreateServiceKeyRequest request) = 0;
  virtual errs::Result<> Delete(const std::string& keyID) = 0;
  virtual errs::Result<models::resource::ServiceKey> Get(const std::string& keyID) = 0;
  /// Every page; a failure on any page gives only the error.
  virtual errs::Result<std::vector<models::resource::ServiceKey>> List(ServiceKeySearchQuery query) = 0;
  virtual errs::Result<models::resource::ServiceKey> Update(const std::string& keyID,
                                                            UpdateServiceKeyRequest request) = 0;
};

std::shared_ptr<V2ServiceInstanceRepository> NewV2ServiceInstanceRepository(std::shared_ptr<clients::APIClient> client);
/// Over the resource controller client of the clients package, not the v2 client.
std::shared_ptr<V2ServiceKeyRepository> NewV2ServiceKeyRepository(std::shared_ptr<clients::APIClient> client);
std::shared_ptr<V2ServiceAliasRepository> NewV2ServiceAliasRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                                      std::shared_ptr<clients::APIClient> client);
std::shared_ptr<V2ServiceBindingRepository> NewV2ServiceBindingRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace rcv2
