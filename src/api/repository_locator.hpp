// The repository locator: builds every service client and repository once and hands them out.
#pragma once

#include <memory>

#include "api/accounts.hpp"
#include "api/api_keys.hpp"
#include "api/apps_services_summaries.hpp"
#include "api/authentication.hpp"
#include "api/bss/metering/usagev2/usagev2.hpp"
#include "api/bss/metering/usagev4/usagev4.hpp"
#include "api/cc_info.hpp"
#include "api/cf/cloudcontroller/cloudcontroller.hpp"
#include "api/cfadmin/cfadmin.hpp"
#include "api/cli_info.hpp"
#include "api/console/console.hpp"
#include "api/diror/diror.hpp"
#include "api/domains.hpp"
#include "api/iampap/iampapv1/iampapv1.hpp"
#include "api/iamuum/iamuumv1/iamuumv1.hpp"
#include "api/orgs.hpp"
#include "api/plugin_repo.hpp"
#include "api/quota_definitions.hpp"
#include "api/quotas.hpp"
#include "api/rc/rcv2/rcv2.hpp"
#include "api/regions.hpp"
#include "api/resource_catalog.hpp"
#include "api/resource_groups.hpp"
#include "api/service_ids.hpp"
#include "api/service_roles.hpp"
#include "api/spaces.hpp"
#include "api/users.hpp"
#include "api/v1_certificates.hpp"
#include "api/v1_templates.hpp"
#include "api/zido_info.hpp"
#include "common/rest/rest.hpp"
#include "configuration/core_config/repository.hpp"

namespace api {

/// Every getter returns the one object built with the locator; nothing is built or sent later.
class RepositoryLocator {
 public:
  virtual ~RepositoryLocator() = default;

  virtual std::shared_ptr<api::APIKeyRepository> APIKeyRepository() const = 0;
  virtual std::shared_ptr<iamuumv1::AccessGroupMemberRepository> AccessGroupMemberRepository() const = 0;
  virtual std::shared_ptr<iamuumv1::AccessGroupRepository> AccessGroupRepository() const = 0;
  virtual std::shared_ptr<api::AccountRepository> AccountRepository() const = 0;
  virtual std::shared_ptr<api::AppServiceSummaryRepository> AppServiceSummaryRepository() const = 0;
  virtual std::shared_ptr<cloudcontroller::AppRepository> CCAppRepository() const = 0;
  virtual std::shared_ptr<cloudcontroller::DomainRepository> CCDomainRepository() const = 0;
  virtual std::shared_ptr<api::CCInfoRepository> CCInfoRepository() const = 0;
  virtual std::shared_ptr<cloudcontroller::OrgRepository> CCOrgRepository() const = 0;
  virtual std::shared_ptr<cloudcontroller::QuotaRepository> CCQuotaRepository() const = 0;
  virtual std::shared_ptr<cloudcontroller::SecurityGroupRepository> CCSecurityGroupRepository() const = 0;
  virtual std::shared_ptr<cloudcontroller::ServiceInstanceRepository> CCServiceInstanceRepository() const = 0;
  virtual std::shared_ptr<cloudcontroller::SpaceRepository> CCSpaceRepository() const = 0;
  virtual std::shared_ptr<cloudcontroller::UserRepository> CCUserRepository() const = 0;
  virtual std::shared_ptr<cfadmin::KerrowInstanceRepository> KerrowInstanceRepository() const = 0;
  virtual std::shared_ptr<cfadmin::OrgRepository> KerrowOrgRepository() const = 0;
  virtual std::shared_ptr<cfadmin::SpaceRepository> KerrowSpaceRepository() const = 0;
  virtual std::shared_ptr<cfadmin::UserRepository> KerrowUserRepository() const = 0;
  virtual std::shared_ptr<cloudcontroller::ServiceInstanceRepository> CFServiceInstanceRepository() const = 0;
  virtual std::shared_ptr<cloudcontroller::ServicePlanRepository> CFServicePlanRepository() const = 0;
  virtual std::shared_ptr<cloudcontroller::ServiceRepository> CFServiceRepository() const = 0;
  virtual std::shared_ptr<api::CLIInfoRepository> CLIInfoRepository() const = 0;
  virtual std::shared_ptr<api::DomainRepository> DomainRepository() const = 0;
  virtual std::shared_ptr<diror::SearchRepository> DirorSearchRepository() const = 0;
  virtual std::shared_ptr<api::IAMRepositoryFactory> IAMRepositoryFactory() const = 0;
  virtual std::shared_ptr<api::LoginRepository> LoginRepository() const = 0;
  virtual std::shared_ptr<api::ZIDOInfoRepository> ZIDOInfoRepository() const = 0;
  virtual std::shared_ptr<api::OrgRepository> ZIDOOrgRepository() const = 0;
  virtual std::shared_ptr<api::QuotaRepository> ZIDOQuotaRepository() const = 0;
  virtual std::shared_ptr<api::ZIDORegionRepository> ZIDORegionRepository() const = 0;
  virtual std::shared_ptr<api::SpaceRepository> ZIDOSpaceRepository() const = 0;
  virtual std::shared_ptr<api::UserRepository> ZIDOUserRepository() const = 0;
  virtual std::shared_ptr<api::PluginRepository> PluginRepository() const = 0;
  virtual std::shared_ptr<api::QuotaDefinitionRepository> QuotaDefinitionRepository() const = 0;
  virtual std::shared_ptr<api::ResourceCatalogRepository> ResourceCatalogRepository() const = 0;
  virtual std::shared_ptr<api::ResourceGroupRepository> ResourceGroupRepository() const = 0;
  virtual std::shared_ptr<api::ServiceIDRepository> ServiceIDRepository() const = 0;
  virtual std::shared_ptr<api::ServiceRoleRepository> ServiceRoleRepository() const = 0;
  virtual std::shared_ptr<api::UAARepository> UAARepository() const = 0;
  virtual std::shared_ptr<api::V1DomainCertificateRepository> V1DomainCertificateRepository() const = 0;
  virtual std::shared_ptr<iampapv1::V1PolicyRepository> V1PolicyRepository() const = 0;
  virtual std::shared_ptr<api::V1TemplateRepository> V1TemplateRepository() const = 0;
  virtual std::shared_ptr<console::V2DomainCertificateRepository> V2DomainCertificateRepository() const = 0;
  virtual std::shared_ptr<rcv2::V2ServiceAliasRepository> V2ServiceAliasRepository() const = 0;
  virtual std::shared_ptr<rcv2::V2ServiceBindingRepository> V2ServiceBindingRepository() const = 0;
  virtual std::shared_ptr<rcv2::V2ServiceInstanceRepository> V2ServiceInstanceRepository() const = 0;
  virtual std::shared_ptr<rcv2::V2ServiceKeyRepository> V2ServiceKeyRepository() const = 0;
  virtual std::shared_ptr<console::V2TemplateRepository> V2TemplateRepository() const = 0;
  virtual std::shared_ptr<usagev2::UsageRepository> V2UsageRepository() const = 0;
  virtual std::shared_ptr<usagev4::UsageRepository> V4UsageRepository() const = 0;
};

/// Builds every client and repository over the configuration and the shared REST client. Nothing is
/// sent and nothing needs to be set: base URLs and tokens are read when a repository makes a request.
std::shared_ptr<RepositoryLocator> NewRepositoryLocator(std::shared_ptr<core_config::ReadWriter> config,
                                                        std::shared_ptr<rest::Client> restClient);

}  // namespace api
