// Downloading a plug-in executable into a temporary folder, with or without a checksum check.
#pragma once

#include <chrono>
#include <string>

#include "common/downloader/downloader.hpp"
#include "common/errs/errs.hpp"
#include "terminal/ui.hpp"

namespace commands::plugin::helpers {

/// The prefix of the temporary download folders.
inline constexpr const char* kTmpDirPrefix = "VeltricFileDownload";

/// How long ago a download folder must have last changed before a later run takes it for one that a
/// killed run left: a live run keeps its folder while the download and the questions after it last.
inline constexpr std::chrono::hours kStaleDownloadAge{24};

/// Removes the download folders in `folder` (kTmpDirPrefix and six characters) that belong to this user
/// and last changed more than kStaleDownloadAge ago, never following a link. Errors are ignored.
void RemoveStaleDownloadFolders(const std::string& folder);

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
