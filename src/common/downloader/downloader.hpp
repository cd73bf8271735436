// The file downloader: one GET into a folder of its own, the file name chosen from the reply
// when none is given, an optional progress display while the body is copied.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "net/http/http.hpp"

namespace downloader {

/// Where body bytes are copied to.
class Writer {
 public:
  virtual ~Writer();
  virtual errs::Result<> Write(std::string_view data) = 0;
};

/// Wraps the body copy to show progress. The body is pushed to the file as it arrives, so the
/// pass-through wraps the destination: Proxy gets the expected size (-1 when unknown) and the
/// destination, and returns the writer to copy through.
class ProxyReader {
 public:
  virtual ~ProxyReader();
  /// Ends the display.
  virtual void Finish() = 0;
  virtual std::unique_ptr<Writer> Proxy(int64_t size, Writer& destination) = 0;
};

/// What a download gives: the saved file's path ("" when no file was made), the bytes written and
/// the error, if any.
struct DownloadResult {
  std::string Path;
  int64_t Bytes = 0;
  std::optional<errs::Error> Error;
};

struct FileDownloader {
  std::string SaveDir;
  /// The header fields of every request; "User-Agent" is set to "veltric-cli" here when missing.
  net::http::Header DefaultHeader;
  /// Null: net::http::DefaultClient().
  std::shared_ptr<net::http::Client> Client;
  std::shared_ptr<downloader::ProxyReader> ProxyReader;

  /// DownloadTo with an empty name.
  DownloadResult Download(const std::string& url);
  /// GETs the URL and saves the body as SaveDir/name, never overwriting an existing file. An
  /// empty name is chosen from the reply: the Content-Disposition "filename=", else the last
  /// element of the (final) URL's path, else "index.html"; a name from the reply is reduced to
  /// one plain file name first (PlainFileName), and the path is SavePath's. Errors: "download
  /// request error: %v" for a URL that cannot be used, the client's error, "Unexpected response
  /// code %d" for any status but 200, the file system's error (with the path) when the file
  /// cannot be created, and the copy's error (with the path and the bytes so far; the partial
  /// file stays).
  DownloadResult DownloadTo(const std::string& url, const std::string& name);
  /// Removes SaveDir with its contents; a missing folder is no error.
  errs::Result<> RemoveDir();
};

/// A downloader saving into `saveDir`, with an empty header, the default client and no progress.
FileDownloader New(std::string saveDir);

/// A name suggested by a reply as one file name of this system: the text after the last "/" or "\", as
/// this system makes it (file_helpers::FolderEntryName: on Windows "a<b.exe" is "a_b.exe"), or "" when that
/// is no bare file name by this system's rule (file_helpers::FolderEntryFault: empty, "." or "..", a
/// control character; on Windows also a final dot or blank, a drive or stream colon "x.exe:stream", text
/// that is not UTF-8, a device name "nul.txt").
std::string PlainFileName(std::string_view suggested);
/// The path of the file `name` in `saveDir`; an error ("open <path>: invalid argument") when `name` is not
/// a bare file name of this system as spelt (one that PlainFileName gives back unchanged) or is the short
/// name of another entry of the folder (file_helpers::FolderEntryFaultIn).
errs::Result<std::string> SavePath(const std::string& saveDir, const std::string& name);

/// The file name a reply suggests (see DownloadTo), for a response whose URL is the final one.
std::string determinOutputName(const net::http::Response& response);
/// The name from a Content-Disposition value, or "".
std::string getFileNameFromHeader(std::string_view contentDisposition);
/// The last element of the URL's cleaned path, or "".
std::string getFileNameFromUrl(std::string_view url);

}  // namespace downloader
