// Run-time loading through the platform's dynamic loader.
#include "common/dynlib/dynlib.hpp"

#include <dlfcn.h>

#include <mutex>

namespace dynlib {
namespace {

// dlerror() keeps one message per thread; take it while the failed call's state is current.
std::string loaderReason() {
  const char* reason = ::dlerror();
  return reason != nullptr ? std::string(reason) : std::string("unknown error");
}

std::mutex& loaderMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

errs::Result<Library> Library::Open(const std::string& file) {
  std::lock_guard<std::mutex> lock(loaderMutex());
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return errs::Fail(file + ": " + loaderReason());
  return Library(handle, file);
}

errs::Result<void*> Library::Symbol(const char* name) const {
  std::lock_guard<std::mutex> lock(loaderMutex());
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  if (address == nullptr) return errs::Fail(file_ + ": " + loaderReason());
  return address;
}

}  // namespace dynlib
