// A named pipe that is full while its one reader is open, so that a writer's write waits, and the test of
// whether another process holds a path open: together they let a test take the reader away while a client
// is inside its write.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace test_support {

/// Whether a process other than this one holds `path` (as it reads canonically) open for writing (Linux:
/// /proc). A descriptor of another kind (a probe's O_PATH, a reader) does not count: the client looks at
/// the path before it opens it to write.
inline bool OpenElsewhere(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string self = std::to_string(::getpid());
  for (const auto& process : fs::directory_iterator("/proc", ec)) {
    const std::string pid = process.path().filename().string();
    if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code gone;
    for (const auto& fd : fs::directory_iterator(process.path() / "fd", gone)) {
      std::error_code unread;
      if (fs::read_symlink(fd.path(), unread) != path) continue;
      std::ifstream info(process.path() / "fdinfo" / fd.path().filename());
      std::string field;
      unsigned long flags = 0;
      while (info >> field) {
        if (field == "flags:" && info >> std::oct >> flags) break;
      }
      if ((flags & O_ACCMODE) != O_RDONLY && (flags & O_PATH) == 0) return true;
    }
  }
  return false;
}

/// Opens the reader of the named pipe at `path` (not blocking) and fills the pipe to its last byte; the
/// reader's descriptor, -1 on failure.
inline int FillPipe(const std::filesystem::path& path) {
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader < 0) return -1;
  const int filler = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (filler < 0) {
    ::close(reader);
    return -1;
  }
  const std::string block(4096, 'f');
  while (::write(filler, block.data(), block.size()) > 0) {
  }
  while (::write(filler, block.data(), 1) > 0) {
  }
  ::close(filler);
  return reader;
}

/// The one reader of a full named pipe (FillPipe), which goes away once another process holds the pipe open
/// for writing, so that the client's write meets a pipe whose reader has gone.
class LeavingReader {
 public:
  explicit LeavingReader(const std::filesystem::path& fifo)
      : named_(std::filesystem::canonical(fifo)), reader_(FillPipe(fifo)) {}
  ~LeavingReader() {
    if (reader_ >= 0) ::close(reader_);
  }
  LeavingReader(const LeavingReader&) = delete;
  LeavingReader& operator=(const LeavingReader&) = delete;

  bool Ready() const { return reader_ >= 0; }
  /// A run's poll: closes the reader once a writer holds the pipe; never asks for the run's end.
  bool Poll() {
    if (reader_ >= 0 && OpenElsewhere(named_)) {
      ::close(reader_);
      reader_ = -1;
    }
    return false;
  }

 private:
  std::filesystem::path named_;
  int reader_;
};

}  // namespace test_support
