// `domain-cert`, `domain-cert-add` and `domain-cert-remove`: the certificate of a Cloud Foundry domain, through
// the version-2 console on the public cloud and the legacy console elsewhere.

#include <vector>

#include "api/repository_locator.hpp"
#include "cmd/account/account.hpp"
#include "cmd/account/internal.hpp"
#include "cmd/account/options.hpp"
#include "cmd/cli/flags.hpp"
#include "commands/requirements.hpp"
#include "common/encoding/encoding.hpp"
#include "common/file_helpers/file_helpers.hpp"
#include "i18n/i18n.hpp"

namespace cmd::account {
namespace {

using i18n::T;

bool isPublic(const core_config::Repository& config) { return config.CloudType() == "public"; }

errs::Result<> checkOrgTargeted(const core_config::Repository& config) {
  return commands::Requirements{.OrgTargeted = true}.Check(config);
}

void printCertificate(terminal::Table& table, const models::CertificateFields& c) {
  printField(table, T("Version:"), c.Version);
  printField(table, T("Serial Number:"), c.SerialNumber);
  printField(table, T("Subject:"), c.Subject);
  printField(table, T("Issuer:"), c.Issuer);
  printField(table, T("Not Before:"), c.NotBefore);
  printField(table, T("Not After:"), c.NotAfter);
  printField(table, T("Signature Algorithm:"), c.SignatureAlgorithm);
  printField(table, T("Subject Public Key Algorithm:"), c.SubjectPublicKeyAlgorithm);
  printField(table, T("Subject Public Key Bit Length:"), c.SubjectPublicKeyBitLength);
}

void print(dependency::UI& ui, const models::DomainCertificate& certificate) {
  auto table = ui.Table({"", "", ""});
  table->Add({T("Certificate:"), "", ""});
  printCertificate(*table, certificate.Cert);
  for (const auto& intermediate : certificate.Intermediates) {
    table->Add({T("Intermediate Certificate:"), "", ""});
    printCertificate(*table, intermediate);
  }
  table->Print();
  ui.Say("");
}

// No certificate: every text empty and no intermediate list at all (an empty list is a list).
bool isEmpty(const models::DomainCertificate& c) {
  const auto& f = c.Cert;
  return c.Intermediates.IsNull() && f.Version.empty() && f.SerialNumber.empty() && f.SignatureAlgorithm.empty() &&
         f.SubjectPublicKeyAlgorithm.empty() && f.SubjectPublicKeyBitLength.empty() && f.NotBefore.empty() &&
         f.NotAfter.empty() && f.Subject.Value.empty() && f.Issuer.Value.empty();
}

struct Cert {
  DepPtr dep;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto& ui = dep->UI();
    const std::string& domain = args.at(0);
    if (!isPublic(*dep->CoreConfig())) {
      ui.Say(T("Getting certificate info on domain '{{.DomainName}}'...", text::Map{{"DomainName", domain}}));
      auto certificate = dep->RepositoryLocator()->V1DomainCertificateRepository()->DomainCertificate(domain);
      if (!certificate) return errs::Fail(certificate.error());
      if (!*certificate || isEmpty(**certificate)) {
        ui.Say(T("No certificate was found on domain '{{.DomainName}}'.", text::Map{{"DomainName", domain}}));
        return {};
      }
      ui.Ok();
      print(ui, **certificate);
      return {};
    }
    if (auto region = RegionOption.DetermineRegion(*dep); !region) return errs::Fail(region.error());
    ui.Say(T("Getting certificate info of domain {{.DomainName}} in region {{.Region}}...",
             text::Map{{"DomainName", entity(domain)}, {"Region", entity(RegionOption.RegionName)}}));
    auto certificate = dep->RepositoryLocator()->V2DomainCertificateRepository()->Get(domain, RegionOption.RegionName);
    if (!certificate) return errs::Fail(certificate.error());
    ui.Ok();
    print(ui, *certificate);
    return {};
  }
};

struct certAddParams {
  std::string certificate;
  std::string key;
  std::string password;
  std::string intermediateCertificate;
  std::string trustStore;
};

struct certAddOptions {
  std::string certFile;
  std::string keyFile;
  std::string password;
  std::string intermediateCertFile;
  std::string trustStore;

