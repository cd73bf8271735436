/*
 * Builds error handles and turns errno values into texts that read the same on each platform. A
 * handle shares one immutable error object, and a wrapping error holds the handle of its cause, so
 * a chain is walked from the outermost error inwards through Unwrap. FromErrno composes its text
 * through ErrnoText, which looks in its own table, then in the platform's, and last asks the C
 * library.
 */
#include "common/errs/errs.hpp"

#include <cerrno>
#include <cstring>

#include "common/errs/errno_table.hpp"
#include "common/errs/errno_text.hpp"

namespace errs {

ErrorBase::~ErrorBase() = default;

Error::Error(std::shared_ptr<const ErrorBase> base) : base_(std::move(base)) {
  // A null pointer is replaced by a real error, since Text, Base and the chain walks use base_
  // without a check.
  if (!base_) base_ = std::make_shared<const TextError>("<nil>");
}

bool Error::Wraps(const Error& other) const {
  for (const ErrorBase* e = base_.get(); e != nullptr; e = e->Unwrap()) {
    // Compares addresses, not texts: two errors made separately with the same text are different
    // errors.
    if (e == other.base_.get()) return true;
  }
  return false;
}

bool SystemError::IsPermission() const { return code_ == EACCES || code_ == EPERM; }
bool SystemError::IsNotExist() const { return code_ == ENOENT; }

Error New(std::string text) { return Make<TextError>(std::move(text)); }

Error Wrap(std::string_view prefix, const Error& cause) {
  // The text is composed now, while the cause stays reachable for As and Wraps.
  return Make<WrappedError>(std::string(prefix) + cause.Text(), cause);
}

std::string ErrnoText(int code) {
  static constexpr detail::ErrnoEntry kTexts[] = {
      {EPERM, "operation not permitted"},
      {ENOENT, "no such file or directory"},
      {ESRCH, "no such process"},
      {EINTR, "interrupted system call"},
      {EIO, "input/output error"},
      {ENXIO, "no such device or address"},
      {E2BIG, "argument list too long"},
      {ENOEXEC, "exec format error"},
      {EBADF, "bad file descriptor"},
      {ECHILD, "no child processes"},
      {EAGAIN, "resource temporarily unavailable"},
      {ENOMEM, "cannot allocate memory"},
      {EACCES, "permission denied"},
      {EBUSY, "device or resource busy"},
      {EEXIST, "file exists"},
      {EXDEV, "invalid cross-device link"},
      {ENODEV, "no such device"},
      {ENOTDIR, "not a directory"},
      {EISDIR, "is a directory"},
      {EINVAL, "invalid argument"},
      {ENFILE, "too many open files in system"},
      {EMFILE, "too many open files"},
      {ETXTBSY, "text file busy"},
      {EFBIG, "file too large"},
      {ENOSPC, "no space left on device"},
      {ESPIPE, "illegal seek"},
      {EROFS, "read-only file system"},
      {EMLINK, "too many links"},
      {EPIPE, "broken pipe"},
      {ENAMETOOLONG, "file name too long"},
      {ENOTEMPTY, "directory not empty"},
      {ELOOP, "too many levels of symbolic links"},
      {ENOTSUP, "operation not supported"},
      {EADDRINUSE, "address already in use"},
      {EADDRNOTAVAIL, "cannot assign requested address"},
      {ENETDOWN, "network is down"},
      {ENETUNREACH, "network is unreachable"},
      {ECONNABORTED, "software caused connection abort"},
      {ECONNRESET, "connection reset by peer"},
      {ENOTCONN, "transport endpoint is not connected"},
      {ETIMEDOUT, "connection timed out"},
      {ECONNREFUSED, "connection refused"},
      {EHOSTUNREACH, "no route to host"},
  };
  // The first match wins, so codes that share a value on some system, as EAGAIN and EWOULDBLOCK do
  // on Linux, need one entry.
  for (const auto& e : kTexts) {
    if (e.code == code) return e.text;
  }
  for (const auto& e : detail::PlatformErrnoTexts()) {
    if (e.code == code) return e.text;
  }
  std::string text = std::strerror(code);
  for (char& c : text) {
    // Lowers ASCII letters only, whatever the locale, and leaves other bytes as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

Error FromErrno(int code, std::string_view context) {
  std::string text(context);
  // ENOENT with the context "open a.txt" gives "open a.txt: no such file or directory"; an empty
  // context adds no colon. The code is kept beside the text for IsNotExist and IsPermission.
  if (!text.empty()) text += ": ";
  text += ErrnoText(code);
  return Make<SystemError>(std::move(text), code);
}

}  // namespace errs
