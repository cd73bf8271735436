#include "support/rename_watch.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace test_support {

RenameWatch::RenameWatch(const std::vector<std::filesystem::path>& folders) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error("inotify_init1 failed");
  for (const auto& folder : folders) {
    int wd = ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO);
    if (wd < 0) throw std::runtime_error("cannot watch " + folder.string());
    folders_[wd] = folder;
  }
}

RenameWatch::~RenameWatch() {
  if (fd_ >= 0) ::close(fd_);
}

std::map<std::string, int> RenameWatch::Take() {
  std::map<std::string, int> counts;
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0) ++counts[(folders_[event->wd] / event->name).string()];
      at += sizeof(inotify_event) + event->len;
    }
  }
  return counts;
}

}  // namespace test_support
