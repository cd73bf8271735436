// Finds the spellings that go round a concern's one home: file streams, C file opens, raw opens of a
// path, a new write through file_helpers::OpenFile, tree removal, the environment, the standard C++
// streams, renames, copies, removals of single entries, the temporary folder and its unique names, and
// program starts. A name is seen in every spelling: qualified by std::filesystem, by any alias of it
// (declared in any scanned file), by a namespace that takes it in by a using-directive, or by nothing
// under a using-directive of any of these; in a using-declaration, with blanks around "::", and taken by
// name as a function pointer. Comments, string and character
// literals and #include lines are blanked first, so only code is matched. Each offence outside an entry of
// the allow-list is printed as "<file>:<line>: ..."; an allow-list entry that matches nothing is an offence
// too, so the list stays as short as the tree.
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
      {"rename", {"rename", "rename with file_helpers (RenameFile, RenameFolder, ReplaceFileAs, WriteFileAtomic)"}},
      {"copy", {"copy", "copy files with file_helpers::CopyFile"}},
      {"removal", {"removal", "remove entries with file_helpers::RemoveFile or RemoveTree"}},
      {"temp-folder", {"temp-folder", "use file_helpers::TempFolder, MakeUniqueFolder and MakeUniqueFile"}},
      {"program-start", {"program-start", "start programs with process::Launcher"}},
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
                                                  "co_yield", "sizeof", "decltype", "new", "delete", "do",
                                                  "using", "and", "or", "not"};
const std::set<std::string, std::less<>> kStandardStreams{"cout", "cerr", "clog", "wcout", "wcerr", "wclog"};

// The names std::filesystem gives these concerns (with their rules): seen under any spelling of it.
const std::map<std::string, std::string, std::less<>> kFilesystemNames{
    {"rename", "rename"},       {"copy", "copy"},
    {"copy_file", "copy"},      {"copy_symlink", "copy"},
    {"remove", "removal"},      {"remove_all", "tree-removal"},
    {"temp_directory_path", "temp-folder"}};
