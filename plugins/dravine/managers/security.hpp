// SSH keys and SSL certificates of the account.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/security.hpp"
#include "infra/services/account.hpp"
#include "infra/services/security.hpp"
#include "infra/session/session.hpp"

namespace managers {

// Declares the interface for an account's SSH keys and certificates, its one implementation and
// the factory that joins them. Callers hold the interface through the shared pointer from
// NewSecurityManager and get each outcome as an errs::Result, which they must test before using
// the value. The implementation holds one service handle per kind of record, one for the account,
// and the session they work with.
class SecurityManager {
 public:
  // Virtual, so that deleting through the interface runs the destructor of the implementation.
  virtual ~SecurityManager();
  virtual errs::Result<datatypes::Security_Certificate> AddCertificate(const datatypes::Security_Certificate& cert) = 0;
  /// Key, label and notes are all sent, empty ones included.
  virtual errs::Result<datatypes::Security_Ssh_Key> AddSSHKey(const std::string& key, const std::string& label,
                                                              const std::string& notes) = 0;
  // Returns success or the error only; there is no value to read.
  virtual errs::Result<> DeleteSSHKey(std::int64_t keyId) = 0;
  /// The certificate must carry its id.
  virtual errs::Result<> EditCertificate(const datatypes::Security_Certificate& cert) = 0;
  /// Only a non-empty label and non-empty notes are sent.
  virtual errs::Result<> EditSSHKey(std::int64_t keyId, const std::string& label, const std::string& notes) = 0;
  virtual errs::Result<datatypes::Security_Certificate> GetCertificate(std::int64_t certId) = 0;
  virtual errs::Result<datatypes::Security_Ssh_Key> GetSSHKey(std::int64_t keyId) = 0;
  // Gives the ids of all keys that ListSSHKeys finds for the label, possibly none.
  virtual errs::Result<std::vector<std::int64_t>> GetSSHKeyIDsFromLabel(const std::string& label) = 0;
  /// Status "" or "all", "valid", "expired" (exactly).
  virtual errs::Result<std::vector<datatypes::Security_Certificate>> ListCertificates(const std::string& status) = 0;
  // An empty label lists without a filter; any other is matched for equality.
  virtual errs::Result<std::vector<datatypes::Security_Ssh_Key>> ListSSHKeys(const std::string& label) = 0;
  virtual errs::Result<> RemoveCertificate(std::int64_t certId) = 0;
};

// The handles are empty until NewSecurityManager fills them, so an instance made directly is not
// ready for use.
struct securityManager final : SecurityManager {
  std::shared_ptr<session::Session> Session;  // keeps the handles' session alive
  services::Security_Ssh_Key SSHKeyService;
  services::Security_Certificate CertificateService;
  // Serves the list methods; single records go through the two handles above.
  services::Account AccountService;

  errs::Result<datatypes::Security_Certificate> AddCertificate(const datatypes::Security_Certificate& cert) override;
  errs::Result<datatypes::Security_Ssh_Key> AddSSHKey(const std::string& key, const std::string& label,
                                                      const std::string& notes) override;
  errs::Result<> DeleteSSHKey(std::int64_t keyId) override;
  errs::Result<> EditCertificate(const datatypes::Security_Certificate& cert) override;
  errs::Result<> EditSSHKey(std::int64_t keyId, const std::string& label, const std::string& notes) override;
  errs::Result<datatypes::Security_Certificate> GetCertificate(std::int64_t certId) override;
  errs::Result<datatypes::Security_Ssh_Key> GetSSHKey(std::int64_t keyId) override;
  errs::Result<std::vector<std::int64_t>> GetSSHKeyIDsFromLabel(const std::string& label) override;
  errs::Result<std::vector<datatypes::Security_Certificate>> ListCertificates(const std::string& status) override;
  errs::Result<std::vector<datatypes::Security_Ssh_Key>> ListSSHKeys(const std::string& label) override;
  errs::Result<> RemoveCertificate(std::int64_t certId) override;
};

// The session must not be null, because it is dereferenced to build the handles. The manager then
// shares its ownership.
std::shared_ptr<SecurityManager> NewSecurityManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
