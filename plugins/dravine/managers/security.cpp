// SSH keys and SSL certificates.
#include "plugins/dravine/managers/security.hpp"

#include <utility>

#include "infra/filter/filter.hpp"
#include "plugins/dravine/managers/frame.hpp"

namespace managers {

// Manages the SSH keys and SSL certificates of an account by forwarding each call to a service
// handle. Creating, reading, editing and deleting go through the key or certificate service, while
// the lists are read from the account service. Handles and session are set by NewSecurityManager,
// which has to run before any other call.
SecurityManager::~SecurityManager() = default;

errs::Result<datatypes::Security_Certificate> securityManager::AddCertificate(const datatypes::Security_Certificate& cert) {
  return CertificateService.CreateObject(cert);
}

errs::Result<datatypes::Security_Ssh_Key> securityManager::AddSSHKey(const std::string& key, const std::string& label,
                                                                     const std::string& notes) {
  // The three fields are assigned without a test, unlike in EditSSHKey, so empty text is set too.
  datatypes::Security_Ssh_Key record;
  record.key = key;
  record.label = label;
  record.notes = notes;
  return SSHKeyService.CreateObject(record);
}

errs::Result<> securityManager::DeleteSSHKey(std::int64_t keyId) { return Dropped(SSHKeyService.Id(keyId).DeleteObject()); }

errs::Result<> securityManager::EditCertificate(const datatypes::Security_Certificate& cert) {
  // The id selects the record to edit and is dereferenced below, so a certificate without one is
  // refused before any request.
  if (!cert.id) return errs::Fail(ManagerError("The certificate to edit carries no id."));
  return Dropped(CertificateService.Id(*cert.id).EditObject(cert));
}

errs::Result<> securityManager::EditSSHKey(std::int64_t keyId, const std::string& label, const std::string& notes) {
  datatypes::Security_Ssh_Key record;
  // An empty argument leaves the field unset, so this call cannot blank a stored label or notes.
  if (!label.empty()) record.label = label;
  if (!notes.empty()) record.notes = notes;
  return Dropped(SSHKeyService.Id(keyId).EditObject(record));
}

errs::Result<datatypes::Security_Certificate> securityManager::GetCertificate(std::int64_t certId) {
  return CertificateService.Id(certId).GetObject();
}

errs::Result<datatypes::Security_Ssh_Key> securityManager::GetSSHKey(std::int64_t keyId) {
  return SSHKeyService.Id(keyId).GetObject();
}

// Labels need not be unique: each key that ListSSHKeys returns adds an id, and no match gives an
// empty list, not an error.
errs::Result<std::vector<std::int64_t>> securityManager::GetSSHKeyIDsFromLabel(const std::string& label) {
  auto keys = ListSSHKeys(label);
  if (!keys) return std::unexpected(keys.error());
  std::vector<std::int64_t> ids;
  for (const auto& key : *keys) ids.push_back(key.id.value_or(0));
  return ids;
}

errs::Result<std::vector<datatypes::Security_Certificate>> securityManager::ListCertificates(const std::string& status) {
  const auto account = AccountService.Mask("mask[id,commonName,validityDays,notes]");
  // The comparison is case-sensitive, so "Valid" falls through to the error at the end.
  if (status.empty() || status == "all") return account.GetSecurityCertificates();
  if (status == "valid") return account.GetValidSecurityCertificates();
  if (status == "expired") return account.GetExpiredSecurityCertificates();
  return errs::Fail(ManagerError("Invalid method."));
}

errs::Result<std::vector<datatypes::Security_Ssh_Key>> securityManager::ListSSHKeys(const std::string& label) {
  // Without a label no filter is sent and the account's keys are listed unfiltered.
  if (label.empty()) return AccountService.GetSshKeys();
  return AccountService.Filter(filter::Build({filter::Path("sshKeys.label").Eq(label)})).GetSshKeys();
}

errs::Result<> securityManager::RemoveCertificate(std::int64_t certId) {
  return Dropped(CertificateService.Id(certId).DeleteObject());
}

std::shared_ptr<SecurityManager> NewSecurityManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<securityManager>();
  manager->SSHKeyService = services::GetSecuritySshKeyService(*sess);
  manager->CertificateService = services::GetSecurityCertificateService(*sess);
  manager->AccountService = services::GetAccountService(*sess);
  // Moved last, since the handles above are built from *sess.
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
