// Local files of the security commands.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "plugins/dravine/commands/security/security.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::security {
namespace {

errs::Result<> writeAll(const std::string& path, const std::string& contents, unsigned mode, int extraFlags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | extraFlags, static_cast<mode_t>(mode));
  if (fd < 0) return errs::Fail(errs::FromErrno(errno, "open " + path));
  auto fail = [&](const char* op) {
    const int code = errno;
    ::close(fd);
    return errs::Fail(errs::FromErrno(code, std::string(op) + " " + path));
  };
  // A replaced private-key file loses the wider bits it had before its first byte is written.
  if ((mode & 077) == 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) return fail("chmod");
  for (std::size_t done = 0; done < contents.size();) {
    const ssize_t put = ::write(fd, contents.data() + done, contents.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return fail("write");
    }
    done += static_cast<std::size_t>(put);
  }
  if (::close(fd) != 0) return errs::Fail(errs::FromErrno(errno, "close " + path));
  return {};
}

}  // namespace

errs::Result<> WriteFile(const std::string& path, const std::string& contents, unsigned mode) {
  return writeAll(path, contents, mode, 0);
}

errs::Error NotPlainFileName(std::string_view name) {
  return errs::New(i18n::T("'{{.Name}}' is not a plain file name.", text::Map{{"Name", std::string(name)}}));
}

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

errs::Result<> WriteLocalFile(const std::string& name, const std::string& contents, unsigned mode) {
  if (!IsPlainFileName(name)) return errs::Fail(NotPlainFileName(name));
  return writeAll(name, contents, mode, O_NOFOLLOW);
}

}  // namespace dravine::security
