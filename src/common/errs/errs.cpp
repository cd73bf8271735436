#include "common/errs/errs.hpp"

#include <cerrno>
#include <cstring>

namespace errs {

ErrorBase::~ErrorBase() = default;

Error::Error(std::shared_ptr<const ErrorBase> base) : base_(std::move(base)) {
  if (!base_) base_ = std::make_shared<const TextError>("<nil>");
}

bool Error::Wraps(const Error& other) const {
  for (const ErrorBase* e = base_.get(); e != nullptr; e = e->Unwrap()) {
    if (e == other.base_.get()) return true;
  }
  return false;
}

bool SystemError::IsPermission() const { return code_ == EACCES || code_ == EPERM; }
bool SystemError::IsNotExist() const { return code_ == ENOENT; }

Error New(std::string text) { return Make<TextError>(std::move(text)); }

Error Wrap(std::string_view prefix, const Error& cause) {
  return Make<WrappedError>(std::string(prefix) + cause.Text(), cause);
}

Error FromErrno(int code, std::string_view context) {
  std::string text(context);
  if (!text.empty()) text += ": ";
  text += std::strerror(code);
  return Make<SystemError>(std::move(text), code);
}

}  // namespace errs
