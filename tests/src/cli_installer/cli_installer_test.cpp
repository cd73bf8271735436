// Tests of the self-update installer against a fake download server on 127.0.0.1.
#include "cli_installer/cli_installer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/encoding/encoding.hpp"
#include "common/process/program_image.hpp"
#include "support/fake_server.hpp"
#include "support/program_images.hpp"
#include "support/scoped_config_home.hpp"

namespace cli_installer_test {
namespace {

namespace fs = std::filesystem;
using test_support::FakeServer;
using test_support::Reply;
using test_support::ScopedConfigHome;

// A release this system starts, for its class, byte order and machine (no one runs it).
test_support::ElfImage systemProgram() {
  const process::ImageKind kind = process::SystemImage();
  test_support::ElfImage image;
  image.wide = kind.wide;
  image.little = kind.littleEndian;
  image.machine = kind.machine;
  return image;
}
constexpr const char* kOld = "#!/bin/sh\necho old release\n";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A release that this system starts and that tells its version.
const std::string kBody = readFile(TC_RELEASE_PROGRAM);

// The file the installer said it saved the download in.
std::string savedIn(const std::string& said) {
  const std::string tag = "Saved in ";
  const std::size_t at = said.find(tag);
  if (at == std::string::npos) return "";
  return said.substr(at + tag.size(), said.find('\n', at) - at - tag.size());
}

void age(const std::string& path, std::chrono::hours hours) {
  auto when = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - hours);
  struct utimbuf times {
    when, when
  };
  ::utime(path.c_str(), &times);
}

class InstallerTest : public ::testing::Test {
 protected:
  InstallerTest() {
    config = core_config::NewCoreConfig(nullptr);
    ui = terminal::NewUI(in, out, err);
    serve(kBody);
    fs::create_directories(bin.Sub("bin"));
    std::ofstream(executable) << kOld;
    fs::permissions(executable, static_cast<fs::perms>(0700));
  }
  void serve(const std::string& bytes) {
    server.Route("GET", "/releases/0.14.0/installer",
                 Reply{200, {{"Content-Disposition", "attachment; filename=\"../../evil.sh\""}}, bytes});
  }
  cli_installer::CLI release(std::string checksum, std::string platform = "linux64") {
    cli_installer::CLI cli;
    cli.Version = "0.14.0";
    cli.Binaries[platform] = {server.URL() + "/releases/0.14.0/installer", std::move(checksum)};
    return cli;
  }
  errs::Result<> update(const cli_installer::CLI& cli, bool quiet) {
    return cli_installer::NewCLIInstaller(*ui, config, executable)->Update(cli, quiet);
  }
  // The files beside the executable.
  std::vector<std::string> binFolder() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(bin.Sub("bin"))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<fs::path> downloadFolders() {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(home.Sub("tmp"), ec)) {
      if (e.path().filename().string().rfind("vt_", 0) == 0) found.push_back(e.path());
    }
    return found;
  }

  ScopedConfigHome home;
  FakeServer server;
  std::shared_ptr<core_config::Repository> config;
  std::istringstream in;
  std::ostringstream out, err;
  std::unique_ptr<terminal::UI> ui;
  test_support::ScopedTempDir bin;
  std::string executable = bin.Sub("bin/talvanecloud");
};

TEST_F(InstallerTest, DownloadsUnderFixedNameVerifiesAndReplacesTheExecutable) {
  auto result = update(release(encoding::SHA1Hex(kBody)), false);
  ASSERT_TRUE(result) << result.error().Text();

  // Saved under the fixed name in a folder of its own, which goes once the release has replaced the executable.
  const fs::path saved = savedIn(out.str());
  EXPECT_EQ(saved.filename(), "talvanecloud-installer");
  EXPECT_EQ(saved.parent_path().parent_path(), fs::path(home.Sub("tmp")));
  EXPECT_TRUE(downloadFolders().empty());
  EXPECT_FALSE(fs::exists(home.Sub("evil.sh")));
  EXPECT_FALSE(fs::exists(home.Sub("tmp/evil.sh")));

  EXPECT_EQ(readFile(executable), kBody);
  EXPECT_EQ(fs::status(executable).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
  EXPECT_EQ(binFolder(), std::vector<std::string>{"talvanecloud"});  // no temporary file left

  std::string said = out.str();
  auto installing = said.find("Installing version '0.14.0'...\n");
  auto downloading = said.find("Downloading...\n");
  auto count = said.find(std::to_string(kBody.size()) + " bytes downloaded\n");
  auto savedIn = said.find("Saved in " + saved.string() + "\n");
  EXPECT_NE(installing, std::string::npos) << said;
  EXPECT_LT(installing, downloading);
  EXPECT_LT(downloading, count);
  EXPECT_LT(count, savedIn) << said;
}

TEST_F(InstallerTest, ALinkedExecutableIsReplacedWhereItLives) {
  const std::string link = bin.Sub("talvanecloud-link");
  fs::create_symlink(executable, link);
  auto result = cli_installer::NewCLIInstaller(*ui, config, link)->Update(release(encoding::SHA1Hex(kBody)), true);
  ASSERT_TRUE(result) << result.error().Text();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(executable), kBody);
}

