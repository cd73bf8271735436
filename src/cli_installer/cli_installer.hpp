// The self-update installer: downloads the newest release's binary for this platform into the
// configuration folder's "tmp", checks its SHA-1 and puts it in the place of the running executable.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/process/process.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace cli_installer {

struct CLIBinary {
  std::string Url;
  /// SHA-1 of the file, lower-case hexadecimal.
  std::string Checksum;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"url", &CLIBinary::Url}, jsonrec::Field{"checksum", &CLIBinary::Checksum}};
  }
};

/// A release of the client.
struct CLI {
  std::string Version;
  std::string CreatedAt;
  /// Platform name ("linux64", "win64", ...) to its binary.
  std::map<std::string, CLIBinary> Binaries;
  std::string ReleaseNotesLink;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"version", &CLI::Version}, jsonrec::Field{"date", &CLI::CreatedAt},
                           jsonrec::Field{"Binaries", &CLI::Binaries},
                           jsonrec::Field{"releaseNotesLink", &CLI::ReleaseNotesLink}};
  }
};

class Installer {
 public:
  virtual ~Installer();
  /// Downloads and verifies the release's executable, then writes it beside the running one (mode 0755)
  /// and renames it over it; on a failure the old executable stays. `quiet` asks for an unattended
  /// installation, which this platform's release always is.
  virtual errs::Result<> Update(const CLI& release, bool quiet) = 0;
};

/// An installer speaking through `ui` (which must outlive it) that replaces `executable`, or the
/// running executable when that is empty.
std::unique_ptr<Installer> NewCLIInstaller(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                           std::string executable = "");

/// The name the downloaded installer is saved under, whatever the server calls it.
std::string installerFileName();

/// Removes every entry of `dir` last modified more than 24 hours ago, with its contents;
/// errors are ignored.
void cleanTempArea(const std::string& dir);

}  // namespace cli_installer
