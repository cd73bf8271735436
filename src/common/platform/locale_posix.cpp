// The locale from the POSIX locale environment variables.
#include "common/platform/locale.hpp"

#include "common/platform/environment.hpp"

namespace platform {

std::string LocaleName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto value = GetEnv(name);
    if (value && !value->empty()) return *value;
  }
  return "";
}

}  // namespace platform
