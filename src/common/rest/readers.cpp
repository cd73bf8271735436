// Byte readers for request bodies and uploads: in-memory bytes and files on disk.
#include <cerrno>
#include <cstring>

#include "common/file_helpers/file_system.hpp"
#include "common/rest/request.hpp"

namespace rest {

errs::Result<size_t> StringReader::Read(char* buffer, size_t size) {
  size_t n = std::min(size, data_.size() - offset_);
  std::memcpy(buffer, data_.data() + offset_, n);
  offset_ += n;
  return n;
}

errs::Result<std::shared_ptr<FileReader>> FileReader::Open(const std::string& path) {
  int fd = file_helpers::OpenFile(path, file_helpers::OpenFor::Read);
  if (fd < 0) return errs::Fail(errs::FromErrno(errno, "open " + path));
  return std::shared_ptr<FileReader>(new FileReader(fd, path));
}

FileReader::~FileReader() { Close(); }

errs::Result<size_t> FileReader::Read(char* buffer, size_t size) {
  if (fd_ < 0) return errs::Fail("read " + path_ + ": file already closed");
  long n = file_helpers::ReadSome(fd_, buffer, size);
  if (n >= 0) return static_cast<size_t>(n);
  return errs::Fail(errs::FromErrno(errno, "read " + path_));
}

void FileReader::Close() {
  if (fd_ >= 0) {
    file_helpers::CloseFile(fd_);
    fd_ = -1;
  }
}

}  // namespace rest
