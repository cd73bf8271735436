// The one-time display of a new key and the API key file.
#include "commands/iam/api_key_file.hpp"

#include <cerrno>
#include <filesystem>

#include "commands/util/home.hpp"
#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/platform/utf8_path.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam {
namespace {

// Owner-only, as the file holds the key's value; a device or a named pipe the user names gets the bytes.
constexpr auto kKeyFileWrite = file_helpers::AtomicWrite::Secret(0600).NamedByUser().ReplacingReadOnly();

void printKey(terminal::UI& ui, const models::APIKey& key, bool withBoundTo) {
  using i18n::T;
  ui.Say("");
  ui.Warn("%s", {T("Please preserve the API key! It cannot be retrieved after it's created.")});
  auto table = ui.Table({"", ""});
  table->Add({T("Name"), key.Name});
  table->Add({T("Description"), key.Description});
  if (withBoundTo) table->Add({T("Bound To"), key.BoundTo});
  table->Add({T("Created At"), key.CreatedAt});
  table->Add({T("API Key"), key.APIKey});
  table->Add({T("Locked"), key.Locked ? "true" : "false"});
  table->Add({T("UUID"), key.UUID});
  table->Print();
}

std::filesystem::path folderOf(const std::string& path) {
  std::filesystem::path folder = platform::PathFromUTF8(path).parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

std::string EncodeAPIKeyFile(const models::APIKeyFile& file) {
  return jsonrec::DumpIndented(jsonrec::ToJson(file), "\t");
}

errs::Result<std::string> PrepareAPIKeyFile(const std::string& typedPath) {
  auto path = util::ExpandHome(typedPath);
  if (!path) return path;
  // No file name, or a name that is a folder, would only fail at the final rename.
  if (path->empty()) return errs::Fail(errs::FromErrno(ENOENT, "open " + *path));
  if (path->ends_with('/')) return errs::Fail(errs::FromErrno(EISDIR, "open " + *path));
  auto plan = file_helpers::PlanSave(*path, kKeyFileWrite);
  if (!plan) return errs::Fail(plan.error());
  if (plan->step == file_helpers::SaveStep::WriteInPlace) return path;
  // The new file is made beside the file the path's links lead to.
  const std::filesystem::path folder = folderOf(plan->target);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    return errs::Fail(errs::FromErrno(ENOENT, "open " + *path));
  }
  if (!file_helpers::FolderWritable(platform::PathToUTF8(folder))) return errs::Fail(errs::FromErrno(errno, "open " + *path));
  return path;
}

errs::Result<std::optional<NewKeyFile>> KeyFileOption(const command_registry::Context& context) {
  if (!context.IsSet("file")) return std::nullopt;
  const std::string typed = context.String("file");
  auto path = PrepareAPIKeyFile(typed);
  if (!path) return errs::Fail(path.error());
  return NewKeyFile{typed, *path};
}

errs::Result<> WriteAPIKeyFile(const std::string& path, const models::APIKey& key) {
  const std::string bytes =
      EncodeAPIKeyFile({key.Name, key.Description, key.APIKey, key.CreatedAt, key.Locked, key.UUID});
  return file_helpers::WriteFileAtomic(path, bytes, kKeyFileWrite);
}

errs::Result<> DeliverNewAPIKey(terminal::UI& ui, const models::APIKey& key, const std::optional<NewKeyFile>& file,
                                bool withBoundTo) {
  if (!file) {
    printKey(ui, key, withBoundTo);
    return {};
  }
  if (auto saved = WriteAPIKeyFile(file->path, key); !saved) {
    printKey(ui, key, withBoundTo);
    return saved;
  }
  ui.Say(i18n::T("Successfully save API key information to {{.FilePath}}",
                 text::Map{{"FilePath", terminal::EntityNameColor(file->typedPath)}}));
  return {};
}

}  // namespace commands::iam
