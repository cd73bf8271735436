// Emits the service handles: one header per first word of the service names, and the binding
// operations in shards; and the session's table of the methods' secret arguments.
#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "cpp_names.hpp"
#include "emit.hpp"

namespace gen {
namespace {

constexpr std::string_view kServicesDir = "infra/services/";

std::string stemHeader(const std::string& stem) { return std::string(kServicesDir) + stem + ".hpp"; }

std::string signature(const Method& m, const std::string& qualifier) {
  const std::string result = ResultType(m.result);
  std::string s = "errs::Result<" + result + "> " + qualifier + OperationName(m.name) + "(";
  for (std::size_t i = 0; i < m.parameters.size(); ++i) {
    if (i > 0) s += ", ";
    s += ParameterType(m.parameters[i].type) + " " + ParameterName(m.parameters[i].name);
  }
  return s + ") const";
}

void addRecordGroups(const Description& d, const Type& t, std::set<std::string>& groups) {
  if (t.kind != Kind::Record) return;
  auto it = d.records.find(t.record);
  if (it != d.records.end()) groups.insert(it->second.group);
}

std::string header(const Description& d, const std::vector<const Service*>& services) {
  std::set<std::string> groups;
  for (const Service* s : services) {
    for (const Method& m : s->methods) {
      addRecordGroups(d, m.result, groups);
      for (const Parameter& p : m.parameters) addRecordGroups(d, p.type, groups);
    }
  }
  std::ostringstream o;
  o << kBanner << "// Service handles:";
  for (const Service* s : services) o << " " << s->name << (s == services.back() ? "." : ",");
  o << "\n#pragma once\n\n";
  o << "#include <cstdint>\n#include <optional>\n#include <span>\n#include <string>\n#include <string_view>\n#include <vector>\n\n";
  o << "#include \"common/errs/errs.hpp\"\n";
  o << "#include \"infra/datatypes/records/forward.hpp\"\n";
  for (const std::string& g : groups) o << "#include \"infra/datatypes/records/" << SnakeCase(g) << ".hpp\"\n";
  o << "#include \"infra/services/handle.hpp\"\n";
  o << "\nnamespace services {\n";
  for (const Service* s : services) {
    o << "\n/// Binds the API service \"" << d.typePrefix << s->name << "\".\n";
    o << "struct " << s->name << " : Handle<" << s->name << "> {\n";
    o << "  static constexpr std::string_view kService = \"" << d.typePrefix << s->name << "\";\n";
    o << "  static constexpr std::span<const std::string_view> kSecretMembers = datatypes::kSecretMemberNames;\n\n";
    for (const Method& m : s->methods) o << "  " << signature(m, "") << ";\n";
    o << "};\n\n";
    o << "/// A handle on `sess` with no options set.\n";
    o << "inline " << s->name << " " << ConstructorName(s->name) << "(session::Session& sess) { return " << s->name
      << "::Make(sess); }\n";
  }
  o << "\n}  // namespace services\n";
  return o.str();
}

struct Op {
  const Service* service;
  const Method* method;
};

void emitOperation(const Op& op, std::ostringstream& o) {
  const Method& m = *op.method;
  o << "\n" << signature(m, op.service->name + "::") << " {\n";
  // An order container is marked with its kind first; a refusal is returned and nothing is sent.
  for (const Parameter& p : m.parameters) {
    if (p.type.kind != Kind::OrderContainer) continue;
    o << "  if (auto marked = datatypes::SetComplexType(" << ParameterName(p.name)
      << "); !marked) return std::unexpected(marked.error());\n";
  }
  if (m.result.kind == Kind::Nothing) {
    o << "  return services::CallVoid(*this, \"" << m.name << "\", {";
  } else {
    o << "  return services::Call<" << ResultType(m.result) << ">(*this, \"" << m.name << "\", {";
  }
  for (std::size_t i = 0; i < m.parameters.size(); ++i) {
    o << (i > 0 ? ", " : "") << "services::Arg(" << ParameterName(m.parameters[i].name) << ")";
  }
  o << "});\n}\n";
}

std::string shard(const std::vector<Op>& ops, int index, int shards) {
  std::ostringstream o;
  o << kBanner;
  if (ops.empty()) {
    o << "// Binding operations: shard " << index + 1 << " of " << shards << " (empty).\n";
    return o.str();
  }
  const auto name = [](const Op& op) { return op.service->name + "." + op.method->name; };
  if (ops.size() == 1) {
    o << "// Binding operation " << name(ops.front()) << ".\n";
  } else {
    o << "// Binding operations " << name(ops.front()) << " to " << name(ops.back()) << ".\n";
  }
  std::set<std::string> stems;
  for (const Op& op : ops) stems.insert(ServiceFileStem(op.service->name));
  for (const std::string& s : stems) o << "#include \"" << stemHeader(s) << "\"\n";
  o << "\nnamespace services {\n";
  for (const Op& op : ops) emitOperation(op, o);
  o << "\n}  // namespace services\n";
  return o.str();
}

}  // namespace

std::string EmitServices(const Description& d, int shards, Files& out) {
  std::map<std::string, std::vector<const Service*>> byStem;
  for (const Service& s : d.services) {
    if (IsRuntimeServiceName(s.name)) return "service " + s.name + ": the name is the runtime's own";
    for (const Method& m : s.methods) {
      if (IsHandleMemberName(OperationName(m.name))) {
        return s.name + "." + m.name + ": the operation would take the name of a handle field or setter";
      }
    }
    byStem[ServiceFileStem(s.name)].push_back(&s);
  }
  for (const auto& [stem, services] : byStem) out[stemHeader(stem)] = header(d, services);

  std::vector<Op> ops;
  std::vector<std::size_t> weights;
  for (const Service& s : d.services) {
    for (const Method& m : s.methods) {
      ops.push_back({&s, &m});
      weights.push_back(2 + m.parameters.size());
    }
  }
  const std::vector<std::size_t> starts = SplitEvenly(weights, shards);
  for (int i = 0; i < shards; ++i) {
    const std::size_t begin = starts[static_cast<std::size_t>(i)];
    const std::size_t end = i + 1 < shards ? starts[static_cast<std::size_t>(i) + 1] : ops.size();
    std::vector<Op> part(ops.begin() + static_cast<std::ptrdiff_t>(begin), ops.begin() + static_cast<std::ptrdiff_t>(end));
    out[std::string(kServicesDir) + "services_" + std::to_string(i) + ".cpp"] = shard(part, i, shards);
  }
  return "";
}

std::string EmitSecretArguments(const Description& d, std::string& out) {
  // Keyed by the lower-cased names, the order the session searches in; names that differ only in case
  // share one entry with the positions of both.
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  struct Entry {
    std::string service, method;
    std::uint64_t positions = 0;
  };
  std::map<std::pair<std::string, std::string>, Entry> entries;
  for (const Service& s : d.services) {
    for (const Method& m : s.methods) {
      std::uint64_t positions = 0;
      for (std::size_t i = 0; i < m.parameters.size(); ++i) {
        if (!IsSecret(m.parameters[i])) continue;
        if (i >= 64) return s.name + "." + m.name + ": a secret parameter after the 64th";
        positions |= std::uint64_t{1} << i;
      }
      if (positions == 0) continue;
      Entry& e = entries[{lower(d.typePrefix + s.name), lower(m.name)}];
      if (e.service.empty()) e = {d.typePrefix + s.name, m.name, 0};
      e.positions |= positions;
    }
  }
  std::ostringstream o;
  o << kBanner << "// The API methods whose arguments carry secrets, for the session's debug log.\n#pragma once\n\n";
  o << "#include <array>\n\n#include \"infra/session/secret_arguments.hpp\"\n\n";
  o << "namespace session::generated {\n\n";
  o << "/// Sorted by service, then method, each compared without regard to ASCII case. Internal linkage: a\n"
       "/// program may hold the tables of two descriptions.\n";
  o << "constexpr std::array<SecretArguments, " << entries.size() << "> kSecretArgumentTable{{\n";
  for (const auto& [key, e] : entries) {
    o << "    {\"" << e.service << "\", \"" << e.method << "\", 0x" << std::hex << e.positions << std::dec << "},\n";
  }
  o << "}};\n\n}  // namespace session::generated\n";
  out = o.str();
  return "";
}

}  // namespace gen
