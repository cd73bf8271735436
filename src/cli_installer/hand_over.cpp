// The two ways a release takes over: an installer started through the Windows command processor, and
// a new executable written over the running one.
#include "cli_installer/hand_over.hpp"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <string_view>
#include <utility>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/platform.hpp"
#include "common/process/program_image.hpp"
#include "i18n/i18n.hpp"
#include "veltric/env.hpp"

namespace cli_installer {
namespace {

constexpr unsigned kReleaseMode = 0755;

errs::Error cannotReplace(const std::string& target, const errs::Error& cause) {
  return errs::New(i18n::T("Unable to replace {{.Path}} with the new version. Error: {{.Error}}",
                           text::Map{{"Path", target}, {"Error", cause.Text()}}));
}

// The new executable is written beside the old one as ".<name>.new-" and six random characters.
constexpr std::string_view kNewTag = "new";

std::string baseName(const std::string& path) { return path.substr(path.find_last_of(platform::kSeparator) + 1); }

// How long a new executable has to tell its version before it may replace the client, and the most it may
// write meanwhile.
constexpr std::chrono::seconds kVersionTimeout{10};
constexpr std::size_t kVersionMaxOutput = 64 * 1024;
// The exit status of a program whose loader could not start it (an interpreter or a library it lacks).
constexpr int kLoaderFailed = 127;

// Whether the program at `program`, the copy of the release saved at `release`, starts on this system and
// tells its version: "--version" ends with 0 and writes some text, at most kVersionMaxOutput bytes, within
// kVersionTimeout. A program the system does not start (nor its loader: exit status 127) fails as a start
// of the release would (process::BadProgramFormat); each other failure names its cause. It runs with a
// configuration folder of its own, made in `scratch` and removed after, so that it reads and writes nothing
// of the client's.
errs::Result<> tellsItsVersion(const std::string& program, const std::string& release, const std::string& scratch,
                               const std::string& target) {
  std::string home = platform::Join({scratch, "home-XXXXXX"});
  if (!file_helpers::MakeUniqueFolder(home)) {
    return errs::Fail(cannotReplace(target, errs::FromErrno(errno, "mkdir " + home)));
  }
  process::Program probe{program, {"--version"}, {{std::string(veltric::EnvConfigHome.Names()[0]), home}},
                         process::Stdio::Null};
  probe.EndWithParent = true;
  auto ran = process::RunAndCapture(probe, kVersionTimeout, kVersionMaxOutput);
  file_helpers::RemoveTree(home);
  using i18n::T;
  const auto named = [&release](text::Map values) {
    values.emplace("Path", release);
    return values;
  };
  if (!ran) {
    if (const auto* limit = ran.error().As<process::CaptureLimitError>()) {
      if (limit->Passed() == process::CaptureLimitError::Limit::Time) {
        return errs::Fail(T("The new version {{.Path}} did not tell its version within {{.Seconds}} seconds.",
                            named({{"Seconds", kVersionTimeout.count()}})));
      }
      return errs::Fail(T("The new version {{.Path}} wrote more than {{.Bytes}} bytes when asked for its version.",
                          named({{"Bytes", kVersionMaxOutput}})));
    }
    return errs::Fail(process::BadProgramFormat(release));
  }
  if (ran->Signal != 0) {
    return errs::Fail(T("The new version {{.Path}} was ended by signal {{.Signal}} when asked for its version.",
                        named({{"Signal", ran->Signal}})));
  }
  if (ran->ExitCode == kLoaderFailed) return errs::Fail(process::BadProgramFormat(release));
  if (ran->ExitCode != 0) {
    return errs::Fail(T("The new version {{.Path}} ended with exit status {{.Status}} when asked for its version.",
                        named({{"Status", ran->ExitCode}})));
  }
  if (ran->Output.find_first_not_of(" \t\r\n") == std::string::npos) {
    return errs::Fail(T("The new version {{.Path}} wrote nothing when asked for its version.", named({})));
  }
  return {};
}

}  // namespace

HandOver InstallerHandOver(process::Launcher& launcher) {
  // Saved under the name the download gives it, so that its kind (.exe, .msi) is the one the system runs.
  HandOver windows{"win64", "windows", "amd64", "", nullptr, true};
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

HandOver ReplacingHandOver(std::string executable, std::size_t largest) {
  HandOver replacing{std::string(platform::PlatformName()), std::string(platform::OSName()),
                     std::string(platform::ArchName()),
                     "talvanecloud-installer" + std::string(platform::ExecutableSuffix()), nullptr, false};
  replacing.Install = [executable = std::move(executable), largest](const std::string& path, bool) -> errs::Result<> {
    auto own = executable.empty() ? process::Executable() : errs::Result<std::string>(executable);
    if (!own) return errs::Fail(cannotReplace(executable, own.error()));
    auto target = process::EvalSymlinks(*own);
    if (!target) return errs::Fail(cannotReplace(*own, target.error()));
    // An update killed while it wrote leaves its new file behind; one younger than a minute may belong to an
    // update running now in another process.
    const std::string newPrefix = file_helpers::AtomicTempPrefix(baseName(*target), kNewTag);
    file_helpers::RemoveStaleFiles(platform::Dir(*target), newPrefix, 6);
    // Copied beside the executable a block at a time, and removed on every way out but the commit: an end
    // signal meanwhile removes it first, and it is not renamed into place once one has been taken.
    const auto how = file_helpers::AtomicWrite::StoreDocument(kReleaseMode)
                         .ReplacingReadOnly()
                         .TaggedTemp(kNewTag)
                         .RefusedAfterEndSignal();
    auto copy = file_helpers::PrepareFileCopy(path, *target, largest, how);
    if (!copy) return errs::Fail(cannotReplace(*target, copy.error()));
    file_helpers::PreparedFile& release = *copy;
    // Bytes the system would not start, or a program it cannot start (an interpreter or a library it lacks),
    // would leave no client to run, nor to update itself again: what is to replace the client, the copy, is
    // looked at and started once first, where it is to run.
    if (!process::FileHoldsSystemProgram(release.Path())) return errs::Fail(process::BadProgramFormat(path));
    if (auto starts = tellsItsVersion(release.Path(), path, platform::Dir(path), *target); !starts) {
      return errs::Fail(starts.error());
    }
    if (auto replaced = release.Commit(); !replaced) return errs::Fail(cannotReplace(*target, replaced.error()));
    return {};
  };
  return replacing;
}

}  // namespace cli_installer
