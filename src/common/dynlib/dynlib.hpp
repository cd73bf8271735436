// Shared libraries opened when first needed, so start-up does not pay for dependencies that only some
// commands use. A library stays loaded for the life of the process.
#pragma once

#include <span>
#include <string>

#include "common/errs/errs.hpp"

namespace dynlib {

class Library {
 public:
  /// Opens the library by its file name (a soname such as "libcurl.so.4"), binding every symbol now.
  /// Error: "<file>: <loader's reason>".
  static errs::Result<Library> Open(const std::string& file);

  /// The address of `name` in this library. Error: "<file>: <loader's reason>".
  errs::Result<void*> Symbol(const char* name) const;

  /// Fills `slot` with the function `name` (a pointer of the declared function's type).
  template <class F>
  errs::Result<> Bind(F*& slot, const char* name) const {
    auto address = Symbol(name);
    if (!address) return errs::Fail(address.error());
    slot = reinterpret_cast<F*>(*address);
    return {};
  }

  const std::string& File() const { return file_; }

 private:
  Library(void* handle, std::string file) : handle_(handle), file_(std::move(file)) {}
  void* handle_;
  std::string file_;
};

/// The first failed result of a table's binds (Library::Bind), or success when every one bound.
inline errs::Result<> FirstFailure(std::span<const errs::Result<>> binds) {
  for (const auto& bound : binds) {
    if (!bound) return errs::Fail(bound.error());
  }
  return {};
}

}  // namespace dynlib
