// The SSL certificate commands.
#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_names.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/security/security.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::security {
namespace {

// Adds, edits, downloads, lists and removes SSL certificates through the SecurityManager. Flags
// and arguments are checked before the manager is called, so a usage error costs no request. Add
// and edit share fill, which reads the files named by the flags into a certificate record;
// download goes the other way and writes the fields of a fetched record to files in the working
// folder. The commands on one certificate get its id from certID.
constexpr const char* kBadCertID = "Incorrect Usage: The SSL certificate ID has to be a positive integer.";

// The argument count is checked first because Args()[0] has to exist before it is parsed.
errs::Result<std::int64_t> certID(const cliapp::Context& ctx) {
  if (auto args = frame::RequireArgs(ctx, 1, frame::kOneArgument); !args) return errs::Fail(args.error());
  return frame::ParseID(ctx.Args()[0], kBadCertID);
}


// The certificate material of one flag: its file, its record field and the message of a failed read.
struct Material {
  const char* flag;
  // A pointer to member lets the one loop in fill write to a different optional field for each
  // flag.
  std::optional<std::string> datatypes::Security_Certificate::*field;
  const char* readFailure;
};

// The order here is the order of reading, and fill stops at the first failure: if both the --crt
// and the --key files are unreadable, just the certificate file is reported. A new kind of
// material needs only a row here, as long as the command defines the flag.
constexpr Material kMaterials[] = {
    {"crt", &datatypes::Security_Certificate::certificate, "Failed to read certificate file: {{.File}}.\n"},
    {"key", &datatypes::Security_Certificate::privateKey, "Failed to read private key file: {{.File}}.\n"},
    {"icc", &datatypes::Security_Certificate::intermediateCertificate,
     "Failed to read intermediate certificate file: {{.File}}.\n"},
    {"csr", &datatypes::Security_Certificate::certificateSigningRequest,
     "Failed to read certificate signing request file: {{.File}}.\n"},
};

// Each material flag given has its file read into its field; --notes sets the notes.
errs::Result<> fill(const cliapp::Context& ctx, datatypes::Security_Certificate& cert) {
  for (const auto& m : kMaterials) {
    // A flag that was not given leaves its field without a value, which is distinct from a field
    // holding an empty text.
    if (!ctx.IsSet(m.flag)) continue;
    const std::string file = ctx.String(m.flag);
    auto contents = file_helpers::ReadUserText(file);
    if (!contents) return errs::Fail(frame::Failure(m.readFailure, FileValues(file), contents.error()));
    cert.*m.field = std::move(*contents);
  }
  // The test is IsSet and not emptiness, so an empty --notes still sets the field, to an empty
  // text.
  if (ctx.IsSet("notes")) cert.notes = ctx.String("notes");
  return {};
}

}  // namespace

errs::Result<> CertAddCommand::Run(cliapp::Context& ctx) const {
  // Testing the text instead of IsSet refuses an empty --crt as well as a missing one; --key below
  // works the same way. The other flags are optional and left to fill.
  if (ctx.String("crt").empty()) {
    return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: [--crt] certificate file is required."), 1));
  }
  if (ctx.String("key").empty()) {
    return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: [--key] private key file is required."), 1));
  }
  datatypes::Security_Certificate cert;
  if (auto filled = fill(ctx, cert); !filled) return filled;
  auto created = SecurityManager->AddCertificate(cert);
  if (!created) return errs::Fail(frame::Failure("Failed to add certificate.\n", {}, created.error()));
  // The common name comes from the record the manager returned, since no flag supplies it.
  frame::Succeed(*UI, "SSL certificate for {{.CommonName}} was added.",
                 text::Map{{"CommonName", utils::FormatStringPointer(created->commonName)}});
  return {};
}

errs::Result<> CertEditCommand::Run(cliapp::Context& ctx) const {
  auto id = certID(ctx);
  if (!id) return errs::Fail(id.error());
  datatypes::Security_Certificate cert;
  // The id travels inside the record, so it has to be set before EditCertificate; the other fields
  // hold just what the flags gave.
  cert.id = *id;
  if (auto filled = fill(ctx, cert); !filled) return filled;
  if (auto edited = SecurityManager->EditCertificate(cert); !edited) {
    return errs::Fail(
        frame::Failure("Failed to edit SSL certificate: {{.ID}}.\n", frame::IDValues("ID", *id), edited.error()));
  }
  frame::Succeed(*UI, "SSL certificate {{.ID}} was updated.", frame::IDValues("ID", *id));
  return {};
}

