// Emits the records: one header per description file, a header of forward declarations that
// breaks the cycles between records, and the member codecs in shards.
#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

#include "cpp_names.hpp"
#include "emit.hpp"

namespace gen {
namespace {

// Turns the records of a Description into C++ text, stored in `out` under the path of each
// generated file. EmitRecords checks the names and the bases first, then fills forward.hpp,
// all.hpp, one header per group and the numbered codec shards. Declarations and definitions are
// written by separate functions that must stay in step: emitRecordDecl with emitSpecialMembers and
// emitCodec, and the extern templates of a header with the instantiations of a shard. Records are
// held by pointer into the Description, which has to outlive the run.
constexpr std::string_view kRecordsDir = "infra/datatypes/records/";

// Used for the key in `out` and for the #include lines alike, so a header is found under the name
// it was written to.
std::string groupHeader(const std::string& group) { return std::string(kRecordsDir) + SnakeCase(group) + ".hpp"; }

// The group's records, each after its base when the base is in the same group.
std::vector<const Record*> inDefinitionOrder(const Description& d, const std::string& group) {
  // A depth-first walk. If Account derives from Zone in the same group, visiting Account emits
  // Zone first, and the later visit of Zone returns at once.
  std::vector<const Record*> out;
  std::set<std::string> done;
  std::function<void(const Record&)> visit = [&](const Record& r) {
    // The record is marked on entry, before its base is visited, so bases that form a cycle end
    // the recursion instead of running forever.
    if (!done.insert(r.name).second) return;
    auto base = d.records.find(r.base);
    // A base from another group is skipped here, because its definition arrives through the
    // #include that baseGroups asks for.
    if (base != d.records.end() && base->second.group == group) visit(base->second);
    out.push_back(&r);
  };
  for (const auto& [name, r] : d.records) {
    if (r.group == group) visit(r);
  }
  return out;
}

// The groups a group's header includes: those of its records' bases outside the group.
std::set<std::string> baseGroups(const Description& d, const std::string& group) {
  // Only bases count, since a base class must be complete where the derived struct is defined.
  // Records used by members are left to the forward declarations. A base that is not in d.records
  // adds no group.
  std::set<std::string> out;
  for (const auto& [name, r] : d.records) {
    auto base = d.records.find(r.base);
    if (r.group == group && base != d.records.end() && base->second.group != group) out.insert(base->second.group);
  }
  return out;
}

// Returns an error text, or an empty string if the headers can include each other in some order.
// The records need not form a cycle themselves: one record in A with a base in B and another in B
// with a base in A are enough to make the two headers include each other.
std::string checkGroupCycles(const Description& d) {
  std::map<std::string, int> state;  // 1 visiting, 2 done
  std::string error;
  std::function<void(const std::string&)> visit = [&](const std::string& g) {
    // A group that was never visited has state 0 from operator[]. Once an error is set, the
    // remaining visits do nothing, so the first one is reported.
    if (state[g] == 2 || !error.empty()) return;
    // Meeting a group that is still being visited means the path has come back to it: A marks
    // itself 1, visits B, and B visits A again.
    if (state[g] == 1) {
      error = "the bases of datatypes/" + g + ".json and another file refer to each other; move the records";
      return;
    }
    state[g] = 1;
    for (const std::string& b : baseGroups(d, g)) visit(b);
    state[g] = 2;
  };
  for (const std::string& g : d.groups) visit(g);
  return error;
}

// The records used as record members and as list items (of members or of results). The runtime's
// codec templates for them are instantiated once, beside the record's own codecs, and declared
// extern everywhere else, so that a shard does not compile them again for every record it reads.
struct Uses {
  std::set<std::string> boxes;
  std::set<std::string> lists;
};

// A record may land in both sets, once for a single member and once for a list. Results count only
// when they are lists.
Uses findUses(const Description& d) {
  Uses u;
  for (const auto& [name, r] : d.records) {
    for (const Member& m : r.members) {
      // Entity is left out because no generated struct or shard stands for it, so nothing here
      // could hold its instantiations.
      if (m.type.kind != Kind::Record || m.type.record == "Entity") continue;
      (m.type.list ? u.lists : u.boxes).insert(m.type.record);
    }
  }
  for (const Service& s : d.services) {
    for (const Method& m : s.methods) {
      if (m.result.kind == Kind::Record && m.result.list && m.result.record != "Entity") u.lists.insert(m.result.record);
    }
  }
  return u;
}

// The explicit instantiations of the codec templates for record `n`, after `prefix`.
void instantiations(const std::string& n, const Uses& u, std::string_view prefix, std::ostringstream& o) {
  // The prefix is "extern template " in a header and "template " in a shard. Both calls must pass
  // the same Uses: an extern declaration without its instantiation would leave the symbol
  // undefined at link time.
  if (u.boxes.contains(n)) {
    o << prefix << "void Put<" << n << ">(Members&, std::string_view, const Box<" << n << ">&);\n";
    o << prefix << "bool Take<" << n << ">(const Source&, Box<" << n << ">&, DecodeState&);\n";
  }
  if (u.lists.contains(n)) {
    o << prefix << "void Put<" << n << ">(Members&, std::string_view, const List<" << n << ">&, unsigned);\n";
    o << prefix << "bool Take<" << n << ">(const Source&, List<" << n << ">&, DecodeState&);\n";
    o << prefix << "void FromValue<" << n << ">(const Source&, std::vector<" << n << ">&, DecodeState&);\n";
  }
}

// The special members are only declared here, and emitSpecialMembers defines the same set. A
// change to one needs the same change in the other.
void emitRecordDecl(const Record& r, std::ostringstream& o) {
  o << "\nstruct " << r.name << " : " << r.base << " {\n";
  // Defined beside the codecs, so that copies of large records are compiled once, not in every user.
  const std::string& n = r.name;
  o << "  " << n << "();\n  " << n << "(const " << n << "&);\n  " << n << "(" << n << "&&) noexcept;\n";
  o << "  " << n << "& operator=(const " << n << "&);\n  " << n << "& operator=(" << n << "&&) noexcept;\n";
  o << "  ~" << n << "() override;\n\n";
  for (const Member& m : r.members) {
    o << "  " << MemberType(m.type) << " " << MemberName(m.name) << ";\n";
    // The count companion becomes a field of its own right after its list, and entries() lists it
    // in the same place for the codecs.
    if (!m.count.empty()) o << "  std::optional<std::uint64_t> " << MemberName(m.count) << ";\n";
  }
  if (!r.members.empty()) o << "\n";
  o << "  static constexpr std::string_view kTypeName = \"" << r.name << "\";\n";
  o << "  std::string_view TypeName() const override { return kTypeName; }\n";
  // A record without own members declares no codec overrides and inherits those of its base. The
  // shard tests the same condition before it calls emitCodec.
  if (!r.members.empty()) {
    o << "  void EncodeMembers(Members& out) const override;\n";
    o << "  bool DecodeMember(std::string_view wireName, const Source& in, DecodeState& st) override;\n";
  }
  o << "};\n";
}

std::string header(const Description& d, const Uses& u, const std::string& group) {
  std::ostringstream o;
  o << kBanner << "// The records of datatypes/" << group << ".json.\n#pragma once\n\n";
  o << "#include <cstdint>\n#include <optional>\n#include <string>\n#include <string_view>\n#include <vector>\n\n";
  o << "#include \"infra/datatypes/record.hpp\"\n#include \"" << kRecordsDir << "forward.hpp\"\n";
  for (const std::string& b : baseGroups(d, group)) o << "#include \"" << groupHeader(b) << "\"\n";
  o << "\nnamespace datatypes {\n";
  const std::vector<const Record*> records = inDefinitionOrder(d, group);
  for (const Record* r : records) emitRecordDecl(*r, o);
  // Collected apart so that the heading comment is written only when there is something under it.
  // The extern declarations follow the structs they name.
  std::ostringstream externs;
  for (const Record* r : records) instantiations(r->name, u, "extern template ", externs);
  if (!externs.str().empty()) o << "\n// Instantiated beside the records' codecs.\n" << externs.str();
  o << "\n}  // namespace datatypes\n";
  return o.str();
}

std::string forwardHeader(const Description& d) {
  std::ostringstream o;
  o << kBanner << "// Declares every record, so that records can refer to each other.\n#pragma once\n\n";
  o << "#include <string_view>\n\n";
  o << "namespace datatypes {\n\n";
  for (const auto& [name, r] : d.records) o << "struct " << name << ";\n";
  o << "\n/// The wire names of the members that carry secrets, masked in the debug log wherever they occur.\n";
  o << "inline constexpr std::string_view kSecretMemberNames[] = {";
  const std::vector<std::string> secrets = SecretMemberNames(d);
  for (std::size_t i = 0; i < secrets.size(); ++i) o << (i > 0 ? ", " : "") << "\"" << secrets[i] << "\"";
  if (secrets.empty()) o << "\"\"";  // an array may not be empty; no member has the empty name
  o << "};\n";
  o << "\n}  // namespace datatypes\n";
  return o.str();
}

void emitMemberCodecs(const Record& r, const Uses& u, std::ostringstream& o) {
  std::ostringstream lines;
  instantiations(r.name, u, "template ", lines);
  if (!lines.str().empty()) o << "\n" << lines.str();
}

std::string allHeader(const Description& d) {
  std::ostringstream o;
  o << kBanner << "// Every record.\n#pragma once\n\n";
  for (const std::string& g : d.groups) o << "#include \"" << groupHeader(g) << "\"\n";
  return o.str();
}

struct Entry {
  std::string wire;
  std::string cpp;
  bool alwaysInJson = false;
  bool secret = false;
};

// One entry per wire name. A list member "items" with the count "itemCount" gives two, and the
// count is neither secret nor always written. The number of entries also feeds the shard weights.
std::vector<Entry> entries(const Record& r) {
  std::vector<Entry> out;
  for (const Member& m : r.members) {
    out.push_back({m.name, MemberName(m.name), m.alwaysInJson, m.secret});
    if (!m.count.empty()) out.push_back({m.count, MemberName(m.count), false, false});
  }
  return out;
}

// Defaulted in the shard rather than in the class, after all.hpp has been included, so every
// record is complete where the members are copied or destroyed.
void emitSpecialMembers(const Record& r, std::ostringstream& o) {
  const std::string& n = r.name;
  o << "\n" << n << "::" << n << "() = default;\n";
  o << n << "::" << n << "(const " << n << "&) = default;\n";
  o << n << "::" << n << "(" << n << "&&) noexcept = default;\n";
  o << n << "& " << n << "::operator=(const " << n << "&) = default;\n";
  o << n << "& " << n << "::operator=(" << n << "&&) noexcept = default;\n";
  o << n << "::~" << n << "() = default;\n";
}

// Needs at least one own member, or the generated kNames array would have no elements.
void emitCodec(const Record& r, std::ostringstream& o) {
  const std::vector<Entry> own = entries(r);
  const bool hasBase = r.base != "Entity";
  o << "\nvoid " << r.name << "::EncodeMembers(Members& out) const {\n";
  // Base members are written first, then the own members in description order.
  if (hasBase) o << "  " << r.base << "::EncodeMembers(out);\n";
  for (const Entry& e : own) {
    o << (e.secret ? "  PutSecret(out, \"" : "  Put(out, \"") << e.wire << "\", " << e.cpp
      << (e.alwaysInJson ? ", kWriteAlways" : "") << ");\n";
  }
  o << "}\n";

  // byName holds positions in `own` ordered by wire name, because memberIndex does a binary
  // search. The case labels count in that sorted order: members "name" and "id" give kNames {"id",
  // "name"}, case 0 takes id and case 1 takes name.
  std::vector<std::size_t> byName(own.size());
  for (std::size_t i = 0; i < own.size(); ++i) byName[i] = i;
  std::sort(byName.begin(), byName.end(), [&](std::size_t a, std::size_t b) { return own[a].wire < own[b].wire; });
  o << "\nbool " << r.name << "::DecodeMember(std::string_view wireName, const Source& in, DecodeState& st) {\n";
  o << "  static constexpr std::string_view kNames[] = {\n";
  for (std::size_t i : byName) o << "      \"" << own[i].wire << "\",\n";
  o << "  };\n  switch (memberIndex(kNames, wireName)) {\n";
  for (std::size_t k = 0; k < byName.size(); ++k) {
    o << "    case " << k << ": return Take(in, " << own[byName[k]].cpp << ", st);\n";
  }
  o << "  }\n";
  // An unknown name gives -1, matches no case and falls through to the base, so own members are
  // tried before inherited ones. The last record of the chain answers false.
  if (hasBase) {
    o << "  return " << r.base << "::DecodeMember(wireName, in, st);\n";
  } else {
    o << "  return false;\n";
  }
  o << "}\n";
}

std::string shard(const std::vector<const Record*>& records, const Uses& uses, int index, int shards) {
  std::ostringstream o;
  o << kBanner;
  // With more shards than records some parts are empty. Their files are still written, so the set
  // of file names depends only on the shard count.
  if (records.empty()) {
    o << "// Member codecs of the records: shard " << index + 1 << " of " << shards << " (empty).\n";
    return o.str();
  }
  if (records.size() == 1) {
    o << "// Member codecs of the record " << records.front()->name << ".\n";
  } else {
    o << "// Member codecs of the records " << records.front()->name << " to " << records.back()->name << ".\n";
  }
  // memberIndex is called only from DecodeMember, so a shard whose records have no members leaves
  // it out and has no unused function.
  const bool anyMembers = std::any_of(records.begin(), records.end(), [](const Record* r) { return !r->members.empty(); });
  if (anyMembers) o << "#include <algorithm>\n#include <span>\n#include <string_view>\n\n";
  o << "#include \"" << kRecordsDir << "all.hpp\"\n\nnamespace datatypes {\n";
  if (anyMembers) {
    o << "namespace {\n\n";
    o << "// The position of `name` in the sorted `names`, or -1.\n";
    o << "int memberIndex(std::span<const std::string_view> names, std::string_view name) {\n";
    o << "  auto it = std::lower_bound(names.begin(), names.end(), name);\n";
    o << "  return it != names.end() && *it == name ? static_cast<int>(it - names.begin()) : -1;\n";
    o << "}\n\n}  // namespace\n";
  }
  for (const Record* r : records) {
    emitSpecialMembers(*r, o);
    emitMemberCodecs(*r, uses, o);
    if (!r->members.empty()) emitCodec(*r, o);
  }
  o << "\n}  // namespace datatypes\n";
  return o.str();
}

}  // namespace

// Returns the start of each run. A run ends where the next one starts, and the last ends at
// weights.size(). Weights {5, 1, 1, 5} in 2 parts have a first goal of 6: the run takes 5 and 1,
// stops before 7, and the starts are {0, 2}. With fewer items than parts the later starts equal
// weights.size().
std::vector<std::size_t> SplitEvenly(const std::vector<std::size_t>& weights, int parts) {
  std::size_t total = 0;
  for (std::size_t w : weights) total += w;
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  std::size_t sum = 0;
  for (int p = 0; p < parts; ++p) {
    starts.push_back(at);
    // Run p takes at least one item and ends before the running total passes (p + 1) / parts of
    // the whole; the last run takes the rest.
    const std::size_t goal = total * static_cast<std::size_t>(p + 1) / static_cast<std::size_t>(parts);
    // `sum` runs over all parts, so a heavy item leaves less for the runs after it. With {10, 1,
    // 1} in 3 parts, the first run takes the 10 although its goal is 4, and the others get one
    // item each.
    while (at < weights.size() && (sum + weights[at] <= goal || at == starts.back() || p == parts - 1)) {
      sum += weights[at++];
    }
  }
  return starts;
}

// Returns an empty string on success, otherwise the error. `out` may already hold some files when
// a clash of group names is reported.
std::string EmitRecords(const Description& d, int shards, Files& out) {
  for (const auto& [name, r] : d.records) {
    if (IsRuntimeRecordName(name)) return "record " + name + ": the name is the runtime's own";
  }
  if (std::string e = checkGroupCycles(d); !e.empty()) return e;

  const Uses uses = findUses(d);
  out[std::string(kRecordsDir) + "forward.hpp"] = forwardHeader(d);
  out[std::string(kRecordsDir) + "all.hpp"] = allHeader(d);
  std::set<std::string> stems;
  for (const std::string& g : d.groups) {
    // Two groups with the same stem would write to one path, and the second header would replace
    // the first.
    if (!stems.insert(SnakeCase(g)).second) return "datatypes/" + g + ".json: another file has the same snake_case name";
    out[groupHeader(g)] = header(d, uses, g);
  }

  std::vector<const Record*> all;
  std::vector<std::size_t> weights;
  for (const auto& [name, r] : d.records) {
    all.push_back(&r);
    // The constant stands for the text each record gets whatever its members, so records without
    // members count too. Three members, one with a count companion, weigh 4 + 4 = 8.
    weights.push_back(entries(r).size() + 4);
  }
  const std::vector<std::size_t> starts = SplitEvenly(weights, shards);
  for (int i = 0; i < shards; ++i) {
    const std::size_t end = i + 1 < shards ? starts[static_cast<std::size_t>(i) + 1] : all.size();
    std::vector<const Record*> part(all.begin() + static_cast<std::ptrdiff_t>(starts[static_cast<std::size_t>(i)]),
                                    all.begin() + static_cast<std::ptrdiff_t>(end));
    out[std::string(kRecordsDir) + "records_" + std::to_string(i) + ".cpp"] = shard(part, uses, i, shards);
  }
  return "";
}

}  // namespace gen