  void AddFlags(cmdtree::Command& command) {
    auto& flags = command.Flags();
    flags.StringVarP(&certFile, "cert", "c", "", T("Certificate file location"));
    flags.StringVarP(&keyFile, "key", "k", "", T("Private key file location"));
    flags.StringVarP(&password, "password", "p", "", T("Password for the key file"));
    flags.StringVarP(&intermediateCertFile, "intermediate-cert", "i", "", T("Intermediate certificate file location"));
    flags.StringVarP(&trustStore, "trust-store", "t", "", T("Trust store file location"));
  }

  errs::Result<> Validate() const {
    if (keyFile.empty()) return errs::Fail(T("Private key file must be provided."));
    if (certFile.empty()) return errs::Fail(T("Certificate file must be provided."));
    return {};
  }

  errs::Result<certAddParams> params() const {
    if (auto valid = Validate(); !valid) return errs::Fail(valid.error());
    certAddParams out;
    auto key = getContent(keyFile);
    if (!key) return errs::Fail(key.error());
    out.key = std::move(*key);
    auto certificate = getContent(certFile);
    if (!certificate) return errs::Fail(certificate.error());
    out.certificate = std::move(*certificate);
    if (!intermediateCertFile.empty()) {
      auto intermediate = getContent(intermediateCertFile);
      if (!intermediate) return errs::Fail(intermediate.error());
      out.intermediateCertificate = std::move(*intermediate);
    }
    if (!trustStore.empty()) {
      auto store = getContent(trustStore);
      if (!store) return errs::Fail(store.error());
      out.trustStore = std::move(*store);
    }
    out.password = password;
    return out;
  }
};

struct CertAdd {
  DepPtr dep;
  certAddOptions options;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};
  account::OrgOption OrgOption;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto& ui = dep->UI();
    auto config = dep->CoreConfig();
    const std::string& domain = args.at(0);
    const text::Map names{{"Domain", domain}};
    if (!isPublic(*config)) {
      if (auto targeted = checkOrgTargeted(*config); !targeted) return targeted;
      auto params = options.params();
      if (!params) return errs::Fail(params.error());
      ui.Say(T("Uploading certificate to domain '{{.Domain}}'...", names));
      models::CertificateParams body{params->key,
                                     domain,
                                     params->certificate,
                                     encoding::Base64StdEncode(params->password),
                                     params->intermediateCertificate,
                                     !params->trustStore.empty(),
                                     params->trustStore};
      if (auto added = dep->RepositoryLocator()->V1DomainCertificateRepository()->AddDomainCertificate(body); !added) {
        return added;
      }
      ui.Ok();
      ui.Say(T("Certificate was uploaded to domain '{{.Domain}}'.\n", names));
      return {};
    }
    auto resolved = DetermineRegionAndOrg(*dep, RegionOption, OrgOption);
    if (!resolved) return errs::Fail(resolved.error());
    const auto& org = resolved->Org;
    auto params = options.params();
    if (!params) return errs::Fail(params.error());
    ui.Say(T("Uploading certificate to domain '{{.Domain}}'...", names));
    console::NewDomainCertificateParams body;
    body.Certificate = params->certificate;
    body.PrivateKey = params->key;
    body.Password = encoding::Base64RawStdEncode(params->password);
    if (!params->intermediateCertificate.empty()) body.IntermediateCertificates = {params->intermediateCertificate};
    if (!params->trustStore.empty()) {
      body.RequireClientCertificate = true;
      body.RequestClientCertificate = true;
      body.ClientCertificates = {params->trustStore};
    }
    auto repo = dep->RepositoryLocator()->V2DomainCertificateRepository();
    if (auto added = repo->Add(body, domain, org.OrgID.GUID, RegionOption.RegionName); !added) return added;
    ui.Ok();
    ui.Say(T("Certificate was uploaded to domain '{{.Domain}}'.\n", names));
    return {};
  }
};

