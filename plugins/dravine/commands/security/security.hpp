// `dv security`: the SSH keys and SSL certificates of the infrastructure account.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "plugins/dravine/managers/security.hpp"
#include "terminal/ui.hpp"

namespace dravine::security {

#define TC_DV_SECURITY_COMMAND(Name)                          \
  struct Name {                                               \
    std::shared_ptr<terminal::UI> UI;                         \
    std::shared_ptr<managers::SecurityManager> SecurityManager; \
    errs::Result<> Run(cliapp::Context& ctx) const;           \
  };

TC_DV_SECURITY_COMMAND(KeyAddCommand)
TC_DV_SECURITY_COMMAND(KeyEditCommand)
TC_DV_SECURITY_COMMAND(KeyListCommand)
TC_DV_SECURITY_COMMAND(KeyPrintCommand)
TC_DV_SECURITY_COMMAND(KeyRemoveCommand)
TC_DV_SECURITY_COMMAND(CertAddCommand)
TC_DV_SECURITY_COMMAND(CertDownloadCommand)
TC_DV_SECURITY_COMMAND(CertEditCommand)
TC_DV_SECURITY_COMMAND(CertListCommand)
TC_DV_SECURITY_COMMAND(CertRemoveCommand)

#undef TC_DV_SECURITY_COMMAND

/// The values of a message about one file: {{.File}}.
text::Value FileValues(const std::string& file);

/// Writes `contents` to the file the user named at `path`, created with `mode` or replaced (its mode
/// kept); a link is written through, and a device or a named pipe gets the bytes in place.
errs::Result<> WriteFile(const std::string& path, const std::string& contents, unsigned mode);

/// The refusal of a name that is no entry of the working folder (file_helpers::FolderEntryFault).
errs::Error NotPlainFileName(std::string_view name);

/// Writes `contents` to the file `name` of the working folder, created with `mode` or replaced; a
/// file replaced with the owner-only mode 0600 gets that mode before any byte is written. A link is
/// never followed, and a name that is no entry of the folder as spelt by this system's rule is refused
/// (file_helpers::FolderEntryFaultIn: everywhere "." or "..", a "/" or a control character; on Windows
/// also a "\" or a drive or stream colon, a final dot or blank, a character it refuses, a device name, or
/// another entry's short name).
errs::Result<> WriteLocalFile(const std::string& name, const std::string& contents, unsigned mode);

}  // namespace dravine::security
