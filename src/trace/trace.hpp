// The trace sink: Printer and its kinds, the process-wide Logger, the choice of sink from the
// trace setting, and the masking of secrets in traced text.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"

namespace trace {

/// The masking text put in place of secrets.
inline constexpr std::string_view kPrivateDataHidden = "[PRIVATE DATA HIDDEN]";

/// A trace sink. Print joins the "%v" texts of its values (a blank between two operands when neither
/// is a text), Println with a blank between every two, Printf fills a text::Sprintf format; each call writes one
/// entry and adds a line feed unless the text already ends with one.
class Printer {
 public:
  virtual ~Printer();

  template <class... Args>
  void Print(const Args&... args) {
    const text::Value values[] = {text::Value(args)..., text::Value()};
    PrintValues(std::span<const text::Value>(values, sizeof...(Args)));
  }
  template <class... Args>
  void Printf(std::string_view format, const Args&... args) {
    const text::Value values[] = {text::Value(args)..., text::Value()};
    PrintfValues(format, std::span<const text::Value>(values, sizeof...(Args)));
  }
  template <class... Args>
  void Println(const Args&... args) {
    const text::Value values[] = {text::Value(args)..., text::Value()};
    PrintlnValues(std::span<const text::Value>(values, sizeof...(Args)));
  }

  virtual void PrintValues(std::span<const text::Value> values) = 0;
  virtual void PrintfValues(std::string_view format, std::span<const text::Value> values) = 0;
  virtual void PrintlnValues(std::span<const text::Value> values) = 0;
};

/// A Printer that can be closed.
class PrinterCloser : public Printer {
 public:
  virtual errs::Result<> Close() = 0;
};

/// A Printer that writes nothing.
class NullLogger : public Printer {
 public:
  void PrintValues(std::span<const text::Value>) override {}
  void PrintfValues(std::string_view, std::span<const text::Value>) override {}
  void PrintlnValues(std::span<const text::Value>) override {}
};

/// The real sink: a line logger with no prefix and no flags over a stream; entries are written
/// whole under the logger's lock. Close closes an owned file, else does nothing.
class loggerImpl : public PrinterCloser {
 public:
  /// Over a stream that stays open (the error output); not owned.
  explicit loggerImpl(std::ostream& out);
  /// Over a file descriptor that it owns and closes in Close; `path` names it in the warning that ends
  /// the trace when the descriptor is a pipe whose reader has gone.
  explicit loggerImpl(int fd, std::string path = "");
  ~loggerImpl() override;

  void PrintValues(std::span<const text::Value> values) override;
  void PrintfValues(std::string_view format, std::span<const text::Value> values) override;
  void PrintlnValues(std::span<const text::Value> values) override;
  errs::Result<> Close() override;

 private:
  void output(std::string entry);

  std::mutex mutex_;
  std::ostream* out_ = nullptr;
  int fd_ = -1;
  std::string path_;
};

/// Whether a sink writes anything: false for a NullLogger, which traced exchanges skip entirely.
bool Writes(const Printer& sink);

/// The process-wide sink; a NullLogger until SetLogger is called.
std::shared_ptr<Printer> Logger();
void SetLogger(std::shared_ptr<Printer> logger);

/// The sink for a trace setting: "" or "false" (any case) is a NullLogger, "true" (any case) the
/// terminal's error output, anything else NewFileLogger of the setting as written.
std::shared_ptr<Printer> NewLogger(std::string_view setting);

/// A sink appending to the file (created with permission bits 0600 when missing), opened by
/// file_helpers::OpenToAppend: a named pipe for writing only and only while someone reads it. When the
/// file cannot be opened, a sink over the terminal's error output, after writing to it the message
/// "An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n". A pipe whose reader goes
/// away later ends the trace with one warning; the process gets no SIGPIPE.
std::shared_ptr<PrinterCloser> NewFileLogger(std::string_view path);

/// Masks secrets: values of credential header lines, of credential form and query fields and of
/// credential keys of JSON bodies become "[PRIVATE DATA HIDDEN]". Given `masked`, the values masked are
/// added to it, as written and as their reader reads them (a form value's escapes, a JSON string's),
/// so that the reply of the same exchange can be masked where it echoes them (text::MaskKnownValues).
std::string Sanitize(std::string_view input, std::vector<std::string>* masked = nullptr);

}  // namespace trace