// System calls no code of ours is named after: seen as soon as they are named (called, declared by a using,
// or taken as a function pointer), unqualified, global or std-qualified.
const std::map<std::string, std::string, std::less<>> kSystemNames{
    {"renameat", "rename"},           {"renameat2", "rename"},          {"MoveFile", "rename"},
    {"MoveFileA", "rename"},          {"MoveFileW", "rename"},          {"MoveFileEx", "rename"},
    {"MoveFileExA", "rename"},        {"MoveFileExW", "rename"},        {"MoveFileWithProgressA", "rename"},
    {"MoveFileWithProgressW", "rename"}, {"ReplaceFile", "rename"},     {"ReplaceFileA", "rename"},
    {"ReplaceFileW", "rename"},       {"_wrename", "rename"},           {"CopyFileA", "copy"},
    {"CopyFileW", "copy"},            {"CopyFileEx", "copy"},           {"CopyFileExA", "copy"},
    {"CopyFileExW", "copy"},          {"CopyFile2", "copy"},            {"copy_file_range", "copy"},
    {"sendfile", "copy"},             {"unlink", "removal"},            {"unlinkat", "removal"},
    {"_unlink", "removal"},           {"_wunlink", "removal"},          {"_wremove", "removal"},
    {"rmdir", "removal"},             {"_rmdir", "removal"},            {"_wrmdir", "removal"},
    {"DeleteFile", "removal"},        {"DeleteFileA", "removal"},       {"DeleteFileW", "removal"},
    {"GetTempPath", "temp-folder"},   {"GetTempPathA", "temp-folder"},  {"GetTempPathW", "temp-folder"},
    {"GetTempPath2A", "temp-folder"}, {"GetTempPath2W", "temp-folder"}, {"GetTempFileNameA", "temp-folder"},
    {"GetTempFileNameW", "temp-folder"}, {"mkstemp", "temp-folder"},    {"mkstemps", "temp-folder"},
    {"mkostemp", "temp-folder"},      {"mkostemps", "temp-folder"},     {"mkdtemp", "temp-folder"},
    {"mktemp", "temp-folder"},        {"_mktemp", "temp-folder"},       {"_wmktemp", "temp-folder"},
    {"_mktemp_s", "temp-folder"},     {"_wmktemp_s", "temp-folder"},    {"tmpnam", "temp-folder"},
    {"tmpnam_r", "temp-folder"},      {"tempnam", "temp-folder"},       {"_tempnam", "temp-folder"},
    {"_wtempnam", "temp-folder"},     {"fork", "program-start"},        {"vfork", "program-start"},
    {"execv", "program-start"},       {"execve", "program-start"},      {"execvp", "program-start"},
    {"execvpe", "program-start"},     {"execl", "program-start"},       {"execle", "program-start"},
    {"execlp", "program-start"},      {"fexecve", "program-start"},     {"execveat", "program-start"},
    {"_execv", "program-start"},      {"_execve", "program-start"},     {"_execvp", "program-start"},
    {"_execvpe", "program-start"},    {"_execl", "program-start"},      {"_execle", "program-start"},
    {"_execlp", "program-start"},     {"_execlpe", "program-start"},    {"_wexecv", "program-start"},
    {"_wexecve", "program-start"},    {"_wexecvp", "program-start"},    {"_wexecvpe", "program-start"},
    {"_wexecl", "program-start"},     {"_wexecle", "program-start"},    {"_wexeclp", "program-start"},
    {"_wexeclpe", "program-start"},   {"posix_spawn", "program-start"}, {"posix_spawnp", "program-start"},
    {"CreateProcess", "program-start"}, {"CreateProcessA", "program-start"}, {"CreateProcessW", "program-start"},
    {"CreateProcessAsUserA", "program-start"}, {"CreateProcessAsUserW", "program-start"},
    {"CreateProcessWithLogonW", "program-start"}, {"CreateProcessWithTokenW", "program-start"},
    {"ShellExecute", "program-start"}, {"ShellExecuteA", "program-start"}, {"ShellExecuteW", "program-start"},
    {"ShellExecuteEx", "program-start"}, {"ShellExecuteExA", "program-start"}, {"ShellExecuteExW", "program-start"},
    {"WinExec", "program-start"},     {"popen", "program-start"},       {"_popen", "program-start"},
    {"_wpopen", "program-start"},     {"_wsystem", "program-start"},    {"_spawnv", "program-start"},
    {"_spawnve", "program-start"},    {"_spawnvp", "program-start"},    {"_spawnvpe", "program-start"},
    {"_spawnl", "program-start"},     {"_spawnle", "program-start"},    {"_spawnlp", "program-start"},
    {"_spawnlpe", "program-start"},   {"_wspawnv", "program-start"},    {"_wspawnve", "program-start"},
    {"_wspawnvp", "program-start"},   {"_wspawnvpe", "program-start"},  {"_wspawnl", "program-start"},
    {"_wspawnle", "program-start"},   {"_wspawnlp", "program-start"},   {"_wspawnlpe", "program-start"}};
// The C library's names that our own code may also use for a member or a variable: seen when qualified
// globally or by std, called as the C function, or handed on by name (`&rename`, `= rename;`).
const std::map<std::string, std::string, std::less<>> kCNames{
    {"rename", "rename"}, {"remove", "removal"}, {"system", "program-start"}};
// What a namespace that opens a body, or a word before a name, makes of it: a declaration, not a use.
const std::set<std::string, std::less<>> kNotTypes{"return", "case", "else", "throw", "co_return", "co_await",
                                                   "co_yield", "sizeof", "decltype", "new", "delete", "do",
                                                   "using", "and", "or", "not", "if", "while", "for", "switch"};
const std::set<std::string, std::less<>> kControl{"if", "for", "while", "switch", "catch", "return", "sizeof",
                                                  "decltype", "alignof", "noexcept", "throw", "static_assert",
                                                  "requires", "co_await", "co_return", "co_yield", "new", "delete"};
const std::set<std::string, std::less<>> kSpecifiers{"const", "noexcept", "override", "final", "mutable", "try",
                                                     "volatile"};

// The namespaces that are std::filesystem under another name: filesystem itself (as std::filesystem and
// std::experimental::filesystem end) and every alias of one, wherever in the scanned files it is declared.
using Aliases = std::set<std::string, std::less<>>;

struct Offence {
  std::string file;
  std::size_t line;
  std::string rule;
  std::string spelling;
  std::size_t at;        // the offset of the spelling in the file
  std::string function;  // the function whose body holds it, as its definition spells it; "" none
};

// The index after the last non-blank before `at`.
std::size_t skipBack(const std::string& code, std::size_t at) {
  while (at > 0 && std::isspace(static_cast<unsigned char>(code[at - 1]))) --at;
  return at;
}

