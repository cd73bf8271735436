// Emits the service handles: one header per first word of the service names, and the binding
// operations in shards; and the session's table of the methods' secret arguments and records.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cpp_names.hpp"
#include "emit.hpp"

namespace gen {
namespace {

// Writes the service side of the bindings from a Description. EmitServices groups the services by
// file stem into handle headers and spreads the operations over shards with SplitEvenly.
// EmitSecretArguments builds one header of constant tables: it first finds the records that lead
// to secrets, sorts them, and then refers to them by index from members and arguments. Both return
// an empty string on success and an error text otherwise.
constexpr std::string_view kServicesDir = "infra/services/";

std::string stemHeader(const std::string& stem) { return std::string(kServicesDir) + stem + ".hpp"; }

// Shared by the declaration in the header, with an empty qualifier, and the definition in the
// shard, with "<service>::", so the two cannot drift apart.
std::string signature(const Method& m, const std::string& qualifier) {
  const std::string result = ResultType(m.result);
  std::string s = "errs::Result<" + result + "> " + qualifier + OperationName(m.name) + "(";
  for (std::size_t i = 0; i < m.parameters.size(); ++i) {
    if (i > 0) s += ", ";
    s += ParameterType(m.parameters[i].type) + " " + ParameterName(m.parameters[i].name);
  }
  return s + ") const";
}

// Kinds other than Record add nothing, and neither does a record name that d.records does not
// hold, such as Entity.
void addRecordGroups(const Description& d, const Type& t, std::set<std::string>& groups) {
  if (t.kind != Kind::Record) return;
  auto it = d.records.find(t.record);
  if (it != d.records.end()) groups.insert(it->second.group);
}

std::string header(const Description& d, const std::vector<const Service*>& services) {
  // Collects the headers of the records that appear in any signature. The set drops repeats and
  // keeps the #include lines sorted, so the output is the same on each run.
  std::set<std::string> groups;
  for (const Service* s : services) {
    for (const Method& m : s->methods) {
      addRecordGroups(d, m.result, groups);
      for (const Parameter& p : m.parameters) addRecordGroups(d, p.type, groups);
    }
  }
  std::ostringstream o;
  o << kBanner << "// Service handles:";
  // The list is never empty, since a stem exists only once a service was added to it. Comparing
  // pointers finds the last name, which ends with a full stop.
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

// Points into the Description, which must outlive the list of operations.
struct Op {
  const Service* service;
  const Method* method;
};

void emitOperation(const Op& op, std::ostringstream& o) {
  const Method& m = *op.method;
  o << "\n" << signature(m, op.service->name + "::") << " {\n";
  // An order container is marked with its kind first; a refusal is returned and nothing is sent.
  for (const Parameter& p : m.parameters) {
    // Each container gets its own if statement, so the name `marked` can be used again for the
    // next one.
    if (p.type.kind != Kind::OrderContainer) continue;
    o << "  if (auto marked = datatypes::SetComplexType(" << ParameterName(p.name)
      << "); !marked) return std::unexpected(marked.error());\n";
  }
  if (m.result.kind == Kind::Nothing) {
    o << "  return services::CallVoid(*this, \"" << m.name << "\", {";
  } else {
    o << "  return services::Call<" << ResultType(m.result) << ">(*this, \"" << m.name << "\", {";
  }
  // Arguments go out in description order. The bit positions and record lists of
  // EmitSecretArguments count the parameters the same way, so the orders must stay equal.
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
  // Services of one stem share a header, so the set includes it once even if the shard holds
  // operations of several of them.
  std::set<std::string> stems;
  for (const Op& op : ops) stems.insert(ServiceFileStem(op.service->name));
  for (const std::string& s : stems) o << "#include \"" << stemHeader(s) << "\"\n";
  o << "\nnamespace services {\n";
  for (const Op& op : ops) emitOperation(op, o);
  o << "\n}  // namespace services\n";
  return o.str();
}

}  // namespace

// All names are checked while the services are grouped, before the first file is stored, so a
// refused description leaves `out` untouched.
std::string EmitServices(const Description& d, int shards, Files& out) {
  std::map<std::string, std::vector<const Service*>> byStem;
  for (const Service& s : d.services) {
    if (IsRuntimeServiceName(s.name)) return "service " + s.name + ": the name is the runtime's own";
    for (const Method& m : s.methods) {
      // The check is on the C++ name that OperationName gives, because that is the name that would
      // clash in the generated struct.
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
      // An operation costs a fixed part plus one per parameter: with three parameters it weighs 5.
      weights.push_back(2 + m.parameters.size());
    }
  }
  const std::vector<std::size_t> starts = SplitEvenly(weights, shards);
  for (int i = 0; i < shards; ++i) {
    const std::size_t begin = starts[static_cast<std::size_t>(i)];
    // `starts` has one entry per shard, so the last shard has no next start to read and ends at
    // ops.size(). Equal starts give an empty shard.
    const std::size_t end = i + 1 < shards ? starts[static_cast<std::size_t>(i) + 1] : ops.size();
    std::vector<Op> part(ops.begin() + static_cast<std::ptrdiff_t>(begin), ops.begin() + static_cast<std::ptrdiff_t>(end));
    out[std::string(kServicesDir) + "services_" + std::to_string(i) + ".cpp"] = shard(part, i, shards);
  }
  return "";
}

namespace {

std::string lowered(std::string text) {
  // The cast matters because std::tolower is undefined for negative values other than EOF, which a
  // plain char may hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A record's members and its bases', nearest first; the depth bound ends a cycle of bases.
std::vector<const Member*> allMembers(const Description& d, const std::string& name) {
  // An unknown name gives an empty list. With a cycle of bases the same members appear several
  // times, which the callers absorb by inserting into sets or merging by name.
  std::vector<const Member*> out;
  auto it = d.records.find(name);
  for (int depth = 0; it != d.records.end() && depth < 64; ++depth) {
    for (const Member& m : it->second.members) out.push_back(&m);
    it = d.records.find(it->second.base);
  }
  return out;
}

// The records whose members, at any depth, carry a secret: those with a secret member, then, until
// nothing changes, those with a member whose record type is one of them (records refer to each other in
// cycles).
std::set<std::string> recordsLeadingToSecrets(const Description& d) {
  std::set<std::string> leading;
  // The starting set: records with a secret member of their own or inherited from a base.
  for (const auto& [name, r] : d.records) {
    for (const Member* m : allMembers(d, name)) {
      if (m->secret) leading.insert(name);
    }
  }
  // Repeats until a whole pass adds nothing. If Customer has a secret member and Order has a
  // Customer member, the first pass adds Order and the second ends the loop. It must end, because
  // the set only grows and cannot exceed the number of records.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [name, r] : d.records) {
      if (leading.contains(name)) continue;
      for (const Member* m : allMembers(d, name)) {
        // A list of records counts like a single one, since only the kind and the record name are
        // compared.
        if (m->type.kind == Kind::Record && leading.contains(m->type.record)) {
          leading.insert(name);
          grew = true;
          break;
        }
      }
    }
  }
  return leading;
}

// Names in the order the session searches them: compared without regard to ASCII case, then as written.
bool foldedBefore(const std::string& a, const std::string& b) {
  // Folding puts "apiKey" before "Order", which a plain comparison would reverse. The second
  // comparison orders names that differ only in case, so the sort has one possible result.
  const std::string la = lowered(a), lb = lowered(b);
  return la != lb ? la < lb : a < b;
}

}  // namespace

std::string EmitSecretArguments(const Description& d, std::string& out) {
  // The records that lead to secrets, each with its members that do; a member's record is an index.
  const std::set<std::string> leadingSet = recordsLeadingToSecrets(d);
  // The set is in plain byte order, so the names are sorted again before they are numbered. The
  // indexes in the tables refer to this order.
  std::vector<std::string> leading(leadingSet.begin(), leadingSet.end());
  std::sort(leading.begin(), leading.end(), foldedBefore);
  std::map<std::string, std::int32_t> indexOf;
  for (std::size_t i = 0; i < leading.size(); ++i) indexOf[leading[i]] = static_cast<std::int32_t>(i);
  // Gives the position in `leading`, or -1 when the type holds no record that leads to a secret.
  // An order container may be any record by pointer, so it is looked up under one fixed record
  // name.
  const auto recordIndex = [&](const Type& t) -> std::int32_t {
    std::string name = t.kind == Kind::Record ? t.record : t.kind == Kind::OrderContainer ? "Container_Product_Order" : "";
    auto it = indexOf.find(name);
    return it == indexOf.end() ? -1 : it->second;
  };
  struct Secret {
    std::string name;
    bool secret = false;
    std::int32_t record = -1;
  };
  // Parallel to `leading`: records[r] holds the members of leading[r].
  std::vector<std::vector<Secret>> records;
  for (const std::string& name : leading) {
    // Keyed by the lower-cased name, as the session compares; names that differ only in case share one
    // entry, secret when either is.
    std::map<std::string, Secret> byName;
    for (const Member* m : allMembers(d, name)) {
      const std::int32_t record = recordIndex(m->type);
      // Members that are neither secret nor lead to a secret are dropped from the table.
      if (!m->secret && record < 0) continue;
      Secret& e = byName[lowered(m->name)];
      // Of several spellings the one that sorts first is kept, whatever order the members come in.
      if (e.name.empty() || foldedBefore(m->name, e.name)) e.name = m->name;
      e.secret = e.secret || m->secret;
      // allMembers lists the nearest record first, so when names coincide the record of the most
      // derived member wins.
      if (e.record < 0) e.record = record;
    }
    std::vector<Secret>& members = records.emplace_back();
    for (auto& [key, e] : byName) members.push_back(std::move(e));
  }

  // Keyed by the lower-cased names, the order the session searches in; names that differ only in case
  // share one entry with the positions and records of both.
  struct Entry {
    std::string service, method;
    // Bit i stands for parameter i, counted from 0.
    std::uint64_t positions = 0;
    std::vector<std::int32_t> records;
  };
  // The sorted key decides the order of the emitted table and of the runs in
  // kSecretArgumentRecords, so all loops over it below agree.
  std::map<std::pair<std::string, std::string>, Entry> entries;
  for (const Service& s : d.services) {
    for (const Method& m : s.methods) {
      std::uint64_t positions = 0;
      std::vector<std::int32_t> argumentRecords;
      for (std::size_t i = 0; i < m.parameters.size(); ++i) {
        const std::int32_t record = recordIndex(m.parameters[i].type);
        // A secret parameter is noted by its bit alone, and its record is not listed even if it
        // leads to secrets.
        if (IsSecret(m.parameters[i])) {
          // Shifting a 64-bit value by 64 or more is undefined, so index 64 and above is refused.
          // Later parameters that are not secret are no problem.
          if (i >= 64) return s.name + "." + m.name + ": a secret parameter after the 64th";
          positions |= std::uint64_t{1} << i;
        } else if (record >= 0) {
          // Grows the list just up to this parameter and fills the gap with -1. A text, a password
          // and a record with index 7 give positions 0x2 and records {-1, -1, 7}. Parameters after
          // the last such record are not stored.
          argumentRecords.resize(i + 1, -1);
          argumentRecords[i] = record;
        }
      }
      // Every method has an entry, those without secrets too: a call the table cannot place is one the
      // description does not know, whose texts the session masks whole.
      Entry& e = entries[{lowered(d.typePrefix + s.name), lowered(m.name)}];
      if (e.service.empty()) {
        e.service = d.typePrefix + s.name;
        e.method = m.name;
      }
      e.positions |= positions;
      // Only ever lengthens the list, so merging a method with fewer arguments loses nothing.
      // Where both have a record at one position, the first one stays.
      if (e.records.size() < argumentRecords.size()) e.records.resize(argumentRecords.size(), -1);
      for (std::size_t i = 0; i < argumentRecords.size(); ++i) {
        if (e.records[i] < 0) e.records[i] = argumentRecords[i];
      }
    }
  }

  // A std::array with elements is written with two pairs of braces, one for the object and one for
  // its inner array. An empty one becomes {}.
  const auto arrayOpen = [](std::size_t size) { return size == 0 ? "{" : "{{\n"; };
  const auto arrayClose = [](std::size_t size) { return size == 0 ? "};\n\n" : "}};\n\n"; };
  std::ostringstream o;
  o << kBanner
    << "// The API methods with the arguments that carry secrets, whole or in the members of their records, for\n"
       "// the session's debug log.\n#pragma once\n\n";
  o << "#include <array>\n#include <cstdint>\n#include <span>\n\n#include \"infra/session/secret_arguments.hpp\"\n\n";
  o << "namespace session::generated {\n\n";
  o << "// Internal linkage: a program may hold the tables of two descriptions.\n\n";
  // The size is part of the std::array type, so the members are counted before the first one is
  // written.
  std::size_t memberCount = 0;
  for (const auto& members : records) memberCount += members.size();
  o << "/// The members of the records below, a run per record.\n";
  o << "constexpr std::array<SecretMember, " << memberCount << "> kSecretMembers" << arrayOpen(memberCount);
  for (std::size_t r = 0; r < records.size(); ++r) {
    for (const Secret& m : records[r]) {
      o << "    {\"" << m.name << "\", " << (m.secret ? "true" : "false") << ", " << m.record << "},  // " << leading[r]
        << "\n";
    }
  }
  o << arrayClose(memberCount);
  o << "/// The records that lead to secrets, sorted by name compared without regard to ASCII case.\n";
  o << "constexpr std::array<SecretRecord, " << records.size() << "> kSecretRecords" << arrayOpen(records.size());
  // `first` is the offset of each record's run in kSecretMembers. Runs of 2 and 3 members start at
  // 0 and 2. This holds only while both loops go through `records` in the same order.
  std::size_t first = 0;
  for (std::size_t r = 0; r < records.size(); ++r) {
    o << "    {\"" << leading[r] << "\", std::span<const SecretMember>(kSecretMembers.data() + " << first << ", "
      << records[r].size() << ")},  // " << r << "\n";
    first += records[r].size();
  }
  o << arrayClose(records.size());
  std::size_t argumentCount = 0;
  for (const auto& [key, e] : entries) argumentCount += e.records.size();
  o << "/// The arguments' declared records of the methods below, a run per method.\n";
  o << "constexpr std::array<std::int32_t, " << argumentCount << "> kSecretArgumentRecords" << arrayOpen(argumentCount);
  for (const auto& [key, e] : entries) {
    // A method without records gets no line and adds nothing to the count, so the offsets of the
    // others are not affected.
    if (e.records.empty()) continue;
    o << "   ";
    for (std::int32_t r : e.records) o << " " << r << ",";
    o << "  // " << e.service << "." << e.method << "\n";
  }
  o << arrayClose(argumentCount);
  o << "/// Sorted by service, then method, each compared without regard to ASCII case.\n";
  o << "constexpr std::array<SecretArguments, " << entries.size() << "> kSecretArgumentTable" << arrayOpen(entries.size());
  // Starts again from 0, now as the offset into kSecretArgumentRecords.
  first = 0;
  for (const auto& [key, e] : entries) {
    // std::hex stays in force on the stream, so std::dec has to follow, or the offsets and sizes
    // after it would be written in hexadecimal.
    o << "    {\"" << e.service << "\", \"" << e.method << "\", 0x" << std::hex << e.positions << std::dec << ", ";
    if (e.records.empty()) {
      o << "{}},\n";
    } else {
      o << "std::span<const std::int32_t>(kSecretArgumentRecords.data() + " << first << ", " << e.records.size()
        << ")},\n";
    }
    first += e.records.size();
  }
  o << arrayClose(entries.size());
  o << "constexpr SecretTable kSecretTable{\"" << d.typePrefix << "\", kSecretArgumentTable, kSecretRecords};\n\n";
  o << "}  // namespace session::generated\n";
  // Assigned only at the end, so `out` keeps its old content when an error is returned above.
  out = o.str();
  return "";
}

}  // namespace gen
