// The secret arguments of the API description's methods, looked up and marked for every call.
#include "infra/session/secret_arguments.hpp"

#include <algorithm>
#include <utility>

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

// The entry of a sorted run whose name equals `name` without regard to ASCII case, or null.
template <class T>
const T* findFolded(std::span<const T> sorted, std::string_view name) {
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                                   [](const T& entry, std::string_view key) { return compareFolded(entry.name, key) < 0; });
  return it == sorted.end() || compareFolded(it->name, name) != 0 ? nullptr : &*it;
}

// Adds a record of the table to a set of them, once.
void addRecord(const SecretTable& table, std::vector<std::int32_t>& records, std::int32_t record) {
  if (record < 0 || static_cast<std::size_t>(record) >= table.records.size()) return;
  if (std::find(records.begin(), records.end(), record) == records.end()) records.push_back(record);
}

// Adds the records a struct's "complexType" members (in any letter case, as member names are read) name, with or
// without the type prefix, that the table has.
void addNamedRecords(const SecretTable& table, const datatypes::Value& value, std::vector<std::int32_t>& records) {
  for (const auto& [member, type] : value.AsStruct()) {
    if (compareFolded(member, "complexType") != 0 || type.kind() != datatypes::Value::Kind::String) continue;
    std::string_view name = type.AsString();
    if (name.size() >= table.typePrefix.size() &&
        compareFolded(name.substr(0, table.typePrefix.size()), table.typePrefix) == 0) {
      name.remove_prefix(table.typePrefix.size());
    }
    if (const SecretRecord* named = findFolded(table.records, name); named != nullptr) {
      addRecord(table, records, static_cast<std::int32_t>(named - table.records.data()));
    }
  }
}

// Marks the secret members of a value declared as the records (none: a value whose type the table does not
// lead to secrets), at every depth. Every struct reached is also read as the record its "complexType" names,
// beside the declared ones: a member is secret when it is in any of them, and what it holds is read as every
// record they declare it as. A list of values still to visit rather than recursion, so that any depth a
// caller built is walked.
void markRecord(const SecretTable& table, datatypes::Value& root, std::vector<std::int32_t> declared) {
  std::vector<std::pair<datatypes::Value*, std::vector<std::int32_t>>> pending;
  pending.emplace_back(&root, std::move(declared));
  while (!pending.empty()) {
    auto [value, records] = std::move(pending.back());
    pending.pop_back();
    if (value->kind() == datatypes::Value::Kind::Array) {
      for (datatypes::Value& item : value->AsArray()) pending.emplace_back(&item, records);
      continue;
    }
    if (value->kind() != datatypes::Value::Kind::Struct) continue;
    addNamedRecords(table, *value, records);
    for (auto& [name, member] : value->AsStruct()) {
      if (member.IsNull()) continue;
      bool secret = false;
      std::vector<std::int32_t> inner;
      for (const std::int32_t record : records) {
        const SecretMember* known = findFolded(table.records[static_cast<std::size_t>(record)].members, name);
        if (known == nullptr) continue;
        secret = secret || known->secret;
        addRecord(table, inner, known->record);
      }
      if (secret) {
        member.MarkSecret();
      } else if (member.kind() == datatypes::Value::Kind::Array || member.kind() == datatypes::Value::Kind::Struct) {
        pending.emplace_back(&member, std::move(inner));
      }
    }
  }
}

// Marks every text and byte string of the value, at every depth.
void markEveryText(datatypes::Value& root) {
  std::vector<datatypes::Value*> pending{&root};
  while (!pending.empty()) {
    datatypes::Value* value = pending.back();
    pending.pop_back();
    switch (value->kind()) {
      case datatypes::Value::Kind::String:
      case datatypes::Value::Kind::Bytes:
        value->MarkSecret();
        break;
      case datatypes::Value::Kind::Array:
        for (datatypes::Value& item : value->AsArray()) pending.push_back(&item);
        break;
      case datatypes::Value::Kind::Struct:
        for (auto& [name, member] : value->AsStruct()) pending.push_back(&member);
        break;
      default:
        break;
    }
  }
}

}  // namespace

const SecretArguments* FindSecretArguments(std::span<const SecretArguments> methods, std::string_view service,
                                           std::string_view method) {
  // The prefix is put before any name that does not begin with it exactly, so "dravine_User_Customer" goes out
  // as "Dravine_dravine_User_Customer": its arguments are still those of "Dravine_User_Customer".
  constexpr std::string_view kPrefix = "Dravine_";
  while (service.size() > 2 * kPrefix.size() && compareFolded(service.substr(0, kPrefix.size()), kPrefix) == 0 &&
         compareFolded(service.substr(kPrefix.size(), kPrefix.size()), kPrefix) == 0) {
    service.remove_prefix(kPrefix.size());
  }
  const auto before = [](const SecretArguments& entry, std::pair<std::string_view, std::string_view> key) {
    const int byService = compareFolded(entry.service, key.first);
    return byService != 0 ? byService < 0 : compareFolded(entry.method, key.second) < 0;
  };
  const auto it = std::lower_bound(methods.begin(), methods.end(), std::pair{service, method}, before);
  if (it == methods.end() || compareFolded(it->service, service) != 0 || compareFolded(it->method, method) != 0) {
    return nullptr;
  }
  return &*it;
}

const SecretTable& DescriptionSecrets() { return generated::kSecretTable; }

std::vector<datatypes::Value> MarkSecretArguments(const SecretTable& table, const SecretArguments& entry,
                                                  const std::vector<datatypes::Value>& args) {
  std::vector<datatypes::Value> marked = args;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    if (i < 64 && ((entry.positions >> i) & 1U)) {
      marked[i].MarkSecret();
      continue;
    }
    std::vector<std::int32_t> declared;
    if (i < entry.records.size()) addRecord(table, declared, entry.records[i]);
    markRecord(table, marked[i], std::move(declared));
  }
  return marked;
}

std::vector<datatypes::Value> MarkEveryText(const std::vector<datatypes::Value>& args) {
  std::vector<datatypes::Value> marked = args;
  for (datatypes::Value& arg : marked) markEveryText(arg);
  return marked;
}

}  // namespace session