std::size_t skipAhead(const std::string& code, std::size_t at) {
  while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
  return at;
}

// The start of the identifier that ends at `end` (== end when there is none).
std::size_t wordStart(const std::string& code, std::size_t end) {
  while (end > 0 && isWordChar(code[end - 1])) --end;
  return end;
}

// The identifier starting at `at`, or "".
std::string wordAt(const std::string& code, std::size_t at) {
  std::size_t end = at;
  while (end < code.size() && isWordChar(code[end])) ++end;
  return code.substr(at, end - at);
}

// A qualified name from `at` up to the `;` that ends it ("::" and blanks between its parts): its last part,
// or "" when anything else comes first.
std::string lastPartUpToSemicolon(const std::string& code, std::size_t at) {
  std::string last;
  for (at = skipAhead(code, at); at < code.size() && code[at] != ';'; at = skipAhead(code, at)) {
    if (code.compare(at, 2, "::") == 0) {
      at += 2;
    } else if (isWordChar(code[at])) {
      last = wordAt(code, at);
      at += last.size();
    } else {
      return "";
    }
  }
  return last;
}

// Each "<keyword> ..." of the code: the offset after the keyword, where it stands as a whole word.
template <class Each>
void eachKeyword(const std::string& code, std::string_view keyword, Each each) {
  for (std::size_t at = code.find(keyword); at != std::string::npos; at = code.find(keyword, at + 1)) {
    const std::size_t end = at + keyword.size();
    if ((at > 0 && isWordChar(code[at - 1])) || (end < code.size() && isWordChar(code[end]))) continue;
    each(end);
  }
}

// The namespace whose body holds the offset directly (not inside a function or a class of it): its name
// (the last part of "namespace a::b {"), or "".
std::string namespaceAround(const std::string& code, std::size_t at) {
  int depth = 0;
  for (std::size_t i = at; i-- > 0;) {
    if (code[i] == '}') ++depth;
    if (code[i] != '{' || depth-- > 0) continue;
    std::size_t end = skipBack(code, i);
    std::string name;
    for (;;) {  // "a::b", read backwards
      const std::size_t start = wordStart(code, end);
      if (start == end) return "";
      if (name.empty()) name = code.substr(start, end - start);
      end = skipBack(code, start);
      if (end >= 2 && code[end - 1] == ':' && code[end - 2] == ':') {
        end = skipBack(code, end - 2);
        continue;
      }
      const std::size_t keyword = wordStart(code, end);
      return keyword < end && code.compare(keyword, end - keyword, "namespace") == 0 ? name : "";
    }
  }
  return "";
}

// Adds the aliases of std::filesystem that `code` declares ("namespace fs = std::filesystem;", also of an
// alias known already), and the namespaces that take in its names ("namespace my { using namespace
// std::filesystem; }" makes my::rename std::filesystem's); whether it added any.
bool collectAliases(const std::string& code, Aliases& aliases) {
  bool added = false;
  eachKeyword(code, "using", [&](std::size_t at) {
    const std::size_t directive = skipAhead(code, at);
    if (wordAt(code, directive) != "namespace" || !aliases.contains(lastPartUpToSemicolon(code, directive + 9))) return;
    const std::string around = namespaceAround(code, at);
    if (!around.empty() && aliases.insert(around).second) added = true;
  });
  eachKeyword(code, "namespace", [&](std::size_t at) {
    at = skipAhead(code, at);
    const std::string name = wordAt(code, at);
    if (name.empty()) return;
    at = skipAhead(code, at + name.size());
    if (at >= code.size() || code[at] != '=') return;
    if (aliases.contains(lastPartUpToSemicolon(code, at + 1)) && aliases.insert(name).second) added = true;
  });
  return added;
}

// Whether `code` makes std::filesystem's names unqualified ("using namespace std::filesystem;", or of an alias).
bool usesFilesystem(const std::string& code, const Aliases& aliases) {
  bool uses = false;
  eachKeyword(code, "using", [&](std::size_t at) {
    at = skipAhead(code, at);
    if (wordAt(code, at) != "namespace") return;
    if (aliases.contains(lastPartUpToSemicolon(code, at + 9))) uses = true;
  });
  return uses;
}

