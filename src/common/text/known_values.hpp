// Masking of the secrets a client sent in an exchange wherever the traced reply of that exchange holds them
// (a server that echoes a password in its error text).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace text {

/// The shortest value MaskKnownValues searches for, in bytes: a shorter one ("1", "abc") would blank
/// ordinary words and numbers of a reply.
inline constexpr std::size_t kShortestMaskedValue = 4;

/// `text` with every occurrence of each value replaced by `mask`: the value as it is, and as a JSON string
/// (also with "<", ">" and "&" escaped) or an XML text spells it. Values shorter than kShortestMaskedValue
/// are not searched for; where two values match at one place the longer one is masked.
std::string MaskKnownValues(std::string_view text, std::span<const std::string> values, std::string_view mask);

}  // namespace text
