// The repository locator: every repository and the clients beneath it are made on first use, so a
// command builds only what it calls.
#include "api/repository_locator.hpp"

#include <mutex>

#include "api/clients/service_clients.hpp"

namespace api {
namespace {

// A repository made on first use (once, also across threads) and kept.
template <class T>
class Lazy {
 public:
  template <class Make>
  std::shared_ptr<T> Get(Make make) const {
    std::call_once(once_, [&] { value_ = make(); });
    return value_;
  }

 private:
  mutable std::once_flag once_;
  mutable std::shared_ptr<T> value_;
};

class repositoryLocator : public RepositoryLocator {
 public:
  repositoryLocator(std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<rest::Client> restClient)
      : config_(std::move(config)), cfConfig_(config_->CFConfig()), restClient_(std::move(restClient)) {}

  std::shared_ptr<api::APIKeyRepository> APIKeyRepository() const override {
    return apiKeyRepository_.Get([this] {
      const Clients& c = clients();
      return NewAPIKeyRepository(c.iamClient);
    });
  }
  std::shared_ptr<iamuumv1::AccessGroupMemberRepository> AccessGroupMemberRepository() const override {
    return accessGroupMemberRepository_.Get([this] {
      const Clients& c = clients();
      return iamuumv1::NewAccessGroupMemberRepository(config_, c.accessGroupClient);
    });
  }
  std::shared_ptr<iamuumv1::AccessGroupRepository> AccessGroupRepository() const override {
    return accessGroupRepository_.Get([this] {
      const Clients& c = clients();
      return iamuumv1::NewAccessGroupRepository(config_, c.accessGroupClient);
    });
  }
  std::shared_ptr<api::AccountRepository> AccountRepository() const override {
    return accountRepository_.Get([this] {
      const Clients& c = clients();
      return NewAccountRepository(c.accountV2Client, c.accountV1Client);
    });
  }
  std::shared_ptr<api::AppServiceSummaryRepository> AppServiceSummaryRepository() const override {
    return appServiceSummaryRepository_.Get([this] {
      const Clients& c = clients();
      return NewAppServiceSummaryRepo(cfConfig_, c.ccClient);
    });
  }
  std::shared_ptr<cloudcontroller::AppRepository> CCAppRepository() const override {
    return ccAppRepository_.Get([this] {
      const Clients& c = clients();
      return c.ccClient->Apps();
    });
  }
  std::shared_ptr<cloudcontroller::DomainRepository> CCDomainRepository() const override {
    return ccDomainRepository_.Get([this] {
      const Clients& c = clients();
      return c.ccClient->Domains();
    });
  }
  std::shared_ptr<api::CCInfoRepository> CCInfoRepository() const override {
    return ccInfoRepository_.Get([this] {
      const Clients& c = clients();
      return NewCCInfoRepository(c.ccClient);
    });
  }
  std::shared_ptr<cloudcontroller::OrgRepository> CCOrgRepository() const override {
    return ccOrgRepository_.Get([this] {
      const Clients& c = clients();
      return c.ccClient->Orgs();
    });
  }
  std::shared_ptr<cloudcontroller::QuotaRepository> CCQuotaRepository() const override {
    return ccQuotaRepository_.Get([this] {
      const Clients& c = clients();
      return c.ccClient->Quotas();
    });
  }
  std::shared_ptr<cloudcontroller::SecurityGroupRepository> CCSecurityGroupRepository() const override {
    return ccSecurityGroupRepository_.Get([this] {
      const Clients& c = clients();
      return c.ccClient->SecurityGroups();
    });
  }
  std::shared_ptr<cloudcontroller::ServiceInstanceRepository> CCServiceInstanceRepository() const override {
    return ccServiceInstanceRepository_.Get([this] {
      const Clients& c = clients();
      return c.ccClient->ServiceInstances();
    });
  }
  std::shared_ptr<cloudcontroller::SpaceRepository> CCSpaceRepository() const override {
    return ccSpaceRepository_.Get([this] {
      const Clients& c = clients();
      return c.ccClient->Spaces();
    });
  }
  std::shared_ptr<cloudcontroller::UserRepository> CCUserRepository() const override {
    return ccUserRepository_.Get([this] {
      const Clients& c = clients();
      return c.ccClient->Users();
    });
  }
  std::shared_ptr<cfadmin::KerrowInstanceRepository> KerrowInstanceRepository() const override {
    return kerrowInstanceRepository_.Get([this] {
      const Clients& c = clients();
      return cfadmin::NewKerrowInstanceRepository(c.adminClient);
    });
  }
  std::shared_ptr<cfadmin::OrgRepository> KerrowOrgRepository() const override {
    return kerrowOrgRepository_.Get([this] {
      const Clients& c = clients();
      return cfadmin::NewKerrowOrgRepository(c.adminClient);
    });
  }
  std::shared_ptr<cfadmin::SpaceRepository> KerrowSpaceRepository() const override {
    return kerrowSpaceRepository_.Get([this] {
      const Clients& c = clients();
      return cfadmin::NewKerrowSpaceRepository(c.adminClient);
    });
  }
  std::shared_ptr<cfadmin::UserRepository> KerrowUserRepository() const override {
    return kerrowUserRepository_.Get([this] {
      const Clients& c = clients();
      return cfadmin::NewKerrowUserRepository(c.adminClient);
    });
  }
  std::shared_ptr<cloudcontroller::ServiceInstanceRepository> CFServiceInstanceRepository() const override {
    return cfServiceInstanceRepository_.Get([this] {
      return CCServiceInstanceRepository();
    });
  }
  std::shared_ptr<cloudcontroller::ServicePlanRepository> CFServicePlanRepository() const override {
    return cfServicePlanRepository_.Get([this] {
      const Clients& c = clients();
      return c.ccClient->ServicePlans();
    });
  }
  std::shared_ptr<cloudcontroller::ServiceRepository> CFServiceRepository() const override {
    return cfServiceRepository_.Get([this] {
      const Clients& c = clients();
      return c.ccClient->Services();
    });
  }
  std::shared_ptr<api::CLIInfoRepository> CLIInfoRepository() const override {
    return cliInfoRepository_.Get([this] {
      return NewCLIInfoRespository(config_, restClient_);
    });
  }
  std::shared_ptr<api::DomainRepository> DomainRepository() const override {
    return domainRepository_.Get([this] {
      const Clients& c = clients();
      return NewDomainRepository(cfConfig_, c.ccClient);
    });
  }
  std::shared_ptr<diror::SearchRepository> DirorSearchRepository() const override {
    return dirorSearchRepository_.Get([this] {
      const Clients& c = clients();
      return diror::NewSearchRepository(config_, c.searchClient);
    });
  }
  std::shared_ptr<api::IAMRepositoryFactory> IAMRepositoryFactory() const override {
    return iamRepositoryFactory_.Get([this] {
      return NewIAMRepositoryFactory(restClient_);
    });
  }
  std::shared_ptr<api::LoginRepository> LoginRepository() const override {
    return loginRepository_.Get([this] {
      return NewLoginRepository(cfConfig_, restClient_);
    });
  }
  std::shared_ptr<api::ZIDOInfoRepository> ZIDOInfoRepository() const override {
    return zidoInfoRepository_.Get([this] {
      const Clients& c = clients();
      return NewZIDOInfoRepository(c.zidoClient);
    });
  }
  std::shared_ptr<api::OrgRepository> ZIDOOrgRepository() const override {
    return zidoOrgRepository_.Get([this] {
      const Clients& c = clients();
      return NewOrgRepository(c.zidoClient);
    });
  }
  std::shared_ptr<api::QuotaRepository> ZIDOQuotaRepository() const override {
    return zidoQuotaRepository_.Get([this] {
      const Clients& c = clients();
      return NewQuotaRepository(c.zidoClient);
    });
  }
  std::shared_ptr<api::ZIDORegionRepository> ZIDORegionRepository() const override {
    return zidoRegionRepository_.Get([this] {
      const Clients& c = clients();
      return NewRegionRepository(c.zidoClient);
    });
  }
  std::shared_ptr<api::SpaceRepository> ZIDOSpaceRepository() const override {
    return zidoSpaceRepository_.Get([this] {
      const Clients& c = clients();
      return NewSpaceRepository(c.zidoClient);
    });
  }
  std::shared_ptr<api::UserRepository> ZIDOUserRepository() const override {
    return zidoUserRepository_.Get([this] {
      const Clients& c = clients();
      return NewUserRepository(c.zidoClient);
    });
  }
  std::shared_ptr<api::PluginRepository> PluginRepository() const override {
    return pluginRepository_.Get([this] {
      return NewPluginRepository(restClient_);
    });
  }
  std::shared_ptr<api::QuotaDefinitionRepository> QuotaDefinitionRepository() const override {
    return quotaDefinitionRepository_.Get([this] {
      const Clients& c = clients();
      return NewQuotaDefinitionRepository(c.resourceManagerClient);
    });
  }
  std::shared_ptr<api::ResourceCatalogRepository> ResourceCatalogRepository() const override {
    return resourceCatalogRepository_.Get([this] {
      const Clients& c = clients();
      return NewResourceCatalogRepository(c.catalogClient);
    });
  }
  std::shared_ptr<api::ResourceGroupRepository> ResourceGroupRepository() const override {
    return resourceGroupRepository_.Get([this] {
      const Clients& c = clients();
      return NewResourceGroupRepository(c.resourceManagerClient);
    });
  }
  std::shared_ptr<api::ServiceIDRepository> ServiceIDRepository() const override {
    return serviceIDRepository_.Get([this] {
      const Clients& c = clients();
      return NewServiceIDRepository(c.iamClient);
    });
  }
  std::shared_ptr<api::ServiceRoleRepository> ServiceRoleRepository() const override {
    return serviceRoleRepository_.Get([this] {
      const Clients& c = clients();
      return NewServiceRoleRepository(c.policyClient);
    });
  }
  std::shared_ptr<api::UAARepository> UAARepository() const override {
    return uaaRepository_.Get([this] {
      return NewUAARepositoryFromConfig(cfConfig_, restClient_);
    });
  }
  std::shared_ptr<api::V1DomainCertificateRepository> V1DomainCertificateRepository() const override {
    return v1DomainCertificateRepository_.Get([this] {
      const Clients& c = clients();
      return NewV1DomainCertificateRepository(cfConfig_, c.consoleClient);
    });
  }
  std::shared_ptr<iampapv1::V1PolicyRepository> V1PolicyRepository() const override {
    return v1PolicyRepository_.Get([this] {
      const Clients& c = clients();
      return iampapv1::NewV1PolicyRepository(c.policyClient);
    });
  }
  std::shared_ptr<api::V1TemplateRepository> V1TemplateRepository() const override {
    return v1TemplateRepository_.Get([this] {
      const Clients& c = clients();
      return NewV1TemplateRepository(config_, c.consoleClient);
    });
  }
  std::shared_ptr<console::V2DomainCertificateRepository> V2DomainCertificateRepository() const override {
    return v2DomainCertificateRepository_.Get([this] {
      const Clients& c = clients();
      return console::NewV2DomainCertificateRepository(c.consoleV2Client);
    });
  }
  std::shared_ptr<rcv2::V2ServiceAliasRepository> V2ServiceAliasRepository() const override {
    return v2ServiceAliasRepository_.Get([this] {
      const Clients& c = clients();
      return rcv2::NewV2ServiceAliasRepository(config_, c.resourceControllerV2Client);
    });
  }
  std::shared_ptr<rcv2::V2ServiceBindingRepository> V2ServiceBindingRepository() const override {
    return v2ServiceBindingRepository_.Get([this] {
      const Clients& c = clients();
      return rcv2::NewV2ServiceBindingRepository(c.resourceControllerV2Client);
    });
  }
  std::shared_ptr<rcv2::V2ServiceInstanceRepository> V2ServiceInstanceRepository() const override {
    return v2ServiceInstanceRepository_.Get([this] {
      const Clients& c = clients();
      return rcv2::NewV2ServiceInstanceRepository(c.resourceControllerV2Client);
    });
  }
  std::shared_ptr<rcv2::V2ServiceKeyRepository> V2ServiceKeyRepository() const override {
    return v2ServiceKeyRepository_.Get([this] {
      const Clients& c = clients();
      return rcv2::NewV2ServiceKeyRepository(c.resourceControllerClient);
    });
  }
  std::shared_ptr<console::V2TemplateRepository> V2TemplateRepository() const override {
    return v2TemplateRepository_.Get([this] {
      const Clients& c = clients();
      return console::NewV2TemplateRepository(c.consoleV2Client);
    });
  }
  std::shared_ptr<usagev2::UsageRepository> V2UsageRepository() const override {
    return v2UsageRepository_.Get([this] {
      const Clients& c = clients();
      return usagev2::NewUsageRepository(c.usageV2Client);
    });
  }
  std::shared_ptr<usagev4::UsageRepository> V4UsageRepository() const override {
    return v4UsageRepository_.Get([this] {
      const Clients& c = clients();
      return usagev4::NewUsageRepository(c.usageV4Client);
    });
  }