// The matching opening bracket of the closing one at `close`, or npos.
std::size_t matchBack(const std::string& code, std::size_t close) {
  const char closing = code[close];
  const char opening = closing == ')' ? '(' : '{';
  int depth = 0;
  for (std::size_t i = close + 1; i-- > 0;) {
    if (code[i] == closing) ++depth;
    if (code[i] == opening && --depth == 0) return i;
  }
  return std::string::npos;
}

// The name of the function whose body the brace at `brace` opens ("Launcher::Start" as its definition
// spells it), or "" when it opens something else (a block, a lambda, a class, a namespace, an initializer).
std::string functionOpenedAt(const std::string& code, std::size_t brace) {
  std::size_t at = skipBack(code, brace);
  for (;;) {  // specifiers and reference qualifiers after the parameters
    const std::size_t start = wordStart(code, at);
    if (start < at && kSpecifiers.contains(code.substr(start, at - start))) {
      at = skipBack(code, start);
    } else if (at > 0 && code[at - 1] == '&') {
      at = skipBack(code, at - 1);
    } else {
      break;
    }
  }
  // A trailing return type: "-> type".
  for (std::size_t k = at; k > 0; --k) {
    const char c = code[k - 1];
    if (c == '>' && k >= 2 && code[k - 2] == '-') {
      at = skipBack(code, k - 2);
      break;
    }
    if (!isWordChar(c) && !std::isspace(static_cast<unsigned char>(c)) && std::string_view(":<>,*&").find(c) == std::string_view::npos) break;
  }
  for (;;) {
    if (at == 0 || (code[at - 1] != ')' && code[at - 1] != '}')) return "";
    const char closing = code[at - 1];
    const std::size_t open = matchBack(code, at - 1);
    if (open == std::string::npos) return "";
    const std::size_t nameEnd = skipBack(code, open);
    const std::size_t nameStart = wordStart(code, nameEnd);
    if (nameStart == nameEnd) return "";  // a lambda's parameters, a cast
    const std::string name = code.substr(nameStart, nameEnd - nameStart);
    if (closing == ')' && (name == "noexcept" || name == "throw")) {
      at = skipBack(code, nameStart);
      continue;
    }
    const std::size_t before = skipBack(code, nameStart);
    const bool single = before > 0 && code[before - 1] == ':' && (before < 2 || code[before - 2] != ':');
    if (before > 0 && (code[before - 1] == ',' || single)) {  // a member initializer: the one before it
      at = skipBack(code, before - 1);
      continue;
    }
    if (closing == '}' || kControl.contains(name)) return "";
    std::string full = name;
    for (std::size_t q = before; q >= 2 && code[q - 1] == ':' && code[q - 2] == ':';) {
      const std::size_t end = skipBack(code, q - 2);
      const std::size_t start = wordStart(code, end);
      if (start == end) break;
      full = code.substr(start, end - start) + "::" + full;
      q = skipBack(code, start);
    }
    return full;
  }
}

// The function bodies of the code: [open, close) and the function's name; a block inside one is the function's.
struct Body {
  std::size_t open;
  std::size_t close;
  std::string function;
};
std::vector<Body> functionBodies(const std::string& code) {
  std::vector<Body> bodies;
  std::vector<Body> open;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (code[i] == '{') {
      std::string name = functionOpenedAt(code, i);
      if (name.empty() && !open.empty()) name = open.back().function;
      open.push_back({i, 0, std::move(name)});
    } else if (code[i] == '}' && !open.empty()) {
      Body body = std::move(open.back());
      open.pop_back();
      body.close = i;
      if (!body.function.empty()) bodies.push_back(std::move(body));
    }
  }
  return bodies;
}

// The function whose body holds the offset: the innermost body around it.
std::string functionAt(const std::vector<Body>& bodies, std::size_t at) {
  const Body* inner = nullptr;
  for (const auto& body : bodies) {
    if (body.open < at && at < body.close && (inner == nullptr || body.open > inner->open)) inner = &body;
  }
  return inner != nullptr ? inner->function : "";
}

