// The environment table, the configuration layer's version and the client's command name.
#include "veltric/env.hpp"

#include <cstdlib>
#include <mutex>

#include "common/platform/environment.hpp"

namespace veltric {

// The table is static because the returned span only points at it; a local array would be gone on
// return.
std::span<const Env* const> EnvTable() {
  static constexpr const Env* kTable[] = {&EnvTrace,      &EnvColor,  &EnvVersionCheck, &EnvAnalytics,
                                          &EnvHTTPTimeout, &EnvAPIKey, &EnvHome,         &EnvConfigHome,
                                          &EnvCLIName,    &EnvPluginNamespace};
  return kTable;
}

// An empty variable counts as unset: with TALVANECLOUD_TRACE empty and VELTRIC_TRACE "true" the
// result is "true".
std::string Env::Get() const {
  for (std::string_view name : Names()) {
    auto value = platform::GetEnv(name);
    if (value && !value->empty()) return *value;
  }
  return "";
}

// Names written before a refusal keep the new value; nothing is rolled back.
errs::Result<> Env::Set(std::string_view value) const {
  for (std::string_view name : Names()) {
    if (auto set = platform::SetEnv(name, value); !set) return set;
  }
  return {};
}

// The zero test takes the three parts together, so 0, 2, 0 still gives "0.2.0".
std::string VersionType::String() const {
  if (Major == 0 && Minor == 0 && Build == 0) return "";
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

std::string ClientVersionText() { return std::string(kClientVersion) + "+" + std::string(kClientBuild); }

namespace {
std::mutex& clientNameLock() {
  static std::mutex lock;
  return lock;
}
std::string& clientNameValue() {
  static std::string name = "vt";
  return name;
}
}  // namespace

// Returns a copy made under the lock; a reference would let callers read the name while
// SetClientName changes it.
std::string ClientName() {
  std::lock_guard guard(clientNameLock());
  return clientNameValue();
}

void SetClientName(std::string name) {
  std::lock_guard guard(clientNameLock());
  clientNameValue() = std::move(name);
}

}  // namespace veltric
