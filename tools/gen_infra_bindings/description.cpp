// Reading and checking the API description.
#include "description.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

namespace gen {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

std::optional<Kind> scalarKind(std::string_view w, bool plural) {
  struct Word {
    std::string_view word;
    Kind kind;
  };
  static constexpr Word kWords[] = {
      {"text", Kind::Text},          {"string", Kind::Text},         {"integer", Kind::Integer},
      {"int", Kind::Integer},        {"int64", Kind::Integer},       {"unsigned integer", Kind::Unsigned},
      {"unsigned", Kind::Unsigned},  {"uint", Kind::Unsigned},       {"uint64", Kind::Unsigned},
      {"boolean", Kind::Boolean},    {"bool", Kind::Boolean},        {"decimal", Kind::Decimal},
      {"Float64", Kind::Decimal},    {"float64", Kind::Decimal},     {"float", Kind::Decimal},
      {"timestamp", Kind::Timestamp}, {"Time", Kind::Timestamp},     {"bytes", Kind::Bytes},
      {"[]byte", Kind::Bytes},       {"nothing", Kind::Nothing},     {"void", Kind::Nothing},
      {"Void", Kind::Nothing},       {"order container", Kind::OrderContainer},
      {"any order container", Kind::OrderContainer},
  };
  for (const Word& k : kWords) {
    if (w == k.word) return k.kind;
    // "list of integers", "list of strings", "list of timestamps", "list of texts"
    if (plural && w.size() == k.word.size() + 1 && w.back() == 's' && w.starts_with(k.word)) return k.kind;
  }
  return std::nullopt;
}

bool isIdentifier(std::string_view s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s.front()))) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::optional<json> readJson(const fs::path& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path.string() + ": cannot read";
    return std::nullopt;
  }
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded()) {
    error = path.string() + ": not valid JSON";
    return std::nullopt;
  }
  return doc;
}

std::vector<fs::path> jsonFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string str(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flag(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_boolean() && it->get<bool>();
}

// Every problem found, "where: what".
struct Checker {
  std::vector<std::string> problems;
  void add(std::string where, std::string what) { problems.push_back(std::move(where) + ": " + std::move(what)); }
};

void checkRecords(Description& d, Checker& c) {
  for (auto& [name, r] : d.records) {
    if (r.base != "Entity" && !d.records.contains(r.base)) c.add(name, "unknown base " + r.base);
    // The chain of bases must end at Entity.
    std::set<std::string> seen{name};
    for (std::string b = r.base; b != "Entity" && d.records.contains(b); b = d.records.at(b).base) {
      if (!seen.insert(b).second) {
        c.add(name, "its bases form a cycle");
        break;
      }
    }
    for (const Member& m : r.members) {
      if (m.type.kind == Kind::Record && m.type.record != "Entity" && !d.records.contains(m.type.record)) {
        c.add(name + "." + m.name, "unknown record " + m.type.record);
      }
    }
  }
  // No member name twice in a record and its bases (companions included).
  for (const auto& [name, r] : d.records) {
    std::set<std::string> names;
    const Record* p = &r;
    for (int depth = 0; p != nullptr && depth < 64; ++depth) {  // the depth bound ends a cycle
      for (const Member& m : p->members) {
        if (!names.insert(m.name).second) c.add(name, "member " + m.name + " twice (own or a base's)");
        if (!m.count.empty() && !names.insert(m.count).second) c.add(name, "member " + m.count + " twice (own or a base's)");
      }
      auto it = d.records.find(p->base);
      p = it == d.records.end() ? nullptr : &it->second;
    }
  }
}

Member readMember(const json& m, const std::string& where, Checker& c) {
  Member out;
  out.name = str(m, "name");
  if (!isIdentifier(out.name)) c.add(where, "member without a valid name");
  auto type = ParseType(str(m, "type"));
  if (!type || type->kind == Kind::Nothing || type->kind == Kind::OrderContainer ||
      (type->list && type->kind == Kind::Bytes)) {
    c.add(where + "." + out.name, "bad member type \"" + str(m, "type") + "\"");
  } else {
    out.type = *type;
  }
  out.count = str(m, "count");
  out.alwaysInJson = flag(m, "alwaysInJson");
  out.secret = flag(m, "secret");
  if (!out.count.empty() && (!out.type.list || !isIdentifier(out.count))) c.add(where + "." + out.name, "count on a member that is not a list");
  if (out.alwaysInJson && !out.type.list) c.add(where + "." + out.name, "alwaysInJson on a member that is not a list");
  return out;
}

void readRecords(const fs::path& dir, Description& d, Checker& c, std::string& error) {
  for (const fs::path& file : jsonFiles(dir)) {
    auto doc = readJson(file, error);
    if (!doc) return;
    const std::string group = file.stem().string();
    d.groups.push_back(group);
    const json& records = (*doc)["records"];
    if (!records.is_array()) c.add(file.string(), "no \"records\" list");
    for (const json& r : records.is_array() ? records : json::array()) {
      Record rec;
      rec.name = str(r, "name");
      rec.base = str(r, "base").empty() ? "Entity" : str(r, "base");
      rec.group = group;
      const std::string where = file.filename().string() + ": " + rec.name;
      if (!isIdentifier(rec.name) || rec.name == "Entity" || rec.name == "Time") c.add(where, "bad record name");
      for (const json& m : r.value("members", json::array())) rec.members.push_back(readMember(m, where, c));
      if (!d.records.emplace(rec.name, rec).second) c.add(where, "record described twice");
    }
  }
}

// The member a getter reads: "getCidr" reads "cidr" of the record named like the service (its
// bases included); a list's count companion reads as an unsigned integer.
void resolveGetter(const Description& d, const Service& s, Method& m, Checker& c) {
  const std::string where = s.name + "." + m.name;
  if (!m.name.starts_with("get") || m.name.size() <= 3) {
    c.add(where, "a getter's name is \"get\" and a member name");
    return;
  }
  std::string member = m.name.substr(3);
  member[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(member[0])));
  auto it = d.records.find(s.name);
  if (it == d.records.end()) {
    c.add(where, "a getter, but there is no record " + s.name);
    return;
  }
  const Record* r = &it->second;
  for (int depth = 0; r != nullptr && depth < 64; ++depth) {  // the depth bound ends a cycle of bases
    for (const Member& mem : r->members) {
      if (mem.name == member) {
        m.result = mem.type;
        return;
      }
      if (mem.count == member) {
        m.result = Type{Kind::Unsigned, false, ""};
        return;
      }
    }
    auto base = d.records.find(r->base);
    r = base == d.records.end() ? nullptr : &base->second;
  }
  c.add(where, "a getter, but " + s.name + " has no member " + member);
}

