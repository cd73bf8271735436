#include "support/cli_runner.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/ports.hpp"

namespace test_support {

namespace {

// Tries the folders of PATH in order and takes the first with an executable entry of that name. An
// empty entry, as in "/a::/b", means the current folder. With PATH unset, or no match, the name
// comes back unchanged.
std::string searchPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return name;
}

// Words are split at white space with no quoting, so no word can contain a space. Only the first
// word is looked up: "wine /x/c.exe" becomes {"/usr/bin/wine", "/x/c.exe"} when wine is found in
// /usr/bin.
std::vector<std::string> clientCommandFromSettings() {
  std::vector<std::string> words;
  const char* setting = std::getenv("TC_E2E_CLIENT");
  std::istringstream in(setting != nullptr ? setting : "");
  for (std::string word; in >> word;) words.push_back(word);
  if (words.empty()) {
    const char* dir = std::getenv("TC_BINARY_DIR");
    words.push_back(std::string(dir != nullptr ? dir : ".") + "/src/talvanecloud");
  } else if (words.front().find('/') == std::string::npos) {
    words.front() = searchPath(words.front());
  }
  return words;
}

}  // namespace

// The static is set on the first call, so later changes to TC_E2E_CLIENT have no effect in this
// process.
const std::vector<std::string>& ClientCommand() {
  static const std::vector<std::string> command = clientCommandFromSettings();
  return command;
}

// The command has at least one word, since the fallback adds one when the setting is unset or
// blank; back() relies on that.
std::string ClientFile() { return ClientCommand().back(); }

std::vector<std::string> LaunchCommand(const std::string& file) {
  std::vector<std::string> words = ClientCommand();
  // The last word is the client's file and the ones before it the launcher: {"wine", "c.exe"}
  // gives {"wine", file}, and a command of one word becomes just {file}.
  words.back() = file;
  return words;
}

bool WindowsClient() {
  const char* os = std::getenv("TC_E2E_CLIENT_OS");
  // The match is exact and case-sensitive; unset or another value means a POSIX client.
  return os != nullptr && std::string(os) == "windows";
}

std::string ClientPath(const std::filesystem::path& path) {
  std::string text = path.string();
  if (!WindowsClient()) return text;
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  // Absoluteness is asked of the original path, because the text has lost its leading slash by
  // now: "/tmp/a" is already "\tmp\a" and becomes "Z:\tmp\a".
  return path.is_absolute() ? "Z:" + text : text;
}

std::string ClientExecutable() { return ClientPath(ClientFile()); }

std::string ClientPlatformName() { return WindowsClient() ? "win64" : "linux64"; }

std::string ExecutableName(const std::string& name) { return WindowsClient() ? name + ".exe" : name; }

std::filesystem::path PlaceClient(const std::filesystem::path& folder) {
  const auto client = folder / ExecutableName("talvanecloud");
  std::error_code linkFailed;
  // A link cannot cross file systems; the error code keeps that from throwing and leads to the
  // copy. The copy does throw on failure, so the folder must exist and must not yet hold the file.
  std::filesystem::create_hard_link(ClientFile(), client, linkFailed);
  if (linkFailed) std::filesystem::copy_file(ClientFile(), client);
  return client;
}

namespace {

std::string fileFromEnvironment(const char* name, const std::string& built) {
  const char* file = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return file != nullptr && *file != '\0' ? file : built;
}

}  // namespace

std::string PluginFile(const std::string& built) { return fileFromEnvironment("TC_E2E_PLUGIN", built); }

std::string RecorderFile(const std::string& built) { return fileFromEnvironment("TC_E2E_RECORDER", built); }

bool PlaceRecorder(const std::filesystem::path& folder, const std::string& name, const std::string& built) {
  const std::string recorder = RecorderFile(built);
  // Checked before the folder is made, so a missing recorder leaves nothing behind.
  if (recorder.empty()) return false;
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(recorder, folder / name, std::filesystem::copy_options::overwrite_existing);
  return true;
}

std::filesystem::path RecordIn(const std::filesystem::path& folder) { return folder / "record.txt"; }

namespace {

// The record's lines, the program's name first; the program writes the record whole under another name and
// renames it, so an existing record is complete.
std::optional<std::vector<std::string>> readRecord(const std::filesystem::path& file, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // Existence is tested before the clock, so a finished record is read without sleeping, and a
  // wait of zero means a single look.
  while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // getline strips only the "\n", so a line ended by "\r\n" still carries its "\r" here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> argumentsOf(const std::vector<std::string>& lines) {
  std::vector<std::string> args;
  for (const auto& line : lines) {
    // Only the prefix is cut: "arg=a=b" gives "a=b", and a bare "arg=" is kept as an empty
    // argument.
    if (line.starts_with("arg=")) args.push_back(line.substr(4));
  }
  return args;
}

}  // namespace

