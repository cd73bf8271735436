// Decoding a 5,000-guest list reply of the infrastructure API (about 10 MB of JSON) into records,
// through the REST and the XML-RPC transports' decoders, each beside a plain parse of the same bytes.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "infra/datatypes/records/all.hpp"
#include "infra/session/internal.hpp"

namespace {

constexpr int kGuests = 5000;

// ---- The reply, made from the description's member types ------------------------------------------

struct MemberInfo {
  std::string name;
  std::string type;   // the type word: "text", "integer", a record name, "list of X"
  std::string count;  // the list's count companion, if any
};
struct RecordInfo {
  std::string base;
  std::vector<MemberInfo> members;
};

const std::map<std::string, RecordInfo>& description() {
  static const std::map<std::string, RecordInfo> kRecords = [] {
    std::map<std::string, RecordInfo> out;
    for (const auto& file : std::filesystem::directory_iterator(TC_API_DESCRIPTION "/datatypes")) {
      std::ifstream in(file.path());
      const nlohmann::json doc = nlohmann::json::parse(in);
      for (const auto& r : doc.at("records")) {
        RecordInfo& info = out[r.at("name").get<std::string>()];
        info.base = r.value("base", "");
        for (const auto& m : r.at("members")) {
          info.members.push_back({m.at("name"), m.at("type"), m.value("count", "")});
        }
      }
    }
    return out;
  }();
  return kRecords;
}

/// A reply value; Time and Decimal keep their kind so that XML-RPC can type them.
struct Node {
  enum class Kind { Text, Int, Bool, Decimal, Time, Record, List } kind = Kind::Text;
  std::string text;
  std::vector<std::pair<std::string, Node>> members;
  std::vector<Node> items;
};

/// Which record members a guest carries, as an object mask would name them: how many scalar
/// members each record has (the usual ones first), how many items a list has, and the records inside.
struct Want {
  std::string_view name;
  int scalars = 2;
  int items = 1;
  std::vector<Want> nested;
};

const Want& guestMask() {
  static const Want kMask = {
      "",
      20,
      1,
      {
          {"datacenter", 3, 1, {{"regions", 2, 1, {}}}},
          {"operatingSystem",
           2,
           1,
           {{"softwareLicense", 1, 1, {{"softwareDescription", 4, 1, {}}}}, {"passwords", 3, 1, {}}}},
          {"networkComponents", 4, 2, {{"primaryIpAddressRecord", 2, 1, {}}, {"networkVlan", 2, 1, {}}}},
          {"tagReferences", 2, 2, {{"tag", 2, 1, {}}}},
          {"billingItem", 4, 1, {}},
          {"powerState", 2, 1, {}},
          {"status", 2, 1, {}},
          {"type", 2, 1, {}},
      },
  };
  return kMask;
}

// The scalar members a reply shows first.
constexpr std::string_view kUsual[] = {
    "id", "name", "keyName", "hostname", "domain", "fullyQualifiedDomainName", "primaryIpAddress",
    "primaryBackendIpAddress", "ipAddress", "macAddress", "maxCpu", "maxMemory", "startCpus", "statusId", "uuid",
    "globalIdentifier", "username", "password", "version", "referenceCode", "manufacturer", "recurringFee",
    "tagId", "resourceTableId", "createDate", "modifyDate", "provisionDate", "hourlyBillingFlag",
    "hourlyRecurringFee", "categoryCode", "description", "longName", "speed", "maxSpeed", "vlanNumber"};

int usualRank(std::string_view name) {
  auto it = std::find(std::begin(kUsual), std::end(kUsual), name);
  return static_cast<int>(it - std::begin(kUsual));
}

// Member values: texts and numbers that look like the API's; `seed` tells records and members apart.
std::string textFor(std::string_view name, unsigned seed) {
  const std::string n = std::to_string(seed);
  const std::string octets = std::to_string(10 + seed % 200) + "." + std::to_string(seed % 251) + "." +
                             std::to_string(seed / 251 % 251);
  if (name.find("IpAddress") != std::string_view::npos || name == "ipAddress") return "169." + octets;
  if (name == "macAddress") return "06:5e:1a:" + std::to_string(10 + seed % 89) + ":4f:0" + std::to_string(seed % 10);
  if (name == "uuid" || name == "globalIdentifier") return "5c1f3e2a-" + n + "-4b7d-9e0f-8a6c2d1b" + n;
  if (name == "hostname" || name == "hostName") return "web-" + std::to_string(seed / 64);
  if (name == "domain" || name == "domainName") return "prod.example.com";
  if (name == "fullyQualifiedDomainName") return "web-" + std::to_string(seed / 64) + ".prod.example.com";
  if (name == "keyName" || name == "keyname" || name == "categoryCode") return "RUNNING";
  if (name == "notes" || name == "description" || name.starts_with("long")) return "Checkout workers & cache " + n;
  return std::string(name.substr(0, 12)) + "-" + n;
}

Node scalar(std::string_view name, std::string_view type, unsigned seed) {
  Node v;
  if (type == "text") {
    v.text = textFor(name, seed);
  } else if (type == "integer" || type == "unsigned integer") {
    v.kind = Node::Kind::Int;
    const unsigned i = name == "id"             ? 90000000 + seed
                       : name.ends_with("Id")   ? 1000 + seed % 997
                       : name == "maxMemory"    ? 1024u << (seed % 6)
                       : name.ends_with("Cpus") ? 1u << (seed % 4)
                                                : seed % 64;
    v.text = std::to_string(i);
  } else if (type == "boolean") {
    v.kind = Node::Kind::Bool;
    v.text = seed % 3 == 0 ? "1" : "0";
  } else if (type == "decimal") {
    v.kind = Node::Kind::Decimal;  // the API writes its decimals as strings: "0.028"
    v.text = std::to_string(seed % 40) + "." + std::to_string(100 + seed % 900);
  } else {
    v.kind = Node::Kind::Time;
    v.text = "2021-0" + std::to_string(1 + seed % 9) + "-1" + std::to_string(seed % 10) + "T0" +
             std::to_string(seed % 10) + ":2" + std::to_string(seed % 10) + ":31-06:00";
  }
  return v;
}

// A record's scalar members (its bases' included; the usual ones first) and its record members.
struct Layout {
  std::vector<const MemberInfo*> scalars, records;
};

const Layout& layoutOf(const std::string& name) {
  static std::map<std::string, Layout> known;
  auto [it, fresh] = known.try_emplace(name);
  if (!fresh) return it->second;
  std::vector<const RecordInfo*> chain;
  for (std::string r = name; !r.empty();) {
    chain.insert(chain.begin(), &description().at(r));
    r = chain.front()->base;
  }
  Layout& out = it->second;
  for (const RecordInfo* r : chain) {
    for (const MemberInfo& m : r->members) {
      const bool list = m.type.starts_with("list of ");
      if (description().contains(list ? m.type.substr(8) : m.type)) {
        out.records.push_back(&m);
      } else if (!list && m.type != "bytes") {
        out.scalars.push_back(&m);
      }
    }
  }
  std::stable_sort(out.scalars.begin(), out.scalars.end(),
                   [](const MemberInfo* a, const MemberInfo* b) { return usualRank(a->name) < usualRank(b->name); });
  return out;
}

// The record's first `want.scalars` scalar members and the record members the mask names.
Node record(const std::string& name, const Want& want, unsigned seed) {
  const Layout& layout = layoutOf(name);
  Node out;
  out.kind = Node::Kind::Record;
  const unsigned own = seed;
  for (std::size_t k = 0; k < layout.scalars.size() && k < static_cast<std::size_t>(want.scalars); ++k) {
    const MemberInfo* m = layout.scalars[k];
    const bool host = m->name == "hostname" || m->name == "fullyQualifiedDomainName";
    out.members.emplace_back(m->name, scalar(m->name, m->type, host ? own : seed++));
  }
  for (const MemberInfo* m : layout.records) {
    auto inner = std::find_if(want.nested.begin(), want.nested.end(), [&](const Want& w) { return w.name == m->name; });
    if (inner == want.nested.end()) continue;
    if (!m->type.starts_with("list of ")) {
      out.members.emplace_back(m->name, record(m->type, *inner, seed++));
      continue;
    }
    Node items;
    items.kind = Node::Kind::List;
    for (int i = 0; i < inner->items; ++i) items.items.push_back(record(m->type.substr(8), *inner, seed++));
    out.members.emplace_back(m->name, std::move(items));
    if (!m->count.empty()) {
      out.members.emplace_back(m->count, Node{Node::Kind::Int, std::to_string(inner->items), {}, {}});
    }
  }
  return out;
}

void escaped(std::string& out, std::string_view s, bool xml) {
  for (char c : s) {
    if (xml && c == '&') {
      out += "&amp;";
    } else if (xml && c == '<') {
      out += "&lt;";
    } else if (!xml && (c == '"' || c == '\\')) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
}

void writeJson(std::string& out, const Node& v) {
  switch (v.kind) {
    case Node::Kind::Int:
    case Node::Kind::Bool:
      out += v.kind == Node::Kind::Bool ? (v.text == "1" ? "true" : "false") : v.text;
      return;
    case Node::Kind::Record:
      out += '{';
      for (const auto& [name, item] : v.members) {
        if (out.back() != '{') out += ',';
        out += '"' + name + "\":";
        writeJson(out, item);
      }
      out += '}';
      return;
    case Node::Kind::List:
      out += '[';
      for (const Node& item : v.items) {
        if (out.back() != '[') out += ',';
        writeJson(out, item);
      }
      out += ']';
      return;
    default:
      out += '"';
      escaped(out, v.text, false);
      out += '"';
  }
}

void writeXml(std::string& out, const Node& v) {
  static constexpr const char* kTypes[] = {"string", "int", "boolean", "string", "dateTime.iso8601"};
  out += "<value>";
  if (v.kind == Node::Kind::Record) {
    out += "<struct>\n";
    for (const auto& [name, item] : v.members) {
      out += "<member><name>" + name + "</name>";
      writeXml(out, item);
      out += "</member>\n";
    }
    out += "</struct>";
  } else if (v.kind == Node::Kind::List) {
    out += "<array><data>\n";
    for (const Node& item : v.items) writeXml(out, item);
    out += "</data></array>";
  } else {
    const char* type = kTypes[static_cast<int>(v.kind)];
    out += std::string("<") + type + ">";
    escaped(out, v.text, true);
    out += std::string("</") + type + ">";
  }
  out += "</value>\n";
}

const Node& guests() {
  static const Node kGuestList = [] {
    Node list;
    list.kind = Node::Kind::List;
    for (int i = 0; i < kGuests; ++i) list.items.push_back(record("Virtual_Guest", guestMask(), 64u * i));
    return list;
  }();
  return kGuestList;
}

const std::string& jsonReply() {
  static const std::string kBytes = [] {
    std::string out;
    writeJson(out, guests());
    return out;
  }();
  return kBytes;
}

const std::string& xmlReply() {
  static const std::string kBytes = [] {
    std::string out = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<methodResponse>\n<params>\n<param>\n";
    writeXml(out, guests());
    return out + "</param>\n</params>\n</methodResponse>\n";
  }();
  return kBytes;
}

// A decoded list that does not hold what the reply held is a failed run, not a fast one.
bool looksRight(const std::vector<datatypes::Virtual_Guest>& got) {
  if (got.size() != static_cast<std::size_t>(kGuests)) return false;
  const datatypes::Virtual_Guest& g = got.back();
  const auto& sent = guests().items.back().members;
  auto hostname = std::find_if(sent.begin(), sent.end(), [](const auto& m) { return m.first == "hostname"; });
  return hostname != sent.end() && g.hostname == hostname->second.text && g.operatingSystem &&
         g.operatingSystem->softwareLicense && g.operatingSystem->softwareLicense->softwareDescription &&
         g.networkComponents && g.networkComponents->size() == 2 && g.networkComponents->back().networkVlan &&
         g.tagReferences && g.tagReferences->size() == 2 && g.tagReferences->front().tag && g.billingItem &&
         g.billingItem->recurringFee && g.createDate && g.datacenter && g.datacenter->regions &&
         g.networkComponentCount == 2u;
}

// ---- Benchmarks ----------------------------------------------------------------------------------

void BM_JsonPlainParse(benchmark::State& state) {
  const std::string& bytes = jsonReply();
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(bytes);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}

void BM_JsonDecodeRecords(benchmark::State& state) {
  const std::string& bytes = jsonReply();
  for (auto _ : state) {
    std::vector<datatypes::Virtual_Guest> got;
    auto failure = session::decodeBody(bytes, got);
    if (failure || !looksRight(got)) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(got);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_XmlPlainLoad(benchmark::State& state) {
  const std::string& bytes = xmlReply();
  for (auto _ : state) {
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size())) state.SkipWithError("not XML");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}

void BM_XmlRpcDecodeRecords(benchmark::State& state) {
  const std::string& bytes = xmlReply();
  for (auto _ : state) {
    std::vector<datatypes::Virtual_Guest> got;
    auto reply = session::readXmlRpcReply(200, bytes);
    if (!reply || !session::decodeXmlRpcReply(*reply, got) || !looksRight(got)) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(got);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_JsonPlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonDecodeRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlPlainLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlRpcDecodeRecords)->Unit(benchmark::kMillisecond);

/// Prints as the console does and keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio(const char* label, const char* decode, const char* parse) const {
    auto d = times_.find(decode), p = times_.find(parse);
    if (d == times_.end() || p == times_.end() || p->second <= 0) return;
    std::printf("%-10s decode %8.1f ms, plain parse %8.1f ms, decode/parse %.2fx\n", label, d->second, p->second,
                d->second / p->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("reply: %d guests, JSON %.1f MB, XML-RPC %.1f MB\n", kGuests,
              static_cast<double>(jsonReply().size()) / 1e6, static_cast<double>(xmlReply().size()) / 1e6);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("REST+JSON", "BM_JsonDecodeRecords", "BM_JsonPlainParse");
  reporter.PrintRatio("XML-RPC", "BM_XmlRpcDecodeRecords", "BM_XmlPlainLoad");
  benchmark::Shutdown();
  return 0;
}
