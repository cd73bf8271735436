// The repository locator.
#include "api/repository_locator.hpp"

#include "api/clients/service_clients.hpp"

namespace api {
namespace {

class repositoryLocator : public RepositoryLocator {
 public:
  std::shared_ptr<api::APIKeyRepository> APIKeyRepository() const override { return apiKeyRepository_; }
  std::shared_ptr<iamuumv1::AccessGroupMemberRepository> AccessGroupMemberRepository() const override {
    return accessGroupMemberRepository_;
  }
  std::shared_ptr<iamuumv1::AccessGroupRepository> AccessGroupRepository() const override {
    return accessGroupRepository_;
  }
  std::shared_ptr<api::AccountRepository> AccountRepository() const override { return accountRepository_; }
  std::shared_ptr<api::AppServiceSummaryRepository> AppServiceSummaryRepository() const override {
    return appServiceSummaryRepository_;
  }
  std::shared_ptr<cloudcontroller::AppRepository> CCAppRepository() const override { return ccAppRepository_; }
  std::shared_ptr<cloudcontroller::DomainRepository> CCDomainRepository() const override { return ccDomainRepository_; }
  std::shared_ptr<api::CCInfoRepository> CCInfoRepository() const override { return ccInfoRepository_; }
  std::shared_ptr<cloudcontroller::OrgRepository> CCOrgRepository() const override { return ccOrgRepository_; }
  std::shared_ptr<cloudcontroller::QuotaRepository> CCQuotaRepository() const override { return ccQuotaRepository_; }
  std::shared_ptr<cloudcontroller::SecurityGroupRepository> CCSecurityGroupRepository() const override {
    return ccSecurityGroupRepository_;
  }
  std::shared_ptr<cloudcontroller::ServiceInstanceRepository> CCServiceInstanceRepository() const override {
    return ccServiceInstanceRepository_;
  }
  std::shared_ptr<cloudcontroller::SpaceRepository> CCSpaceRepository() const override { return ccSpaceRepository_; }
  std::shared_ptr<cloudcontroller::UserRepository> CCUserRepository() const override { return ccUserRepository_; }
  std::shared_ptr<cfadmin::KerrowInstanceRepository> KerrowInstanceRepository() const override {
    return kerrowInstanceRepository_;
  }
  std::shared_ptr<cfadmin::OrgRepository> KerrowOrgRepository() const override { return kerrowOrgRepository_; }
  std::shared_ptr<cfadmin::SpaceRepository> KerrowSpaceRepository() const override { return kerrowSpaceRepository_; }
  std::shared_ptr<cfadmin::UserRepository> KerrowUserRepository() const override { return kerrowUserRepository_; }
  std::shared_ptr<cloudcontroller::ServiceInstanceRepository> CFServiceInstanceRepository() const override {
    return cfServiceInstanceRepository_;
  }
  std::shared_ptr<cloudcontroller::ServicePlanRepository> CFServicePlanRepository() const override {
    return cfServicePlanRepository_;
  }
  std::shared_ptr<cloudcontroller::ServiceRepository> CFServiceRepository() const override {
    return cfServiceRepository_;
  }
  std::shared_ptr<api::CLIInfoRepository> CLIInfoRepository() const override { return cliInfoRepository_; }
  std::shared_ptr<api::DomainRepository> DomainRepository() const override { return domainRepository_; }
  std::shared_ptr<diror::SearchRepository> DirorSearchRepository() const override { return dirorSearchRepository_; }
  std::shared_ptr<api::IAMRepositoryFactory> IAMRepositoryFactory() const override { return iamRepositoryFactory_; }
  std::shared_ptr<api::LoginRepository> LoginRepository() const override { return loginRepository_; }
  std::shared_ptr<api::ZIDOInfoRepository> ZIDOInfoRepository() const override { return zidoInfoRepository_; }
  std::shared_ptr<api::OrgRepository> ZIDOOrgRepository() const override { return zidoOrgRepository_; }
  std::shared_ptr<api::QuotaRepository> ZIDOQuotaRepository() const override { return zidoQuotaRepository_; }
  std::shared_ptr<api::ZIDORegionRepository> ZIDORegionRepository() const override { return zidoRegionRepository_; }
  std::shared_ptr<api::SpaceRepository> ZIDOSpaceRepository() const override { return zidoSpaceRepository_; }
  std::shared_ptr<api::UserRepository> ZIDOUserRepository() const override { return zidoUserRepository_; }
  std::shared_ptr<api::PluginRepository> PluginRepository() const override { return pluginRepository_; }
  std::shared_ptr<api::QuotaDefinitionRepository> QuotaDefinitionRepository() const override {
    return quotaDefinitionRepository_;
  }
  std::shared_ptr<api::ResourceCatalogRepository> ResourceCatalogRepository() const override {
    return resourceCatalogRepository_;
  }
  std::shared_ptr<api::ResourceGroupRepository> ResourceGroupRepository() const override {
    return resourceGroupRepository_;
  }
  std::shared_ptr<api::ServiceIDRepository> ServiceIDRepository() const override { return serviceIDRepository_; }
  std::shared_ptr<api::ServiceRoleRepository> ServiceRoleRepository() const override { return serviceRoleRepository_; }
  std::shared_ptr<api::UAARepository> UAARepository() const override { return uaaRepository_; }
  std::shared_ptr<api::V1DomainCertificateRepository> V1DomainCertificateRepository() const override {
    return v1DomainCertificateRepository_;
  }
  std::shared_ptr<iampapv1::V1PolicyRepository> V1PolicyRepository() const override { return v1PolicyRepository_; }
  std::shared_ptr<api::V1TemplateRepository> V1TemplateRepository() const override { return v1TemplateRepository_; }
  std::shared_ptr<console::V2DomainCertificateRepository> V2DomainCertificateRepository() const override {
    return v2DomainCertificateRepository_;
  }
  std::shared_ptr<rcv2::V2ServiceAliasRepository> V2ServiceAliasRepository() const override {
    return v2ServiceAliasRepository_;
  }
  std::shared_ptr<rcv2::V2ServiceBindingRepository> V2ServiceBindingRepository() const override {
    return v2ServiceBindingRepository_;
  }
  std::shared_ptr<rcv2::V2ServiceInstanceRepository> V2ServiceInstanceRepository() const override {
    return v2ServiceInstanceRepository_;
  }
  std::shared_ptr<rcv2::V2ServiceKeyRepository> V2ServiceKeyRepository() const override {
    return v2ServiceKeyRepository_;
  }
  std::shared_ptr<console::V2TemplateRepository> V2TemplateRepository() const override { return v2TemplateRepository_; }
  std::shared_ptr<usagev2::UsageRepository> V2UsageRepository() const override { return v2UsageRepository_; }
  std::shared_ptr<usagev4::UsageRepository> V4UsageRepository() const override { return v4UsageRepository_; }

