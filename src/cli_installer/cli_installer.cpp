// Download, checksum and detached start of the self-update installer.
#include "cli_installer/cli_installer.hpp"

#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/encoding/encoding.hpp"
#include "common/platform/platform.hpp"
#include "configuration/config_helpers/config_helpers.hpp"
#include "helpers/helpers.hpp"
#include "http/http.hpp"
#include "i18n/i18n.hpp"
#include "net/http/transport.hpp"

namespace cli_installer {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOS = "linux";
constexpr std::string_view kArch = "amd64";
constexpr std::string_view kTempPrefix = "vt_";

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string capitalized(std::string_view s) {
  std::string out(s);
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

// True when the file can be read and its lower-case hexadecimal SHA-1 equals `checksum` exactly.
bool checkSha1(const std::string& path, const std::string& checksum) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return false;
  return encoding::SHA1Hex(bytes.str()) == checksum;
}

class installer final : public Installer {
 public:
  installer(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config, process::Launcher& launcher)
      : ui_(ui), config_(std::move(config)), launcher_(launcher) {}

  errs::Result<> Update(const CLI& release, bool quiet) override {
    cleanTempArea(config_helpers::TempDir());
    ui_.Say(i18n::T("Installing version '{{.Version}}'...", text::Map{{"Version", release.Version}}));
    auto path = download(release);
    if (!path) return errs::Fail(path.error());
    return install(*path, quiet);
  }

 private:
  errs::Result<std::string> download(const CLI& release) {
    auto binary = release.Binaries.find(std::string(platform::PlatformName()));
    if (binary == release.Binaries.end()) {
      return errs::Fail(i18n::T("No binary is available for your {{.OS}} {{.ARCH}} operating system.",
                                text::Map{{"OS", capitalized(kOS)}, {"ARCH", upper(kArch)}}));
    }
    if (auto secure = helpers::RequireSecureAddress(binary->second.Url); !secure) return errs::Fail(secure.error());
    ui_.Say(i18n::T("Downloading..."));

    std::string tempArea = config_helpers::TempDir();
    (void)platform::MkdirAll(tempArea, 0700);
    std::string pattern = platform::Join({tempArea, std::string(kTempPrefix) + "XXXXXX"});
    if (::mkdtemp(pattern.data()) == nullptr) {
      auto err = errs::FromErrno(errno, "mkdir " + pattern);
      return errs::Fail(i18n::T("Unable to create the temporary directory for saving binary. Error: {{.Error}}",
                                text::Map{{"Error", err.Text()}}));
    }

    downloader::FileDownloader fetcher = http::NewFileDownloader(pattern, *config_, ui_.Writer());
    // The installer is run as it arrives: never fetch it without certificate checks.
    fetcher.Client = std::make_shared<net::http::Client>(std::make_shared<net::http::Transport>());
    downloader::DownloadResult got = fetcher.DownloadTo(binary->second.Url, installerFileName());
    if (got.Error) {
      return errs::Fail(i18n::T("An error occurred when downloading the binary:\n{{.Error}}\nTry again later.",
                                text::Map{{"Error", got.Error->Text()}}));
    }
    ui_.Say(i18n::T("{{.Count}} bytes downloaded", text::Map{{"Count", got.Bytes}}));

    if (!checkSha1(got.Path, binary->second.Checksum)) {
      return errs::Fail(
          i18n::T("The downloaded binary is possibly corrupt. The computed checksum doesn't match its metadata."));
    }
    ui_.Say(i18n::T("Saved in {{.Path}}", text::Map{{"Path", got.Path}}));
    return got.Path;
  }

  errs::Result<> install(const std::string& path, bool quiet) {
    if (::chmod(path.c_str(), 0755) != 0) return errs::Fail(errs::FromErrno(errno, "chmod " + path));
    process::Program program{path, {}, {}, process::Stdio::Inherit};
    if (quiet) program.Args = {"/S", "/v/qn", "/v/norestart"};
    return launcher_.Start(program);
  }

  terminal::UI& ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  process::Launcher& launcher_;
};

}  // namespace

Installer::~Installer() = default;

std::unique_ptr<Installer> NewCLIInstaller(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config) {
  return NewCLIInstaller(ui, std::move(config), process::SystemLauncher());
}

std::unique_ptr<Installer> NewCLIInstaller(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                           process::Launcher& launcher) {
  return std::make_unique<installer>(ui, std::move(config), launcher);
}

std::string installerFileName() { return "talvanecloud-installer" + std::string(platform::ExecutableSuffix()); }

void cleanTempArea(const std::string& dir) {
  std::error_code ec;
  const auto cutoff = std::chrono::system_clock::now() - std::chrono::hours(24);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    auto modified =
        std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec) +
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(st.st_mtim.tv_nsec));
    if (modified >= cutoff) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);  // a link goes, not what it points to
  }
}

}  // namespace cli_installer
