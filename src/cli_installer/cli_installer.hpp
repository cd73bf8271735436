// The self-update installer: downloads the newest release's binary for this platform into the
// configuration folder's "tmp", checks its SHA-1 and hands over to it: on Windows the release's
// installer is started, elsewhere the release takes the place of the running executable.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "cli_installer/hand_over.hpp"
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
  /// Downloads the release's binary for the hand-over's platform into a new folder under the
  /// configuration folder's "tmp" and verifies its SHA-1, then hands over to it (see HandOver).
  /// `quiet` asks for an unattended installation. The folder goes with the download when the download
  /// fails and once the hand-over is done with it (HandOver::KeepsDownload); a download whose checksum does
  /// not match stays for the next cleaning. Until then an end signal removes it too (process::RemovedOnEnd).
  virtual errs::Result<> Update(const CLI& release, bool quiet) = 0;
};

/// An installer speaking through `ui` (which must outlive it) with this system's hand-over; where the
/// release replaces the executable, it replaces `executable`, or the running executable when that is
/// empty.
std::unique_ptr<Installer> NewCLIInstaller(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                           std::string executable = "");
/// The same with the given hand-over.
std::unique_ptr<Installer> NewCLIInstaller(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                           HandOver handOver);

/// Removes every entry of `dir` whose name starts with `prefix` and that was last modified more than 24
/// hours ago, with its contents; errors are ignored.
void cleanTempArea(const std::string& dir, std::string_view prefix = "");

}  // namespace cli_installer