TEST_F(InstallerTest, AFailedReplacementKeepsTheOldExecutableAndSaysWhy) {
  // A folder in the executable's place is never replaced.
  executable = bin.Sub("bin/folder");
  fs::create_directories(executable + "/inside");
  auto result = update(release(encoding::SHA1Hex(kBody)), false);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().Text(),
            "Unable to replace " + executable + " with the new version. Error: open " + executable + ": is a directory");
  EXPECT_TRUE(fs::is_directory(executable + "/inside"));
  EXPECT_EQ(binFolder(), (std::vector<std::string>{"folder", "talvanecloud"}));
}

// Bytes whose checksum matches but that the system would not start replace nothing: the old executable
// stays byte for byte, no new file is left beside it, and the update fails as a start of them would.
TEST_F(InstallerTest, AReleaseThatIsNoProgramReplacesNothing) {
  const std::string library = [] {
    test_support::ElfImage image = systemProgram();
    image.type = 3;  // ET_DYN, without an interpreter or the position-independent executable's mark
    image.interpreter = false;
    return image.Bytes();
  }();
  const std::string otherMachine = [] {
    test_support::ElfImage image = systemProgram();
    image.machine = image.machine == 183 ? 62 : 183;  // aarch64, or x86-64 on aarch64
    return image.Bytes();
  }();
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "hello world"},
      {"the magic number", "\x7f" "ELF"},
      {"the first 4 KiB", kBody.substr(0, 4096)},
      {"a shared library", library},
      {"another machine's", otherMachine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& folder : downloadFolders()) fs::remove_all(folder);
    serve(c.bytes);
    auto result = update(release(encoding::SHA1Hex(c.bytes)), true);
    ASSERT_FALSE(result);
    const std::string saved = savedIn(out.str());
    EXPECT_THAT(saved, ::testing::EndsWith("/talvanecloud-installer"));
    EXPECT_EQ(result.error().Text(), "fork/exec " + saved + ": exec format error");
    EXPECT_THAT(out.str(), ::testing::EndsWith("Saved in " + saved + "\n"));  // the checksum matched
    EXPECT_TRUE(downloadFolders().empty());
    out.str("");
    EXPECT_EQ(readFile(executable), kOld);
    EXPECT_EQ(fs::status(executable).permissions() & fs::perms::all, static_cast<fs::perms>(0700));
    EXPECT_EQ(binFolder(), std::vector<std::string>{"talvanecloud"});
  }
}

// An update killed while it wrote leaves its new file beside the executable: a later update removes such
// files as the stores remove their temporary files, only regular files of the name it gives them that are
// older than a minute (a younger one may be an update running now).
TEST_F(InstallerTest, AnUpdateRemovesTheNewFilesThatEarlierUpdatesLeft) {
  const auto leave = [&](const std::string& name, bool old) {
    const std::string path = bin.Sub("bin/" + name);
    std::ofstream(path) << "part of a release";
    if (old) age(path, std::chrono::hours(1));
  };
  leave(".talvanecloud.new-abc123", true);
  leave(".talvanecloud.new-XyZ789", true);
  leave(".talvanecloud.new-def456", false);   // may be an update running now
  leave(".talvanecloud.new-abc1234", true);   // not a name an update gives
  leave(".talvanecloud.tmp-abc123", true);    // not an update's
  leave(".other.new-abc123", true);           // another executable's
  fs::create_directory(bin.Sub("bin/.talvanecloud.new-folder"));
  age(bin.Sub("bin/.talvanecloud.new-folder"), std::chrono::hours(1));
  fs::create_symlink(bin.Sub("bin/.other.new-abc123"), bin.Sub("bin/.talvanecloud.new-link01"));

  auto result = update(release(encoding::SHA1Hex(kBody)), true);
  ASSERT_TRUE(result) << result.error().Text();
  EXPECT_EQ(readFile(executable), kBody);
  EXPECT_EQ(binFolder(), (std::vector<std::string>{".other.new-abc123", ".talvanecloud.new-abc1234",
                                                   ".talvanecloud.new-def456", ".talvanecloud.new-folder",
                                                   ".talvanecloud.new-link01", ".talvanecloud.tmp-abc123",
                                                   "talvanecloud"}));
}

