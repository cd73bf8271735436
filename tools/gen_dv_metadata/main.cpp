// Build tool: checks the dv plug-in's command data and writes it as constant C++ tables and as the
// plug-in's en_US message catalogue.
//
// Usage: gen_dv_metadata --data <commands.json> --messages <messages.all.json> --tables <out.cpp>
//                        --catalogue <en_US.all.json> [--define NAME=VALUE ...]
//                        [--translation <locale.all.json> <out.all.json> ...]
//
// Every "@NAME@" in a text of the data or of a translation is replaced by the value of --define NAME.
// The catalogue holds every translated text of the data and every message of --messages, each
// translation its id. Each --translation catalogue must hold exactly the ids of the written one, every
// translation keeping its id's placeholders; it is written to its out path with the values filled in. Any fault of the data stops the build with a message naming it; an output is rewritten
// only when its content changes.
#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiled_catalogue.hpp"

namespace {

using nlohmann::json;

struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

json readJSON(const std::string& path) {
  auto bytes = readFile(path);
  if (!bytes) throw Fault("cannot read " + path);
  try {
    return json::parse(*bytes);
  } catch (const json::exception& e) {
    throw Fault(path + ": " + e.what());
  }
}

void writeIfChanged(const std::string& path, const std::string& content) {
  if (auto old = readFile(path); old && *old == content) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out.flush()) throw Fault("cannot write " + path);
}

std::string trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::vector<std::string> splitNames(const std::string& declared) {
  std::vector<std::string> names;
  std::string part;
  std::istringstream in(declared);
  while (std::getline(in, part, ',')) names.push_back(trim(part));
  return names;
}

const std::map<std::string, std::string> kKinds = {
    {"bool", "Bool"},       {"string", "String"},   {"int", "Int"},
    {"float", "Float"},     {"intlist", "IntList"}, {"stringlist", "StringList"},
};

constexpr std::string_view kCommandName = "${COMMAND_NAME}";
constexpr std::string_view kForceName = "f,force";
constexpr std::string_view kForceDescription = "Force operation without confirmation";

struct Flag {
  std::string name, description, kind;
  bool hidden = false;
};

struct Command {
  std::string name, category, usage, description;
  bool translateUsage = true, translateDescription = true;
  std::vector<Flag> flags;
  std::vector<Command> subcommands;
  bool isNamespace = false;
};

struct Namespace {
  std::string parent, name, description;
};

class Reader {
 public:
  explicit Reader(std::map<std::string, std::string> defines) : defines_(std::move(defines)) {}

  std::string text(const json& node, const char* key, const std::string& where) {
    if (!node.contains(key) || !node[key].is_string()) throw Fault(where + ": no text \"" + key + "\"");
    std::string s = fill(node[key].get<std::string>(), where);
    if (s.find("{{") != std::string::npos) throw Fault(where + ": a text holds \"{{\": " + s);
    return s;
  }

  std::string fill(std::string s, const std::string& where) const {
    for (const auto& [name, value] : defines_) {
      const std::string token = "@" + name + "@";
      for (size_t at; (at = s.find(token)) != std::string::npos;) s.replace(at, token.size(), value);
    }
    if (s.find('@') != std::string::npos && std::regex_search(s, std::regex("@[A-Z_]+@"))) {
      throw Fault(where + ": undefined token in \"" + s + "\"");
    }
    return s;
  }

  Flag flag(const json& node, const std::string& where) {
    Flag f;
    f.name = text(node, "name", where);
    f.description = text(node, "description", where);
    f.kind = node.value("kind", "");
    if (!kKinds.contains(f.kind)) throw Fault(where + " flag " + f.name + ": unknown kind '" + f.kind + "'");
    f.hidden = node.value("hidden", false);
    return f;
  }

  Command command(const json& node, const std::string& category, const std::string& where) {
    Command c;
    c.name = text(node, "name", where);
    c.category = category;
    const std::string at = where + " " + c.name;
    c.usage = text(node, "usage", at);
    c.description = text(node, "description", at);
    c.translateUsage = !node.value("fixedUsage", false);
    c.translateDescription = !node.value("fixedDescription", false);
    for (const auto& f : node.value("flags", json::array())) c.flags.push_back(flag(f, at));
    if (node.contains("subcommands")) {
      c.isNamespace = true;
      for (const auto& s : node["subcommands"]) c.subcommands.push_back(command(s, c.name, at));
    }
    return c;
  }

 private:
  std::map<std::string, std::string> defines_;
};

