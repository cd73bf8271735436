#include "scanner.hpp"

#include <cctype>

namespace home_check {

namespace {

const Names kKeywords{"return", "case", "else", "throw", "co_return", "co_await", "co_yield", "sizeof", "decltype",
                      "new", "delete", "do", "using", "and", "or", "not"};
// What a namespace that opens a body, or a word before a name, makes of it: a declaration, not a use.
const Names kNotTypes{"return", "case", "else", "throw", "co_return", "co_await", "co_yield", "sizeof", "decltype",
                      "new", "delete", "do", "using", "and", "or", "not", "if", "while", "for", "switch"};
const Names kControl{"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof", "noexcept",
                     "throw", "static_assert", "requires", "co_await", "co_return", "co_yield", "new", "delete"};
const Names kSpecifiers{"const", "noexcept", "override", "final", "mutable", "try", "volatile"};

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
  while (end > 0 && IsWordChar(code[end - 1])) --end;
  return end;
}

// The identifier starting at `at`, or "".
std::string wordAt(const std::string& code, std::size_t at) {
  std::size_t end = at;
  while (end < code.size() && IsWordChar(code[end])) ++end;
  return code.substr(at, end - at);
}

// A qualified name from `at` up to the `;` that ends it ("::" and blanks between its parts): its last part,
// or "" when anything else comes first.
std::string lastPartUpToSemicolon(const std::string& code, std::size_t at) {
  std::string last;
  for (at = skipAhead(code, at); at < code.size() && code[at] != ';'; at = skipAhead(code, at)) {
    if (code.compare(at, 2, "::") == 0) {
      at += 2;
    } else if (IsWordChar(code[at])) {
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
    if ((at > 0 && IsWordChar(code[at - 1])) || (end < code.size() && IsWordChar(code[end]))) continue;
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

// Adds to `names` (a namespace and what stands for it) the aliases of one that `code` declares ("namespace fs
// = std::filesystem;") and the namespaces that take in its names by a using-directive; whether it added any.
bool collectAliases(const std::string& code, Names& names) {
  bool added = false;
  eachKeyword(code, "using", [&](std::size_t at) {
    const std::size_t directive = skipAhead(code, at);
    if (wordAt(code, directive) != "namespace" || !names.contains(lastPartUpToSemicolon(code, directive + 9))) return;
    const std::string around = namespaceAround(code, at);
    if (!around.empty() && names.insert(around).second) added = true;
  });
  eachKeyword(code, "namespace", [&](std::size_t at) {
    at = skipAhead(code, at);
    const std::string name = wordAt(code, at);
    if (name.empty()) return;
    at = skipAhead(code, at + name.size());
    if (at >= code.size() || code[at] != '=') return;
    if (names.contains(lastPartUpToSemicolon(code, at + 1)) && names.insert(name).second) added = true;
  });
  return added;
}

// Whether `code` makes the names of one of `names` unqualified ("using namespace std::filesystem;").
bool usesNamespace(const std::string& code, const Names& names) {
  bool uses = false;
  eachKeyword(code, "using", [&](std::size_t at) {
    at = skipAhead(code, at);
    if (wordAt(code, at) != "namespace") return;
    if (names.contains(lastPartUpToSemicolon(code, at + 9))) uses = true;
  });
  return uses;
}

// The names the using-declarations of `code` take from one of `names` ("using std::cout, std::cerr;").
Names usingDeclared(const std::string& code, const Names& names) {
  Names declared;
  eachKeyword(code, "using", [&](std::size_t at) {
    std::vector<std::string> parts;  // of the qualified name being read
    for (at = skipAhead(code, at); at < code.size(); at = skipAhead(code, at)) {
      if (code.compare(at, 2, "::") == 0) {
        at += 2;
      } else if (IsWordChar(code[at])) {
        parts.push_back(wordAt(code, at));
        at += parts.back().size();
        if (parts.size() == 1 && parts.front() == "namespace") return;
      } else if (code[at] == ',' || code[at] == ';') {
        if (parts.size() >= 2 && names.contains(parts[parts.size() - 2])) declared.insert(parts.back());
        parts.clear();
        if (code[at++] == ';') break;
      } else {
        return;  // an alias declaration, a using-enum, anything but names
      }
    }
  });
  return declared;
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
    if (!IsWordChar(c) && !std::isspace(static_cast<unsigned char>(c)) &&
        std::string_view(":<>,*&").find(c) == std::string_view::npos) {
      break;
    }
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

}  // namespace

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string BlankNonCode(const std::string& in) {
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

std::vector<Body> FunctionBodies(const std::string& code) {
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

std::string FunctionAt(const std::vector<Body>& bodies, std::size_t at) {
  const Body* inner = nullptr;
  for (const auto& body : bodies) {
    if (body.open < at && at < body.close && (inner == nullptr || body.open > inner->open)) inner = &body;
  }
  return inner != nullptr ? inner->function : "";
}


bool Namespaces::Collect(const std::string& code) {
  const bool addedStd = collectAliases(code, std);
  return collectAliases(code, filesystem) || addedStd;
}

Code::Code(std::string blanked, const Namespaces& known)
    : text(std::move(blanked)),
      namespaces(known),
      usesStd(usesNamespace(text, known.std)),
      usesFilesystem(usesNamespace(text, known.filesystem)),
      usingStd(usingDeclared(text, known.std)) {}

Site::Site(const Code& source, std::size_t from, std::size_t to)
    : code(source), word(source.text.data() + from, to - from), from_(from), to_(to) {
  const std::string& text = code.text;
  std::size_t at = skipBack(text, from);
  member = (at >= 1 && text[at - 1] == '.') || (at >= 2 && text[at - 1] == '>' && text[at - 2] == '-');
  if (at >= 2 && text[at - 1] == ':' && text[at - 2] == ':') {
    at = skipBack(text, at - 2);
    const std::size_t start = wordStart(text, at);
    qualifier = text.substr(start, at - start);
    if (start == at || kKeywords.contains(qualifier)) qualifier = "::";  // `return ::open(...)` is a global name
  }
  at = skipAhead(text, to);
  call = at < text.size() && text[at] == '(';
}

bool Site::Std() const { return code.namespaces.std.contains(qualifier); }

bool Site::Filesystem() const { return code.namespaces.filesystem.contains(qualifier); }

bool Site::Declared() const {
  const std::string& text = code.text;
  std::size_t at = skipBack(text, from_);
  if (at == 0) return false;
  char c = text[at - 1];
  if (c == '*' || c == '&') {  // a pointer or a reference returned, unless it is the address of the name
    at = skipBack(text, at - 1);
    if (at > 0 && text[at - 1] == '&') at = skipBack(text, at - 1);
    if (at == 0) return false;
    c = text[at - 1];
  }
  if (c == '>' || c == '~') return true;
  const std::size_t start = wordStart(text, at);
  return start < at && !std::isdigit(static_cast<unsigned char>(text[start])) &&
         !kNotTypes.contains(text.substr(start, at - start));
}

bool Site::HandedOn() const {
  const std::string& text = code.text;
  const std::size_t after = skipAhead(text, to_);
  if (after >= text.size() || std::string_view(";,)}").find(text[after]) == std::string_view::npos) return false;
  const std::size_t at = skipBack(text, from_);
  if (at == 0) return false;
  const char before = text[at - 1];
  if (before == '&' || before == '=' || before == '(' || before == ',') return true;
  const std::size_t start = wordStart(text, at);
  return text.substr(start, at - start) == "return";
}

bool Site::NamesCFunction() const {
  if (Global() || Std()) return true;
  return Unqualified() && !Declared() && (call || HandedOn());
}

int Site::CommasIn() const {
  const std::string& text = code.text;
  const std::size_t at = text.find('(', to_);
  int depth = 0;
  int commas = 0;
  for (std::size_t i = at; at != std::string::npos && i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if ((c == ')' || c == ']' || c == '}') && --depth == 0) break;
    if (c == ',' && depth == 1) ++commas;
  }
  return commas;
}

bool Site::ArgumentsHold(const std::function<bool(std::string_view)>& test) const {
  const std::string& text = code.text;
  const std::size_t at = text.find('(', to_);
  if (at == std::string::npos) return false;
  int depth = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return false;
    if (c == ';') return false;
    if (IsWordChar(c) && (i == 0 || !IsWordChar(text[i - 1]))) {
      std::size_t end = i;
      while (end < text.size() && IsWordChar(text[end])) ++end;
      if (test(std::string_view(text.data() + i, end - i))) return true;
      i = end - 1;
    }
  }
  return false;
}

std::string Site::FirstArgument() const {
  if (!call) return "";
  const std::string& text = code.text;
  const std::size_t open = text.find('(', to_);
  int depth = 0;
  std::size_t i = open;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if ((c == ')' || c == ']' || c == '}') && --depth == 0) break;
    if ((c == ',' && depth == 1) || c == ';') break;
  }
  const std::size_t start = skipAhead(text, open + 1);
  const std::size_t end = skipBack(text, i);
  return start < end ? text.substr(start, end - start) : "";
}

}  // namespace home_check
