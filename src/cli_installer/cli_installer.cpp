// Download, checksum and installation of a newer release of the client.
#include "cli_installer/cli_installer.hpp"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/encoding/encoding.hpp"
#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/utf8_path.hpp"
#include "common/text/strings.hpp"
#include "configuration/config_helpers/config_helpers.hpp"
#include "helpers/helpers.hpp"
#include "http/http.hpp"
#include "i18n/i18n.hpp"

namespace cli_installer {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempPrefix = "vt_";

// True when the file can be read and its lower-case hexadecimal SHA-1 equals `checksum` exactly.
bool checkSha1(const std::string& path, const std::string& checksum) {
  std::ifstream in(platform::PathFromUTF8(path), std::ios::binary);
  if (!in) return false;
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return false;
  return encoding::SHA1Hex(bytes.str()) == checksum;
}

// Copies `source` to a new file beside `target` (mode 0755, synced) and renames it over `target`.
// On a failure the new file is removed and `target` is left as it was.
errs::Result<> replaceExecutable(const std::string& source, const std::string& target) {
  std::ifstream in(platform::PathFromUTF8(source), std::ios::binary);
  if (!in) return errs::Fail(errs::FromErrno(errno, "open " + source));
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return errs::Fail(errs::FromErrno(errno, "read " + source));
  return file_helpers::WriteFileAtomic(target, bytes.str(), {.mode = 0755, .replaceReadOnly = true, .tempTag = "new"});
}

class installer final : public Installer {
 public:
  installer(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config, std::string executable)
      : ui_(ui), config_(std::move(config)), executable_(std::move(executable)) {}

  errs::Result<> Update(const CLI& release, bool /*quiet: the new executable asks nothing*/) override {
    cleanTempArea(config_helpers::TempDir());
    ui_.Say(i18n::T("Installing version '{{.Version}}'...", text::Map{{"Version", release.Version}}));
    auto path = download(release);
    if (!path) return errs::Fail(path.error());
    return install(*path);
  }

 private:
  errs::Result<std::string> download(const CLI& release) {
    auto binary = release.Binaries.find(std::string(platform::PlatformName()));
    if (binary == release.Binaries.end()) {
      return errs::Fail(i18n::T("No binary is available for your {{.OS}} {{.ARCH}} operating system.",
                                text::Map{{"OS", text::CapitalizeASCII(platform::OSName())}, {"ARCH", text::ToUpperASCII(platform::ArchName())}}));
    }
    if (auto secure = helpers::RequireSecureAddress(binary->second.Url); !secure) return errs::Fail(secure.error());
    ui_.Say(i18n::T("Downloading..."));

    std::string tempArea = config_helpers::TempDir();
    (void)platform::MkdirAll(tempArea, 0700);
    std::string pattern = platform::Join({tempArea, std::string(kTempPrefix) + "XXXXXX"});
    if (!file_helpers::MakeUniqueFolder(pattern)) {
      auto err = errs::FromErrno(errno, "mkdir " + pattern);
      return errs::Fail(i18n::T("Unable to create the temporary directory for saving binary. Error: {{.Error}}",
                                text::Map{{"Error", err.Text()}}));
    }

    downloader::FileDownloader fetcher = http::NewFileDownloader(pattern, *config_, ui_.Writer());
    // The installer is run as it arrives: never fetch it without certificate checks.
    fetcher.Client = http::NewVerifyingDownloadClient(*config_);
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

  // The release is the new executable itself: it takes the place of the one that runs (a link is
  // followed to the file it names).
  errs::Result<> install(const std::string& path) {
    auto own = executable_.empty() ? process::Executable() : errs::Result<std::string>(executable_);
    if (!own) return errs::Fail(cannotReplace(executable_, own.error()));
    auto target = process::EvalSymlinks(*own);
    if (!target) return errs::Fail(cannotReplace(*own, target.error()));
    if (auto replaced = replaceExecutable(path, *target); !replaced) {
      return errs::Fail(cannotReplace(*target, replaced.error()));
    }
    return {};
  }

  static errs::Error cannotReplace(const std::string& target, const errs::Error& cause) {
    return errs::New(i18n::T("Unable to replace {{.Path}} with the new version. Error: {{.Error}}",
                             text::Map{{"Path", target}, {"Error", cause.Text()}}));
  }

  terminal::UI& ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::string executable_;
};

}  // namespace

Installer::~Installer() = default;

std::unique_ptr<Installer> NewCLIInstaller(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                           std::string executable) {
  return std::make_unique<installer>(ui, std::move(config), std::move(executable));
}

std::string installerFileName() { return "talvanecloud-installer" + std::string(platform::ExecutableSuffix()); }

void cleanTempArea(const std::string& dir) {
  std::error_code ec;
  const auto cutoff = std::chrono::system_clock::now() - std::chrono::hours(24);
  for (fs::directory_iterator it(platform::PathFromUTF8(dir), ec), end; !ec && it != end; it.increment(ec)) {
    auto modified = file_helpers::ModifiedAt(platform::PathToUTF8(it->path()));
    if (!modified || *modified >= cutoff) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);  // a link goes, not what it points to
  }
}

}  // namespace cli_installer
