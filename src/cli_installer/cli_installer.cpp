// Download and checksum of a newer release of the client, then its system's hand-over.
#include "cli_installer/cli_installer.hpp"

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/platform.hpp"
#include "common/process/end_signals.hpp"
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

class installer final : public Installer {
 public:
  installer(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config, HandOver handOver)
      : ui_(ui), config_(std::move(config)), handOver_(std::move(handOver)) {}

  errs::Result<> Update(const CLI& release, bool quiet) override {
    cleanTempArea(config_helpers::TempDir());
    ui_.Say(i18n::T("Installing version '{{.Version}}'...", text::Map{{"Version", release.Version}}));
    // The download's folder, removed by an end signal until it is removed or kept.
    process::RemovedOnEnd removal;
    std::string folder;
    auto path = download(release, folder, removal);
    if (!path) return errs::Fail(path.error());
    auto installed = handOver_.Install(*path, quiet);
    if (!handOver_.KeepsDownload) file_helpers::RemoveTree(folder);
    return installed;
  }

 private:
  // Downloads the release's binary into a new folder under the temporary area, named in `folder` and
  // registered in `removal`. A download that fails takes its folder with it; one whose checksum does not
  // match stays for the next cleaning.
  errs::Result<std::string> download(const CLI& release, std::string& folder, process::RemovedOnEnd& removal) {
    auto binary = release.Binaries.find(handOver_.Platform);
    if (binary == release.Binaries.end()) {
      return errs::Fail(i18n::T("No binary is available for your {{.OS}} {{.ARCH}} operating system.",
                                text::Map{{"OS", text::CapitalizeASCII(handOver_.OS)}, {"ARCH", text::ToUpperASCII(handOver_.Arch)}}));
    }
    if (auto secure = helpers::RequireSecureAddress(binary->second.Url); !secure) return errs::Fail(secure.error());
    ui_.Say(i18n::T("Downloading..."));

    std::string tempArea = config_helpers::TempDir();
    (void)platform::MkdirAll(tempArea, 0700);
    std::string pattern = platform::Join({tempArea, std::string(kTempPrefix) + "XXXXXX"});
    int failed = EINTR;  // what an end signal before the folder's making gives
    removal = process::RemovedOnEnd::Made([&] {
      if (file_helpers::MakeUniqueFolder(pattern)) return pattern;
      failed = errno;
      return std::string();
    });
    if (!removal) {
      auto err = errs::FromErrno(failed, "mkdir " + pattern);
      return errs::Fail(i18n::T("Unable to create the temporary directory for saving binary. Error: {{.Error}}",
                                text::Map{{"Error", err.Text()}}));
    }

    downloader::FileDownloader fetcher = http::NewFileDownloader(pattern, *config_, ui_.Writer());
    // The installer is run as it arrives: never fetch it without certificate checks.
    fetcher.Client = http::NewVerifyingDownloadClient(*config_);
    folder = pattern;
    downloader::DownloadResult got = fetcher.DownloadTo(binary->second.Url, handOver_.FileName);
    if (got.Error) {
      file_helpers::RemoveTree(folder);
      return errs::Fail(i18n::T("An error occurred when downloading the binary:\n{{.Error}}\nTry again later.",
                                text::Map{{"Error", got.Error->Text()}}));
    }
    ui_.Say(i18n::T("{{.Count}} bytes downloaded", text::Map{{"Count", got.Bytes}}));

    if (!helpers::CheckSha1(got.Path, binary->second.Checksum)) {
      removal = {};
      return errs::Fail(
          i18n::T("The downloaded binary is possibly corrupt. The computed checksum doesn't match its metadata."));
    }
    ui_.Say(i18n::T("Saved in {{.Path}}", text::Map{{"Path", got.Path}}));
    return got.Path;
  }

  terminal::UI& ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  HandOver handOver_;
};

}  // namespace

Installer::~Installer() = default;

std::unique_ptr<Installer> NewCLIInstaller(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                           std::string executable) {
  return NewCLIInstaller(ui, std::move(config), SystemHandOver(std::move(executable)));
}

std::unique_ptr<Installer> NewCLIInstaller(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                           HandOver handOver) {
  return std::make_unique<installer>(ui, std::move(config), std::move(handOver));
}

void cleanTempArea(const std::string& dir, std::string_view prefix) {
  std::error_code ec;
  const auto cutoff = std::chrono::system_clock::now() - std::chrono::hours(24);
  for (fs::directory_iterator it(platform::PathFromUTF8(dir), ec), end; !ec && it != end; it.increment(ec)) {
    if (!platform::PathToUTF8(it->path().filename()).starts_with(prefix)) continue;
    auto modified = file_helpers::ModifiedAt(platform::PathToUTF8(it->path()));
    if (!modified || *modified >= cutoff) continue;
    file_helpers::RemoveTree(platform::PathToUTF8(it->path()));  // a link goes, not what it points to
  }
}

}  // namespace cli_installer