void expect(bool ok, const std::string& fault) {
  if (!ok) throw Fault(fault);
}

// The totals of the command set, which stop a change that adds or drops a command or flag unnoticed; a
// command added on purpose changes them here.
struct Total {
  const char* what;
  size_t expected;
};
constexpr Total kTotals[] = {
    {"namespaces", 17}, {"top-level commands", 19}, {"subcommands", 189},
    {"flags", 483},     {"force flags", 58},        {"action keys", 199},
};

// One fault naming every total that differs; `found` in the order of kTotals.
void expectTotals(const std::array<size_t, std::size(kTotals)>& found) {
  std::string differ;
  for (size_t i = 0; i < std::size(kTotals); ++i) {
    if (found[i] == kTotals[i].expected) continue;
    differ += std::string(differ.empty() ? "" : ", ") + std::to_string(kTotals[i].expected) + " " + kTotals[i].what +
              " expected, found " + std::to_string(found[i]);
  }
  expect(differ.empty(), "the command set's totals differ: " + differ +
                             "; a change meant so sets them in kTotals of tools/gen_dv_metadata/main.cpp");
}

// The rules the command application and the action table depend on.
void check(const std::vector<Namespace>& namespaces, const std::vector<Command>& commands,
           const std::vector<std::string>& actionKeys) {
  std::map<std::string, const Namespace*> byName;
  for (const auto& ns : namespaces) {
    expect(byName.emplace(ns.name, &ns).second, "namespace " + ns.name + " declared twice");
    expect(ns.name == "dv" ? ns.parent.empty() : ns.parent == "dv", "namespace " + ns.name + ": wrong parent");
  }
  size_t subcommands = 0, flags = 0, forces = 0;
  std::set<std::string> topNames;
  for (const auto& c : commands) {
    expect(topNames.insert(c.name).second, "top-level command " + c.name + " declared twice");
    if (c.isNamespace) {
      expect(byName.contains(c.name), "namespace command " + c.name + " has no namespace record");
      expect(c.usage == std::string(kCommandName) + " dv " + c.name, "namespace command " + c.name + ": usage");
      expect(c.description == byName[c.name]->description, "namespace command " + c.name + ": description");
      expect(c.flags.empty(), "namespace command " + c.name + " declares flags");
    }
    std::set<std::string> subNames;
    for (const auto& s : c.subcommands) {
      expect(subNames.insert(s.name).second, c.name + " " + s.name + " declared twice");
      expect(s.subcommands.empty(), c.name + " " + s.name + ": a third level");
    }
    subcommands += c.subcommands.size();
    auto leaves = c.isNamespace ? c.subcommands : std::vector<Command>{c};
    for (const auto& leaf : leaves) {
      const std::string where = leaf.category + " " + leaf.name;
      const std::string synopsis = std::string(kCommandName) + " dv " +
                                   (leaf.category == "dv" ? leaf.name : leaf.category + " " + leaf.name);
      const std::string first = leaf.usage.substr(0, leaf.usage.find('\n'));
      const bool synopsisOK = first == synopsis || first.starts_with(synopsis + " ");
      const bool exception = leaf.category == "securitygroup" && leaf.name == "list" && leaf.usage == leaf.description;
      expect(synopsisOK || exception, where + ": the usage does not begin with \"" + synopsis + "\"");
      std::set<std::string> names;
      for (const auto& f : leaf.flags) {
        ++flags;
        for (const auto& n : splitNames(f.name)) {
          expect(!n.empty(), where + ": empty flag name in \"" + f.name + "\"");
          expect(names.insert(n).second, where + ": flag name " + n + " declared twice");
        }
        if (f.name == kForceName) {
          ++forces;
          expect(f.kind == "bool" && f.description == kForceDescription, where + ": the force flag differs");
        }
      }
    }
  }
  std::set<std::string> keys(actionKeys.begin(), actionKeys.end());
  expect(keys.size() == actionKeys.size(), "an action key is declared twice");
  expectTotals({namespaces.size(), commands.size(), subcommands, flags, forces, keys.size()});
}

// Every distinct text once, in first-use order, and its offset.
class TextPool {
 public:
  std::string ref(const std::string& s) {
    if (s.empty()) return "{0, 0}";
    auto [it, added] = offsets_.try_emplace(s, size_);
    if (added) {
      texts_.push_back(s);
      size_ += s.size();
    }
    return "{" + std::to_string(it->second) + ", " + std::to_string(s.size()) + "}";
  }
  std::string definition() const {
    std::string out = "constexpr char kText[] =";
    if (texts_.empty()) out += " \"\"";
    for (const auto& s : texts_) out += "\n    " + embed_resources::Literal(s);
    return out + ";\n";
  }

