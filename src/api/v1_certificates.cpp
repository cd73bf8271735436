// Domain certificates of the legacy console.
#include "api/v1_certificates.hpp"

#include "api/clients/lookups.hpp"
#include "i18n/i18n.hpp"
#include "models/json.hpp"
#include "terminal/color.hpp"
#include "net/url/url.hpp"
#include "veltric/env.hpp"

namespace api {
namespace {

using clients::Outcome;

// Adding and deleting work on the targeted organisation, which is read from the configuration at
// each call, so a change of target takes effect without a new repository. Looking up a certificate
// needs only the domain.
class v1DomainCertificateRepository : public V1DomainCertificateRepository {
 public:
  v1DomainCertificateRepository(std::shared_ptr<core_config::CFConfig> config,
                                std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

  errs::Result<> AddDomainCertificate(const models::CertificateParams& params) override {
    // The segment is used only as a check, since the domain travels in the body with the other
    // parameters. A bad domain is reported before a missing organisation.
    if (auto domain = clients::DomainSegment(params.Domain); !domain) return errs::Fail(domain.error());
    auto org = orgSegment();
    if (!org) return errs::Fail(org.error());
    return Outcome(client_->Put("/rest/certs/" + *org, rest::JSONBody(params)));
  }

  errs::Result<> DeleteDomainCertificate(const std::string& domain) override {
    auto segment = clients::DomainSegment(domain);
    if (!segment) return errs::Fail(segment.error());
    auto org = orgSegment();
    if (!org) return errs::Fail(org.error());
    // The organisation comes first and the domain second, each already prepared as one path
    // segment.
    return Outcome(client_->Delete("/rest/certs/" + *org + "/" + *segment));
  }

  errs::Result<std::optional<models::DomainCertificate>> DomainCertificate(const std::string& domain) override {
    auto segment = clients::DomainSegment(domain);
    if (!segment) return errs::Fail(segment.error());
    models::DomainCertificate certificate;
    rest::JSONTarget<models::DomainCertificate> target(certificate);
    // No organisation is part of this path, so the lookup works with none targeted.
    auto sent = client_->Get("/rest/certs/info/" + *segment, &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    // Success always fills the optional; a failed request, whatever its cause, is an error and not
    // an empty value.
    return std::optional<models::DomainCertificate>(std::move(certificate));
  }

 private:
  /// The targeted organisation's GUID as a path segment; none targeted is refused.
  errs::Result<std::string> orgSegment() const {
    const std::string guid = config_->CurrentOrganization().GUID;
    // An empty GUID is caught here because it would drop the organisation from the path: deleting
    // would address "/rest/certs//" and the domain.
    if (guid.empty()) {
      return errs::Fail(i18n::T(
          "No org targeted. Use '{{.Command}}' to target an org.",
          text::Map{{"Command", terminal::CommandColor(veltric::ClientName() + " target -o ORG")}}));
    }
    return net::url::PathSegment(guid);
  }

  std::shared_ptr<core_config::CFConfig> config_;
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<V1DomainCertificateRepository> NewV1DomainCertificateRepository(
    std::shared_ptr<core_config::CFConfig> config, std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<v1DomainCertificateRepository>(std::move(config), std::move(client));
}

}  // namespace api