std::optional<std::vector<std::string>> RecordLines(const std::filesystem::path& file, std::chrono::milliseconds wait) {
  auto lines = readRecord(file, wait);
  if (lines && !lines->empty() && lines->front().starts_with("program=")) lines->erase(lines->begin());
  return lines;
}

std::vector<std::string> RecordedWords(const std::filesystem::path& file, std::chrono::milliseconds wait) {
  const auto lines = readRecord(file, wait);
  if (!lines || lines->empty() || !lines->front().starts_with("program=")) return {};
  // 8 is the length of "program=", which the check above has confirmed.
  std::vector<std::string> words = {lines->front().substr(8)};
  for (auto& arg : argumentsOf(*lines)) words.push_back(std::move(arg));
  return words;
}

std::optional<std::vector<std::string>> TakeRecordedArguments(const std::filesystem::path& file) {
  // Looks once without waiting, so the program must have finished before this call.
  const auto lines = readRecord(file, std::chrono::milliseconds(0));
  if (!lines) return std::nullopt;
  // Removing the record keeps a later call from taking this run's arguments for those of a new
  // one.
  std::filesystem::remove(file);
  return argumentsOf(*lines);
}

CLIRunner::CLIRunner() {
  // mkdtemp overwrites the X's in place, so the pattern must be a writable string, which
  // afterwards holds the new folder's name.
  std::string pattern = (std::filesystem::temp_directory_path() / "tc-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  configHome_ = pattern;
  // What a run leaves in the system's temporary folder stays with the session, where a test can see it. Not
  // for the Windows client: it takes its temporary folder from Wine's settings, and Wine finds its server
  // under TMPDIR, so a session of its own would start a second server on the suite's Wine installation.
  std::string temp = (std::filesystem::temp_directory_path() / "tc-e2e-tmp-XXXXXX").string();
  if (mkdtemp(temp.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  systemTemp_ = temp;
  if (!WindowsClient()) options_.env["TMPDIR"] = systemTemp_.string();
  options_.env["TALVANECLOUD_CONFIG_HOME"] = ClientPath(configHome_);
  options_.env["HOME"] = configHome_.string();
  // Keep the developer's own settings out of the runs.
  for (const char* name : {"TALVANECLOUD_COLOR", "VELTRIC_COLOR", "TALVANECLOUD_TRACE", "VELTRIC_TRACE",
                           "TALVANECLOUD_HOME", "VELTRIC_HOME", "TALVANECLOUD_API_KEY", "VELTRIC_API_KEY",
                           "HOMEDRIVE", "HOMEPATH", "USERPROFILE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    options_.env[name] = std::nullopt;
  }
  options_.env["TALVANECLOUD_ANALYTICS"] = "false";
  options_.env["TALVANECLOUD_VERSION_CHECK"] = "false";
  // Whatever a run tries to reach beyond loopback goes to a closed loopback port instead (loopback
  // targets, such as the tests' fake servers, are never proxied).
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(ClosedPort());
  for (const char* name : {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) options_.env[name] = nowhere;
  // An inherited exemption list could let a run bypass the closed port and reach a host directly.
  for (const char* name : {"NO_PROXY", "no_proxy"}) options_.env[name] = std::nullopt;
}

CLIRunner::~CLIRunner() {
  // The overloads taking an error code do not throw on a failed removal; an exception leaving a
  // destructor would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(configHome_, ignored);
  std::filesystem::remove_all(systemTemp_, ignored);
}

ProcessResult CLIRunner::Run(const std::vector<std::string>& args, const std::string& input) const {
  std::vector<std::string> argv = ClientCommand();
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options = options_;
  options.input = input;
  return RunProcess(argv, options);
}

ProcessResult CLIRunner::InstallPluginProgram(const std::string& name, const std::string& file) const {
  const auto dir = configHome_ / "plugins" / name;
  std::filesystem::create_directories(dir);
  // Throws if the plug-in is already installed under this name, as copy_file does not overwrite by
  // default.
  std::filesystem::copy_file(file, dir / ExecutableName(name));
  std::vector<std::string> argv = LaunchCommand(file);
  argv.push_back("SendMetadata");
  // Starts the source file, not the installed copy, and without the session's options, so
  // variables set by SetEnv are not passed here.
  return RunProcess(argv);
}

std::string CLIRunner::ReadConfigFile(const std::string& relativePath) const {
  std::ifstream in(configHome_ / relativePath, std::ios::binary);
  std::stringstream buffer;
  // A missing file leaves nothing to insert, so the result is the empty string.
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace test_support