// Writes up to four files and tries each one even if an earlier one failed. Files already written
// stay in place when the command ends in an error.
errs::Result<> CertDownloadCommand::Run(cliapp::Context& ctx) const {
  auto id = certID(ctx);
  if (!id) return errs::Fail(id.error());
  auto cert = SecurityManager->GetCertificate(*id);
  if (!cert) {
    return errs::Fail(
        frame::Failure("Failed to get SSL certificate: {{.ID}}.\n", frame::IDValues("ID", *id), cert.error()));
  }
  const std::string commonName = cert->commonName.value_or("");
  // Each file is named as the system makes the common name (on Windows "*.example.com" is "_.example.com").
  const std::string stem = file_helpers::FolderEntryName(commonName);
  struct Part {
    const char* extension;
    // This refers into the fetched record and copies nothing, so cert has to outlive the parts
    // array.
    const std::optional<std::string>& contents;
    // A part marked true is written even without contents, as an empty file; the others are
    // skipped when the record lacks them.
    bool always;
    // The mode also picks the way of writing in writeAll: 0600 & 077 is 0, so the private key is
    // written as a secret, while 0644 & 077 is 044 and makes an ordinary document.
    unsigned mode;
    const char* failure;
  };
  const Part parts[] = {
      {".crt", cert->certificate, true, 0644, "Failed to write certificate to file: {{.File}}.\n"},
      {".key", cert->privateKey, true, 0600, "Failed to write private key to file: {{.File}}.\n"},
      {".icc", cert->intermediateCertificate, false, 0644,
       "Failed to write intermediate certificate to file: {{.File}}.\n"},
      {".csr", cert->certificateSigningRequest, false, 0644,
       "Failed to write certificate signing request to file: {{.File}}.\n"},
  };
  std::string failures;
  for (const auto& part : parts) {
    if (!part.always && !part.contents) continue;
    // With the stem "example.com" the files are example.com.crt and example.com.key, plus .icc and
    // .csr if present.
    const std::string file = stem + part.extension;
    // The common name is judged as a name of its own: ".." (or "x." on Windows) is no name of the folder,
    // whatever follows.
    auto written = file_helpers::FolderEntryFault(stem) == file_helpers::NameFault::kNone
                       ? WriteLocalFile(file, part.contents.value_or(""), part.mode)
                       : errs::Result<>(errs::Fail(NotPlainFileName(commonName)));
    if (written) continue;
    // The separator goes in before every failure but the first, so the text neither starts nor
    // ends with an extra line break.
    if (!failures.empty()) failures += "\n";
    failures += i18n::T(part.failure, FileValues(file)) + written.error().Text();
  }
  // One failed part is enough to fail the command, with exit code 2 where the usage errors of this
  // file use 1.
  if (!failures.empty()) return errs::Fail(frame::ExitError(failures, 2));
  frame::Succeed(*UI, "SSL certificate files are downloaded.");
  return {};
}

errs::Result<> CertListCommand::Run(cliapp::Context& ctx) const {
  const std::string status = ctx.String("status");
  // An empty status is accepted and handed to the manager as it is. The comparison is exact, so
  // "Valid" is refused.
  if (!status.empty() && status != "all" && status != "valid" && status != "expired") {
    return errs::Fail(
        frame::ExitError(i18n::T("Incorrect Usage: [--status] must be either all, valid or expired."), 1));
  }
  const std::string sortBy = ctx.String("sortby");
  // Both "id" and "ID" are accepted, but no other change of case. A new sort column has to be
  // added here as well as in the sorter, or it is refused before the listing is fetched.
  if (!sortBy.empty() && sortBy != "id" && sortBy != "ID" && sortBy != "common_name" &&
      sortBy != "days_until_expire" && sortBy != "note") {
    return errs::Fail(frame::ExitError(
        i18n::T("Incorrect Usage: --sortby {{.Column}} is not supported.", text::Map{{"Column", sortBy}}), 1));
  }
  auto certs = SecurityManager->ListCertificates(status);
  if (!certs) return errs::Fail(frame::Failure("Failed to list SSL certificates on your account.\n", {}, certs.error()));
  // The result is not looked at, because unsupported column names were turned away above.
  utils::SortByColumn<utils::Listing::Certs>(*certs, sortBy);
  auto table = UI->Table({i18n::T("ID"), i18n::T("common_name"), i18n::T("days_until_expire"), i18n::T("note")});
  for (const auto& cert : *certs) {
    table->Add({utils::FormatIntPointer(cert.id), utils::FormatStringPointer(cert.commonName),
                utils::FormatIntPointer(cert.validityDays), utils::FormatStringPointer(cert.notes)});
  }
  table->Print();
  return {};
}

errs::Result<> CertRemoveCommand::Run(cliapp::Context& ctx) const {
  auto id = certID(ctx);
  if (!id) return errs::Fail(id.error());
  auto go = frame::ConfirmUnlessForced(ctx, *UI,
                                       "This will remove SSL certificate: {{.ID}} and cannot be undone. Continue?",
                                       frame::IDValues("ID", *id));
  // Two outcomes are kept apart: a failed confirmation is an error, while a declined one ends the
  // command successfully with nothing removed.
  if (!go) return errs::Fail(go.error());
  if (!*go) return {};
  if (auto removed = SecurityManager->RemoveCertificate(*id); !removed) {
    return errs::Fail(
        frame::Failure("Failed to remove SSL certificate: {{.ID}}.\n", frame::IDValues("ID", *id), removed.error()));
  }
  frame::Succeed(*UI, "SSL certificate {{.ID}} was removed.", frame::IDValues("ID", *id));
  return {};
}

}  // namespace dravine::security