// The identifiers of a blanked text and what stands around each.
class Scanner {
 public:
  Scanner(const std::string& code, const Aliases& aliases)
      : code_(code), aliases_(aliases), filesystemUnqualified_(usesFilesystem(code, aliases)) {}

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
      if (auto rule = judge(word, i, end); !rule.empty()) found.push_back({file, line, rule, std::string(word), i, ""});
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
    if (member) return "";
    const bool unqualified = qualifier.empty();
    if (auto it = kFilesystemNames.find(word); it != kFilesystemNames.end()) {
      if (aliases_.contains(qualifier)) return it->second;  // declared by a using, or taken by name, too
      if (unqualified && filesystemUnqualified_ && !declared(from) && (call || handedOn(from, to))) return it->second;
    }
    if (auto it = kSystemNames.find(word); it != kSystemNames.end() && (unqualified || stdOrNone)) return it->second;
    if (auto it = kCNames.find(word); it != kCNames.end()) {
      // std::remove of three arguments is the algorithm.
      if (qualifier == "std" && word == "remove" && call && commasIn(to) >= 2) return "";
      if (qualifier == "std" || qualifier == "::") return it->second;
      if (unqualified && !declared(from)) {
        if (handedOn(from, to)) return it->second;
        if (call && (word != "remove" || commasIn(to) == 0)) return it->second;  // remove(path) of <cstdio>
      }
    }
    return "";
  }

  // Whether the name at `from` is declared there (a type or a name of a type before it), not used.
  bool declared(std::size_t from) const {
    std::size_t at = skipBack(from);
    if (at == 0) return false;
    char c = code_[at - 1];
    if (c == '*' || c == '&') {  // a pointer or a reference returned, unless it is the address of the name
      at = skipBack(at - 1);
      if (at > 0 && code_[at - 1] == '&') at = skipBack(at - 1);
      if (at == 0) return false;
      c = code_[at - 1];
    }
    if (c == '>' || c == '~') return true;
    const std::size_t start = wordStart(code_, at);
    return start < at && !std::isdigit(static_cast<unsigned char>(code_[start])) &&
           !kNotTypes.contains(code_.substr(start, at - start));
  }

  // Whether the name is handed on as a value (a function pointer): `&name`, `= name;`, `f(name)`, `return name;`
  // (not as a member of a braced list, where our own variables go: `{remove, false}`).
  bool handedOn(std::size_t from, std::size_t to) const {
    const char after = next(to);
    if (after != ';' && after != ',' && after != ')' && after != '}') return false;
    const std::size_t at = skipBack(from);
    if (at == 0) return false;
    const char before = code_[at - 1];
    if (before == '&' || before == '=' || before == '(' || before == ',') return true;
    const std::size_t start = wordStart(code_, at);
    return code_.substr(start, at - start) == "return";
  }

  // The commas between the call's parentheses (which start after `to`), at their own depth.
  int commasIn(std::size_t to) const {
    std::size_t at = code_.find('(', to);
    int depth = 0;
    int commas = 0;
    for (std::size_t i = at; at != std::string::npos && i < code_.size(); ++i) {
      const char c = code_[i];
      if (c == '(' || c == '[' || c == '{') ++depth;
      if ((c == ')' || c == ']' || c == '}') && --depth == 0) break;
      if (c == ',' && depth == 1) ++commas;
    }
    return commas;
  }

  char next(std::size_t at) const {
    while (at < code_.size() && std::isspace(static_cast<unsigned char>(code_[at]))) ++at;
    return at < code_.size() ? code_[at] : '\0';
  }

  std::size_t skipBack(std::size_t at) const { return home_check::skipBack(code_, at); }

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
  const Aliases& aliases_;
  bool filesystemUnqualified_;
};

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
    if (!rules().contains(entry.rule) || !colon || entry.why.empty()) {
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

  std::vector<std::string> codes;
  codes.reserve(files.size());
  for (const auto& file : files) {
    std::ifstream in(root / file, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    codes.push_back(blankNonCode(whole.str()));
  }
  // The aliases of std::filesystem in every file, an alias of an alias too.
  Aliases aliases{"filesystem"};
  for (bool added = true; added;) {
    added = false;
    for (const auto& code : codes) added = collectAliases(code, aliases) || added;
  }

  std::vector<Offence> offences;
  for (std::size_t k = 0; k < files.size(); ++k) {
    std::vector<Offence> found;
    Scanner(codes[k], aliases).Scan(files[k], found);
    if (found.empty()) continue;
    const std::vector<Body> bodies = functionBodies(codes[k]);
    for (auto& offence : found) {
      offence.function = functionAt(bodies, offence.at);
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
              << (o.function.empty() ? "" : " in " + o.function) << ": " << rules().find(o.rule)->second.home << "\n";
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

}  // namespace home_check

int main(int argc, char** argv) { return home_check::run(argc, argv); }