 private:
  std::map<std::string, size_t> offsets_;
  std::vector<std::string> texts_;
  size_t size_ = 0;
};

std::string tables(const std::vector<Namespace>& namespaces, const std::vector<Command>& commands,
                   const std::vector<std::string>& actionKeys) {
  TextPool pool;
  std::string flagRows, subRows, topRows, nsRows, keyRows;
  size_t flagCount = 0, subCount = 0;
  auto flagsOf = [&](const Command& c) {
    const size_t first = flagCount;
    for (const auto& f : c.flags) {
      flagRows += "    {" + pool.ref(f.name) + ", " + pool.ref(f.description) + ", FlagKind::" + kKinds.at(f.kind) +
                  ", " + (f.hidden ? "true" : "false") + "},\n";
      ++flagCount;
    }
    return std::to_string(first) + ", " + std::to_string(c.flags.size());
  };
  auto row = [&](const Command& c, const std::string& flagsPart, const std::string& subsPart) {
    return "    {" + pool.ref(c.name) + ", " + pool.ref(c.category) + ", " + pool.ref(c.usage) + ", " +
           pool.ref(c.description) + ", " + (c.translateUsage ? "true" : "false") + ", " +
           (c.translateDescription ? "true" : "false") + ", " + flagsPart + ", " + subsPart + "},\n";
  };
  for (const auto& c : commands) {
    const size_t firstSub = subCount;
    for (const auto& s : c.subcommands) {
      subRows += row(s, flagsOf(s), "0, 0");
      ++subCount;
    }
    topRows += row(c, flagsOf(c), std::to_string(firstSub) + ", " + std::to_string(c.subcommands.size()));
  }
  for (const auto& ns : namespaces) {
    nsRows += "    {" + pool.ref(ns.parent) + ", " + pool.ref(ns.name) + ", " + pool.ref(ns.description) + "},\n";
  }
  for (const auto& key : actionKeys) keyRows += "    " + pool.ref(key) + ",\n";
  auto array = [](const char* type, const char* name, const std::string& rows, size_t n) {
    if (n == 0) return std::string("constexpr ") + type + " " + name + "[1] = {};\n";
    return std::string("constexpr ") + type + " " + name + "[] = {\n" + rows + "};\n";
  };
  std::string out =
      "// Generated by gen_dv_metadata from plugins/dravine/metadata/commands.json. Do not edit.\n"
      "#include \"plugins/dravine/metadata/records.hpp\"\n\nnamespace dravine::metadata {\nnamespace {\n\n";
  out += pool.definition() + "\n";
  out += array("FlagRecord", "kFlags", flagRows, flagCount);
  out += array("CommandRecord", "kSubcommands", subRows, subCount);
  out += array("CommandRecord", "kCommands", topRows, commands.size());
  out += array("NamespaceRecord", "kNamespaces", nsRows, namespaces.size());
  out += array("TextRef", "kActionKeys", keyRows, actionKeys.size());
  out += "\n}  // namespace\n\n"
         "std::string_view Text(TextRef ref) { return {kText + ref.Offset, ref.Size}; }\n"
         "std::span<const NamespaceRecord> MetadataNamespaces() { return {kNamespaces, " +
         std::to_string(namespaces.size()) +
         "}; }\n"
         "std::span<const CommandRecord> MetadataCommands() { return {kCommands, " +
         std::to_string(commands.size()) +
         "}; }\n"
         "std::span<const CommandRecord> Subcommands(const CommandRecord& command) {\n"
         "  return {kSubcommands + command.FirstSubcommand, command.SubcommandCount};\n}\n"
         "std::span<const FlagRecord> Flags(const CommandRecord& command) {\n"
         "  return {kFlags + command.FirstFlag, command.FlagCount};\n}\n"
         "std::span<const TextRef> ActionKeys() { return {kActionKeys, " +
         std::to_string(actionKeys.size()) + "}; }\n\n}  // namespace dravine::metadata\n";
  return out;
}

