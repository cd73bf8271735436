// How a downloaded and verified release takes over from the running client on each system.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "common/errs/errs.hpp"
#include "common/process/process.hpp"

namespace cli_installer {

/// What the installer needs to know of the system it updates.
struct HandOver {
  /// The release record's key of this system's binary ("win64").
  std::string Platform;
  /// The system and the architecture as the no-binary message names them ("windows", "amd64").
  std::string OS;
  std::string Arch;
  /// The name the download is saved under, whatever the server calls it; empty: the name the download
  /// gives it (its Content-Disposition, else the last element of its address).
  std::string FileName;
  /// Puts the verified download at `path` to work; `quiet` asks for an unattended installation.
  std::function<errs::Result<>(const std::string& path, bool quiet)> Install;
  /// The download is what Install starts and leaves running (an installer): it stays where it was saved.
  /// Otherwise the installer removes the download's folder once Install has returned, whatever it gave.
  bool KeepsDownload = false;
};

/// The release is an installer program for Windows x86-64, saved under the name the download gives it
/// (the launcher refuses a name with a quote or "%" for the command processor): it gets mode 0755, then
/// `launcher` starts the command processor "cmd" with "/c" and its path (links resolved:
/// process::EvalSymlinks), followed by "/S", "/v/qn" and "/v/norestart" when quiet, and does not wait for
/// it. An error in starting it is the result, and so is a file the system does not start
/// (process::SystemStarts: also no program image under a program's name, or a path the system starts no
/// program from), which is never handed over.
HandOver InstallerHandOver(process::Launcher& launcher);

/// The largest downloaded release that replaces the running executable: 1 GiB.
inline constexpr std::size_t kMaxReleaseSize = std::size_t{1} << 30;

/// The release is the new executable itself: it is copied (mode 0755, a block at a time) beside
/// `executable`, or beside the running executable when that is empty, a link followed to the file it
/// names, and renamed over it; on a failure the old executable stays byte for byte. A download of more than
/// `largest` bytes is refused. The copy is what is looked at and started: bytes that are no program this
/// system starts (process::FileHoldsSystemProgram), or a program that does not start here (nor its loader:
/// exit status 127), replace nothing and give process::BadProgramFormat of the download; so does a program
/// that does not tell its version (its "--version", given 10 seconds, 64 KiB of output and a configuration
/// folder of its own beside the download, removed after), with a message naming why: it ran past the time,
/// wrote more, ended with another exit status or by a signal, or wrote nothing. An end signal removes the
/// copy until its rename, which waits for no end signal taken meanwhile (file_helpers::PreparedFile). The
/// new files that earlier updates left beside the executable (".<name>.new-XXXXXX") are removed first, as
/// the stores remove their temporary files (file_helpers::RemoveStaleFiles). `quiet` changes nothing, since
/// nothing is asked.
HandOver ReplacingHandOver(std::string executable, std::size_t largest = kMaxReleaseSize);

/// This system's hand-over (hand_over_posix.cpp, hand_over_windows.cpp); `executable` as for
/// ReplacingHandOver where the release replaces the executable.
HandOver SystemHandOver(std::string executable);

}  // namespace cli_installer