struct CertRemove {
  DepPtr dep;
  bool Force = false;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};
  account::OrgOption OrgOption;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto config = dep->CoreConfig();
    const std::string& domain = args.at(0);
    if (!isPublic(*config)) {
      if (auto targeted = checkOrgTargeted(*config); !targeted) return targeted;
      return remove(domain, [this, &domain] {
        return dep->RepositoryLocator()->V1DomainCertificateRepository()->DeleteDomainCertificate(domain);
      });
    }
    auto resolved = DetermineRegionAndOrg(*dep, RegionOption, OrgOption);
    if (!resolved) return errs::Fail(resolved.error());
    const auto& org = resolved->Org;
    return remove(domain, [this, &domain, &org] {
      return dep->RepositoryLocator()->V2DomainCertificateRepository()->Delete(domain, org.OrgID.GUID,
                                                                              RegionOption.RegionName);
    });
  }

  template <class Delete>
  errs::Result<> remove(const std::string& domain, Delete deleteCertificate) {
    auto& ui = dep->UI();
    const text::Map names{{"Domain", domain}};
    if (!Force) {
      auto yes = ui.ConfirmWithDefault(
          false, T("Are you sure you want to remove the certificate for domain '{{.Domain}}'?", names) + " [y/N] ");
      if (!yes) return errs::Fail(yes.error());
      if (!*yes) return {};
    }
    ui.Say(T("Removing certificate on domain '{{.Domain}}'...", names));
    if (auto deleted = deleteCertificate(); !deleted) return deleted;
    ui.Ok();
    ui.Say(T("Certificate was removed from domain '{{.Domain}}'.\n", names));
    return {};
  }
};

}  // namespace

void printField(terminal::Table& table, const std::string& label, const FieldValue& value) {
  std::string text;
  if (const auto* s = std::get_if<std::string>(&value)) {
    text = *s;
  } else if (const auto* list = std::get_if<std::vector<std::string>>(&value)) {
    for (const auto& item : *list) text += (text.empty() ? "" : ", ") + item;
  } else if (const auto* name = std::get_if<models::RDNSequence>(&value)) {
    text = name->String();
  }
  if (!text.empty()) table.Add({"", label, text});
}

errs::Result<std::string> getContent(const std::string& path) {
  const text::Map names{{"FileName", path}};
  if (!file_helpers::FileExists(path)) return errs::Fail(T("File '{{.FileName}}' does not exist.", names));
  // Sent as the file's bytes, base64-encoded whole (a certificate, a key or a trust store, PEM or binary): no
  // text is read out of it.
  auto bytes = file_helpers::ReadUserFile(path);
  // Whatever keeps the file from being read (a folder, pipe, device, oversized file or permission) is this text.
  if (!bytes) return errs::Fail(T("Could not open '{{.FileName}}'. Check your permission and try again.", names));
  return encoding::Base64StdEncode(*bytes);
}

CommandPtr NewCertCommand(const DepPtr& dep) {
  auto record = newRecord<Cert>(dep);
  auto command = newCommand(dep, "domain-cert", T("List certificate info for the specified domain"),
                            T("${COMMAND_FULL_NAME} DOMAIN [-r, --region REGION]"), cli::ExactArgs(1),
                            checkCertCommandsRequirement);
  record->RegionOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

CommandPtr NewCertAddCommand(const DepPtr& dep) {
  auto record = newRecord<CertAdd>(dep);
  auto command = newCommand(dep, "domain-cert-add", T("Add certificate to the specified domain in an organization"),
                            T("${COMMAND_FULL_NAME} DOMAIN -c CERT_FILE -k PRIVATE_KEY_FILE [-p PASSWORD] [-i "
                              "INTERMEDIATE_CERT_FILE] [-t TRUST_STORE_FILE] [-o, --org ORG] [-r, --region REGION]"),
                            cli::ExactArgs(1), checkCertCommandsRequirement);
  record->options.AddFlags(*command);
  record->RegionOption.AddFlag(*command);
  record->OrgOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

CommandPtr NewCertRemoveCommand(const DepPtr& dep) {
  auto record = newRecord<CertRemove>(dep);
  auto command = newCommand(dep, "domain-cert-remove", T("Remove certificate from the specified domain in an organization"),
                            T("${COMMAND_FULL_NAME} DOMAIN [-o, --org ORG] [-r, --region REGION]"), cli::ExactArgs(1),
                            checkCertCommandsRequirement);
  cli::AddForceDeleteFlag(*command, &record->Force);
  record->RegionOption.AddFlag(*command);
  record->OrgOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

}  // namespace cmd::account
