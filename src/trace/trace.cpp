// The trace sinks, the process-wide Logger and the choice of sink from the trace setting.
#include "trace/trace.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "common/errs/errno_text.hpp"
#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/text/format.hpp"
#include "common/text/strings.hpp"
#include "sdk/i18n/i18n.hpp"
#include "terminal/stream.hpp"

namespace trace {
namespace {

// Puts a blank only between two neighbours that are both not text, so the values 1, 2, "a", 3 give
// "1 2a3". The line feed is left to output.
std::string sprint(std::span<const text::Value> values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    bool isText = values[i].kind() == text::Value::Kind::String;
    bool prevText = i > 0 && values[i - 1].kind() == text::Value::Kind::String;
    if (i > 0 && !isText && !prevText) out += ' ';
    out += isText ? values[i].AsString() : values[i].String();
  }
  return out;
}

// Separates by position alone, whatever the kinds: 1, 2, "a", 3 give "1 2 a 3". With no values the
// result is a lone line feed, and output adds no second one.
std::string sprintln(std::span<const text::Value> values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ' ';
    out += values[i].kind() == text::Value::Kind::String ? values[i].AsString() : values[i].String();
  }
  return out + "\n";
}

// The logger here is never null: it starts as a NullLogger and SetLogger replaces a null with a
// new one, so callers can dereference Logger() unchecked.
struct LoggerSlot {
  std::mutex mutex;
  std::shared_ptr<Printer> logger = std::make_shared<NullLogger>();
};

// A function-local static is built on first use, so the slot is ready even when another static's
// initialiser asks for it.
LoggerSlot& slot() {
  static LoggerSlot s;
  return s;
}

}  // namespace

Printer::~Printer() = default;

loggerImpl::loggerImpl(std::ostream& out) : out_(&out) {}

loggerImpl::loggerImpl(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

loggerImpl::~loggerImpl() = default;

// The line feed is settled before the lock is taken: "" becomes "\n", "a" becomes "a\n" and "a\n"
// stays as it is. The lock then covers the whole write, so threads sharing this sink cannot mix
// their entries.
void loggerImpl::output(std::string entry) {
  if (entry.empty() || entry.back() != '\n') entry += '\n';
  std::lock_guard<std::mutex> lock(mutex_);
  if (out_ != nullptr) {
    out_->write(entry.data(), static_cast<std::streamsize>(entry.size()));
    out_->flush();
    return;
  }
  // Holds after Close or after a broken pipe; entries are then dropped silently.
  if (fd_ < 0) return;
  // Write errors are ignored, but for a pipe whose reader has gone: the trace ends there, with one warning,
  // and the command runs on.
  const int code = file_helpers::WriteFully(fd_, entry, file_helpers::BrokenPipe::Fail);
  if (code != EPIPE) return;
  // Clearing fd_ along with the close keeps the warning single and stops Close from closing a
  // number the system may have reused. The warning goes straight to Stderr, since calling output
  // again would lock mutex_ twice.
  file_helpers::CloseFile(fd_);
  fd_ = -1;
  terminal::Stderr() << sdk::i18n::T("The trace to log file '{{.Path}}' has stopped:\n{{.Error}}\n",
                                     text::Map{{"Path", path_}, {"Error", errs::FromErrno(code, "write " + path_).Text()}});
  terminal::Stderr().flush();
}

void loggerImpl::PrintValues(std::span<const text::Value> values) { output(sprint(values)); }

void loggerImpl::PrintfValues(std::string_view format, std::span<const text::Value> values) {
  output(text::SprintfValues(format, values));
}

void loggerImpl::PrintlnValues(std::span<const text::Value> values) { output(sprintln(values)); }

// A stream sink or an already closed file gives success. fd_ is cleared before the attempt, so a
// failed close is reported once and not repeated.
errs::Result<> loggerImpl::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ < 0) return {};
  int fd = fd_;
  fd_ = -1;
  if (!file_helpers::CloseFile(fd)) {
    int code = errno;
    return errs::Fail(errs::FromErrno(code, ""));
  }
  return {};
}

// Judges by type and not by state: a loggerImpl whose file is closed still counts as writing.
bool Writes(const Printer& sink) { return dynamic_cast<const NullLogger*>(&sink) == nullptr; }

// Hands out a shared owner, so a sink in use outlives a SetLogger call on another thread.
std::shared_ptr<Printer> Logger() {
  std::lock_guard<std::mutex> lock(slot().mutex);
  return slot().logger;
}

void SetLogger(std::shared_ptr<Printer> logger) {
  std::lock_guard<std::mutex> lock(slot().mutex);
  slot().logger = logger ? std::move(logger) : std::make_shared<NullLogger>();
}

// Case is folded for the comparison alone; a path keeps its spelling. Other words are not
// switches: "no" opens a file named "no".
std::shared_ptr<Printer> NewLogger(std::string_view setting) {
  std::string lower = text::ToLowerASCII(setting);
  if (lower.empty() || lower == "false") return std::make_shared<NullLogger>();
  if (lower == "true") return std::make_shared<loggerImpl>(terminal::Stderr());
  return NewFileLogger(setting);
}

std::shared_ptr<PrinterCloser> NewFileLogger(std::string_view path) {
  std::string p(path);
  int fd = file_helpers::OpenToAppend(p, 0600);
  if (fd >= 0) return std::make_shared<loggerImpl>(fd, p);
  // errno is saved before later calls can overwrite it.
  int code = errno;
  std::string reason = errs::ErrnoText(code);
  auto logger = std::make_shared<loggerImpl>(terminal::Stderr());
  logger->Print(sdk::i18n::T("An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
                             text::Map{{"Path", p}, {"Error", "open " + p + ": " + reason}}));
  return logger;
}

}  // namespace trace
