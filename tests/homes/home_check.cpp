// Finds the spellings that go round a concern's one home: file streams, C file opens, raw opens of a
// path, a new write through file_helpers::OpenFile, tree removal, environment access and the standard
// C++ streams. Comments, string and character literals and #include lines are blanked first, so only
// code is matched. Each offence outside an entry of the allow-list is printed as "<file>:<line>: ...";
// an allow-list entry that matches nothing is an offence too, so the list stays as short as the tree.
//
// Usage: home_check <root> <allow-list> <folder>...   (exit 0: none; 1: offences; 2: a bad argument)
// Allow-list lines: "<rule> <path>: <why>", the path relative to the root (ending in "/": a folder and
// everything below it); "#" starts a comment line.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace home_check {

namespace fs = std::filesystem;

// The text with comments, literals' contents and #include lines replaced by blanks; line breaks stay.
std::string blankNonCode(const std::string& in) {
  std::string out = in;
  const std::size_t n = in.size();
  auto blank = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < n; ++k) {
      if (out[k] != '\n') out[k] = ' ';
    }
  };
  bool lineStart = true;
  std::size_t i = 0;
  while (i < n) {
    const char c = in[i];
    if (c == '\n') {
      lineStart = true;
      ++i;
      continue;
    }
    if (lineStart && (c == ' ' || c == '\t')) {
      ++i;
      continue;
    }
    if (lineStart && c == '#') {
      std::size_t j = i + 1;
      while (j < n && (in[j] == ' ' || in[j] == '\t')) ++j;
      if (in.compare(j, 7, "include") == 0) {
        std::size_t end = in.find('\n', j);
        if (end == std::string::npos) end = n;
        blank(i, end);
        i = end;
        continue;
      }
    }
    lineStart = false;
    if (c == '/' && i + 1 < n && in[i + 1] == '/') {
      std::size_t end = in.find('\n', i);
      if (end == std::string::npos) end = n;
      blank(i, end);
      i = end;
      continue;
    }
    if (c == '/' && i + 1 < n && in[i + 1] == '*') {
      std::size_t end = in.find("*/", i + 2);
      end = end == std::string::npos ? n : end + 2;
      blank(i, end);
      i = end;
      continue;
    }
    if (c == '"' && i > 0 && in[i - 1] == 'R') {  // a raw string: R"delim( ... )delim"
      const std::size_t open = in.find('(', i);
      if (open != std::string::npos) {
        const std::string close = ")" + in.substr(i + 1, open - i - 1) + "\"";
        std::size_t end = in.find(close, open);
        end = end == std::string::npos ? n : end + close.size();
        blank(i + 1, end - 1);
        i = end;
        continue;
      }
    }
    if (c == '"' || c == '\'') {
      // A quote after a digit or letter of a number is a digit separator (1'000), not a literal; the
      // prefixes L, u, U and u8 start literals.
      if (c == '\'' && i > 0 && (std::isalnum(static_cast<unsigned char>(in[i - 1])) || in[i - 1] == '_')) {
        std::size_t s = i;
        while (s > 0 && (std::isalnum(static_cast<unsigned char>(in[s - 1])) || in[s - 1] == '_')) --s;
        const std::string word = in.substr(s, i - s);
        if (word != "L" && word != "u" && word != "U" && word != "u8") {
          ++i;
          continue;
        }
      }
      std::size_t j = i + 1;
      while (j < n && in[j] != c && in[j] != '\n') j += in[j] == '\\' ? 2 : 1;
      blank(i + 1, j);
      i = j + 1;
      continue;
    }
    ++i;
  }
  return out;
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct Rule {
  std::string name;
  std::string home;  // what the offence says to use instead
};

const std::map<std::string, Rule, std::less<>>& rules() {
  static const std::map<std::string, Rule, std::less<>> table{
      {"file-stream", {"file-stream", "read files with file_helpers::ReadUserFile, write them with file_helpers::WriteFileAtomic"}},
      {"c-file", {"c-file", "read files with file_helpers::ReadUserFile, write them with file_helpers::WriteFileAtomic"}},
      {"raw-open", {"raw-open", "open files through file_helpers (ReadUserFile, WriteFileAtomic, OpenFile for reading)"}},
      {"open-for-write", {"open-for-write", "write files with file_helpers::WriteFileAtomic"}},
      {"tree-removal", {"tree-removal", "remove folder trees with file_helpers::RemoveTree"}},
      {"environment", {"environment", "read the environment with platform::GetEnv, set it with platform::SetEnv"}},
      {"standard-stream", {"standard-stream", "write to the terminal with terminal::Stdout()/Stderr() or the UI"}},
  };
  return table;
}

