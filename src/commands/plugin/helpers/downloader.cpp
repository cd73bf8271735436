// The plug-in downloader.
#include "commands/plugin/helpers/downloader.hpp"

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/file_helpers/file_system.hpp"
#include "common/platform/utf8_path.hpp"
#include "helpers/helpers.hpp"
#include "i18n/i18n.hpp"

namespace commands::plugin::helpers {

using i18n::T;

void RemoveStaleDownloadFolders(const std::string& folder) {
  namespace fs = std::filesystem;
  const std::string_view prefix = kTmpDirPrefix;
  const auto limit = std::chrono::system_clock::now() - kStaleDownloadAge;
  std::error_code ec;
  std::vector<std::string> stale;
  for (fs::directory_iterator it(platform::PathFromUTF8(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = platform::PathToUTF8(it->path().filename());
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    const std::string path = platform::PathToUTF8(it->path());
    if (file_helpers::EntryAt(path) != file_helpers::EntryKind::Folder || !file_helpers::OwnedByUser(path)) continue;
    const auto changed = file_helpers::ModifiedAt(path);
    if (changed && *changed < limit) stale.push_back(path);
  }
  for (const auto& path : stale) file_helpers::RemoveTree(path);  // links inside are not followed
}

errs::Result<std::string> PluginDownloader::Download(const std::string& url) {
  UI->Say(T("Attempting to download the binary file..."));
  downloader::DownloadResult got = FileDownloader.Download(url);
  if (got.Error) {
    return errs::Fail(T("Unable to download the plug-in binary from the URL {{.URL}}.\nError: {{.Error}}\nTry again later.",
                        text::Map{{"URL", url}, {"Error", got.Error->Text()}}));
  }
  UI->Say(T("{{.Count}} bytes downloaded", text::Map{{"Count", got.Bytes}}));
  if (!file_helpers::SetMode(got.Path, 0700)) {
    return errs::Fail(errs::Wrap(T("Unable to make the plug-in binary executable: "),
                                 errs::FromErrno(errno, "chmod " + got.Path)));
  }
  return got.Path;
}

errs::Result<std::string> PluginDownloader::DownloadWithChecksum(const std::string& url, const std::string& checksum) {
  auto path = Download(url);
  if (!path) return path;
  if (!::helpers::CheckSha1(*path, checksum)) {
    return errs::Fail(T("The downloaded plug-in binary might be corrupt. The computed checksum doesn't match repo "
                        "metadata. Try again."));
  }
  return path;
}

}  // namespace commands::plugin::helpers
