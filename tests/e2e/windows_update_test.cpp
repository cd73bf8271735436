// The Windows executable's self-update under Wine: the release record's "win64" installer is
// downloaded under the configuration folder's "tmp", checked and started through the command
// processor. The installer served is a small Windows program that records the words it gets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "self_update_fixture.hpp"
#include "support/read_file.hpp"

namespace windows_update_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using test_support::CLIRunner;
using test_support::FakeServer;
using test_support::Reply;

// A release service on 127.0.0.1: the client-information document, the newest release record and its
// installer (the recording stand-in built for Windows, TC_E2E_RECORDER).
class WindowsUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::WindowsClient()) GTEST_SKIP() << "the Windows executable's self-update (scripts/test-windows)";
    const std::string installer = test_support::RecorderFile("");
    ASSERT_FALSE(installer.empty()) << "TC_E2E_RECORDER names no recording program";
    installer_ = test_support::ReadWholeFile(installer);
    ASSERT_FALSE(installer_.empty()) << installer;
    self_update_fixture::ServeReleaseInfo(server_, cli_);
    server_.Route("GET", "/releases/99.0.0/setup.exe", Reply{200, {}, installer_});
  }

  // The release record names the installer at `path` with the checksum of `bytes` (the recording program's
  // when empty).
  void publish(const std::string& platform, const std::string& path = "/releases/99.0.0/setup.exe",
               const std::string& bytes = "") {
    self_update_fixture::ServeNewestRelease(server_, platform, server_.URL() + path, bytes.empty() ? installer_ : bytes);
  }

  // The download folders under the configuration folder's "tmp".
  std::vector<fs::path> downloadFolders() const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(cli_.ConfigHome() / "tmp", ec)) {
      if (entry.path().filename().string().starts_with("vt_")) found.push_back(entry.path());
    }
    return found;
  }

  bool installerDownloaded() const {
    for (const auto& request : server_.Requests()) {
      if (request.Path == "/releases/99.0.0/setup.exe") return true;
    }
    return false;
  }

  CLIRunner cli_;
  FakeServer server_;
  std::string installer_;
};