const std::set<std::string, std::less<>> kFileStreams{"ifstream", "ofstream", "fstream", "wifstream", "wofstream",
                                                      "wfstream", "basic_ifstream", "basic_ofstream", "basic_fstream",
                                                      "filebuf", "wfilebuf", "basic_filebuf"};
const std::set<std::string, std::less<>> kCFileOpens{"fopen", "_wfopen", "fopen_s", "_wfopen_s", "freopen",
                                                     "_wfreopen", "fdopen", "_fdopen", "_wfdopen", "tmpfile"};
const std::set<std::string, std::less<>> kRawOpens{"open", "_open", "_wopen", "_sopen", "_wsopen", "_sopen_s",
                                                   "_wsopen_s", "openat", "creat", "CreateFile", "CreateFileA",
                                                   "CreateFileW", "CreateFile2"};
const std::set<std::string, std::less<>> kTreeRemovals{"remove_all", "RemoveDirectory", "RemoveDirectoryA",
                                                       "RemoveDirectoryW"};
const std::set<std::string, std::less<>> kEnvironment{
    "getenv", "secure_getenv", "_wgetenv", "getenv_s", "_wgetenv_s", "_dupenv_s", "_wdupenv_s", "environ",
    "_environ", "_wenviron", "__environ", "GetEnvironmentVariable", "GetEnvironmentVariableA",
    "GetEnvironmentVariableW", "GetEnvironmentStrings", "GetEnvironmentStringsA", "GetEnvironmentStringsW",
    "setenv", "unsetenv", "putenv", "_putenv", "_wputenv", "_putenv_s", "_wputenv_s", "SetEnvironmentVariable",
    "SetEnvironmentVariableA", "SetEnvironmentVariableW"};
const std::set<std::string, std::less<>> kKeywords{"return", "case", "else", "throw", "co_return", "co_await",
                                                  "co_yield", "sizeof", "decltype", "new", "delete", "do"};
const std::set<std::string, std::less<>> kStandardStreams{"cout", "cerr", "clog", "wcout", "wcerr", "wclog"};

struct Offence {
  std::string file;
  std::size_t line;
  std::string rule;
  std::string spelling;
};

// The identifiers of a blanked text and what stands around each.
class Scanner {
 public:
  explicit Scanner(const std::string& code) : code_(code) {}