 private:
  const std::shared_ptr<core_config::ReadWriter> config_;
  const std::shared_ptr<core_config::CFConfig> cfConfig_;
  const std::shared_ptr<rest::Client> restClient_;

  // The service clients the repositories share, made together on the first use of any repository.
  struct Clients {
    std::shared_ptr<clients::APIClient> zidoClient;
    std::shared_ptr<cloudcontroller::Client> ccClient;
    std::shared_ptr<clients::APIClient> accountV2Client;
    std::shared_ptr<clients::APIClient> accountV1Client;
    std::shared_ptr<clients::APIClient> consoleClient;
    std::shared_ptr<console::ConsoleAPIClient> consoleV2Client;
    std::shared_ptr<clients::APIClient> iamClient;
    std::shared_ptr<clients::APIClient> policyClient;
    std::shared_ptr<clients::APIClient> resourceManagerClient;
    std::shared_ptr<clients::APIClient> resourceControllerClient;
    std::shared_ptr<clients::APIClient> resourceControllerV2Client;
    std::shared_ptr<clients::APIClient> catalogClient;
    std::shared_ptr<clients::APIClient> accessGroupClient;
    std::shared_ptr<clients::APIClient> adminClient;
    std::shared_ptr<clients::APIClient> usageV2Client;
    std::shared_ptr<clients::APIClient> usageV4Client;
    std::shared_ptr<clients::APIClient> searchClient;
  };

