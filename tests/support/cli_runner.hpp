// End-to-end runs of the built client: a throw-away configuration folder and a chosen environment.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/hang_limit.hpp"
#include "support/run_process.hpp"

namespace test_support {

/// The words that start the client: TC_E2E_CLIENT split at spaces (a launcher's words, then the client's
/// executable file), else the client built in this tree (under TC_BINARY_DIR, set by CTest). A first word
/// without a slash is looked up on the search path.
const std::vector<std::string>& ClientCommand();
/// The client's executable file on this machine (the command's last word).
std::string ClientFile();
/// The words that start another program of the client's system (a copy of the client, a plug-in) with the
/// client's launcher.
std::vector<std::string> LaunchCommand(const std::string& file);
/// True when the client is a Windows program (TC_E2E_CLIENT_OS=windows), run through a launcher such as Wine.
bool WindowsClient();
/// A path of this machine as the client spells it: unchanged for a POSIX client; for a Windows client under
/// Wine, an absolute /x/y is Z:\x\y (Wine's drive of the root folder) and a relative one takes backslashes.
std::string ClientPath(const std::filesystem::path& path);
/// The client's own path as it names itself in messages.
std::string ClientExecutable();
/// The platform name of the client's system as plug-in repositories list binaries: "linux64" or "win64".
std::string ClientPlatformName();
/// A program's file name on the client's system: "name", or "name.exe" for Windows.
std::string ExecutableName(const std::string& name);
/// Places the client in a folder (a hard link where possible, else a copy), named for its system, and returns
/// the new file.
std::filesystem::path PlaceClient(const std::filesystem::path& folder);
/// The installed test plug-in's file: TC_E2E_PLUGIN from the environment (the one built for the client's
/// system), else the given one built with the tests.
std::string PluginFile(const std::string& built);
/// The recording stand-in for the programs the client starts (tests/e2e/recorder.cpp): TC_E2E_RECORDER from
/// the environment (the one built for the client's system), else the given one built with the tests.
std::string RecorderFile(const std::string& built);
/// Copies the recording stand-in into `folder` (made when missing) as the file `name`, in place of a program
/// the client starts; false when there is none (no TC_E2E_RECORDER and none built with the tests).
bool PlaceRecorder(const std::filesystem::path& folder, const std::string& name, const std::string& built = "");
/// Where the recording stand-in placed in `folder` writes its record when TOOL_RECORD names no file.
std::filesystem::path RecordIn(const std::filesystem::path& folder);
/// The record in `file` once it exists (waited for up to `wait`): its lines after the program's name, "arg=<word>"
/// for each argument, then the Cloud Foundry tool's variables; nullopt when there is none.
std::optional<std::vector<std::string>> RecordLines(const std::filesystem::path& file,
                                                    std::chrono::milliseconds wait = std::chrono::milliseconds(0));
/// The words of the record in `file`: the name the program was started as, then its arguments; none when the
/// record never appears within `wait`.
std::vector<std::string> RecordedWords(const std::filesystem::path& file,
                                       std::chrono::milliseconds wait = kHangLimit);
/// The arguments of the record in `file`, which is removed; nullopt when there is none (the program did not
/// run).
std::optional<std::vector<std::string>> TakeRecordedArguments(const std::filesystem::path& file);

/// One end-to-end session: its own configuration folder and system temporary folder (TMPDIR), both removed
/// afterwards, and environment.
class CLIRunner {
 public:
  CLIRunner();
  ~CLIRunner();
  CLIRunner(const CLIRunner&) = delete;
  CLIRunner& operator=(const CLIRunner&) = delete;

  const std::filesystem::path& ConfigHome() const { return configHome_; }
  /// The session's TMPDIR, where the client makes its temporary folders outside the configuration folder (a
  /// POSIX client's only: the Windows client takes its own from Wine).
  const std::filesystem::path& SystemTemp() const { return systemTemp_; }
  /// Variables for every run of this session (nullopt removes one).
  void SetEnv(const std::string& name, std::optional<std::string> value) { options_.env[name] = std::move(value); }
  ProcessOptions& Options() { return options_; }

  /// Runs the client with these arguments (after the words of ClientCommand).
  ProcessResult Run(const std::vector<std::string>& args, const std::string& input = "") const;
  /// Places a plug-in's program where the client looks for an installed one (plugins/<name>/ under the
  /// configuration folder, named for the client's system) and returns the program's answer to "SendMetadata".
  ProcessResult InstallPluginProgram(const std::string& name, const std::string& file) const;
  /// The text of a file under the configuration folder, or "" when missing.
  std::string ReadConfigFile(const std::string& relativePath) const;

 private:
  std::filesystem::path configHome_;
  std::filesystem::path systemTemp_;
  ProcessOptions options_;
};

}  // namespace test_support
