// The secret arguments of the API description's methods, looked up for every call.
#include "infra/session/secret_arguments.hpp"

#include <algorithm>

#include "infra/session/secret_argument_table.hpp"

namespace session {

namespace {

unsigned char lowered(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
}

// Negative, zero or positive as a sorts before, with or after b once A-Z are lowered.
int compareFolded(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (lowered(a[i]) != lowered(b[i])) return lowered(a[i]) < lowered(b[i]) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

std::uint64_t FindSecretArguments(std::span<const SecretArguments> table, std::string_view service,
                                  std::string_view method) {
  const auto before = [](const SecretArguments& entry, std::pair<std::string_view, std::string_view> key) {
    const int byService = compareFolded(entry.service, key.first);
    return byService != 0 ? byService < 0 : compareFolded(entry.method, key.second) < 0;
  };
  const auto it = std::lower_bound(table.begin(), table.end(), std::pair{service, method}, before);
  if (it == table.end() || compareFolded(it->service, service) != 0 || compareFolded(it->method, method) != 0) return 0;
  return it->positions;
}

std::uint64_t SecretArgumentPositions(std::string_view service, std::string_view method) {
  return FindSecretArguments(generated::kSecretArgumentTable, service, method);
}

std::vector<datatypes::Value> MarkSecretArguments(const std::vector<datatypes::Value>& args, std::uint64_t positions) {
  std::vector<datatypes::Value> marked = args;
  for (std::size_t i = 0; i < marked.size() && i < 64; ++i) {
    if ((positions >> i) & 1U) marked[i].MarkSecret();
  }
  return marked;
}

}  // namespace session