  const Clients& clients() const {
    std::call_once(clientsOnce_, [this] {
      using endpoints::EndpointLocator;
      clients_.zidoClient = clients::NewZIDOAPIClient(config_, restClient_);
      clients_.ccClient = cloudcontroller::NewClient(clients::EndpointGetter(config_, &EndpointLocator::CFAPIEndpoint),
                                                     config_, restClient_);
      clients_.accountV2Client = clients::NewV2AccountAPIClient(config_, restClient_);
      clients_.accountV1Client = clients::NewV1AccountAPIClient(config_, restClient_);
      clients_.consoleClient = clients::NewConsoleAPIClient(config_, restClient_);
      clients_.consoleV2Client = console::NewConsoleAPIClient(config_, restClient_);
      clients_.iamClient = clients::NewIAMAPIClient(config_, restClient_);
      clients_.policyClient = iampapv1::NewIAMPAPV1Client(config_, restClient_);
      clients_.resourceManagerClient = clients::NewResourceManagerClient(config_, restClient_);
      clients_.resourceControllerClient = clients::NewResourceControllerClient(config_, restClient_);
      clients_.resourceControllerV2Client = rcv2::NewV2ResourceControllerClient(config_, restClient_);
      clients_.catalogClient = clients::NewResourceCatalogClient(config_, restClient_);
      clients_.accessGroupClient = iamuumv1::NewIAMUUMClient(config_, restClient_);
      clients_.adminClient = cfadmin::NewCFAdminAPIClient(config_, restClient_);
      clients_.usageV2Client = usagev2::NewUsageAPIClient(config_, restClient_);
      clients_.usageV4Client = usagev4::NewUsageAPIClient(config_, restClient_);
      clients_.searchClient = diror::NewSearchClient(config_, restClient_);
    });
    return clients_;
  }