std::multiset<std::string> placeholders(const std::string& s) {
  static const std::regex re(R"(\{\{\s*\.([A-Za-z_][A-Za-z0-9_]*)\s*\}\})");
  std::multiset<std::string> names;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

std::map<std::string, std::string> messagesOf(const json& doc, const std::string& path, const Reader& reader) {
  expect(doc.is_array(), path + ": not a list of messages");
  std::map<std::string, std::string> out;
  for (const auto& m : doc) {
    expect(m.is_object() && m.contains("id") && m["id"].is_string() && m.contains("translation") &&
               m["translation"].is_string(),
           path + ": a message without id or translation");
    std::string id = reader.fill(m["id"].get<std::string>(), path);
    expect(out.emplace(id, reader.fill(m["translation"].get<std::string>(), path)).second,
           path + ": id given twice: " + id);
  }
  return out;
}

std::string catalogueJSON(const std::map<std::string, std::string>& messages) {
  json doc = json::array();
  for (const auto& [id, text] : messages) doc.push_back(json{{"id", id}, {"translation", text}});
  return doc.dump(2) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataPath, messagesPath, tablesPath, cataloguePath;
  std::map<std::string, std::string> defines;
  std::vector<std::pair<std::string, std::string>> translations;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(arg + " wants a value");
      return argv[++i];
    };
    try {
      if (arg == "--data") {
        dataPath = value();
      } else if (arg == "--messages") {
        messagesPath = value();
      } else if (arg == "--tables") {
        tablesPath = value();
      } else if (arg == "--catalogue") {
        cataloguePath = value();
      } else if (arg == "--translation") {
        std::string in = value();
        translations.emplace_back(std::move(in), value());
      } else if (arg == "--define") {
        const std::string d = value();
        const size_t eq = d.find('=');
        if (eq == std::string::npos) throw std::invalid_argument("--define wants NAME=VALUE");
        defines[d.substr(0, eq)] = d.substr(eq + 1);
      } else {
        throw std::invalid_argument("unknown argument " + arg);
      }
    } catch (const std::invalid_argument& e) {
      std::cerr << "gen_dv_metadata: " << e.what() << '\n';
      return 2;
    }
  }
  try {
    const json data = readJSON(dataPath);
    Reader reader(defines);
    std::vector<Namespace> namespaces;
    for (const auto& n : data.at("namespaces")) {
      namespaces.push_back({.parent = n.contains("parent") ? reader.text(n, "parent", "namespace") : "",
                            .name = reader.text(n, "name", "namespace"),
                            .description = reader.text(n, "description", "namespace")});
    }
    std::vector<Command> commands;
    for (const auto& c : data.at("commands")) commands.push_back(reader.command(c, "dv", "command"));
    std::vector<std::string> actionKeys;
    for (const auto& c : commands) {
      for (const auto& leaf : c.isNamespace ? c.subcommands : std::vector<Command>{c}) {
        actionKeys.push_back(leaf.category + "-" + leaf.name);
      }
    }
    for (const auto& k : data.value("actionKeysWithoutCommand", json::array())) actionKeys.push_back(k);
    check(namespaces, commands, actionKeys);

    std::map<std::string, std::string> catalogue = messagesOf(readJSON(messagesPath), messagesPath, reader);
    for (const auto& [id, text] : catalogue) {
      expect(id == text, messagesPath + ": the translation of \"" + id + "\" is not its id");
    }
    auto add = [&](const std::string& text) { catalogue.emplace(text, text); };
    for (const auto& ns : namespaces) add(ns.description);
    for (const auto& c : commands) {
      if (c.translateDescription) add(c.description);
      if (c.translateUsage) add(c.usage);
      for (const auto& s : c.subcommands) {
        if (s.translateDescription) add(s.description);
        if (s.translateUsage) add(s.usage);
        for (const auto& f : s.flags) add(f.description);
      }
      for (const auto& f : c.flags) add(f.description);
    }
    for (const auto& [path, out] : translations) {
      const auto other = messagesOf(readJSON(path), path, reader);
      for (const auto& [id, text] : catalogue) {
        auto it = other.find(id);
        expect(it != other.end(), path + ": no message for \"" + id + "\"");
        expect(placeholders(it->second) == placeholders(id), path + ": the placeholders of \"" + id + "\" differ");
      }
      for (const auto& [id, text] : other) {
        expect(catalogue.contains(id), path + ": \"" + id + "\" is no message of the plug-in");
      }
      writeIfChanged(out, catalogueJSON(other));
    }
    writeIfChanged(tablesPath, tables(namespaces, commands, actionKeys));
    writeIfChanged(cataloguePath, catalogueJSON(catalogue));
  } catch (const std::exception& e) {
    std::cerr << "gen_dv_metadata: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