  // Set once by NewRepositoryLocator.
  std::shared_ptr<api::APIKeyRepository> apiKeyRepository_;
  std::shared_ptr<iamuumv1::AccessGroupMemberRepository> accessGroupMemberRepository_;
  std::shared_ptr<iamuumv1::AccessGroupRepository> accessGroupRepository_;
  std::shared_ptr<api::AccountRepository> accountRepository_;
  std::shared_ptr<api::AppServiceSummaryRepository> appServiceSummaryRepository_;
  std::shared_ptr<cloudcontroller::AppRepository> ccAppRepository_;
  std::shared_ptr<cloudcontroller::DomainRepository> ccDomainRepository_;
  std::shared_ptr<api::CCInfoRepository> ccInfoRepository_;
  std::shared_ptr<cloudcontroller::OrgRepository> ccOrgRepository_;
  std::shared_ptr<cloudcontroller::QuotaRepository> ccQuotaRepository_;
  std::shared_ptr<cloudcontroller::SecurityGroupRepository> ccSecurityGroupRepository_;
  std::shared_ptr<cloudcontroller::ServiceInstanceRepository> ccServiceInstanceRepository_;
  std::shared_ptr<cloudcontroller::SpaceRepository> ccSpaceRepository_;
  std::shared_ptr<cloudcontroller::UserRepository> ccUserRepository_;
  std::shared_ptr<cfadmin::KerrowInstanceRepository> kerrowInstanceRepository_;
  std::shared_ptr<cfadmin::OrgRepository> kerrowOrgRepository_;
  std::shared_ptr<cfadmin::SpaceRepository> kerrowSpaceRepository_;
  std::shared_ptr<cfadmin::UserRepository> kerrowUserRepository_;
  std::shared_ptr<cloudcontroller::ServiceInstanceRepository> cfServiceInstanceRepository_;
  std::shared_ptr<cloudcontroller::ServicePlanRepository> cfServicePlanRepository_;
  std::shared_ptr<cloudcontroller::ServiceRepository> cfServiceRepository_;
  std::shared_ptr<api::CLIInfoRepository> cliInfoRepository_;
  std::shared_ptr<api::DomainRepository> domainRepository_;
  std::shared_ptr<diror::SearchRepository> dirorSearchRepository_;
  std::shared_ptr<api::IAMRepositoryFactory> iamRepositoryFactory_;
  std::shared_ptr<api::LoginRepository> loginRepository_;
  std::shared_ptr<api::ZIDOInfoRepository> zidoInfoRepository_;
  std::shared_ptr<api::OrgRepository> zidoOrgRepository_;
  std::shared_ptr<api::QuotaRepository> zidoQuotaRepository_;
  std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepository_;
  std::shared_ptr<api::SpaceRepository> zidoSpaceRepository_;
  std::shared_ptr<api::UserRepository> zidoUserRepository_;
  std::shared_ptr<api::PluginRepository> pluginRepository_;
  std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepository_;
  std::shared_ptr<api::ResourceCatalogRepository> resourceCatalogRepository_;
  std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepository_;
  std::shared_ptr<api::ServiceIDRepository> serviceIDRepository_;
  std::shared_ptr<api::ServiceRoleRepository> serviceRoleRepository_;
  std::shared_ptr<api::UAARepository> uaaRepository_;
  std::shared_ptr<api::V1DomainCertificateRepository> v1DomainCertificateRepository_;
  std::shared_ptr<iampapv1::V1PolicyRepository> v1PolicyRepository_;
  std::shared_ptr<api::V1TemplateRepository> v1TemplateRepository_;
  std::shared_ptr<console::V2DomainCertificateRepository> v2DomainCertificateRepository_;
  std::shared_ptr<rcv2::V2ServiceAliasRepository> v2ServiceAliasRepository_;
  std::shared_ptr<rcv2::V2ServiceBindingRepository> v2ServiceBindingRepository_;
  std::shared_ptr<rcv2::V2ServiceInstanceRepository> v2ServiceInstanceRepository_;
  std::shared_ptr<rcv2::V2ServiceKeyRepository> v2ServiceKeyRepository_;
  std::shared_ptr<console::V2TemplateRepository> v2TemplateRepository_;
  std::shared_ptr<usagev2::UsageRepository> v2UsageRepository_;
  std::shared_ptr<usagev4::UsageRepository> v4UsageRepository_;
};

}  // namespace

std::shared_ptr<RepositoryLocator> NewRepositoryLocator(std::shared_ptr<core_config::ReadWriter> config,
                                                        std::shared_ptr<rest::Client> restClient) {
  using endpoints::EndpointLocator;
  const std::shared_ptr<core_config::CFConfig> cfConfig = config->CFConfig();

  auto zidoClient = clients::NewZIDOAPIClient(config, restClient);
  auto ccClient =
      cloudcontroller::NewClient(clients::EndpointGetter(config, &EndpointLocator::CFAPIEndpoint), config, restClient);
  auto accountV2Client = clients::NewV2AccountAPIClient(config, restClient);
  auto accountV1Client = clients::NewV1AccountAPIClient(config, restClient);
  auto consoleClient = clients::NewConsoleAPIClient(config, restClient);
  auto consoleV2Client = console::NewConsoleAPIClient(config, restClient);
  auto iamClient = clients::NewIAMAPIClient(config, restClient);
  auto policyClient = iampapv1::NewIAMPAPV1Client(config, restClient);
  auto resourceManagerClient = clients::NewResourceManagerClient(config, restClient);
  auto resourceControllerClient = clients::NewResourceControllerClient(config, restClient);
  auto resourceControllerV2Client = rcv2::NewV2ResourceControllerClient(config, restClient);
  auto catalogClient = clients::NewResourceCatalogClient(config, restClient);
  auto accessGroupClient = iamuumv1::NewIAMUUMClient(config, restClient);
  auto adminClient = cfadmin::NewCFAdminAPIClient(config, restClient);
  auto usageV2Client = usagev2::NewUsageAPIClient(config, restClient);
  auto usageV4Client = usagev4::NewUsageAPIClient(config, restClient);
  auto searchClient = diror::NewSearchClient(config, restClient);

  auto l = std::make_shared<repositoryLocator>();
  l->apiKeyRepository_ = NewAPIKeyRepository(iamClient);
  l->accessGroupMemberRepository_ = iamuumv1::NewAccessGroupMemberRepository(config, accessGroupClient);
  l->accessGroupRepository_ = iamuumv1::NewAccessGroupRepository(config, accessGroupClient);
  l->accountRepository_ = NewAccountRepository(accountV2Client, accountV1Client);
  l->appServiceSummaryRepository_ = NewAppServiceSummaryRepo(cfConfig, ccClient);
  l->ccAppRepository_ = ccClient->Apps();
  l->ccDomainRepository_ = ccClient->Domains();
  l->ccInfoRepository_ = NewCCInfoRepository(ccClient);
  l->ccOrgRepository_ = ccClient->Orgs();
  l->ccQuotaRepository_ = ccClient->Quotas();
  l->ccSecurityGroupRepository_ = ccClient->SecurityGroups();
  l->ccServiceInstanceRepository_ = ccClient->ServiceInstances();
  l->ccSpaceRepository_ = ccClient->Spaces();
  l->ccUserRepository_ = ccClient->Users();
  l->kerrowInstanceRepository_ = cfadmin::NewKerrowInstanceRepository(adminClient);
  l->kerrowOrgRepository_ = cfadmin::NewKerrowOrgRepository(adminClient);
  l->kerrowSpaceRepository_ = cfadmin::NewKerrowSpaceRepository(adminClient);
  l->kerrowUserRepository_ = cfadmin::NewKerrowUserRepository(adminClient);
  l->cfServiceInstanceRepository_ = l->ccServiceInstanceRepository_;
  l->cfServicePlanRepository_ = ccClient->ServicePlans();
  l->cfServiceRepository_ = ccClient->Services();
  l->cliInfoRepository_ = NewCLIInfoRespository(config, restClient);
  l->domainRepository_ = NewDomainRepository(cfConfig, ccClient);
  l->dirorSearchRepository_ = diror::NewSearchRepository(config, searchClient);
  l->iamRepositoryFactory_ = NewIAMRepositoryFactory(restClient);
  l->loginRepository_ = NewLoginRepository(cfConfig, restClient);
  l->zidoInfoRepository_ = NewZIDOInfoRepository(zidoClient);
  l->zidoOrgRepository_ = NewOrgRepository(zidoClient);
  l->zidoQuotaRepository_ = NewQuotaRepository(zidoClient);
  l->zidoRegionRepository_ = NewRegionRepository(zidoClient);
  l->zidoSpaceRepository_ = NewSpaceRepository(zidoClient);
  l->zidoUserRepository_ = NewUserRepository(zidoClient);
  l->pluginRepository_ = NewPluginRepository(restClient);
  l->quotaDefinitionRepository_ = NewQuotaDefinitionRepository(resourceManagerClient);
  l->resourceCatalogRepository_ = NewResourceCatalogRepository(catalogClient);
  l->resourceGroupRepository_ = NewResourceGroupRepository(resourceManagerClient);
  l->serviceIDRepository_ = NewServiceIDRepository(iamClient);
  l->serviceRoleRepository_ = NewServiceRoleRepository(policyClient);
  l->uaaRepository_ = NewUAARepositoryFromConfig(cfConfig, restClient);
  l->v1DomainCertificateRepository_ = NewV1DomainCertificateRepository(cfConfig, consoleClient);
  l->v1PolicyRepository_ = iampapv1::NewV1PolicyRepository(policyClient);
  l->v1TemplateRepository_ = NewV1TemplateRepository(config, consoleClient);
  l->v2DomainCertificateRepository_ = console::NewV2DomainCertificateRepository(consoleV2Client);
  l->v2ServiceAliasRepository_ = rcv2::NewV2ServiceAliasRepository(config, resourceControllerV2Client);
  l->v2ServiceBindingRepository_ = rcv2::NewV2ServiceBindingRepository(resourceControllerV2Client);
  l->v2ServiceInstanceRepository_ = rcv2::NewV2ServiceInstanceRepository(resourceControllerV2Client);
  l->v2ServiceKeyRepository_ = rcv2::NewV2ServiceKeyRepository(resourceControllerClient);
  l->v2TemplateRepository_ = console::NewV2TemplateRepository(consoleV2Client);
  l->v2UsageRepository_ = usagev2::NewUsageRepository(usageV2Client);
  l->v4UsageRepository_ = usagev4::NewUsageRepository(usageV4Client);
  return l;
}

}  // namespace api