TEST_F(WindowsUpdate, TheCheckedInstallerIsStartedThroughTheCommandProcessor) {
  publish("win64");
  struct Case {
    std::vector<std::string> args;
    std::string answer;
    std::vector<std::string> switches;
  } cases[] = {
      {{"update", "-f"}, "", {"/S", "/v/qn", "/v/norestart"}},
      {{"update"}, "y\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? "forced" : "confirmed");
    for (const auto& folder : downloadFolders()) fs::remove_all(folder);
    auto r = cli_.Run(c.args, c.answer);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    auto folders = downloadFolders();
    ASSERT_EQ(folders.size(), 1u) << r.out;
    const fs::path saved = folders[0] / "setup.exe";  // the name the download gives it
    EXPECT_EQ(test_support::ReadWholeFile(saved), installer_);
    EXPECT_THAT(r.out, HasSubstr("Installing version '99.0.0'...\nDownloading...\n"));
    EXPECT_THAT(r.out, HasSubstr(std::to_string(installer_.size()) + " bytes downloaded\n"));
    EXPECT_THAT(r.out, HasSubstr("Saved in " + test_support::ClientPath(saved) + "\n"));

    // The client does not wait for the installer: what it recorded is waited for.
    std::vector<std::string> words = test_support::RecordedWords(test_support::RecordIn(folders[0]));
    ASSERT_FALSE(words.empty()) << "the installer did not run";
    EXPECT_TRUE(words[0].ends_with("\\setup.exe")) << words[0];
    EXPECT_EQ(std::vector<std::string>(words.begin() + 1, words.end()), c.switches);
  }
}

// A configuration folder deeper than the system's 260-character paths: its documents are read and saved,
// and the installer downloaded under it is started (the system starts no program from so deep a path).
TEST_F(WindowsUpdate, AConfigurationFolderPastTheOldPathLimitIsUsedWhole) {
  publish("win64");
  fs::path home = cli_.ConfigHome();
  for (char c : std::string("abcdef")) home /= std::string(50, c);
  fs::create_directories(home);
  fs::copy_file(cli_.ConfigHome() / "config.json", home / "config.json");
  ASSERT_GT(test_support::ClientPath(home / "tmp" / "vt_XXXXXX" / "setup.exe").size(), 260u);
  cli_.SetEnv("TALVANECLOUD_CONFIG_HOME", test_support::ClientPath(home));
  const fs::path record = cli_.ConfigHome() / "record.txt";
  cli_.SetEnv("TOOL_RECORD", test_support::ClientPath(record));

  auto set = cli_.Run({"config", "--http-timeout", "7"});
  ASSERT_EQ(set.exitCode, 0) << set.out << set.err;
  EXPECT_EQ(nlohmann::json::parse(test_support::ReadWholeFile(home / "config.json")).value("HTTPTimeout", 0), 7) << test_support::ReadWholeFile(home / "config.json");

  auto r = cli_.Run({"update", "-f"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(home / "tmp")) folders.push_back(entry.path());
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(test_support::ReadWholeFile(folders[0] / "setup.exe"), installer_);
  EXPECT_THAT(r.out, HasSubstr("Saved in " + test_support::ClientPath(folders[0] / "setup.exe") + "\n"));
  std::vector<std::string> words = test_support::RecordedWords(record);
  ASSERT_FALSE(words.empty()) << "the installer did not run";
  EXPECT_TRUE(words[0].ends_with("\\setup.exe")) << words[0];
  EXPECT_EQ(std::vector<std::string>(words.begin() + 1, words.end()), (std::vector<std::string>{"/S", "/v/qn", "/v/norestart"}));
}

// Under a configuration folder spelt as a device path, the installer is saved in its "tmp" and started,
// also under a name whose final dot only the device path keeps (the plain path names another folder).
TEST_F(WindowsUpdate, TheInstallerIsSavedAndStartedUnderAConfigurationFolderSpeltAsADevicePath) {
  publish("win64");
  const std::string home = test_support::ClientPath(cli_.ConfigHome());
  std::string slashed = home;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  const fs::path dotted = cli_.ConfigHome() / "tc.";
  fs::create_directories(dotted);
  fs::copy_file(cli_.ConfigHome() / "config.json", dotted / "config.json");
  struct Case {
    std::string folder, saved;  // the configuration folder as given, the saved path's spelling of it
    fs::path native;
  } cases[] = {
      {"\\\\?\\" + home, "\\\\?\\" + home, cli_.ConfigHome()},
      {"\\\\.\\" + home, "\\\\.\\" + home, cli_.ConfigHome()},
      {"//?/" + slashed, "\\\\?\\" + home, cli_.ConfigHome()},
      {"\\\\?\\" + home + "\\tc.", "\\\\?\\" + home + "\\tc.", dotted},
  };
  const fs::path record = cli_.ConfigHome() / "record.txt";
  cli_.SetEnv("TOOL_RECORD", test_support::ClientPath(record));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    fs::remove_all(c.native / "tmp");
    fs::remove(record);
    cli_.SetEnv("TALVANECLOUD_CONFIG_HOME", c.folder);
    auto r = cli_.Run({"update", "-f"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(c.native / "tmp")) folders.push_back(entry.path());
    ASSERT_EQ(folders.size(), 1u) << r.out;
    EXPECT_TRUE(test_support::ReadWholeFile(folders[0] / "setup.exe") == installer_) << "the installer saved is not the one served";
    EXPECT_THAT(r.out, HasSubstr("Saved in " + c.saved + "\\tmp\\" + folders[0].filename().string() + "\\setup.exe\n"));
    std::vector<std::string> words = test_support::RecordedWords(record);
    ASSERT_FALSE(words.empty()) << "the installer did not run";
    EXPECT_TRUE(words[0].ends_with("\\setup.exe")) << words[0];
  }
}

// A reply's name that is no plain file name of the folder (a stream of a file, text that is not UTF-8)
// gives way to the address's name: the installer is saved as "setup.exe" and started.
TEST_F(WindowsUpdate, AReplysNameThatIsNoPlainFileNameGivesWayToTheAddresssName) {
  publish("win64");
  for (const std::string name : {"setup.exe:stream", "x.exe::$DATA", "\xff\xfe.exe", "caf\xe9.exe"}) {
    SCOPED_TRACE(name);
    for (const auto& folder : downloadFolders()) fs::remove_all(folder);
    server_.Route("GET", "/releases/99.0.0/setup.exe",
                  Reply{200, {{"Content-Disposition", "attachment; filename=\"" + name + "\""}}, installer_});
    auto r = cli_.Run({"update", "-f"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    auto folders = downloadFolders();
    ASSERT_EQ(folders.size(), 1u) << r.out;
    const fs::path saved = folders[0] / "setup.exe";
    EXPECT_TRUE(test_support::ReadWholeFile(saved) == installer_) << "the installer saved is not the one served";
    EXPECT_THAT(r.out, HasSubstr("Saved in " + test_support::ClientPath(saved) + "\n"));
    std::vector<std::string> words = test_support::RecordedWords(test_support::RecordIn(folders[0]));
    ASSERT_FALSE(words.empty()) << "the installer did not run";
    EXPECT_TRUE(words[0].ends_with("\\setup.exe")) << words[0];
  }
}

// The installer with the 16-bit field at `offset` of its file header (the "PE" signature and the COFF header)
// changed by `change`.
std::string withFileHeaderField(std::string image, std::size_t offset, std::uint16_t (*change)(std::uint16_t)) {
  const auto byte = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(image[at])); };
  const std::size_t field = (byte(60) | byte(61) << 8 | byte(62) << 16 | byte(63) << 24) + offset;
  const auto value = change(static_cast<std::uint16_t>(byte(field) | byte(field + 1) << 8));
  image[field] = static_cast<char>(value & 0xff);
  image[field + 1] = static_cast<char>(value >> 8);
  return image;
}

// A download the system does not start (a name without a kind, bytes that are no program under a
// program's name: text, a header only, a DLL, an image for another machine, one cut short of its sections)
// is not handed to the command processor, which would end without it: the update fails.
TEST_F(WindowsUpdate, AnInstallerTheSystemDoesNotStartFailsTheUpdate) {
  struct Case {
    std::string name, bytes;
  } cases[] = {{"setup", installer_}, {"setup.exe", "@echo off\r\necho installed\r\n"}, {"setup.exe", "MZ"},
               {"setup.exe", installer_.substr(0, 64)},
               {"setup.exe", installer_.substr(0, 4096)},
               // A DLL (IMAGE_FILE_DLL in its characteristics), an image for i386 and one for ARM64.
               {"setup.exe", withFileHeaderField(installer_, 22, [](std::uint16_t v) { return std::uint16_t(v | 0x2000); })},
               {"setup.exe", withFileHeaderField(installer_, 4, [](std::uint16_t) { return std::uint16_t{0x14c}; })},
               {"setup.exe", withFileHeaderField(installer_, 4, [](std::uint16_t) { return std::uint16_t{0xaa64}; })}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " of " + std::to_string(c.bytes.size()) + " bytes");
    for (const auto& folder : downloadFolders()) fs::remove_all(folder);
    publish("win64", "/releases/99.0.0/" + c.name, c.bytes);
    server_.Route("GET", "/releases/99.0.0/" + c.name, Reply{200, {}, c.bytes});
    auto r = cli_.Run({"update", "-f"});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    auto folders = downloadFolders();
    ASSERT_EQ(folders.size(), 1u) << r.out;
    const std::string saved = test_support::ClientPath(folders[0] / c.name);
    EXPECT_THAT(r.out, HasSubstr("Saved in " + saved + "\n"));
    EXPECT_TRUE(r.err.starts_with("FAILED\nfork/exec " + saved + ": ")) << r.err;
    EXPECT_FALSE(test_support::RecordLines(test_support::RecordIn(folders[0])).has_value());
  }
}

// The command processor gets the installer's path with links and short names resolved, and the system
// starts nothing from a path that does not fit MAX_PATH with its null and the command processor's quotes:
// an installer whose resolved path is that long, or 258 or 259 characters, is started from a copy in a
// short folder; one of 257 characters is started where it is.
TEST_F(WindowsUpdate, TheInstallerIsStartedFromAShortCopyWhenItsResolvedPathIsLong) {
  publish("win64");
  const fs::path base = cli_.ConfigHome() / "h";
  const std::size_t baseLength = test_support::ClientPath(base).size();
  const std::size_t rest = std::string("\\tmp\\vt_XXXXXX\\setup.exe").size();
  ASSERT_LT(baseLength + rest, 250u);
  const auto homeOf = [&](std::size_t installerLength) { return base / std::string(installerLength - rest - baseLength - 1, 'x'); };
  // Reached through a link: its own path is short, the one it resolves to is not.
  fs::path deep = cli_.ConfigHome();
  for (char c : std::string("abcdef")) deep /= std::string(50, c);
  fs::create_directories(deep);
  fs::create_directory_symlink(deep, cli_.ConfigHome() / "l");
  struct Case {
    std::string name;
    fs::path home;  // the configuration folder as spelt
    fs::path real;  // where it is
    bool copied;
  } cases[] = {
      {"257", homeOf(257), homeOf(257), false},
      {"258", homeOf(258), homeOf(258), true},
      {"259", homeOf(259), homeOf(259), true},
      {"a link to a long folder", cli_.ConfigHome() / "l", deep, true},
  };
  const fs::path record = cli_.ConfigHome() / "record.txt";
  cli_.SetEnv("TOOL_RECORD", test_support::ClientPath(record));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(c.real);
    fs::copy_file(cli_.ConfigHome() / "config.json", c.real / "config.json", fs::copy_options::overwrite_existing);
    fs::remove(record);
    cli_.SetEnv("TALVANECLOUD_CONFIG_HOME", test_support::ClientPath(c.home));
    auto r = cli_.Run({"update", "-f"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(c.real / "tmp")) folders.push_back(entry.path());
    ASSERT_EQ(folders.size(), 1u);
    const std::string saved = test_support::ClientPath(c.home / "tmp" / folders[0].filename() / "setup.exe");
    EXPECT_THAT(r.out, HasSubstr("Saved in " + saved + "\n"));
    std::vector<std::string> words = test_support::RecordedWords(record);
    ASSERT_FALSE(words.empty()) << "the installer did not run";
    EXPECT_LE(words[0].size(), 257u) << words[0];
    EXPECT_TRUE(words[0].ends_with("\\setup.exe")) << words[0];
    EXPECT_EQ(words[0].find("\\talvanecloud-update-") != std::string::npos, c.copied) << words[0];
    if (!c.copied) {
      EXPECT_EQ(words[0], test_support::ClientPath(c.real / "tmp" / folders[0].filename() / "setup.exe"));
    }
    fs::remove_all(c.real / "tmp");
  }
}

// The copies go to the system's temporary folder, or to the Windows folder's where that is too long; copies
// older than a day go as the old download folders do, younger ones and other programs' entries stay.
TEST_F(WindowsUpdate, InstallerCopiesGoToAShortTemporaryFolderAndOldOnesAreRemoved) {
  publish("win64");
  fs::path home = cli_.ConfigHome();
  for (char c : std::string("abcdef")) home /= std::string(50, c);
  fs::create_directories(home);
  fs::copy_file(cli_.ConfigHome() / "config.json", home / "config.json");
  cli_.SetEnv("TALVANECLOUD_CONFIG_HOME", test_support::ClientPath(home));
  const fs::path record = cli_.ConfigHome() / "record.txt";
  cli_.SetEnv("TOOL_RECORD", test_support::ClientPath(record));

  const fs::path temp = cli_.ConfigHome() / "temp";
  const auto leave = [&](const std::string& name, std::chrono::hours age) {
    fs::create_directories(temp / name);
    std::ofstream(temp / name / "setup.exe") << "left";
    fs::last_write_time(temp / name, fs::file_time_type::clock::now() - age);
    return temp / name;
  };
  const fs::path old = leave("talvanecloud-update-old123", std::chrono::hours(25));
  const fs::path young = leave("talvanecloud-update-young1", std::chrono::hours(1));
  const fs::path others = leave("vt_others", std::chrono::hours(25));
  // Wine sets TEMP and TMP from its own settings: the command processor sets them for the client.
  const auto updateWithTemp = [&](const fs::path& folder) {
    const std::string spelt = test_support::ClientPath(folder);
    std::vector<std::string> argv = test_support::LaunchCommand("cmd");
    argv.insert(argv.end(), {"/c", "set TEMP=" + spelt + "&& set TMP=" + spelt + "&& " + test_support::ClientExecutable() + " update -f"});
    return test_support::RunProcess(argv, cli_.Options());
  };
  auto r = updateWithTemp(temp);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(young / "setup.exe"));
  EXPECT_TRUE(fs::exists(others / "setup.exe"));
  std::vector<std::string> words = test_support::RecordedWords(record);
  ASSERT_FALSE(words.empty()) << "the installer did not run";
  EXPECT_TRUE(words[0].starts_with(test_support::ClientPath(temp / "talvanecloud-update-"))) << words[0];

  fs::path longTemp = temp;
  for (char c : std::string("uvwxyz")) longTemp /= std::string(50, c);
  fs::create_directories(longTemp);
  fs::remove(record);
  r = updateWithTemp(longTemp);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  words = test_support::RecordedWords(record);
  ASSERT_FALSE(words.empty()) << "the installer did not run";
  EXPECT_LE(words[0].size(), 257u) << words[0];
  std::string lowered = words[0];
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_TRUE(lowered.starts_with("c:\\windows\\temp\\talvanecloud-update-")) << words[0];
}

