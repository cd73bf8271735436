// Errors as values: a shared, immutable error object behind a small handle, and Result<T>.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <utility>

namespace errs {

/// One kind of error. Kinds derive from this; callers test them with Error::As<Kind>().
class ErrorBase {
 public:
  virtual ~ErrorBase();
  /// The error text, composed (and translated) when asked for.
  virtual std::string Error() const = 0;
  /// The wrapped cause, if any.
  virtual const ErrorBase* Unwrap() const { return nullptr; }
};

/// A handle to an error. Never null: a missing error is std::optional<Error> or a successful Result.
class Error {
 public:
  explicit Error(std::shared_ptr<const ErrorBase> base);

  std::string Text() const { return base_->Error(); }
  const ErrorBase& Base() const { return *base_; }
  const std::shared_ptr<const ErrorBase>& Shared() const { return base_; }

  /// The first error of kind T along the wrap chain, or nullptr.
  template <class T>
  const T* As() const {
    for (const ErrorBase* e = base_.get(); e != nullptr; e = e->Unwrap()) {
      if (auto* hit = dynamic_cast<const T*>(e)) return hit;
    }
    return nullptr;
  }
  template <class T>
  bool Is() const {
    return As<T>() != nullptr;
  }
  /// True when this handle, or an error it wraps, is the very error `other` is.
  bool Wraps(const Error& other) const;

  /// Identity: equal when both handles hold the very same error object.
  friend bool operator==(const Error& a, const Error& b) { return a.base_ == b.base_; }

 private:
  std::shared_ptr<const ErrorBase> base_;
};

template <class T = void>
using Result = std::expected<T, Error>;

/// Makes an error of kind E from E's constructor arguments.
template <class E, class... Args>
Error Make(Args&&... args) {
  return Error(std::make_shared<const E>(std::forward<Args>(args)...));
}

/// A plain error with a fixed text.
class TextError : public ErrorBase {
 public:
  explicit TextError(std::string text) : text_(std::move(text)) {}
  std::string Error() const override { return text_; }

 private:
  std::string text_;
};

/// An error with its own text that wraps a cause (the text usually contains the cause's).
class WrappedError : public ErrorBase {
 public:
  WrappedError(std::string text, errs::Error cause) : text_(std::move(text)), cause_(std::move(cause)) {}
  std::string Error() const override { return text_; }
  const ErrorBase* Unwrap() const override { return &cause_.Base(); }
  const errs::Error& Cause() const { return cause_; }

 private:
  std::string text_;
  errs::Error cause_;
};

/// A failed system call: the text and the errno value.
class SystemError : public ErrorBase {
 public:
  SystemError(std::string text, int code) : text_(std::move(text)), code_(code) {}
  std::string Error() const override { return text_; }
  int Code() const { return code_; }
  bool IsPermission() const;
  bool IsNotExist() const;

 private:
  std::string text_;
  int code_;
};

Error New(std::string text);
/// An error whose text is `prefix` followed by the cause's text, wrapping the cause.
Error Wrap(std::string_view prefix, const Error& cause);
/// An error with the text of the cause, errno-style, for a failed system call.
Error FromErrno(int code, std::string_view context);

/// The error of a failed result, as an unexpected value to return.
inline std::unexpected<Error> Fail(Error e) { return std::unexpected<Error>(std::move(e)); }
inline std::unexpected<Error> Fail(std::string text) { return std::unexpected<Error>(New(std::move(text))); }

}  // namespace errs
