// The two ways a release takes over: an installer started through the Windows command processor, and
// a new executable written over the running one.
#include "cli_installer/hand_over.hpp"

#include <cerrno>
#include <cstddef>
#include <string_view>
#include <utility>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/platform.hpp"
#include "common/process/program_image.hpp"
#include "configuration/document_files.hpp"
#include "i18n/i18n.hpp"

namespace cli_installer {
namespace {

constexpr unsigned kReleaseMode = 0755;
// The largest downloaded release that replaces the running executable.
constexpr std::size_t kMaxReleaseSize = std::size_t{1} << 30;

errs::Error cannotReplace(const std::string& target, const errs::Error& cause) {
  return errs::New(i18n::T("Unable to replace {{.Path}} with the new version. Error: {{.Error}}",
                           text::Map{{"Path", target}, {"Error", cause.Text()}}));
}

// The new executable is written beside the old one as ".<name>.new-" and six random characters.
constexpr std::string_view kNewTag = "new";

std::string baseName(const std::string& path) { return path.substr(path.find_last_of(platform::kSeparator) + 1); }

// Reads `source`, the bytes that are to replace the executable.
errs::Result<std::string> readRelease(const std::string& source) { return file_helpers::ReadUserFile(source, kMaxReleaseSize); }

// Writes `bytes` to a new file beside `target` (mode 0755, synced) and renames it over `target`.
// On a failure the new file is removed and `target` is left as it was.
errs::Result<> replaceExecutable(std::string_view bytes, const std::string& target) {
  return file_helpers::WriteFileAtomic(
      target, bytes, file_helpers::AtomicWrite::StoreDocument(kReleaseMode).ReplacingReadOnly().TaggedTemp(kNewTag));
}

}  // namespace

HandOver InstallerHandOver(process::Launcher& launcher) {
  // Saved under the name the download gives it, so that its kind (.exe, .msi) is the one the system runs.
  HandOver windows{"win64", "windows", "amd64", "", nullptr};
  windows.Install = [&launcher](const std::string& path, bool quiet) -> errs::Result<> {
    if (!file_helpers::SetMode(path, kReleaseMode)) return errs::Fail(errs::FromErrno(errno, "chmod " + path));
    // The command processor runs no device path ("\\?\C:\..."): it gets the file's own path.
    auto file = process::EvalSymlinks(path);
    if (!file) return errs::Fail(file.error());
    // The command processor starts without it, only to find nothing it can run: the update would end as
    // if the installer had taken over.
    if (auto starts = process::SystemStarts(*file); !starts) return errs::Fail(starts.error());
    // Not on the client's streams: the installer outlives the client and would hold them open.
    process::Program installer{"cmd", {"/c", *file}, {}, process::Stdio::Null};
    if (quiet) installer.Args.insert(installer.Args.end(), {"/S", "/v/qn", "/v/norestart"});
    return launcher.Start(installer);
  };
  return windows;
}

HandOver ReplacingHandOver(std::string executable) {
  HandOver replacing{std::string(platform::PlatformName()), std::string(platform::OSName()),
                     std::string(platform::ArchName()),
                     "talvanecloud-installer" + std::string(platform::ExecutableSuffix()), nullptr};
  replacing.Install = [executable = std::move(executable)](const std::string& path, bool) -> errs::Result<> {
    auto own = executable.empty() ? process::Executable() : errs::Result<std::string>(executable);
    if (!own) return errs::Fail(cannotReplace(executable, own.error()));
    auto target = process::EvalSymlinks(*own);
    if (!target) return errs::Fail(cannotReplace(*own, target.error()));
    // An update killed while it wrote leaves its new file behind; one younger than a minute may belong to an
    // update running now in another process.
    const std::string newPrefix = file_helpers::AtomicTempPrefix(baseName(*target), kNewTag);
    configuration::files::RemoveStaleFiles(platform::Dir(*target), newPrefix, 6);
    auto bytes = readRelease(path);
    if (!bytes) return errs::Fail(cannotReplace(*target, bytes.error()));
    // Bytes the system would not start would leave no client to run, nor to update itself again.
    if (auto program = process::HoldsSystemProgram(*bytes, path); !program) return errs::Fail(program.error());
    if (auto replaced = replaceExecutable(*bytes, *target); !replaced) {
      return errs::Fail(cannotReplace(*target, replaced.error()));
    }
    return {};
  };
  return replacing;
}

}  // namespace cli_installer