// A method named after a secret that takes arguments sends it in one of them: that parameter must be
// masked, or the description says why none carries it. A method without parameters sends nothing.
void checkSecrets(const Method& m, const std::string& where, Checker& c) {
  const bool named = !m.parameters.empty() && NamesASecret(m.name);
  const bool masked = std::any_of(m.parameters.begin(), m.parameters.end(), [](const Parameter& p) { return IsSecret(p); });
  if (named && !masked && m.checkedNoSecret.empty()) {
    c.add(where, "the name names a password, passcode, key, credential or answer but no parameter is secret; mark the "
                 "one that carries it \"secret\": true, or give the method \"checkedNoSecret\" with the reason none does");
  }
  if (!m.checkedNoSecret.empty() && (!named || masked)) {
    c.add(where, "\"checkedNoSecret\" on a method that needs none (its name names no secret, it takes no parameters or "
                 "one of them is secret)");
  }
}

void readServices(const fs::path& dir, Description& d, Checker& c, std::string& error) {
  for (const fs::path& file : jsonFiles(dir)) {
    auto doc = readJson(file, error);
    if (!doc) return;
    Service svc;
    svc.name = str(*doc, "name");
    const std::string where = file.filename().string();
    if (!isIdentifier(svc.name)) c.add(where, "service without a valid name");
    // The build derives the generated file names from the description's file names.
    if (svc.name != file.stem().string()) c.add(where, "the file must be named after its service, " + svc.name + ".json");
    std::set<std::string> names;
    for (const json& m : doc->value("methods", json::array())) {
      Method method;
      method.name = str(m, "name");
      const std::string mwhere = where + ": " + method.name;
      if (!isIdentifier(method.name)) c.add(where, "method without a valid name");
      if (!names.insert(method.name).second) c.add(mwhere, "method listed twice");
      method.getter = flag(m, "getter");
      method.checkedNoSecret = str(m, "checkedNoSecret");
      if (m.contains("checkedNoSecret") && method.checkedNoSecret.empty()) {
        c.add(mwhere, "\"checkedNoSecret\" gives the reason, as a text, why no argument carries a secret");
      }
      if (method.getter) {
        // Resolved against the service's record once every record is read.
        if (m.contains("parameters") && !(m["parameters"].is_array() && m["parameters"].empty())) {
          c.add(mwhere, "a getter takes no parameters");
        }
        if (m.contains("result")) c.add(mwhere, "a getter takes its result from the record, not from \"result\"");
        svc.methods.push_back(std::move(method));
        continue;
      }
      auto result = ParseType(str(m, "result"));
      if (!result || result->kind == Kind::OrderContainer ||
          (result->list && (result->kind == Kind::Nothing || result->kind == Kind::Bytes))) {
        c.add(mwhere, "bad result type \"" + str(m, "result") + "\"");
      } else {
        method.result = *result;
      }
      std::set<std::string> pnames;
      for (const json& p : m.value("parameters", json::array())) {
        Parameter param;
        param.name = str(p, "name");
        param.secret = flag(p, "secret");
        if (!isIdentifier(param.name) || !pnames.insert(param.name).second) c.add(mwhere, "bad or repeated parameter name");
        auto type = ParseType(str(p, "type"));
        if (!type || type->kind == Kind::Nothing || type->kind == Kind::Bytes ||
            (type->list && type->kind == Kind::OrderContainer)) {
          c.add(mwhere + "(" + param.name + ")", "bad parameter type \"" + str(p, "type") + "\"");
        } else {
          param.type = *type;
        }
        method.parameters.push_back(param);
      }
      checkSecrets(method, mwhere, c);
      svc.methods.push_back(std::move(method));
    }
    d.services.push_back(std::move(svc));
  }
  std::sort(d.services.begin(), d.services.end(), [](const Service& a, const Service& b) { return a.name < b.name; });
  for (std::size_t i = 1; i < d.services.size(); ++i) {
    if (d.services[i].name == d.services[i - 1].name) c.add(d.services[i].name, "service described twice");
  }
  for (Service& s : d.services) {
    for (Method& m : s.methods) {
      if (m.getter) resolveGetter(d, s, m, c);
    }
  }
  for (const Service& s : d.services) {
    for (const Method& m : s.methods) {
      auto check = [&](const Type& t, const std::string& what) {
        if (t.kind == Kind::Record && t.record != "Entity" && !d.records.contains(t.record)) {
          c.add(s.name + "." + m.name, what + ": unknown record " + t.record);
        }
      };
      check(m.result, "result");
      for (const Parameter& p : m.parameters) check(p.type, p.name);
    }
  }
}

}  // namespace

