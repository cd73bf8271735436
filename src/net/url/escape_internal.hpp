// Percent-escaping by URL component, shared by the parser and the printer of this package.
#pragma once

#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace net::url::detail {

enum class Encoding { Path, PathSegment, Host, Zone, UserPassword, QueryComponent, Fragment };

bool ShouldEscape(unsigned char c, Encoding mode);
std::string Escape(std::string_view s, Encoding mode);
errs::Result<std::string> Unescape(std::string_view s, Encoding mode);
/// True when `s` holds only bytes that may stand unescaped in that component (or %-escapes).
bool ValidEncoded(std::string_view s, Encoding mode);

}  // namespace net::url::detail
