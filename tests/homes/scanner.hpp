// The scanner the rules share: a source's code with comments, literals and #include lines blanked, the
// namespaces that stand for std and std::filesystem, the function bodies, and for each identifier what
// stands around it (its qualifier, a member access, a call, a declaration, a name handed on).
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace home_check {

using Names = std::set<std::string, std::less<>>;

// The text with comments, literals' contents and #include lines replaced by blanks; line breaks stay.
std::string BlankNonCode(const std::string& in);

bool IsWordChar(char c);

// The namespaces that are std, or std::filesystem, under another name, wherever in the scanned files they are
// declared: the namespace itself (filesystem as std::filesystem and std::experimental::filesystem end), every
// alias of one ("namespace fs = std::filesystem;", an alias of an alias too), and every namespace that takes
// in its names by a using-directive ("namespace my { using namespace std; }" makes my::cout std's).
struct Namespaces {
  Names std{"std"};
  Names filesystem{"filesystem"};
  // Adds what the blanked `code` declares; whether it added any.
  bool Collect(const std::string& code);
};

// One file's blanked code and what it makes unqualified.
struct Code {
  Code(std::string blanked, const Namespaces& known);

  std::string text;
  const Namespaces& namespaces;
  bool usesStd;         // a using-directive of std or of a namespace that stands for it
  bool usesFilesystem;  // of std::filesystem or of a namespace that stands for it
  Names usingStd;       // the names a using-declaration takes from std ("using std::cout;")
};

// An identifier of the code and what stands around it.
class Site {
 public:
  Site(const Code& source, std::size_t from, std::size_t to);

  const Code& code;
  std::string_view word;
  std::string qualifier;  // "" none, "::" global, else the name before the last "::"
  bool member;            // after "." or "->"
  bool call;              // "(" follows

  bool Unqualified() const { return qualifier.empty(); }
  bool Global() const { return qualifier == "::"; }
  // Qualified by std, or by a namespace that stands for it.
  bool Std() const;
  bool StdOrNone() const { return Unqualified() || Global() || Std(); }
  // Qualified by std::filesystem, or by a namespace that stands for it.
  bool Filesystem() const;
  // Whether the name is declared here (a type or a name of a type before it), not used.
  bool Declared() const;
  // Whether the name is handed on as a value (a function pointer): `&name`, `= name;`, `f(name)`, `return
  // name;` (not as a member of a braced list, where our own variables go: `{remove, false}`).
  bool HandedOn() const;
  // A C library function named: qualified globally or by std (a call, a pointer, a using-declaration), or
  // unqualified, not declared here, and called or handed on.
  bool NamesCFunction() const;
  // The commas between the call's parentheses, at their own depth.
  int CommasIn() const;
  // Whether an identifier inside the call's parentheses satisfies `test`.
  bool ArgumentsHold(const std::function<bool(std::string_view)>& test) const;
  // The call's first argument, blanks around it dropped ("" when there is no call).
  std::string FirstArgument() const;

 private:
  std::size_t from_;
  std::size_t to_;
};

// A function body of the code: [open, close) and the function's name as its definition spells it.
struct Body {
  std::size_t open;
  std::size_t close;
  std::string function;
};
// The function bodies of the code; a block inside one is the function's.
std::vector<Body> FunctionBodies(const std::string& code);
// The function whose body holds the offset: the innermost body around it ("" none).
std::string FunctionAt(const std::vector<Body>& bodies, std::size_t at);

}  // namespace home_check
