// Domain certificates of the legacy console.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/certificate.hpp"

namespace api {

/// The certificates of domains in the targeted organisation. A domain or organisation GUID goes into the
/// path as one escaped segment; "", "." and ".." are refused before anything is sent, as is a change
/// without a targeted organisation.
class V1DomainCertificateRepository {
 public:
  virtual ~V1DomainCertificateRepository() = default;
  virtual errs::Result<> AddDomainCertificate(const models::CertificateParams& params) = 0;
  virtual errs::Result<> DeleteDomainCertificate(const std::string& domain) = 0;
  virtual errs::Result<std::optional<models::DomainCertificate>> DomainCertificate(const std::string& domain) = 0;
};

std::shared_ptr<V1DomainCertificateRepository> NewV1DomainCertificateRepository(
    std::shared_ptr<core_config::CFConfig> config, std::shared_ptr<clients::APIClient> client);

}  // namespace api
