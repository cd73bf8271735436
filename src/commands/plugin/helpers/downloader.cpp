// The plug-in downloader.
#include "commands/plugin/helpers/downloader.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "helpers/helpers.hpp"
#include "i18n/i18n.hpp"

namespace commands::plugin::helpers {

using i18n::T;

errs::Result<std::string> PluginDownloader::Download(const std::string& url) {
  UI->Say(T("Attempting to download the binary file..."));
  downloader::DownloadResult got = FileDownloader.Download(url);
  if (got.Error) {
    return errs::Fail(T("Unable to download the plug-in binary from the URL {{.URL}}.\nError: {{.Error}}\nTry again later.",
                        text::Map{{"URL", url}, {"Error", got.Error->Text()}}));
  }
  UI->Say(T("{{.Count}} bytes downloaded", text::Map{{"Count", got.Bytes}}));
  if (::chmod(got.Path.c_str(), 0700) != 0) {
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