TEST_F(InstallerTest, ChecksumMismatchRunsNothing) {
  for (const std::string& checksum : {encoding::SHA1Hex("other bytes"),
                                      [] {
                                        std::string up = encoding::SHA1Hex(kBody);
                                        for (char& c : up)
                                          c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                                        return up;
                                      }(),
                                      std::string()}) {
    auto result = update(release(checksum), false);
    ASSERT_FALSE(result) << checksum;
    EXPECT_EQ(result.error().Text(),
              "The downloaded binary is possibly corrupt. The computed checksum doesn't match its metadata.");
  }
  EXPECT_EQ(readFile(executable), kOld);
  EXPECT_EQ(out.str().find("Saved in"), std::string::npos);
  EXPECT_EQ(downloadFolders().size(), 3u);  // kept for the next clean-up
}

TEST_F(InstallerTest, NoBinaryForThisPlatform) {
  auto result = update(release(encoding::SHA1Hex(kBody), "win64"), false);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().Text(), "No binary is available for your Linux AMD64 operating system.");
  EXPECT_EQ(out.str(), "Installing version '0.14.0'...\n");
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(InstallerTest, InsecureAddressesAreRefusedBeforeAnyDownload) {
  for (const std::string url : {"http://downloads.example.test/installer", "ftp://127.0.0.1/installer", "installer"}) {
    SCOPED_TRACE(url);
    out.str("");
    cli_installer::CLI cli = release(encoding::SHA1Hex(kBody));
    cli.Binaries["linux64"].Url = url;
    auto result = update(cli, false);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().Text(),
              "Refusing the address '" + url + "': downloads that are run are only fetched over https.");
    EXPECT_EQ(out.str(), "Installing version '0.14.0'...\n");
    EXPECT_TRUE(downloadFolders().empty());
  }
  EXPECT_EQ(readFile(executable), kOld);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(InstallerTest, DownloadErrorIsReported) {
  cli_installer::CLI cli = release(encoding::SHA1Hex(kBody));
  cli.Binaries["linux64"].Url = server.URL() + "/missing";
  auto result = update(cli, false);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().Text(),
            "An error occurred when downloading the binary:\nUnexpected response code 404\nTry again later.");
  EXPECT_EQ(readFile(executable), kOld);
  EXPECT_TRUE(downloadFolders().empty());  // the failed download's folder goes with it
}

// A release past the size the hand-over takes replaces nothing, and its download goes: refused as a file
// of that size is refused.
TEST_F(InstallerTest, AReleasePastTheLargestSizeReplacesNothingAndItsDownloadGoes) {
  const std::size_t largest = kBody.size() - 1;
  auto result = cli_installer::NewCLIInstaller(*ui, config, cli_installer::ReplacingHandOver(executable, largest))
                    ->Update(release(encoding::SHA1Hex(kBody)), true);
  ASSERT_FALSE(result);
  const std::string saved = savedIn(out.str());
  EXPECT_EQ(result.error().Text(), "Unable to replace " + executable + " with the new version. Error: " + saved +
                                       " is larger than " + std::to_string(largest) + " bytes.");
  EXPECT_EQ(readFile(executable), kOld);
  EXPECT_EQ(binFolder(), std::vector<std::string>{"talvanecloud"});
  EXPECT_TRUE(downloadFolders().empty());
}

TEST_F(InstallerTest, CertificatesAreCheckedEvenWhenConfigurationSkipsThem) {
  FakeServer tls(FakeServer::Scheme::HTTPS);  // self-signed
  tls.Route("GET", "/installer", Reply{200, {}, kBody});
  config->SetSSLDisabled(true);
  cli_installer::CLI cli = release(encoding::SHA1Hex(kBody));
  cli.Binaries["linux64"].Url = tls.URL() + "/installer";
  auto result = update(cli, false);
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().Text().find("An error occurred when downloading the binary:"), std::string::npos);
  EXPECT_TRUE(tls.Requests().empty());  // the handshake failed before any request
  EXPECT_EQ(readFile(executable), kOld);
}

