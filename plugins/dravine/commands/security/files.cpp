// Local files of the security commands.
#include <cerrno>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_names.hpp"
#include "common/file_helpers/file_system.hpp"
#include "plugins/dravine/commands/security/security.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::security {
namespace {

// A new file gets `mode` as the umask lets it and a file already there keeps its bits, except that an
// owner-only mode (a private key) is set exactly, before the first byte is written. A file the user
// named may be a device or a named pipe, which gets the bytes in place.
errs::Result<> writeAll(const std::string& path, const std::string& contents, unsigned mode, bool userFile) {
  using file_helpers::AtomicWrite;
  const AtomicWrite how = (mode & 077) == 0 ? AtomicWrite::Secret(mode) : AtomicWrite::UserDocument(mode);
  return file_helpers::WriteFileAtomic(path, contents, userFile ? how.NamedByUser() : how);
}

}  // namespace

text::Value FileValues(const std::string& file) { return text::Map{{"File", file}}; }

errs::Result<> WriteFile(const std::string& path, const std::string& contents, unsigned mode) {
  return writeAll(path, contents, mode, true);
}

errs::Error NotPlainFileName(std::string_view name) {
  return errs::New(i18n::T("'{{.Name}}' is not a plain file name.", text::Map{{"Name", std::string(name)}}));
}

errs::Result<> WriteLocalFile(const std::string& name, const std::string& contents, unsigned mode) {
  if (file_helpers::FolderEntryFaultIn("", name) != file_helpers::NameFault::kNone) {
    return errs::Fail(NotPlainFileName(name));
  }
  // A link in the current folder is refused, not replaced.
  if (file_helpers::EntryAt(name) == file_helpers::EntryKind::Link) {
    return errs::Fail(errs::FromErrno(ELOOP, "open " + name));
  }
  return writeAll(name, contents, mode, false);
}

}  // namespace dravine::security
