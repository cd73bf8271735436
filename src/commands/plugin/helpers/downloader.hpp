// Downloading a plug-in executable into a temporary folder, with or without a checksum check.
#pragma once

#include <string>

#include "common/downloader/downloader.hpp"
#include "common/errs/errs.hpp"
#include "terminal/ui.hpp"

namespace commands::plugin::helpers {

/// The prefix of the temporary download folders.
inline constexpr const char* kTmpDirPrefix = "VeltricFileDownload";

struct PluginDownloader {
  terminal::UI* UI = nullptr;
  /// Saves into the temporary folder, which belongs to whoever made the downloader.
  downloader::FileDownloader FileDownloader;

  /// GETs the address into the folder and makes the file executable for the owner only (0700).
  errs::Result<std::string> Download(const std::string& url);
  /// Download, then the SHA-1 check against the repository's checksum.
  errs::Result<std::string> DownloadWithChecksum(const std::string& url, const std::string& checksum);
};

}  // namespace commands::plugin::helpers
