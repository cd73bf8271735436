// The global catalog (read only): services and their plans or flavors, deployments and their aliases,
// templates, runtimes and the platform's regions.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "models/resource/catalog.hpp"

namespace api {

/// Services are entries of kind "service", "platform_service", "runtime", "template" or "iaas"; plans are
/// entries of kind "plan" or "flavor". Names are compared exactly unless noted.
class ResourceCatalogRepository {
 public:
  using ServiceVisitor = std::function<bool(const models::resource::Service&)>;
  using ServicePlanVisitor = std::function<bool(const models::resource::ServicePlan&)>;

  virtual ~ResourceCatalogRepository() = default;

  /// Every page of "/api/v1" searched with "q" = name (and "include" = "*" when asked); the one entry,
  /// at any depth of the result trees, named exactly so. None: ModelNotFoundError; several:
  /// ModelDuplicatedNameError.
  virtual errs::Result<models::resource::Service> FindServiceByName(const std::string& name, bool includeAll) = 0;
  /// The first plan of the service named exactly so; ModelNotFoundError when there is none.
  virtual errs::Result<models::resource::ServicePlan> FindServicePlanByName(
      const std::string& name, const models::resource::Service& service) = 0;
  /// The entry as a runtime; a 404 or another kind is a ModelNotFoundError.
  virtual errs::Result<models::resource::Template> GetRuntime(const std::string& id) = 0;
  /// Every page of the "kind:runtime" search.
  virtual clients::Listing<models::resource::Template> GetRuntimes() = 0;
  /// "/api/v1/<id>" (with "include" = "*" when asked); a 404 is a ModelNotFoundError.
  virtual errs::Result<models::resource::Service> GetService(const std::string& id, bool includeAll) = 0;
  /// The alias at `location` of the deployment whose target CRN ends in `deploymentKey`. No such
  /// deployment: ModelNotFoundError; no such alias: none and no error.
  virtual errs::Result<std::optional<models::resource::ServiceDeploymentAlias>> GetServiceDeploymentAlias(
      const std::string& serviceID, const std::string& deploymentKey, const std::string& location) = 0;
  /// The ID of the first top-level entry named exactly so; "" and no error when there is none.
  virtual errs::Result<std::string> GetServiceID(const std::string& name) = 0;
  /// The name of the entry, which must be of a service kind (else ModelNotFoundError).
  virtual errs::Result<std::string> GetServiceName(const std::string& id) = 0;
  /// "/api/v1/<id>" as a plan; a 404 is a ModelNotFoundError.
  virtual errs::Result<models::resource::ServicePlan> GetServicePlan(const std::string& id) = 0;
  /// The ID of the first plan of the service named exactly so; "" and no error when there is none.
  virtual errs::Result<std::string> GetServicePlanID(const models::resource::Service& service,
                                                     const std::string& name) = 0;
  /// The name of the entry, which must be of kind "plan" or "flavor" (else ModelNotFoundError).
  virtual errs::Result<std::string> GetServicePlanName(const std::string& id) = 0;
  /// The entry as a template; a 404 or another kind is a ModelNotFoundError.
  virtual errs::Result<models::resource::Template> GetTemplate(const std::string& id) = 0;
  /// Every page of the "kind:template" search.
  virtual clients::Listing<models::resource::Template> GetTemplates() = 0;
  /// Every page of "/api/v1/<deploymentID>/alias?include=*".
  virtual clients::Listing<models::resource::ServiceDeploymentAlias> ListServiceDeploymentAliases(
      const std::string& deploymentID) = 0;
  /// Every page of "/api/v1/<serviceID>/deployment?include=*".
  virtual clients::Listing<models::resource::ServiceDeployment> ListServiceDeployments(const std::string& serviceID) = 0;
  /// The plans of the service ("/flavor" for kind "iaas", else "/plan"), page by page until `visit` says false.
  virtual errs::Result<> ListServicePlans(const ServicePlanVisitor& visit,
                                         const models::resource::Service& service) = 0;
  /// The top-level entries of "/api/v1", page by page until `visit` says false.
  virtual errs::Result<> ListServices(const ServiceVisitor& visit) = 0;
  /// PublicRegions, then the first region of that name without regard to case; else ModelNotFoundError.
  virtual errs::Result<models::resource::Region> PublicRegionByName(const std::string& name) = 0;
  /// The regions of the public production catalog, whatever endpoint is configured.
  virtual errs::Result<std::vector<models::resource::Region>> PublicRegions() = 0;
  /// Regions, then the first region of that name without regard to case; else ModelNotFoundError.
  virtual errs::Result<models::resource::Region> RegionByName(const std::string& name) = 0;
  /// The entries of kind "region" below each geography of the catalog, geographies in search order.
  virtual errs::Result<std::vector<models::resource::Region>> Regions() = 0;
};

/// Over the global-catalog client; only stores it.
std::shared_ptr<ResourceCatalogRepository> NewResourceCatalogRepository(std::shared_ptr<clients::APIClient> client);

/// The base URL of the public production catalog, used by PublicRegions and PublicRegionByName.
std::string PublicResourceCatalogURL();

}  // namespace api