  void Scan(const std::string& file, std::vector<Offence>& found) const {
    std::size_t line = 1;
    std::size_t i = 0;
    const std::size_t n = code_.size();
    while (i < n) {
      const char c = code_[i];
      if (c == '\n') {
        ++line;
        ++i;
        continue;
      }
      if (!isWordChar(c) || std::isdigit(static_cast<unsigned char>(c))) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
          while (i < n && isWordChar(code_[i])) ++i;  // a number, suffix and all
        } else {
          ++i;
        }
        continue;
      }
      std::size_t end = i;
      while (end < n && isWordChar(code_[end])) ++end;
      const std::string_view word(code_.data() + i, end - i);
      if (auto rule = judge(word, i, end); !rule.empty()) found.push_back({file, line, rule, std::string(word)});
      i = end;
    }
  }

 private:
  // The rule the identifier at [from, to) breaks, or "".
  std::string judge(std::string_view word, std::size_t from, std::size_t to) const {
    const std::string qualifier = qualifierBefore(from);  // "" none, "::" global, else the name
    const bool member = memberAccess(from);
    const bool call = next(to) == '(';
    const bool stdOrNone = qualifier.empty() || qualifier == "std" || qualifier == "::";
    if (kFileStreams.contains(word) && (qualifier == "std" || qualifier.empty()) && !member) return "file-stream";
    if (kCFileOpens.contains(word) && call && stdOrNone && !member) return "c-file";
    if (kRawOpens.contains(word) && call && !member) {
      if (qualifier == "::") return "raw-open";
      if (qualifier.empty()) {
        if (word != "open" && word != "_open") return "raw-open";
        if (argumentsHold(to, [](std::string_view w) { return w.starts_with("O_") || w.starts_with("_O_"); })) {
          return "raw-open";
        }
      }
    }
    if (word == "OpenFile" && call && !member &&
        argumentsHold(to, [](std::string_view w) { return w == "Append" || w == "CreateNew"; })) {
      return "open-for-write";
    }
    if (kTreeRemovals.contains(word) && !member && (word != "remove_all" || call)) return "tree-removal";
    if (kEnvironment.contains(word) && !member && stdOrNone) {
      if (word.find("environ") != std::string_view::npos || call) return "environment";
    }
    if (kStandardStreams.contains(word) && qualifier == "std" && !member) return "standard-stream";
    return "";
  }

  char next(std::size_t at) const {
    while (at < code_.size() && std::isspace(static_cast<unsigned char>(code_[at]))) ++at;
    return at < code_.size() ? code_[at] : '\0';
  }

  std::size_t skipBack(std::size_t at) const {  // the index after the last non-blank before `at`
    while (at > 0 && std::isspace(static_cast<unsigned char>(code_[at - 1]))) --at;
    return at;
  }

  std::string qualifierBefore(std::size_t from) const {
    std::size_t at = skipBack(from);
    if (at < 2 || code_[at - 1] != ':' || code_[at - 2] != ':') return "";
    at = skipBack(at - 2);
    std::size_t start = at;
    while (start > 0 && isWordChar(code_[start - 1])) --start;
    const std::string name = code_.substr(start, at - start);
    if (start == at || kKeywords.contains(name)) return "::";  // `return ::open(...)` is a global name
    return name;
  }

  bool memberAccess(std::size_t from) const {
    const std::size_t at = skipBack(from);
    if (at >= 1 && code_[at - 1] == '.') return true;
    return at >= 2 && code_[at - 1] == '>' && code_[at - 2] == '-';
  }

  // Whether an identifier inside the call's parentheses (which start after `to`) satisfies `test`.
  template <class Test>
  bool argumentsHold(std::size_t to, Test test) const {
    std::size_t at = code_.find('(', to);
    if (at == std::string::npos) return false;
    int depth = 0;
    for (std::size_t i = at; i < code_.size(); ++i) {
      const char c = code_[i];
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) return false;
      if (c == ';') return false;
      if (isWordChar(c) && (i == 0 || !isWordChar(code_[i - 1]))) {
        std::size_t end = i;
        while (end < code_.size() && isWordChar(code_[end])) ++end;
        if (test(std::string_view(code_.data() + i, end - i))) return true;
        i = end - 1;
      }
    }
    return false;
  }

  const std::string& code_;
};

struct Entry {
  std::string rule;
  std::string path;
  std::string why;
  std::size_t line;
  bool used = false;
};

bool covers(const Entry& entry, const std::string& file) {
  if (!entry.path.empty() && entry.path.back() == '/') return file.starts_with(entry.path);
  return file == entry.path;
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
    const bool colon = !entry.path.empty() && entry.path.back() == ':';
    if (colon) entry.path.pop_back();
    const auto start = entry.why.find_first_not_of(' ');
    entry.why = start == std::string::npos ? "" : entry.why.substr(start);
    if (!rules().contains(entry.rule) || !colon || entry.why.empty()) {
      std::cout << listPath << ":" << number << ": an entry is \"<rule> <path>: <why>\" with a known rule\n";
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

  std::vector<Offence> offences;
  for (const auto& file : files) {
    std::ifstream in(root / file, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string code = blankNonCode(whole.str());
    std::vector<Offence> found;
    Scanner(code).Scan(file, found);
    for (auto& offence : found) {
      bool allowed = false;
      for (auto& entry : entries) {
        if (entry.rule == offence.rule && covers(entry, file)) {
          entry.used = true;
          allowed = true;
        }
      }
      if (!allowed) offences.push_back(offence);
    }
  }
  for (const auto& o : offences) {
    std::cout << o.file << ":" << o.line << ": " << o.spelling << " (" << o.rule << "): "
              << rules().find(o.rule)->second.home << "\n";
  }
  for (const auto& entry : entries) {
    if (!entry.used) {
      std::cout << listPath << ":" << entry.line << ": " << entry.rule << " " << entry.path
                << ": no such offence there any more; remove the entry\n";
      ++bad;
    }
  }
  return offences.empty() && bad == 0 ? 0 : 1;
}

}  // namespace home_check

int main(int argc, char** argv) { return home_check::run(argc, argv); }
