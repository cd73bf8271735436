// Checks of the committed catalogues: every set consistent, and every T literal in the sources
// present in the en_US catalogue of its set.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "i18n/i18n.hpp"
#include "src/i18n/t_literals.hpp"

namespace i18n {
namespace {

namespace fs = std::filesystem;

fs::path sourceDir() {
  const char* dir = std::getenv("TC_SOURCE_DIR");
  return dir != nullptr ? fs::path(dir) : fs::path(".");
}

struct Set {
  std::string name;
  fs::path dir;  // relative to the source folder
};
const Set kSets[] = {{"client", "src/i18n/resources"},
                     {"sdk", "src/sdk/i18n/resources"},
                     {"catalog", "plugins/catalog/i18n/resources"},
                     {"kerrow", "plugins/kerrow/i18n/resources"}};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// id -> translation, with the checks of the document's shape done on the way.
std::map<std::string, std::string> readCatalogue(const fs::path& path) {
  std::map<std::string, std::string> entries;
  const auto doc = nlohmann::json::parse(readFile(path), nullptr, false);
  EXPECT_TRUE(doc.is_array()) << path;
  if (!doc.is_array()) return entries;
  std::string previous;
  bool first = true;
  for (const auto& item : doc) {
    const bool shape = item.is_object() && item.size() == 2 && item.contains("id") && item["id"].is_string() &&
                       item.contains("translation") && item["translation"].is_string();
    EXPECT_TRUE(shape) << path << ": " << item.dump();
    if (!shape) continue;
    const auto id = item["id"].get<std::string>();
    EXPECT_TRUE(first || previous < id) << path << ": not sorted or duplicated at " << id;
    previous = id;
    first = false;
    entries.emplace(id, item["translation"].get<std::string>());
  }
  return entries;
}

// The "{{...}}" actions of a text; each must be one placeholder of the form {{.Name}} (upper camel case, or
// lower camel case where the system's own text has it, as in {{.cmdName}}).
std::multiset<std::string> placeholders(const std::string& text, const std::string& where) {
  std::multiset<std::string> found;
  for (size_t at = text.find("{{"); at != std::string::npos; at = text.find("{{", at + 2)) {
    const auto end = text.find("}}", at);
    const std::string action = end == std::string::npos ? text.substr(at) : text.substr(at, end + 2 - at);
    bool ok = action.size() > 5 && action[2] == '.' && std::isalpha(static_cast<unsigned char>(action[3])) &&
              action.ends_with("}}");
    for (size_t i = 4; ok && i + 2 < action.size(); ++i) ok = std::isalnum(static_cast<unsigned char>(action[i]));
    EXPECT_TRUE(ok) << where << ": bad placeholder " << action;
    found.insert(action);
  }
  return found;
}

// The English text of an id: the id itself, except the few whose English wording differs.
std::string englishOf(const std::string& set, const std::string& id) {
  if (set == "client" && id == "Org") return "Organization";
  if (set == "kerrow" && id == "{{.UserName}} does not have all the necessary permissions to create a Kerrow instance") {
    return "{{.UserName}} does not have permissions to create a Kerrow instance";
  }
  return id;
}

TEST(CataloguesTest, EverySetIsConsistent) {
  for (const auto& set : kSets) {
    const auto english = readCatalogue(sourceDir() / set.dir / "en_US.all.json");
    std::set<std::string> englishIds;
    for (const auto& [id, translation] : english) {
      englishIds.insert(id);
      EXPECT_EQ(translation, englishOf(set.name, id)) << set.name << ": " << id;
    }
    EXPECT_TRUE(set.name != "sdk" || english.size() == 19u) << english.size();
    for (auto locale : SupportedLocales) {
      const auto path = sourceDir() / set.dir / (std::string(locale) + ".all.json");
      ASSERT_TRUE(fs::exists(path)) << path;
      std::set<std::string> ids;
      for (const auto& [id, translation] : readCatalogue(path)) {
        ids.insert(id);
        EXPECT_EQ(placeholders(translation, path.string()), placeholders(id, path.string())) << path << ": " << id;
      }
      EXPECT_EQ(ids, englishIds) << set.name << " " << locale << " holds other ids than en_US";
    }
  }
}

// Texts passed to T that have no catalogue entry on purpose: they print in English in every locale.
const std::map<std::string, std::set<std::string>> kWithoutEntry = {
    {"sdk", {"Invalid grant type: "}},
    {"dravine", {"Manage Gen1 infrastructure services"}},
};

TEST(CataloguesTest, EveryTLiteralIsInItsCatalogue) {
  std::map<std::string, std::set<std::string>> known = kWithoutEntry;
  for (const auto& set : kSets) {
    for (const auto& [id, translation] : readCatalogue(sourceDir() / set.dir / "en_US.all.json")) {
      known[set.name].insert(id);
    }
  }
  // The infrastructure plug-in's own texts; its translator falls back to the client's catalogue.
  const auto dravine = sourceDir() / "plugins/dravine/i18n/messages.all.json";
  if (fs::exists(dravine)) {
    for (const auto& [id, translation] : readCatalogue(dravine)) known["dravine"].insert(id);
  }
  for (const char* top : {"src", "plugins"}) {
    const auto root = sourceDir() / top;
    if (!fs::exists(root)) continue;
    for (const auto& file : fs::recursive_directory_iterator(root)) {
      const auto ext = file.path().extension();
      if (!file.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".cc")) continue;
      const auto rel = fs::relative(file.path(), sourceDir()).generic_string();
      for (const auto& use : scan::FindTLiterals(rel, readFile(file.path()))) {
        const std::string set = use.sdk ? "sdk" : "client";
        const bool inPlugin = !use.sdk && rel.starts_with("plugins/dravine/") && known["dravine"].contains(use.id);
        // The kerrow plug-in's catalogue is a fixed set of 100 ids; its T shows any other text in English
        // with the placeholders filled.
        if (rel.starts_with("plugins/kerrow/")) continue;
        // The catalog plug-in's texts come only from its own catalogue.
        if (rel.starts_with("plugins/catalog/")) {
          EXPECT_TRUE(known["catalog"].contains(use.id))
              << rel << ":" << use.line << ": id missing from the catalog plug-in's en_US catalogue: "
              << ::testing::PrintToString(use.id);
          continue;
        }
        EXPECT_TRUE(inPlugin || known[set].contains(use.id))
            << rel << ":" << use.line << ": id missing from the " << set << " en_US catalogue: "
            << ::testing::PrintToString(use.id);
      }
    }
  }
}

TEST(CataloguesTest, LiteralScanner) {
  const std::string code = R"cpp(
    // T("in a comment")
    auto a = i18n::T("Client one");
    auto b = sdk::i18n::T("SDK one", text::Map{{"X", 1}});
    auto c = T("Bare" " joined\n");
    auto d = T(variable);
    auto e = ui.T("member");
    auto f = other::T("other");
    auto g = T("prefix" + suffix);
    auto h = ::i18n::T(R"(raw "q")");
    std::string T(std::string_view id);
  )cpp";
  const auto uses = scan::FindTLiterals("src/commands/x.cpp", code);
  ASSERT_EQ(uses.size(), 4u);
  EXPECT_EQ(uses[0].id, "Client one");
  EXPECT_FALSE(uses[0].sdk);
  EXPECT_EQ(uses[1].id, "SDK one");
  EXPECT_TRUE(uses[1].sdk);
  EXPECT_EQ(uses[2].id, "Bare joined\n");
  EXPECT_FALSE(uses[2].sdk);
  EXPECT_EQ(uses[2].line, 5);
  EXPECT_EQ(uses[3].id, "raw \"q\"");
  EXPECT_TRUE(scan::FindTLiterals("src/sdk/x/y.cpp", "T(\"Bare\")").at(0).sdk);
  EXPECT_TRUE(scan::FindTLiterals("src/terminal/ui.cpp", "using sdk::i18n::T;\nT(\"Bare\")").at(0).sdk);
}

}  // namespace
}  // namespace i18n
