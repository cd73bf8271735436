// The self-update installer: downloads the newest release's binary for this platform into the
// configuration folder's "tmp", checks its SHA-1 and starts it without waiting.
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
    return std::tuple{jsonrec::Field{"url", &CLIBinary::Url}, jsonrec::Field{"checksum", &CLIBinary::Checksum}};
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
    return std::tuple{jsonrec::Field{"version", &CLI::Version}, jsonrec::Field{"date", &CLI::CreatedAt},
                      jsonrec::Field{"Binaries", &CLI::Binaries},
                      jsonrec::Field{"releaseNotesLink", &CLI::ReleaseNotesLink}};
  }
};

class Installer {
 public:
  virtual ~Installer();
  /// Downloads, verifies and starts the release's installer; `quiet` runs it unattended.
  virtual errs::Result<> Update(const CLI& release, bool quiet) = 0;
};

/// An installer speaking through `ui`; both arguments must outlive it.
std::unique_ptr<Installer> NewCLIInstaller(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config);
/// As above, starting the downloaded installer through `launcher`.
std::unique_ptr<Installer> NewCLIInstaller(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                           process::Launcher& launcher);

/// The name the downloaded installer is saved under, whatever the server calls it.
std::string installerFileName();

/// Removes every entry of `dir` last modified more than 24 hours ago, with its contents;
/// errors are ignored.
void cleanTempArea(const std::string& dir);

}  // namespace cli_installer