TEST_F(WindowsUpdate, AReleaseWithoutAWindowsInstallerFailsBeforeAnyDownload) {
  publish("linux64");
  auto r = cli_.Run({"update", "-f"});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_EQ(r.err, "FAILED\nNo binary is available for your Windows AMD64 operating system.\n\n");
  EXPECT_THAT(r.out, HasSubstr("Installing version '99.0.0'...\n"));
  EXPECT_THAT(r.out, Not(HasSubstr("Downloading...")));
  EXPECT_FALSE(installerDownloaded());
  EXPECT_TRUE(downloadFolders().empty());
}

TEST_F(WindowsUpdate, ACorruptInstallerIsKeptForTheNextCleaning) {
  publish("win64");
  server_.Route("GET", "/releases/99.0.0/setup.exe", Reply{200, {}, installer_ + "tampered"});
  auto r = cli_.Run({"update", "-f"});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_THAT(r.err, HasSubstr("The downloaded binary is possibly corrupt. The computed checksum doesn't match its metadata."));
  auto folders = downloadFolders();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_TRUE(fs::exists(folders[0] / "setup.exe"));
  EXPECT_THAT(r.out, Not(HasSubstr("Saved in")));
}

// The cleaning before a download removes a folder older than 24 hours with what it holds, read-only files
// included, and keeps a younger one.
TEST_F(WindowsUpdate, OldDownloadFoldersGoWithTheirReadOnlyFiles) {
  publish("win64");
  const fs::path tmp = cli_.ConfigHome() / "tmp";
  const auto leave = [&](const std::string& name, std::chrono::hours age) {
    const fs::path folder = tmp / name;
    fs::create_directories(folder / "inner");
    for (const fs::path& file : {folder / "setup.exe", folder / "inner" / "notes.txt"}) {
      std::ofstream(file) << "left";
      fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    const auto then = fs::file_time_type::clock::now() - age;
    fs::last_write_time(folder / "inner", then);
    fs::last_write_time(folder, then);
    return folder;
  };
  const fs::path old = leave("vt_old123", std::chrono::hours(25));
  const fs::path young = leave("vt_young1", std::chrono::hours(1));

  auto r = cli_.Run({"update", "-f"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_FALSE(fs::exists(old)) << "the read-only files kept it";
  EXPECT_TRUE(fs::exists(young / "inner" / "notes.txt"));
}

}  // namespace
}  // namespace windows_update_test