std::optional<Type> ParseType(std::string_view word) {
  std::string w = trim(word);
  w.erase(std::remove(w.begin(), w.end(), '`'), w.end());
  if (w.starts_with("optional ")) w = trim(std::string_view(w).substr(9));
  Type t;
  if (w.starts_with("list of ")) {
    t.list = true;
    w = trim(std::string_view(w).substr(8));
  } else if (w.starts_with("[]") && w != "[]byte") {
    t.list = true;
    w = trim(std::string_view(w).substr(2));
  }
  if (auto k = scalarKind(w, t.list)) {
    t.kind = *k;
    return t;
  }
  if (!isIdentifier(w)) return std::nullopt;
  t.kind = Kind::Record;
  t.record = w;
  return t;
}

std::vector<std::string> SecretMemberNames(const Description& d) {
  std::set<std::string> names;
  for (const auto& [name, r] : d.records) {
    for (const Member& m : r.members) {
      if (m.secret) names.insert(m.name);
    }
  }
  return {names.begin(), names.end()};
}

bool IsSecret(const Parameter& parameter) {
  std::string lower = parameter.name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return parameter.secret || lower.find("password") != std::string::npos || lower.find("passcode") != std::string::npos;
}

bool NamesASecret(std::string_view methodName) {
  // The name's words, lower-cased: a capital starts a word, and so does the last capital of a run
  // that a small letter follows ("getSSLKey": get, ssl, key).
  std::vector<std::string> words;
  for (std::size_t i = 0; i < methodName.size(); ++i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(methodName[k]); };
    const bool upper = std::isupper(at(i)) != 0;
    const bool starts = i == 0 || methodName[i - 1] == '_' ||
                        (upper && (!std::isupper(at(i - 1)) || (i + 1 < methodName.size() && std::islower(at(i + 1)))));
    if (methodName[i] == '_') continue;
    if (starts || words.empty()) words.emplace_back();
    words.back() += static_cast<char>(std::tolower(at(i)));
  }
  const auto is = [](const std::string& w, std::string_view word) { return w == word || w == std::string(word) + "s"; };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (is(w, "password") || is(w, "passcode") || is(w, "credential") || is(w, "answer")) return true;
    if (!is(w, "key")) continue;
    const bool publicKey = i > 0 && (words[i - 1] == "ssh" || words[i - 1] == "public");
    const bool keyName = i + 1 < words.size() && is(words[i + 1], "name");
    if (!publicKey && !keyName) return true;
  }
  return false;
}

namespace {

LoadResult load(const std::string& dir) {
  LoadResult out;
  const fs::path root(dir);
  auto api = readJson(root / "api.json", out.error);
  if (!api) return out;
  out.description.typePrefix = str(*api, "typePrefix");
  Checker c;
  if (out.description.typePrefix.empty()) c.add("api.json", "no \"typePrefix\"");
  readRecords(root / "datatypes", out.description, c, out.error);
  if (!out.error.empty()) return out;
  checkRecords(out.description, c);
  readServices(root / "services", out.description, c, out.error);
  if (!out.error.empty()) return out;
  for (const std::string& p : c.problems) out.error += p + "\n";
  return out;
}

}  // namespace

LoadResult LoadDescription(const std::string& dir) {
  try {
    return load(dir);
  } catch (const json::exception& e) {  // a document of the wrong shape (a list where an object belongs)
    LoadResult out;
    out.error = std::string("unexpected document shape: ") + e.what() + "\n";
    return out;
  }
}

}  // namespace gen