TEST_F(InstallerTest, CleaningRemovesOnlyEntriesOlderThanADay) {
  fs::create_directories(home.Sub("tmp/old/inner"));
  std::ofstream(home.Sub("tmp/old/inner/file")) << "x";
  fs::create_directories(home.Sub("tmp/recent"));
  std::ofstream(home.Sub("tmp/stale-file")) << "x";
  age(home.Sub("tmp/old"), std::chrono::hours(25));
  age(home.Sub("tmp/recent"), std::chrono::hours(23));
  age(home.Sub("tmp/stale-file"), std::chrono::hours(48));
  ASSERT_TRUE(update(release(encoding::SHA1Hex(kBody)), false));
  EXPECT_FALSE(fs::exists(home.Sub("tmp/old")));
  EXPECT_FALSE(fs::exists(home.Sub("tmp/stale-file")));
  EXPECT_TRUE(fs::exists(home.Sub("tmp/recent")));
}

// A launcher that records what the installer starts, and fails to start it when told to.
class RecordingLauncher final : public process::Launcher {
 public:
  errs::Result<int> Run(const process::Program& program) override {
    ADD_FAILURE() << "the installer is waited for: " << program.Path;
    return 0;
  }
  errs::Result<> Start(const process::Program& program) override {
    started.push_back(program);
    if (failure) return errs::Fail(*failure);
    return {};
  }
  std::vector<process::Program> started;
  std::optional<std::string> failure;
};

class InstallerHandOverTest : public InstallerTest {
 protected:
  errs::Result<> updateWindows(const cli_installer::CLI& cli, bool quiet) {
    return cli_installer::NewCLIInstaller(*ui, config, cli_installer::InstallerHandOver(launcher))->Update(cli, quiet);
  }
  RecordingLauncher launcher;
};

TEST_F(InstallerHandOverTest, TheVerifiedInstallerIsStartedThroughTheCommandProcessor) {
  struct Case {
    bool quiet;
    std::vector<std::string> switches;
  } cases[] = {{false, {}}, {true, {"/S", "/v/qn", "/v/norestart"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quiet ? "quiet" : "attended");
    out.str("");
    launcher.started.clear();
    for (const auto& folder : downloadFolders()) fs::remove_all(folder);
    auto result = updateWindows(release(encoding::SHA1Hex(kBody), "win64"), c.quiet);
    ASSERT_TRUE(result) << result.error().Text();

    auto folders = downloadFolders();
    ASSERT_EQ(folders.size(), 1u);
    // The name the download gives it, reduced to one element inside the folder.
    const std::string saved = (folders[0] / "evil.sh").string();
    EXPECT_EQ(readFile(saved), kBody);
    EXPECT_EQ(fs::status(saved).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
    ASSERT_EQ(launcher.started.size(), 1u);
    const process::Program& started = launcher.started[0];
    EXPECT_EQ(started.Path, "cmd");
    std::vector<std::string> args{"/c", saved};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    EXPECT_EQ(started.Args, args);
    EXPECT_EQ(readFile(executable), kOld);  // the installer replaces it, not the client
    EXPECT_THAT(out.str(), ::testing::EndsWith("Saved in " + saved + "\n"));
  }
}

TEST_F(InstallerHandOverTest, WithoutAWindowsBinaryNothingIsDownloadedOrStarted) {
  auto result = updateWindows(release(encoding::SHA1Hex(kBody), "linux64"), true);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().Text(), "No binary is available for your Windows AMD64 operating system.");
  EXPECT_EQ(out.str(), "Installing version '0.14.0'...\n");
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(downloadFolders().empty());
  EXPECT_TRUE(launcher.started.empty());
}

TEST_F(InstallerHandOverTest, ACorruptDownloadIsNotStartedAndAStartFailureIsTheResult) {
  auto corrupt = updateWindows(release(encoding::SHA1Hex("other bytes"), "win64"), true);
  ASSERT_FALSE(corrupt);
  EXPECT_EQ(corrupt.error().Text(),
            "The downloaded binary is possibly corrupt. The computed checksum doesn't match its metadata.");
  EXPECT_TRUE(launcher.started.empty());

  launcher.failure = "exec: \"cmd\": executable file not found in $PATH";
  auto failed = updateWindows(release(encoding::SHA1Hex(kBody), "win64"), false);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Text(), *launcher.failure);
  EXPECT_EQ(launcher.started.size(), 1u);
}

}  // namespace
}  // namespace cli_installer_test