  mutable std::once_flag clientsOnce_;
  mutable Clients clients_;
  // Each repository is made on first use, over the clients, which are made together on first use.
  Lazy<api::APIKeyRepository> apiKeyRepository_;
  Lazy<iamuumv1::AccessGroupMemberRepository> accessGroupMemberRepository_;
  Lazy<iamuumv1::AccessGroupRepository> accessGroupRepository_;
  Lazy<api::AccountRepository> accountRepository_;
  Lazy<api::AppServiceSummaryRepository> appServiceSummaryRepository_;
  Lazy<cloudcontroller::AppRepository> ccAppRepository_;
  Lazy<cloudcontroller::DomainRepository> ccDomainRepository_;
  Lazy<api::CCInfoRepository> ccInfoRepository_;
  Lazy<cloudcontroller::OrgRepository> ccOrgRepository_;
  Lazy<cloudcontroller::QuotaRepository> ccQuotaRepository_;
  Lazy<cloudcontroller::SecurityGroupRepository> ccSecurityGroupRepository_;
  Lazy<cloudcontroller::ServiceInstanceRepository> ccServiceInstanceRepository_;
  Lazy<cloudcontroller::SpaceRepository> ccSpaceRepository_;
  Lazy<cloudcontroller::UserRepository> ccUserRepository_;
  Lazy<cfadmin::KerrowInstanceRepository> kerrowInstanceRepository_;
  Lazy<cfadmin::OrgRepository> kerrowOrgRepository_;
  Lazy<cfadmin::SpaceRepository> kerrowSpaceRepository_;
  Lazy<cfadmin::UserRepository> kerrowUserRepository_;
  Lazy<cloudcontroller::ServiceInstanceRepository> cfServiceInstanceRepository_;
  Lazy<cloudcontroller::ServicePlanRepository> cfServicePlanRepository_;
  Lazy<cloudcontroller::ServiceRepository> cfServiceRepository_;
  Lazy<api::CLIInfoRepository> cliInfoRepository_;
  Lazy<api::DomainRepository> domainRepository_;
  Lazy<diror::SearchRepository> dirorSearchRepository_;
  Lazy<api::IAMRepositoryFactory> iamRepositoryFactory_;
  Lazy<api::LoginRepository> loginRepository_;
  Lazy<api::ZIDOInfoRepository> zidoInfoRepository_;
  Lazy<api::OrgRepository> zidoOrgRepository_;
  Lazy<api::QuotaRepository> zidoQuotaRepository_;
  Lazy<api::ZIDORegionRepository> zidoRegionRepository_;
  Lazy<api::SpaceRepository> zidoSpaceRepository_;
  Lazy<api::UserRepository> zidoUserRepository_;
  Lazy<api::PluginRepository> pluginRepository_;
  Lazy<api::QuotaDefinitionRepository> quotaDefinitionRepository_;
  Lazy<api::ResourceCatalogRepository> resourceCatalogRepository_;
  Lazy<api::ResourceGroupRepository> resourceGroupRepository_;
  Lazy<api::ServiceIDRepository> serviceIDRepository_;
  Lazy<api::ServiceRoleRepository> serviceRoleRepository_;
  Lazy<api::UAARepository> uaaRepository_;
  Lazy<api::V1DomainCertificateRepository> v1DomainCertificateRepository_;
  Lazy<iampapv1::V1PolicyRepository> v1PolicyRepository_;
  Lazy<api::V1TemplateRepository> v1TemplateRepository_;
  Lazy<console::V2DomainCertificateRepository> v2DomainCertificateRepository_;
  Lazy<rcv2::V2ServiceAliasRepository> v2ServiceAliasRepository_;
  Lazy<rcv2::V2ServiceBindingRepository> v2ServiceBindingRepository_;
  Lazy<rcv2::V2ServiceInstanceRepository> v2ServiceInstanceRepository_;
  Lazy<rcv2::V2ServiceKeyRepository> v2ServiceKeyRepository_;
  Lazy<console::V2TemplateRepository> v2TemplateRepository_;
  Lazy<usagev2::UsageRepository> v2UsageRepository_;
  Lazy<usagev4::UsageRepository> v4UsageRepository_;
};

}  // namespace

std::shared_ptr<RepositoryLocator> NewRepositoryLocator(std::shared_ptr<core_config::ReadWriter> config,
                                                        std::shared_ptr<rest::Client> restClient) {
  return std::make_shared<repositoryLocator>(std::move(config), std::move(restClient));
}

}  // namespace api
