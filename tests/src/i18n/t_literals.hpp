// A scanner of C++ sources for T("...") calls whose first argument is a string literal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace i18n::scan {

struct TLiteral {
  std::string id;  // the literal's value, escapes decoded, adjacent literals joined
  bool sdk;        // true: the SDK's T; false: the client's T
  int line;
};

/// Which T a call means: `sdk::i18n::T(` is the SDK's and `i18n::T(` the client's; a bare `T(`
/// is the SDK's in files under src/sdk/ or in files that say `using sdk::i18n::T`, else the
/// client's. Calls qualified by anything else, member calls and calls whose first argument is
/// not a lone literal are ignored; so are comments.
std::vector<TLiteral> FindTLiterals(std::string_view path, std::string_view code);

}  // namespace i18n::scan
