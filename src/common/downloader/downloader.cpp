// The file downloader: request, status check, file naming, creation without overwrite and copy.
#include "common/downloader/downloader.hpp"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_names.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/utf8_path.hpp"
#include "net/url/url.hpp"

namespace downloader {

Writer::~Writer() = default;
ProxyReader::~ProxyReader() = default;

namespace {

// The open file the body goes to.
class fileWriter : public Writer {
 public:
  explicit fileWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  errs::Result<> Write(std::string_view data) override { return file_helpers::WriteAll(fd_, data, path_); }

 private:
  int fd_;
  std::string path_;
};

// Receives the reply: checks the status, creates the file and copies the body into it.
class downloadSink : public net::http::BodySink {
 public:
  downloadSink(FileDownloader& d, std::string name) : d_(d), name_(std::move(name)) {}
  ~downloadSink() override { finish(); }

  bool ToFile() const override { return true; }

  errs::Result<> Start(const net::http::Response& head) override {
    if (head.StatusCode != 200) {
      statusError_ = errs::New("Unexpected response code " + std::to_string(head.StatusCode));
      return errs::Fail(*statusError_);
    }
    std::string name = name_.empty() ? determinOutputName(head) : name_;
    auto path = SavePath(d_.SaveDir, name);
    if (!path) {
      createError_ = path.error();
      return errs::Fail(*createError_);
    }
    path_ = std::move(*path);
    fd_ = file_helpers::OpenFile(path_, file_helpers::OpenFor::CreateNew, 0600);
    if (fd_ < 0) {
      createError_ = errs::FromErrno(errno, "open " + path_);
      return errs::Fail(*createError_);
    }
    file_.emplace(fd_, path_);
    destination_ = &*file_;
    if (d_.ProxyReader) {
      proxied_ = d_.ProxyReader->Proxy(head.ContentLength, *file_);
      destination_ = proxied_.get();
    }
    return {};
  }

  errs::Result<> Write(std::string_view data) override {
    auto r = destination_->Write(data);
    if (r) bytes_ += static_cast<int64_t>(data.size());
    return r;
  }

  // The clean-ups, in order: the progress display, then the file.
  void finish() {
    if (proxied_ && d_.ProxyReader) {
      d_.ProxyReader->Finish();
      proxied_.reset();
    }
    if (fd_ >= 0) {
      file_helpers::CloseFile(fd_);
      fd_ = -1;
    }
  }

  DownloadResult result(const std::optional<errs::Error>& error) {
    finish();
    if (!error) return {path_, bytes_, std::nullopt};
    if (statusError_ && *error == *statusError_) return {"", 0, error};
    if (createError_ && *error == *createError_) return {path_, 0, error};
    if (!file_) return {"", 0, error};
    // A copy failure: the body read's own error, not the client's wrapping of it.
    if (const auto* u = dynamic_cast<const net::url::URLError*>(&error->Base())) return {path_, bytes_, u->Cause()};
    return {path_, bytes_, error};
  }

 private:
  FileDownloader& d_;
  std::string name_;
  std::string path_;
  int fd_ = -1;
  int64_t bytes_ = 0;
  std::optional<fileWriter> file_;
  std::unique_ptr<Writer> proxied_;
  Writer* destination_ = nullptr;
  std::optional<errs::Error> statusError_;
  std::optional<errs::Error> createError_;
};

}  // namespace

FileDownloader New(std::string saveDir) {
  FileDownloader d;
  d.SaveDir = std::move(saveDir);
  d.Client = net::http::DefaultClient();
  return d;
}

DownloadResult FileDownloader::Download(const std::string& url) { return DownloadTo(url, ""); }

DownloadResult FileDownloader::DownloadTo(const std::string& url, const std::string& name) {
  auto request = net::http::NewRequest("GET", url);
  if (!request) return {"", 0, errs::New("download request error: " + request.error().Text())};
  if (DefaultHeader.Get("User-Agent").empty()) DefaultHeader.Set("User-Agent", "veltric-cli");
  request->Header = DefaultHeader;

  downloadSink sink(*this, name);
  request->Sink = &sink;
  const auto& client = Client ? Client : net::http::DefaultClient();
  auto response = client->Do(*request);
  return sink.result(response ? std::nullopt : std::optional<errs::Error>(response.error()));
}

errs::Result<> FileDownloader::RemoveDir() {
  if (!file_helpers::RemoveTree(SaveDir)) return errs::Fail(errs::FromErrno(errno, "unlinkat " + SaveDir));
  return {};
}

std::string PlainFileName(std::string_view suggested) {
  if (size_t cut = suggested.find_last_of("/\\"); cut != std::string_view::npos) suggested.remove_prefix(cut + 1);
  std::string made = file_helpers::FolderEntryName(suggested);
  return file_helpers::FolderEntryFault(made) == file_helpers::NameFault::kNone ? made : std::string();
}

errs::Result<std::string> SavePath(const std::string& saveDir, const std::string& name) {
  // A plain file name is one component: joined to the folder, it lies directly inside it, whatever the
  // folder's spelling (a device path "\\?\C:\..." among them).
  const std::string path = platform::Join({saveDir, name});
  if (file_helpers::FolderEntryFaultIn(saveDir, name) != file_helpers::NameFault::kNone) {
    return errs::Fail(errs::FromErrno(EINVAL, "open " + path));
  }
  return path;
}

std::string getFileNameFromHeader(std::string_view contentDisposition) {
  size_t start = 0;
  while (start <= contentDisposition.size()) {
    size_t semi = contentDisposition.find(';', start);
    if (semi == std::string_view::npos) semi = contentDisposition.size();
    std::string_view piece = contentDisposition.substr(start, semi - start);
    start = semi + 1;
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
    if (!piece.starts_with("filename=")) continue;
    piece.remove_prefix(9);
    while (!piece.empty() && piece.front() == '"') piece.remove_prefix(1);
    while (!piece.empty() && piece.back() == '"') piece.remove_suffix(1);
    return std::string(piece);
  }
  return "";
}

std::string getFileNameFromUrl(std::string_view url) {
  auto parsed = net::url::Parse(url);
  if (!parsed) return "";
  std::string path = net::url::CleanPath(parsed->Path);
  if (path == ".") return "";
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string determinOutputName(const net::http::Response& response) {
  if (std::string name = PlainFileName(getFileNameFromHeader(response.Header.Get("Content-Disposition"))); !name.empty()) {
    return name;
  }
  if (std::string name = PlainFileName(getFileNameFromUrl(response.URL)); !name.empty()) return name;
  return "index.html";
}

}  // namespace downloader
