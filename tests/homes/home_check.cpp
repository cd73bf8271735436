// Finds the spellings that go round a concern's one home (the rules, one source for each home: file_access,
// file_entries, environment, terminal_output, program_start, over the scanner they share). Comments, string
// and character literals and #include lines are blanked first, so only code is matched. Each offence outside
// an entry of the allow-list is printed as "<file>:<line>: ..."; an allow-list entry that matches nothing is
// an offence too, so the list stays as short as the tree.
//
// Usage: home_check <root> <allow-list> <folder>...   (exit 0: none; 1: offences; 2: a bad argument)
// Allow-list lines: "<rule> <folder>/: <why>" (a home: everything below the folder) or
// "<rule> <file>:<symbol>: <why>" (what the body of the function of that name holds, the name as its
// definition spells it, qualified or not; outside every function, the spelling itself), paths relative to
// the root; "#" starts a comment line.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "rules.hpp"
#include "scanner.hpp"

namespace home_check {

namespace fs = std::filesystem;

const std::vector<const Home*>& Homes() {
  static const std::vector<const Home*> homes{&FileAccess(), &FileEntries(), &Environment(), &TerminalOutput(),
                                              &ProgramStart()};
  return homes;
}

const Rule* FindRule(std::string_view name) {
  for (const Home* home : Homes()) {
    for (const Rule& rule : home->rules) {
      if (rule.name == name) return &rule;
    }
  }
  return nullptr;
}

namespace {

struct Offence {
  std::string file;
  std::size_t line;
  std::string rule;
  std::string spelling;
  std::size_t at;        // the offset of the spelling in the file
  std::string function;  // the function whose body holds it, as its definition spells it; "" none
};

// The offences of one file's code, in their order.
std::vector<Offence> scan(const std::string& file, const Code& code) {
  std::vector<Offence> found;
  const std::string& text = code.text;
  std::size_t line = 1;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (!IsWordChar(c) || std::isdigit(static_cast<unsigned char>(c))) {
      if (std::isdigit(static_cast<unsigned char>(c))) {
        while (i < n && IsWordChar(text[i])) ++i;  // a number, suffix and all
      } else {
        ++i;
      }
      continue;
    }
    std::size_t end = i;
    while (end < n && IsWordChar(text[end])) ++end;
    const Site site(code, i, end);
    for (const Home* home : Homes()) {
      if (const std::string_view rule = home->judge(site); !rule.empty()) {
        found.push_back({file, line, std::string(rule), std::string(site.word), i, ""});
        break;
      }
    }
    i = end;
  }
  return found;
}

struct Entry {
  std::string rule;
  std::string path;      // a folder ("/" last) or a file
  std::string function;  // for a file: the function whose body the entry allows
  std::string why;
  std::size_t line;
  bool used = false;
};

bool covers(const Entry& entry, const Offence& offence) {
  if (entry.function.empty()) return offence.file.starts_with(entry.path);
  if (offence.file != entry.path) return false;
  if (offence.function.empty()) return offence.spelling == entry.function;  // outside functions: the name itself
  const std::string& f = offence.function;
  // The name as the definition spells it, or its last part.
  return f == entry.function || (f.ends_with("::" + entry.function));
}

int run(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: home_check <root> <allow-list> <folder>...\n";
    return 2;
  }
  const fs::path root = argv[1];
  const std::string listArg = argv[2];
  std::ifstream list(listArg);
  // Named from the root where it lies below it, as the offences' files are.
  const std::string relative = fs::absolute(listArg).lexically_relative(fs::absolute(root)).generic_string();
  const std::string listPath = relative.empty() || relative.starts_with("..") ? listArg : relative;
  if (!list) {
    std::cerr << listPath << ": cannot be read\n";
    return 2;
  }
  std::vector<Entry> entries;
  int bad = 0;
  std::string text;
  for (std::size_t number = 1; std::getline(list, text); ++number) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream fields(text);
    Entry entry;
    entry.line = number;
    fields >> entry.rule >> entry.path;
    std::getline(fields, entry.why);
    bool colon = !entry.path.empty() && entry.path.back() == ':';
    if (colon) entry.path.pop_back();
    if (const auto split = entry.path.find(':'); colon && split != std::string::npos) {
      entry.function = entry.path.substr(split + 1);
      entry.path.resize(split);
    }
    const bool folder = !entry.path.empty() && entry.path.back() == '/';
    if (folder == !entry.function.empty() || entry.function.starts_with(':') || entry.function.ends_with(':')) colon = false;
    const auto start = entry.why.find_first_not_of(' ');
    entry.why = start == std::string::npos ? "" : entry.why.substr(start);
    if (FindRule(entry.rule) == nullptr || !colon || entry.why.empty()) {
      std::cout << listPath << ":" << number
                << ": an entry is \"<rule> <folder>/: <why>\" or \"<rule> <file>:<symbol>: <why>\" with a known rule\n";
      ++bad;
      continue;
    }
    entries.push_back(entry);
  }

  std::vector<std::string> files;
  for (int k = 3; k < argc; ++k) {
    const fs::path folder = root / argv[k];
    if (!fs::is_directory(folder)) {
      std::cerr << folder.string() << ": not a folder\n";
      return 2;
    }
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
      if (!item.is_regular_file()) continue;
      const std::string ext = item.path().extension().string();
      if (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".cc" && ext != ".inc") continue;
      files.push_back(item.path().lexically_relative(root).generic_string());
    }
  }
  std::sort(files.begin(), files.end());

  std::vector<std::string> blanked;
  blanked.reserve(files.size());
  for (const auto& file : files) {
    std::ifstream in(root / file, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    blanked.push_back(BlankNonCode(whole.str()));
  }
  // What stands for std and std::filesystem in every file, an alias of an alias too.
  Namespaces namespaces;
  for (bool added = true; added;) {
    added = false;
    for (const auto& each : blanked) added = namespaces.Collect(each) || added;
  }

  std::vector<Offence> offences;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const Code code(std::move(blanked[k]), namespaces);
    std::vector<Offence> found = scan(files[k], code);
    if (found.empty()) continue;
    const std::vector<Body> bodies = FunctionBodies(code.text);
    for (auto& offence : found) {
      offence.function = FunctionAt(bodies, offence.at);
      bool allowed = false;
      for (auto& entry : entries) {
        if (entry.rule == offence.rule && covers(entry, offence)) {
          entry.used = true;
          allowed = true;
        }
      }
      if (!allowed) offences.push_back(offence);
    }
  }
  for (const auto& o : offences) {
    std::cout << o.file << ":" << o.line << ": " << o.spelling << " (" << o.rule << ")"
              << (o.function.empty() ? "" : " in " + o.function) << ": " << FindRule(o.rule)->home << "\n";
  }
  for (const auto& entry : entries) {
    if (!entry.used) {
      std::cout << listPath << ":" << entry.line << ": " << entry.rule << " " << entry.path
                << (entry.function.empty() ? "" : ":" + entry.function) << ": no such offence there any more; remove the entry\n";
      ++bad;
    }
  }
  return offences.empty() && bad == 0 ? 0 : 1;
}

}  // namespace

}  // namespace home_check

int main(int argc, char** argv) { return home_check::run(argc, argv); }
